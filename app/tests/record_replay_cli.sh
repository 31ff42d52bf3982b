#!/bin/sh
# A pointer script recorded in a window (--record) replays headless with the same outcome: the
# same knife under "Knife", the same cells knocked loose, the same coins.
# Usage: record_replay_cli.sh LATHER WORK_DIR
set -eu
name=record_replay_cli
lather=$1
work=$2
. "$(dirname "$0")/cli_lib.sh"

# In a 720x1280 window the middle knife of the top row sits at (360, 718) and "Cut!" at (360, 384);
# they come before the bot reacts to the panel. The bot makes the sweeps after that, through the
# same pointer, and they are recorded too.
{
    echo '{"frame": 3, "down": [360, 718]}'
    echo '{"frame": 5, "up": [360, 718]}'
    echo '{"frame": 7, "down": [360, 384]}'
    echo '{"frame": 9, "up": [360, 384]}'
} > "$work/taps.jsonl"

xvfb-run -a -s "-screen 0 720x1280x24" "$lather" --scene SoapCutting --window 720x1280 --frames 1100 --seed 5 \
    --log-level debug --autoplay --input "$work/taps.jsonl" --record "$work/recorded.jsonl" --data-dir "$work/window" \
    > "$work/window.log" 2>&1 || { cat "$work/window.log"; fail "the windowed run failed"; }
[ -s "$work/recorded.jsonl" ] || fail "the window recorded nothing"
"$lather" --scene SoapCutting --window 720x1280 --frames 1100 --seed 5 --log-level debug --headless --input "$work/recorded.jsonl" --data-dir "$work/headless" > "$work/headless.log" 2>&1 ||
    { cat "$work/headless.log"; fail "the headless replay failed"; }

knife_window=$(stored "$work/window" Knife)
knife_headless=$(stored "$work/headless" Knife)
[ "$knife_window" = 1 ] || fail "the tap at (360, 718) stored knife '$knife_window' in the window, not 1"
[ "$knife_headless" = "$knife_window" ] || fail "headless stored knife '$knife_headless', the window '$knife_window'"
loose_window=$(grep -c "knocked loose" "$work/window.log" || true)
loose_headless=$(grep -c "knocked loose" "$work/headless.log" || true)
[ "$loose_window" -gt 0 ] || fail "the sweeps knocked no cell loose in the window"
grep "knocked loose" "$work/window.log" | sed 's/.*Cell/Cell/' > "$work/window.cells"
grep "knocked loose" "$work/headless.log" | sed 's/.*Cell/Cell/' > "$work/headless.cells"
cmp -s "$work/window.cells" "$work/headless.cells" ||
    fail "the window knocked $loose_window cells loose, the replay $loose_headless (or others)"
coins_window=$(stored "$work/window" coins)
coins_headless=$(stored "$work/headless" coins)
[ -n "$coins_window" ] && [ "$coins_window" -gt 0 ] || fail "the window's level paid no coins ('$coins_window')"
[ "$coins_window" = "$coins_headless" ] || fail "coins: window '$coins_window', headless '$coins_headless'"
echo "record_replay_cli: knife $knife_window, $loose_window cells, coins '$coins_window' in both"
