#!/usr/bin/env bash
# scripts/store-kill-soak.sh LATHER DATA_DIR [ROUNDS]: kills the game with SIGKILL at random moments while
# it autoplays, while it creates a fresh store and during `store set`, ROUNDS times each (default 50).
# After every kill the store must pass SQLite's integrity check, nothing may be moved aside as damaged,
# and the level must never go back. Exit 0 when all of that held. DATA_DIR may
# be on a small file system (a 1 MB tmpfs) to show the same on a nearly full disk.
set -uo pipefail
lather=${1:?usage: store-kill-soak.sh LATHER DATA_DIR [ROUNDS]}
data=${2:?usage: store-kill-soak.sh LATHER DATA_DIR [ROUNDS]}
rounds=${3:-50}
failures=0
kills=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # $1: what was killed, $2: the lowest level allowed
  # SQLite's own integrity check, opening the store as the game's next start does (it completes a log
  # left by the killed run), then the level saved.
  local verdict
  verdict=$(python3 - "$data/store.sqlite3" <<'PY' 2>&1
import os, sqlite3, sys
if not os.path.exists(sys.argv[1]):
    print("ok 0"); sys.exit(0)
db = sqlite3.connect(sys.argv[1])
verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
level = 0
if db.execute("SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'").fetchone()[0]:
    row = db.execute("SELECT value FROM prefs WHERE key = 'level'").fetchone()
    level = row[0] if row else 0
print(verdict, level)
PY
)
  case "$verdict" in
    "ok "*) level=${verdict#ok } ;;
    *) fail "$1: the store is not sound: $verdict"; return ;;
  esac
  if ls "$data" | grep -q corrupt; then fail "$1: a store was moved aside as damaged"; fi
  if [ "${level:-0}" -lt "$2" ]; then fail "$1: level went back from $2 to ${level:-0}"; fi
}
kill_after() {  # $1: seconds, then the command
  local wait=$1
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$wait"
  kill -KILL "$pid" 2>/dev/null && kills=$((kills + 1))
  wait "$pid" 2>/dev/null
}
random_wait() { awk -v seed="$RANDOM" -v most="$1" 'BEGIN { srand(seed); printf "%.3f", rand() * most }'; }
rm -rf "$data"
level=0
for ((r = 0; r < rounds; r++)); do
  # While a fresh store is created.
  rm -rf "$data"
  kill_after "$(random_wait 0.05)" "$lather" --headless --frames 100 --data-dir "$data"
  level=0
  check "creation, round $r" 0
  # During autoplay, on the store just created.
  seen=${level:-0}
  kill_after "$(random_wait 1.5)" "$lather" --headless --autoplay --scene SoapCutting --seed "$r" --data-dir "$data"
  check "autoplay, round $r" "$seen"
  # During store set.
  seen=${level:-0}
  kill_after "$(random_wait 0.02)" "$lather" store set "note$((r % 7))" text "round $r" --data-dir "$data"
  check "store set, round $r" "$seen"
done
echo "store-kill-soak: $kills kills in $((3 * rounds)) runs, $failures failures"
[ "$failures" -eq 0 ]
