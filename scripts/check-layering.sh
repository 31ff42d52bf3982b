#!/usr/bin/env bash
# scripts/check-layering.sh [SOURCE_ROOT]: the engine's modules and the game's folders depend one way,
# the engine on neither the game nor Kerfline, and Kerfline's core on nothing but itself, the standard
# library and GLM. Lists every include that breaks it; exit 1 if any.
#
# The engine's order, lowest first. A module includes its own headers and those of lower lines only;
# modules on one line know nothing of each other. Files directly under engine/include/engine and
# engine/src (the type registration) and the tests sit above every module.
#
#   math                         vectors, quaternions, matrices (GLM)
#   core                         objects, components, scenes, routines, time, random, log
#   mesh tween store input       plain mesh data, tweens, the saved store, pointer input
#   physics render audio         Bullet, OpenGL, OpenAL worlds over those
#   platform                     window and device services, their desktop and headless backends
#   anim ui                      animators and clips, the interface
#   content                      scene files, the type registry's readers, the asset database
#
# The game's folders, by the same rule. Files directly under game/ (GameSetup, which registers every
# type), game/tests, game/bench and game/demo sit above every folder.
#
#   state                        the saved keys, item keys, the saturating add
#   audio ads notifications      sound, vibration and settings; adverts and consent; the reminder
#   economy                      coins, the top bar, the shop, unlocks, rewards, the daily calendar
#   flow                         the main menu, the loading screen, the scene order, the swipe hint
#   cutting making               the scenes: cutting levels, bonus level; making, filling, peeling
#   bot                          the autoplaying player, which knows every scene it plays
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

engine_levels=(
  "math"
  "core"
  "mesh tween store input"
  "physics render audio"
  "platform"
  "anim ui"
  "content"
)
game_levels=(
  "state"
  "audio ads notifications"
  "economy"
  "flow"
  "cutting making"
  "bot"
)

problems=0
report() {
  echo "$1"
  problems=$((problems + 1))
}

# check_order WHAT NOUN LEVELS PREFIX BARE ABOVE DIR...: every folder (a NOUN) of each DIR has a line
# in LEVELS (the name of an array like the ones above) and includes only its own headers and those of lower lines.
# Includes are read as "PREFIX<folder>/X.h"; with BARE=1 also as "<folder>/X.h" (the engine's private
# headers). ABOVE lists the folders that sit above the order (not checked themselves); an include of one
# of them, or of a file directly under PREFIX, from a folder in the order is reported too.
check_order() {
  local what=$1 noun=$2 prefix=$4 bare=$5 above=" $6 "
  local -n order=$3
  shift 6
  local -A level=()
  local i m
  for i in "${!order[@]}"; do
    for m in ${order[$i]}; do level[$m]=$i; done
  done
  local dir moddir module hit file rest line included target
  for dir in "$@"; do
    [ -d "$dir" ] || continue
    for moddir in "$dir"/*/; do
      module=$(basename "$moddir")
      [[ "$above" == *" $module "* ]] && continue
      if [ -z "${level[$module]+x}" ]; then
        report "$moddir: the $noun '$module' has no place in the $what's order (scripts/check-layering.sh)"
        continue
      fi
      while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        [[ "${rest#*:}" =~ [\"\<]([^\"\>]+)[\"\>] ]] || continue
        included=${BASH_REMATCH[1]}
        [[ "$included" == */* ]] || continue  # no folder: a header of the same folder
        if [[ "$included" == "$prefix"* ]]; then
          target=${included#"$prefix"}
          if [[ "$target" != */* ]]; then
            report "$file:$line: $module includes $included, which sits above every $noun of the $what"
            continue
          fi
        elif [ "$bare" = 1 ]; then
          target=$included
        else
          continue
        fi
        target=${target%%/*}
        if [[ "$above" == *" $target "* ]]; then
          report "$file:$line: $module includes $included, which sits above every $noun of the $what"
          continue
        fi
        [ -z "${level[$target]+x}" ] && continue  # not one of ours (nlohmann/, glm/, SDL ...)
        [ "$target" = "$module" ] && continue
        if [ "${level[$target]}" -ge "${level[$module]}" ]; then
          report "$file:$line: $module includes $target ($included), which is not below it"
        fi
      done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$moddir" --include='*.h' --include='*.cpp' --include='*.hpp')
    done
  done
}

# engine/include/engine/<module>/... and engine/src/<module>/...: "engine/<m>/X.h" from the public
# headers, "<m>/X.h" for a module's private headers.
check_order engine module engine_levels engine/ 1 "" engine/include/engine engine/src
# game/<folder>/..., always included as "game/<folder>/X.h".
check_order game folder game_levels game/ 0 "tests bench demo" game

# The engine as a whole, its tests and benchmarks too, knows nothing of the game or of Kerfline.
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  [[ "${rest#*:}" =~ [\"\<]([^\"\>]+)[\"\>] ]] || continue
  report "$file:$line: the engine includes ${BASH_REMATCH[1]}, which belongs to the game or to Kerfline"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](game|kerfline)/' engine \
           --include='*.h' --include='*.cpp' --include='*.hpp')

# Kerfline's core: its own headers, the standard library, the compiler's SIMD intrinsics, GLM.
for dir in kerfline/include kerfline/src; do
  [ -d "$dir" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    directive=${rest#*:}
    [[ "$directive" =~ [\"\<]([^\"\>]+)[\"\>] ]] || continue
    included=${BASH_REMATCH[1]}
    case "$directive" in
      *\"*)
        # Quoted: kerfline/... or a private header beside the file.
        if [[ "$included" == kerfline/* ]]; then
          [ -f "kerfline/include/$included" ] && continue
        elif [ -f "$(dirname "$file")/$included" ]; then
          continue
        fi
        ;;
      *)
        # Angle brackets: GLM, or a standard header (no folder, no extension).
        [[ "$included" == glm/* ]] && continue
        [[ "$included" != */* && "$included" != *.* ]] && continue
        # The compiler's own SIMD intrinsics (emmintrin.h and its kin), used behind a feature test.
        [[ "$included" =~ ^[a-z0-9]*intrin\.h$ ]] && continue
        ;;
    esac
    report "$file:$line: Kerfline's core includes $included, which is outside Kerfline, the standard library, the compiler's intrinsics and GLM"
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$dir" --include='*.h' --include='*.cpp' --include='*.hpp')
done

if [ "$problems" -gt 0 ]; then
  echo "check-layering: $problems include(s) against the order above" >&2
  exit 1
fi
echo "check-layering: the engine's modules, the game's folders, the engine and Kerfline's core include one way"
