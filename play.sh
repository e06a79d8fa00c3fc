#!/usr/bin/env bash
# Installs what is missing, builds the game (only the game: ./test.sh builds the tests and the
# benchmarks) and starts it. Arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh" release laneweaver
exec "$here/build/laneweaver" "$@"
