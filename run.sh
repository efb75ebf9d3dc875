#!/usr/bin/env bash
# Installs what is missing, builds, generates the data set and runs the engine's main job on its
# embedded default.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh build >/dev/null
exec build/engine/zbengine --help
