#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz, build-fuzz/) and runs one of them with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   scripts/fuzz.sh TARGET [SECONDS] [-- LIBFUZZER OPTIONS...]
#   TARGET: bike_table, vehicle_table, mission_table, sound_table, model_file, command_line or replay; SECONDS defaults
#   to 600. mission_table and replay need the mission table and the recordings in the tree.
# The corpus grows in build-fuzz/corpus/TARGET, seeded from the real tables and models in assets/, the
# command lines in fuzz/seeds/command-line, or recordings of two short games made with
# build/laneweaver; crashing inputs land in build-fuzz/crashes/TARGET/.
# The last lines say the executions, the coverage (cov: edges, ft: features) and the crashes.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?usage: scripts/fuzz.sh TARGET [SECONDS] [-- LIBFUZZER OPTIONS...]}"
shift
seconds=600
if [ $# -gt 0 ] && [ "$1" != "--" ]; then seconds="$1"; shift; fi
if [ "${1:-}" = "--" ]; then shift; fi
case "$target" in
  bike_table) seeds=("$here/assets/bikes.json"); dict="$here/fuzz/tables.dict" ;;
  vehicle_table) seeds=("$here/assets/vehicles.json"); dict="$here/fuzz/tables.dict" ;;
  mission_table) seeds=("$here/assets/missions.json"); dict="$here/fuzz/tables.dict" ;;
  sound_table) seeds=("$here/assets/sounds.json"); dict="$here/fuzz/tables.dict" ;;
  model_file) seeds=("$here"/assets/models/*.json); dict="$here/fuzz/models.dict" ;;
  command_line) seeds=("$here"/fuzz/seeds/command-line/*); dict="$here/fuzz/command-line.dict" ;;
  replay) seeds=(); dict="$here/fuzz/replay.dict" ;;
  *) echo "fuzz.sh: no target \"$target\" (bike_table, vehicle_table, mission_table, sound_table, model_file, command_line, replay)" >&2
     exit 2 ;;
esac
needs=""
case "$target" in
  mission_table) needs="content/MissionTable.h" ;;
  replay) needs="app/Replay.h" ;;
esac
if [ -n "$needs" ] && [ ! -e "$here/$needs" ]; then
  echo "fuzz.sh: $target needs $needs, which this tree does not have yet" >&2
  exit 2
fi

# What the game needs, then clang on top.
mapfile -t wanted < <(grep -h -v -E '^\s*(#|$)' "$here/scripts/packages.txt" "$here/scripts/fuzz-packages.txt")
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  fresh=$(find /var/lib/apt/lists -maxdepth 1 -name '*Packages*' -mmin -1440 2>/dev/null | head -n 1)
  if [ -z "$fresh" ]; then $sudo apt-get update; fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cd "$here"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${FUZZ_BUILD_JOBS:-4}" --target "fuzz_$target"

corpus="build-fuzz/corpus/$target"
crashes="build-fuzz/crashes/$target"
mkdir -p "$corpus" "$crashes"
if ((${#seeds[@]})); then cp -n "${seeds[@]}" "$corpus/"; fi
if [ "$target" = replay ] && [ ! -e "$corpus/menus.replay" ]; then
  # Recordings of the game itself: a free ride with the throttle held, and a way through the menus.
  "$here/scripts/setup.sh" release
  store="$(mktemp -d)"
  build/laneweaver --headless --ride free --seed 7 --seconds 9 --press Accelnow@6-9 --key Left@7-8 \
    --data-dir "$store" --record "$corpus/free.replay" >/dev/null
  build/laneweaver --headless --seed 7 --seconds 9 --press ShowDayNightmodeselection@4 \
    --press Twowayclicked:true@5.5 --press Playbuttonclicked@7.5 --data-dir "$store" \
    --record "$corpus/menus.replay" >/dev/null
  rm -rf "$store"
fi
log="build-fuzz/fuzz-$target.log"
# close_fd_mask=3: the help and error text of the command line would drown libFuzzer's own lines.
set +e
ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}" \
UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
  "build-fuzz/fuzz_$target" "$corpus" -dict="$dict" -max_total_time="$seconds" -print_final_stats=1 \
    -close_fd_mask=3 -artifact_prefix="$crashes/" -max_len=65536 "$@" 2>"$log"
code=$?
set -e
grep -E '^#[0-9]+[[:space:]]+DONE|^Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb' "$log" || true
found=$(find "$crashes" -type f | wc -l)
echo "fuzz $target: ${seconds} s, exit $code, $found crashing input(s) in $crashes (log: $log)"
exit "$code"
