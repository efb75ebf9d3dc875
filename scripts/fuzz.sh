#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on its corpus.
#   scripts/fuzz.sh [build-dir] [seconds per target]
# Before fuzzing, each target is run on the "fatal_" seeds of its corpus with
# ZB_FUZZ_EXPECT_FATAL set: every such input must end in a fatal report that comes back to the
# fuzzer as a normal return. After each run the executions per second are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-fuzz}"
seconds="${2:-20}"
if ! ls fuzz/*.cpp >/dev/null 2>&1; then
  echo "no fuzz targets"
  exit 0
fi
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DZB_FUZZ=ON -DZB_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_C_FLAGS="-fsanitize=address,undefined" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
fi
cmake --build "$dir" -j "$(nproc)"
status=0
for src in fuzz/*.cpp; do
  name="$(basename "$src" .cpp)"
  bin="$dir/fuzz/fuzz_$name"
  corpus="fuzz/corpus/$name"
  fatal_seeds=()
  if [ -d "$corpus" ]; then
    while IFS= read -r -d '' f; do fatal_seeds+=("$f"); done < <(find "$corpus" -name 'fatal_*' -print0 | sort -z)
  fi
  if [ ${#fatal_seeds[@]} -gt 0 ]; then
    if ZB_FUZZ_EXPECT_FATAL=1 "$bin" "${fatal_seeds[@]}" > "$dir/fuzz_$name.fatal.log" 2>&1; then
      echo "-- fuzz_$name: ${#fatal_seeds[@]} inputs ending in a fatal report returned normally"
    else
      echo "-- fuzz_$name: an input expected to end in a fatal report did not return normally"
      tail -n 30 "$dir/fuzz_$name.fatal.log"
      status=1
    fi
  fi
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  echo "-- fuzz_$name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$work" \
      > "$dir/fuzz_$name.log" 2>&1; then
    tail -n 60 "$dir/fuzz_$name.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::average_exec_per_sec" "$dir/fuzz_$name.log" || true
  fi
  rm -rf "$work"
done
exit $status
