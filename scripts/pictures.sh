#!/usr/bin/env bash
# Draws the README's pictures of the rides into docs/, each with the command the README gives
# beside it and on a fresh data folder, so that they show the game as it stands.
#   scripts/pictures.sh            every picture
#   scripts/pictures.sh race-day   only the pictures whose names are given
set -euo pipefail
cd "$(dirname "$0")/.."
game=${LANEWEAVER:-build/laneweaver}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
[ -x "$game" ] || { echo "no $game: build the game first (./test.sh or cmake --build build)" >&2; exit 1; }

wanted=("$@")
want() {
    [ ${#wanted[@]} -eq 0 ] && return 0
    local w
    for w in "${wanted[@]}"; do [ "$w" = "$1" ] && return 0; done
    return 1
}

# shot NAME [OPTIONS...]: docs/NAME.png from a fresh data folder.
shot() {
    local name=$1; shift
    want "$name" || return 0
    local data
    data=$(mktemp -d)
    "$game" --data-dir "$data" "$@" --screenshot "docs/$name.png" >/dev/null
    rm -rf "$data"
    echo "docs/$name.png"
}

# open_missions DATA N: a store as the menus leave it, with missions 0 to N - 1 open.
open_missions() {
    "$game" --headless --seconds 0 --data-dir "$1" >/dev/null
    python3 - "$1/prefs.db" "$2" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO prefs(key, value) VALUES ('CarsTotalchallengesunlocked', ?)", (int(sys.argv[2]),))
db.commit()
EOF
}

shot garage --press WelcomeGiftPage.Close@1 --press ShowDayNightmodeselection@3 --press Onewayclicked:false@4 --at 8
shot ride --ride free --seed 7 --at 8
shot rider --ride free --seed 7 --at 2.5
shot traffic-day --ride free --seed 7 --at 30 --press Accelnow@6-30
shot traffic-night --ride free --seed 7 --night --at 30 --press Accelnow@6-30
shot night-town --ride free --seed 7 --night --autopilot --at 115

fp=(--ride free --bike 1 --arrows --at 9 --press Checkcamveiew@6 --press Checkcamveiew@6.5)
shot firstperson-left "${fp[@]}" --press Leftmove@7-9
shot firstperson-centre "${fp[@]}"
shot firstperson-right "${fp[@]}" --press Rightmove@7-9
shot firstperson-night "${fp[@]}" --night

# The crash's first two seconds a tenth of a second apart, in one run; three of them are kept.
crash_kept=("03 crash-fall" "05 crash-thrown" "12 crash-slide")
crash_wanted=()
for kept in "${crash_kept[@]}"; do
    set -- $kept
    if want "$2"; then crash_wanted+=("$kept"); fi
done
if [ ${#crash_wanted[@]} -gt 0 ]; then
    data=$(mktemp -d)
    frames=$(mktemp -d)
    "$game" --data-dir "$data" --ride free --seed 7 --screenshot "$frames/crash.png" --at $(seq 42.6 0.1 44.6) >/dev/null
    for kept in "${crash_wanted[@]}"; do
        set -- $kept
        cp "$frames/crash-$1.png" "docs/$2.png"
        echo "docs/$2.png"
    done
    rm -rf "$data" "$frames"
fi
shot crash-resume --ride free --seed 7 --at 46
shot results --ride free --seed 7 --at 53 --press Interstitialclose@52

shot race-day --ride race --seed 7 --at 6.6 --press Accelnow@5-7
shot race-night --ride race --seed 7 --night --at 6.6 --press Accelnow@5-7
shot race-finish-night --ride race --seed 8 --night --autopilot --at 154.5

for seed_name in "2 checkpoint-day" "1 checkpoint-night"; do
    set -- $seed_name
    want "$2" || continue
    data=$(mktemp -d)
    open_missions "$data" 4
    "$game" --data-dir "$data" --ride mission --mission 3 --autopilot --seed "$1" --at 54 \
        --screenshot "docs/$2.png" >/dev/null
    rm -rf "$data"
    echo "docs/$2.png"
done

if want best-runs; then
    data=$(mktemp -d)
    for seed in 7 8 9 10; do
        "$game" --headless --data-dir "$data" --ride free --seed "$seed" --seconds 60 >/dev/null
    done
    "$game" --data-dir "$data" --screenshot docs/best-runs.png --press WelcomeGiftPage.Close@1 \
        --press ShowBestruns@4 --at 6 >/dev/null
    rm -rf "$data"
    echo "docs/best-runs.png"
fi
