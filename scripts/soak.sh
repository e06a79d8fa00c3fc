#!/usr/bin/env bash
# Soak measurement: an hour of game time of headless riding, the game's resident memory sampled
# every minute of game time, and the least-squares slope of that curve after a warm-up.
#   scripts/soak.sh autopilot|monkey [GAME_SECONDS] [EVERY] [WARM_UP]   (3600, 60, 600)
#   scripts/soak.sh -- ARGS...      any other headless command line, sampled the same way
#                                   (SOAK_SECONDS, SOAK_EVERY and SOAK_WARM_UP set the three figures)
# autopilot: the bot rider, free rides one after another through the results page and the menus.
# monkey: random play. The samples go to build/soak-MODE.csv; the summary names the slope of the
# resident set and of the heap in MiB per game hour and the game seconds per wall second.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:?usage: scripts/soak.sh autopilot|monkey [GAME_SECONDS] [EVERY] [WARM_UP], or -- ARGS...}"
shift
seconds="${SOAK_SECONDS:-3600}" every="${SOAK_EVERY:-60}" warmup="${SOAK_WARM_UP:-600}"
extra=()
case "$mode" in
  autopilot) extra=(--ride free --autopilot --runs 100000) ;;
  monkey) extra=(--monkey) ;;
  --) extra=("$@"); set -- ;;
  *) echo "soak.sh: autopilot, monkey or -- ARGS..." >&2; exit 2 ;;
esac
if [ "$mode" != "--" ]; then
  seconds="${1:-$seconds}" every="${2:-$every}" warmup="${3:-$warmup}"
  mode_name="$mode"
else
  mode_name=custom
fi
game="$here/build/laneweaver"
if [ ! -x "$game" ]; then "$here/scripts/setup.sh" release; fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
csv="$here/build/soak-$mode_name.csv"
samples="$data/samples.txt"

set +e
"$game" --headless --seed "${SOAK_SEED:-7}" --data-dir "$data/store" --seconds "$seconds" \
  --memory-every "$every" --report "${extra[@]}" 2>"$samples" >"$data/report.json"
code=$?
set -e
if [ "$code" -ne 0 ]; then
  echo "soak.sh: the game stopped with code $code:" >&2
  grep -v '^memory ' "$samples" | tail -n 5 >&2
  exit "$code"
fi

# game_s,wall_s,rss_kb,heap_kb
echo "game_s,wall_s,rss_kb,heap_kb" >"$csv"
sed -n 's/^memory game_s=\([^ ]*\) wall_s=\([^ ]*\) rss_kb=\([^ ]*\) heap_kb=\([^ ]*\)$/\1,\2,\3,\4/p' "$samples" >>"$csv"

awk -F, -v warmup="$warmup" -v mode="$mode_name" '
  BEGIN { n = 0; peak = 0 }
  NR == 1 { next }
  { t[n] = $1; wall[n] = $2; rss[n] = $3; heap[n] = $4; n++ }
  END {
    if (n == 0) { print "soak.sh: no samples" > "/dev/stderr"; exit 1 }
    m = 0
    for (i = 0; i < n; i++) if (t[i] >= warmup) {
      m++; st += t[i]; sr += rss[i]; sh += heap[i]; stt += t[i] * t[i]; str += t[i] * rss[i]; sth += t[i] * heap[i]
      if (m == 1) first = i
      if (rss[i] > peak) peak = rss[i]
    }
    printf "soak %s: %.0f game s in %.2f wall s: %.1f game s per wall s\n", mode, t[n-1], wall[n-1], t[n-1] / wall[n-1]
    printf "  resident: %.1f MiB at %.0f s, %.1f MiB at warm-up (%.0f s), %.1f MiB at the end, peak after warm-up %.1f MiB\n", \
      rss[0] / 1024, t[0], rss[first] / 1024, t[first], rss[n-1] / 1024, peak / 1024
    if (m < 2 || m * stt == st * st) { print "  too few samples after the warm-up for a slope"; exit 0 }
    d = m * stt - st * st
    rslope = (m * str - st * sr) / d   # KiB per game s
    hslope = (m * sth - st * sh) / d
    printf "  slope after warm-up (%d samples): resident %+.2f MiB per game hour, heap %+.2f MiB per game hour\n", \
      m, rslope * 3600 / 1024, hslope * 3600 / 1024
  }' "$csv"
echo "  samples: $csv"
echo "  report: $(cat "$data/report.json")"
