#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the libraries instrumented too) and
# runs each for SECONDS seconds (default 5) on seeds made by the SWF writer;
# the engine loader also starts from the real movies of tests/data/corpus and
# takes inputs of up to 16 KiB from the start. Whatever the fuzzers leave in
# the temporary folder goes with it at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/tavlo-fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLO_TESTS=OFF \
  -DTAVLO_FUZZ=ON -DTAVLO_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build build/fuzz --target fuzz_seeds $(cd fuzz && ls *.cpp | sed 's/\.cpp$//; /^seeds$/d; s/^/fuzz_/')
for target in build/fuzz/fuzz/fuzz_*; do
  name=$(basename "$target")
  [ "$name" = fuzz_seeds ] && continue
  corpus="build/fuzz/corpus/$name"
  rm -rf "$corpus" && mkdir -p "$corpus"
  build/fuzz/fuzz/fuzz_seeds "$corpus"
  limits=(-max_len=65536)
  if [ "$name" = fuzz_engine_loader ]; then
    cp tests/data/corpus/*.swf "$corpus"/
    limits=(-max_len=16384 -len_control=0)
  fi
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" "${limits[@]}" -rss_limit_mb=2048 "$corpus" 2>build/fuzz/$name.log ||
    { tail -40 build/fuzz/$name.log; exit 1; }
done
