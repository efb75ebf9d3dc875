#!/usr/bin/env bash
# Checks the engine's layering: the game (core, terrain, world, gears, ai) never includes what
# shows it or scripts it (presentation, scripting) nor the program entry and game routine that
# start everything, and inside the game each layer includes only the layers below it.
# Prints each include that reaches upwards and fails when there is one.
#   scripts/engine_layer_check.sh [source root]
#   scripts/engine_layer_check.sh --report [source root]   also lists core's includes of the
#                                                           game layers above it (never fails on them)
set -euo pipefail
report=0
if [ "${1:-}" = "--report" ]; then
    report=1
    shift
fi
root="${1:-$(dirname "$0")/..}"
cd "$root/engine"

# The layer of an engine file (a path below engine/): the entry and the game routine start
# everything and sit on top with presentation and scripting.
layer_of() {
    case "$1" in
        core/entry.* | core/game.*) echo top ;;
        core/*) echo core ;;
        terrain/*) echo terrain ;;
        world/*) echo world ;;
        gears/*) echo gears ;;
        ai/*) echo ai ;;
        presentation/* | scripting/*) echo top ;;
        *) echo other ;;
    esac
}

# What each layer must not include. Core reaches the game layers above it through its command
# handlers; that is outside these rules and shown only with --report.
forbidden() {
    case "$1/$2" in
        core/top | terrain/top | world/top | gears/top | ai/top) return 0 ;;
        terrain/world | terrain/gears | terrain/ai) return 0 ;;
        world/gears | world/ai) return 0 ;;
        gears/ai) return 0 ;;
    esac
    return 1
}
reported() {
    case "$1/$2" in
        core/terrain | core/world | core/gears | core/ai) return 0 ;;
    esac
    return 1
}

status=0
while IFS= read -r file; do
    own=$(layer_of "$file")
    [ "$own" = top ] && continue
    dir=$(dirname "$file")
    while IFS= read -r name; do
        # An include names a file below engine/ or one beside the includer.
        if [ -f "$name" ]; then
            target="$name"
        elif [ -f "$dir/$name" ]; then
            target=$(realpath -m --relative-to=. "$dir/$name")
        else
            continue  # a library or the companion folders, outside the engine
        fi
        theirs=$(layer_of "$target")
        if forbidden "$own" "$theirs"; then
            echo "engine/$file includes \"$name\" from a layer above its own"
            status=1
        elif [ $report -eq 1 ] && reported "$own" "$theirs"; then
            echo "engine/$file includes \"$name\" (core reaching up, allowed)"
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find core terrain world gears ai -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
exit $status
