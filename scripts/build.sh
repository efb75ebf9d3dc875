#!/usr/bin/env bash
# Configures and builds one build folder (default: build/) with the generated data set.
#   scripts/build.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DZB_WERROR="$werror" "$@"
fi
cmake --build "$dir" -j "$(nproc)"
