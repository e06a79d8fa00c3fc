#!/usr/bin/env bash
# Kills a game writing to its store thousands of times and checks every acknowledged write after
# each kill: the long run of the test suite's KilledWriterTest, with its own seed.
#   scripts/kill-soak.sh [ROUNDS] [SEED]     (defaults: 5000 rounds, seed 11)
# The first case kills ROUNDS times on one data folder, the second ROUNDS/4 times on a new folder
# each round, while the store is being made. Each prints where its kills landed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-5000}"
seed="${2:-11}"
tests="$here/build/laneweaver_tests"
if [ ! -x "$tests" ]; then "$here/scripts/setup.sh" release; fi
start=$(date +%s)
LANEWEAVER_KILL_ROUNDS="$rounds" LANEWEAVER_KILL_SEED="$seed" \
  "$tests" --gtest_filter='KilledWriterTest.*' --gtest_brief=1
echo "kill soak: $rounds rounds (and $((rounds / 4)) on new folders), seed $seed, $(( $(date +%s) - start )) s"
