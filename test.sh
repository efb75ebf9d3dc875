#!/usr/bin/env bash
# Installs what is missing, builds, generates the data set and runs every test:
# the unit, interface and whole-run tests and the format check of the sources, then the companion
# library built alone, then the sanitizer builds (address and undefined behaviour; threads for the
# computer player), then bounded fuzz runs.
#   ./test.sh           everything
#   ./test.sh --quick   the main build's tests and the format check only
set -euo pipefail
cd "$(dirname "$0")"
quick=0
if [ "${1:-}" = "--quick" ]; then quick=1; fi

scripts/deps.sh
scripts/build.sh build
(cd build && ctest --output-on-failure -j "$(nproc)" --timeout 600)
scripts/format_check.sh

if [ $quick -eq 1 ]; then exit 0; fi

echo "== The companion library alone, without the engine's packages"
scripts/companion_check.sh build-companion

echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
# Warnings are held to -Werror in the main build; sanitizer instrumentation makes GCC warn
# spuriously inside the standard library, so this build only looks for run-time faults.
scripts/build.sh build-asan -DZB_SANITIZE=ON -DZB_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DZB_WERROR=OFF
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$(nproc)" --timeout 900)

echo "== ThreadSanitizer build (the computer player's think thread)"
# Only what the think thread touches: the AI's tests and the whole bot games (Lua tests, a local
# game over the link, a window). The fixed-position searches are single-threaded and slow here.
cmake -S . -B build-tsan -G Ninja -DZB_TSAN=ON -DZB_BENCH=OFF -DZB_WERROR=OFF >/dev/null
cmake --build build-tsan -j "$(nproc)" --target test_ai test_runs
(cd build-tsan && ctest --output-on-failure -j "$(nproc)" --timeout 900 \
    -R '^(DriverTest|TargetsTest|PlanTest|RatingsTest|MoveSimTest|MarksTest|WeaponTestsTest|SearchPlanTest|BotRuns)\.')

echo "== Fuzzing (bounded runs)"
scripts/fuzz.sh build-fuzz 20
