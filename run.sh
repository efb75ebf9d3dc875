#!/usr/bin/env bash
# Installs what is missing, builds, generates the data set (with the sample games) and runs the
# engine's main job on its embedded default: "--sample" continues the sample saved game in a
# window when a display is usable, and otherwise replays the sample game headless and prints its
# result. Arguments are passed to the engine: a record file of your own replaces the sample,
# "--help" lists the options. Logs and screenshots go to build/user.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh build >/dev/null
mkdir -p build/user
exec build/engine/zbengine --sample --user-prefix build/user "$@"
