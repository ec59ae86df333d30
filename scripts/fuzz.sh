#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the libraries instrumented too) and
# runs each for SECONDS seconds (default 5) on seeds made by the SWF writer.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLO_TESTS=OFF \
  -DTAVLO_FUZZ=ON -DTAVLO_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build/fuzz --target fuzz_seeds $(cd fuzz && ls *.cpp | sed 's/\.cpp$//; /^seeds$/d; s/^/fuzz_/')
for target in build/fuzz/fuzz/fuzz_*; do
  name=$(basename "$target")
  [ "$name" = fuzz_seeds ] && continue
  corpus="build/fuzz/corpus/$name"
  rm -rf "$corpus" && mkdir -p "$corpus"
  build/fuzz/fuzz/fuzz_seeds "$corpus"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 "$corpus" 2>build/fuzz/$name.log ||
    { tail -40 build/fuzz/$name.log; exit 1; }
done
