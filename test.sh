#!/usr/bin/env bash
# Installs what is missing, builds the game and its tests, and runs every test.
# With --preset NAME it uses that CMake preset (release, debug or asan).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
preset=release
if [ "${1:-}" = "--preset" ]; then preset="$2"; shift 2; fi
"$here/scripts/setup.sh" "$preset"
cd "$here"
ctest --preset "$preset" "$@"
