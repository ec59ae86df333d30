#!/usr/bin/env bash
# Builds the player and plays the demo movie (or the movie and options given:
# scripts/run.sh [tavlo options] [MOVIE]). With a display the player opens its
# window and runs until it is closed; without one it runs headless for a few
# seconds, printing its status lines.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVLO_TESTS=OFF >/dev/null
cmake --build build/release --target tavlo installer
if (($# == 0)); then
  set -- --device-root "$PWD/build/device" "$PWD/player/res/demo.swf"
  if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then set -- --run-ms 5000 "$@"; fi
fi
exec build/release/apps/tavlo "$@"
