#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on its corpus.
#   scripts/fuzz.sh [build-dir] [seconds per target] [workers] [target name pattern]
# Before fuzzing, each target is run on the "fatal_" seeds of its corpus with
# ZB_FUZZ_EXPECT_FATAL set: every such input must end in a fatal report that comes back to the
# fuzzer as a normal return. After each run the executions per second are printed.
# With more than one worker a target runs as a campaign (-fork) that goes on past a finding.
# Whatever a run finds (crash-, leak-, oom-, timeout-, slow-unit- files) is written to
# <build-dir>/artifacts/<target>/, never into the source tree: a new finding fails the script,
# and so does a finding left in the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-fuzz}"
seconds="${2:-20}"
workers="${3:-1}"
pattern="${4:-.}"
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
artifacts="$(cd "$dir" && pwd)/artifacts"
status=0
for src in fuzz/*.cpp; do
  name="$(basename "$src" .cpp)"
  [[ "$name" =~ $pattern ]] || continue
  bin="$dir/fuzz/fuzz_$name"
  corpus="fuzz/corpus/$name"
  found="$artifacts/$name"
  mkdir -p "$found"
  stamp="$(mktemp)"
  fatal_seeds=()
  if [ -d "$corpus" ]; then
    while IFS= read -r -d '' f; do fatal_seeds+=("$f"); done < <(find "$corpus" -name 'fatal_*' -print0 | sort -z)
  fi
  if [ ${#fatal_seeds[@]} -gt 0 ]; then
    if ZB_FUZZ_EXPECT_FATAL=1 "$bin" -artifact_prefix="$found/" "${fatal_seeds[@]}" \
        > "$dir/fuzz_$name.fatal.log" 2>&1; then
      echo "-- fuzz_$name: ${#fatal_seeds[@]} inputs ending in a fatal report returned normally"
    else
      echo "-- fuzz_$name: an input expected to end in a fatal report did not return normally"
      tail -n 30 "$dir/fuzz_$name.fatal.log"
      status=1
    fi
  fi
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  campaign=()
  [ "$workers" -gt 1 ] && campaign=(-fork="$workers" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  echo "-- fuzz_$name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${campaign[@]}" \
      -artifact_prefix="$found/" "$work" > "$dir/fuzz_$name.log" 2>&1; then
    tail -n 60 "$dir/fuzz_$name.log"
    status=1
  elif grep -qE "stat::number_of_executed_units" "$dir/fuzz_$name.log"; then
    grep -E "stat::number_of_executed_units|stat::average_exec_per_sec" "$dir/fuzz_$name.log"
  else
    grep -E "^#[0-9]+" "$dir/fuzz_$name.log" | tail -n 1
  fi
  new="$(find "$found" -type f -newer "$stamp")"
  if [ -n "$new" ]; then
    echo "-- fuzz_$name found:"
    echo "$new"
    status=1
  fi
  rm -rf "$work" "$stamp"
done
# The source tree stays free of findings, whoever ran the fuzzer.
stray="$(find . \( -path './build*' -o -path './.git' \) -prune -o -type f \
  \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' -o -name 'timeout-*' -o -name 'slow-unit-*' \) -print)"
if [ -n "$stray" ]; then
  echo "-- fuzz findings in the source tree:"
  echo "$stray"
  status=1
fi
exit $status
