#!/bin/sh
# The daily calendar and the coin limit from the command line, on a fresh data directory:
#   1. a first start ends in the main menu with the calendar open; a scripted tap on day 1 pays it;
#   2. a claim time set 22 h 59 min back is not due yet, one 23 h back is;
#   3. coins stored just below the 32-bit limit stay at the limit after a paid cutting level.
# Usage: daily_reward_cli.sh LATHER DATA_DIR
set -eu
lather=$1
dir=$2
# The claim times below are written in the culture and time zone the game reads them in.
export LANG=C.UTF-8 TZ=UTC
rm -rf "$dir" "$dir.tap"
mkdir -p "$(dirname "$dir")"

fail() { echo "daily_reward_cli: $*" >&2; exit 1; }
menu() { "$lather" --headless --window 1080x1920 --frames 460 --data-dir "$dir" --log-level debug "$@" 2>&1; }
stored() { "$lather" store dump --data-dir "$dir" | awk -F '\t' -v key="$1" '$1 == key { print $3 }'; }
# en_US short date and time with seconds, a narrow no-break space before AM/PM.
stamp() { date -d "$1" "+%-m/%-d/%y, %-I:%M:%S$(printf '\342\200\257')%p"; }

# 1. A 1080x1920 headless screen is at the canvas's own scale: day 1 sits at (308, 1260).
printf '{"frame": 300, "down": [308, 1260]}\n{"frame": 302, "up": [308, 1260]}\n' > "$dir.tap"
out=$(menu --input "$dir.tap")
echo "$out"
echo "$out" | grep -q "Scene 'MainMenu' loaded" || fail "the game did not reach the main menu"
echo "$out" | grep -q "Reward is ready to collect!" || fail "the first start did not open the calendar"
echo "$out" | grep -q "Coins Claimed : </color> 50" || fail "the tap on day 1 claimed nothing"
[ "$(stored coins)" = 50 ] || fail "coins are $(stored coins), not 50"
[ "$(stored Next_Reward_Index)" = 1 ] || fail "the next reward is $(stored Next_Reward_Index), not day 2"

# 2. The 23-hour mark.
"$lather" store set Reward_Claim_Datetime text "$(stamp '22 hours 59 minutes ago')" --data-dir "$dir"
out=$(menu)
echo "$out" | grep -q "Reward not ready yet!" || fail "a claim 22 h 59 min ago counted as due"
echo "$out" | grep -q "Reward is ready to collect!" && fail "the calendar opened 22 h 59 min after a claim"
"$lather" store set Reward_Claim_Datetime text "$(stamp '23 hours ago')" --data-dir "$dir"
out=$(menu)
echo "$out" | grep -q "Reward is ready to collect!" || fail "a claim 23 h ago did not make day 2 due"
[ "$(stored coins)" = 50 ] || fail "opening the calendar paid something"

# 3. The coin limit.
"$lather" store set coins int 2147483640 --data-dir "$dir"
out=$("$lather" --headless --scene SoapCutting --autoplay --frames 3000 --data-dir "$dir" 2>&1)
[ "$(stored thisSession)" -ge 20 ] || fail "no cutting level was paid"
[ "$(stored coins)" = 2147483647 ] || fail "coins are $(stored coins) after a paid level, not 2147483647"
"$lather" store dump --data-dir "$dir"
echo "daily_reward_cli: all passed"
