#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer, runs
# every unit test and scenario through ctest, then gives each fuzz target a
# short bounded run on a seed corpus made by the SWF writer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAVLO_SANITIZE=ON >/dev/null
cmake --build build/test -j "$jobs"
(cd build/test && ctest -j "$jobs" --output-on-failure --timeout 300)
scripts/check-format.sh
scripts/fuzz.sh 5
