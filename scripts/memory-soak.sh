#!/usr/bin/env bash
# scripts/memory-soak.sh LATHER [FRAMES] [DATA_DIR]: plays FRAMES (default 5,000,000) autoplayed frames
# headless from the cutting scene and samples the game's resident memory every second, with the level
# it has reached. The first round of the level plan (to level BASE_LEVEL, default 20) loads every
# scene's assets once; from there on the memory must stay within 5 MB (exit 0), else exit 1. Prints
# one line a sample and a summary. A soak run, not a test: it takes minutes.
set -euo pipefail
lather=${1:?usage: memory-soak.sh LATHER [FRAMES] [DATA_DIR]}
frames=${2:-5000000}
data=${3:-$(mktemp -d)}
limit_kb=$((5 * 1024))
base_level=${BASE_LEVEL:-20}
rm -rf "$data"
"$lather" --headless --autoplay --scene SoapCutting --seed 1 --frames "$frames" --data-dir "$data" \
  --log-level error &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
level_of() { "$lather" store dump --data-dir "$data" 2>/dev/null | awk -F'\t' '$1 == "level" { print $3 }'; }
base_kb=
peak_kb=0
start=$(date +%s)
while kill -0 "$pid" 2>/dev/null; do
  rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  level=$(level_of || true)
  [ -n "$rss_kb" ] || break
  echo "t=$(($(date +%s) - start))s level=${level:-0} rss=${rss_kb}kB"
  if [ -z "$base_kb" ] && [ "${level:-0}" -ge "$base_level" ]; then base_kb=$rss_kb; fi
  if [ -n "$base_kb" ] && [ "$rss_kb" -gt "$peak_kb" ]; then peak_kb=$rss_kb; fi
  sleep 1
done
wait "$pid"
trap - EXIT
echo "at level $base_level: ${base_kb:-?} kB; highest since: ${peak_kb} kB; level at the end: $(level_of)"
[ -n "$base_kb" ] && [ $((peak_kb - base_kb)) -le "$limit_kb" ]
