#!/usr/bin/env bash
# scripts/format.sh [--check] [SOURCE_ROOT]: applies .clang-format to every C++ file of the tree,
# or with --check changes nothing and lists the files that differ from it (exit 1 if any).
set -euo pipefail
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
tool=$(command -v clang-format || command -v clang-format-14 || true)
if [ -z "$tool" ]; then
  echo "format.sh: clang-format is not installed (scripts/deps.sh installs it)" >&2
  exit 2
fi
# The tracked files when this is a git checkout, else the source folders (never a build tree).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.hpp')
else
  mapfile -t files < <(find app engine game kerfline tools -name build -prune -o \
                            \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -type f -print | sort)
fi
jobs=$(nproc 2>/dev/null || echo 2)
if [ "$check" -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$jobs" "$tool" -i --style=file
  echo "format.sh: formatted ${#files[@]} files"
  exit 0
fi
# Each file against its formatted self; one short line per differing file, so parallel runs do not interleave.
differing=$(printf '%s\0' "${files[@]}" |
            xargs -0 -n 16 -P "$jobs" sh -c 'for f; do "$0" --style=file "$f" | cmp -s - "$f" || echo "$f"; done' "$tool" |
            sort)
if [ -n "$differing" ]; then
  echo "$differing"
  echo "format.sh: $(wc -l <<<"$differing") of ${#files[@]} files differ from .clang-format (scripts/format.sh formats them)" >&2
  exit 1
fi
echo "format.sh: all ${#files[@]} files follow .clang-format"
