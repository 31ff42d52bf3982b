#!/usr/bin/env bash
# scripts/check-layering.sh [SOURCE_ROOT]: the engine's modules depend one way, the engine on neither the
# game nor Kerfline, and Kerfline's core on nothing but itself, the standard library and GLM. Lists
# every include that breaks it; exit 1 if any.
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
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

levels=(
  "math"
  "core"
  "mesh tween store input"
  "physics render audio"
  "platform"
  "anim ui"
  "content"
)
declare -A level
for i in "${!levels[@]}"; do
  for m in ${levels[$i]}; do level[$m]=$i; done
done

problems=0
report() {
  echo "$1"
  problems=$((problems + 1))
}

# engine/include/engine/<module>/... and engine/src/<module>/...
for dir in engine/include/engine engine/src; do
  [ -d "$dir" ] || continue
  for moddir in "$dir"/*/; do
    module=$(basename "$moddir")
    if [ -z "${level[$module]+x}" ]; then
      report "$moddir: the module '$module' has no place in the engine's order (scripts/check-layering.sh)"
      continue
    fi
    while IFS= read -r hit; do
      file=${hit%%:*}
      rest=${hit#*:}
      line=${rest%%:*}
      [[ "${rest#*:}" =~ [\"\<]([^\"\>]+)[\"\>] ]] || continue
      included=${BASH_REMATCH[1]}
      # "engine/<m>/X.h" from the public headers, "<m>/X.h" for a module's private headers.
      [[ "$included" == */* ]] || continue  # no folder: a header of the same folder
      target=${included#engine/}
      target=${target%%/*}
      [ -z "${level[$target]+x}" ] && continue  # not an engine module (nlohmann/, glm/, SDL ...)
      [ "$target" = "$module" ] && continue
      if [ "${level[$target]}" -ge "${level[$module]}" ]; then
        report "$file:$line: $module includes $target ($included), which is not below it"
      fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$moddir" --include='*.h' --include='*.cpp' --include='*.hpp')
  done
done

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
echo "check-layering: the engine's modules, the engine and Kerfline's core include one way"
