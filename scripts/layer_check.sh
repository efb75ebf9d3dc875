#!/usr/bin/env bash
# Checks the companion library's layering: every project header a file includes must come from
# its own layer or one below it (base, then the components, then the C interface folder).
# Prints each include that reaches upwards and fails when there is one.
#   scripts/layer_check.sh [source root]
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

base=(base)
components=(fpnum integral-geometry vec2d land2d random mapgen landgen)

# The layer a path (relative to the root) belongs to: 0 base, 1 components, 2 anything else.
layer_of() {
    local top="${1%%/*}"
    local f
    for f in "${base[@]}"; do [ "$top" = "$f" ] && { echo 0; return; }; done
    for f in "${components[@]}"; do [ "$top" = "$f" ] && { echo 1; return; }; done
    echo 2
}

status=0
while IFS= read -r file; do
    own=$(layer_of "$file")
    dir=$(dirname "$file")
    while IFS= read -r name; do
        # An include names a file beside the includer or below the root; the interface folder's
        # files and the public header are reachable only through that layer's own include path.
        if [ -f "$dir/$name" ]; then
            target="$dir/$name"
        elif [ -f "$name" ]; then
            target="$name"
        elif [ -f "lib-zbengine-future/$name" ] || [ -f "lib-zbengine-future/include/$name" ]; then
            target="lib-zbengine-future/$name"
        else
            continue  # a library outside the project
        fi
        target=$(realpath -m --relative-to=. "$target")
        if [ "$(layer_of "$target")" -gt "$own" ]; then
            echo "$file includes \"$name\" from a layer above its own"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "${base[@]}" "${components[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
exit $status
