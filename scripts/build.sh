#!/usr/bin/env bash
# Configures and builds one build folder (default: build/) with the generated data set.
#   scripts/build.sh [build-dir] [extra cmake options...]
# The options are applied on every run, so a folder configured once without them (or with
# other ones) is reconfigured rather than silently keeping its old settings.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S . -B "$dir" -G Ninja -DZB_WERROR="$werror" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
