#!/usr/bin/env bash
# Set up, build and start the game in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec build/game "$@"
