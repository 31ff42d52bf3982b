#!/bin/sh
# In a window, the bot presses "2x coins" on the cutting finish panel, taps the advert's close control
# before the reward, and still moves on with "No thanks": "level" goes from 1 to 2 and the coins
# grow by the level's pay only.
# Usage: finish_panel_advert_cli.sh LATHER WORK_DIR
set -eu
name=finish_panel_advert_cli
lather=$1
work=$2
. "$(dirname "$0")/cli_lib.sh"

"$lather" store set level int 1 --data-dir "$work/data"
"$lather" store set coins int 100 --data-dir "$work/data"
# The level ends near frame 700; the bot looks at the panel for 30 s (1800 frames) before "No thanks".
xvfb-run -a -s "-screen 0 720x1280x24" "$lather" --scene SoapCutting --window 720x1280 --frames 2700 --seed 1 \
    --log-level debug --autoplay-close-ads --data-dir "$work/data" > "$work/window.log" 2>&1 ||
    { cat "$work/window.log"; fail "the windowed run failed"; }

grep -q "Rewarded ad opened" "$work/window.log" || fail "no advert was shown"
grep -q "Rewarded ad closed" "$work/window.log" || fail "the advert was not closed"
! grep -q "Rewarded ad earned" "$work/window.log" || fail "the advert ran until it paid"
level=$(stored "$work/data" level)
pay=$(stored "$work/data" thisSession)
coins=$(stored "$work/data" coins)
[ "$level" = 2 ] || fail "level is '$level' after the finish panel, not 2"
[ -n "$pay" ] && [ "$pay" -gt 0 ] || fail "the level paid nothing ('$pay')"
[ "$coins" = $((100 + pay)) ] || fail "coins went from 100 to '$coins', the level paid $pay"
echo "finish_panel_advert_cli: level 1 -> $level, coins 100 -> $coins (pay $pay)"
