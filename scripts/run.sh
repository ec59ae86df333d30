#!/usr/bin/env bash
# Builds the player and plays the demo movie for a few seconds (or the movie
# and options given: scripts/run.sh [tavlo options] [MOVIE]).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVLO_TESTS=OFF >/dev/null
cmake --build build/release --target tavlo installer
if (($# == 0)); then
  set -- --device-root "$PWD/build/device" --run-ms 5000 "$PWD/player/res/demo.swf"
fi
exec build/release/apps/tavlo "$@"
