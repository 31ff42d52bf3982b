#!/usr/bin/env bash
# scripts/tests/check-layering-game.sh: the layering check on small trees of game folders, one fault
# each: it must name the include that runs against the folders' order and fail, and pass a sound tree.
set -uo pipefail
check="$(cd "$(dirname "$0")/.." && pwd)/check-layering.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree whose game folders include one way: bot over cutting over economy over state, and the
# files above every folder (GameSetup, tests) reaching anything.
sound_tree() {
  local root=$1
  mkdir -p "$root"/game/{state,economy,cutting,bot,tests/cutting}
  echo '#pragma once' > "$root/game/state/Keys.h"
  printf '#include "game/state/Keys.h"\n' > "$root/game/economy/Coins.h"
  printf '#include "game/economy/Coins.h"\n#include "engine/core/Log.h"\n#include <string>\n' \
    > "$root/game/cutting/Level.cpp"
  printf '#include "game/cutting/Level.h"\n#include "game/state/Keys.h"\n' > "$root/game/bot/Bot.cpp"
  printf '#include "game/bot/Bot.h"\n' > "$root/game/GameSetup.cpp"
  printf '#include "game/GameSetup.h"\n#include "game/bot/Bot.h"\n' > "$root/game/tests/cutting/LevelTest.cpp"
}

# expect NAME WANT_EXIT WANT_LINE: runs the check on $work/NAME.
expect() {
  local name=$1 want_exit=$2 want_line=$3 out rc
  out=$(bash "$check" "$work/$name" 2>&1)
  rc=$?
  if [ "$rc" -ne "$want_exit" ] || ! grep -qF -- "$want_line" <<<"$out"; then
    echo "FAIL $name: exit $rc (want $want_exit), want a line with: $want_line"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

sound_tree "$work/sound"
expect sound 0 "include one way"

sound_tree "$work/upward"
printf '#include "game/cutting/Level.h"\n' >> "$work/upward/game/economy/Coins.h"
expect upward 1 "game/economy/Coins.h:2: economy includes cutting (game/cutting/Level.h), which is not below it"

sound_tree "$work/sideways"
mkdir -p "$work/sideways/game/making"
printf '#include "game/cutting/Level.h"\n' > "$work/sideways/game/making/Mold.cpp"
expect sideways 1 "game/making/Mold.cpp:1: making includes cutting (game/cutting/Level.h), which is not below it"

sound_tree "$work/setup"
printf '#include "game/GameSetup.h"\n' >> "$work/setup/game/state/Keys.h"
expect setup 1 "game/state/Keys.h:2: state includes game/GameSetup.h, which sits above every folder of the game"

sound_tree "$work/tests"
printf '#include "game/tests/cutting/CuttingFixture.h"\n' >> "$work/tests/game/cutting/Level.cpp"
expect tests 1 "cutting includes game/tests/cutting/CuttingFixture.h, which sits above every folder of the game"

sound_tree "$work/unplaced"
mkdir -p "$work/unplaced/game/shop"
echo '#pragma once' > "$work/unplaced/game/shop/Shop.h"
expect unplaced 1 "the folder 'shop' has no place in the game's order"

if [ "$failures" -gt 0 ]; then
  echo "check-layering-game: $failures case(s) failed" >&2
  exit 1
fi
echo "check-layering-game: every case as expected"
