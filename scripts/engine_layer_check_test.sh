#!/usr/bin/env bash
# Checks the engine layer check itself on a copy of the engine's sources: the copy passes as it
# is, every include that reaches upwards (one added on purpose per case) makes it fail and is
# named, and includes the rules allow leave it passing.
#   scripts/engine_layer_check_test.sh [source root]
set -euo pipefail
root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
check="$root/scripts/engine_layer_check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/engine" "$work/engine"

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

if ! out=$("$check" "$work" 2>&1); then
    fail "the unchanged sources do not pass: $out"
fi

# file, include to add, whether the check must refuse it
cases=(
    "engine/world/water.cpp|presentation/sound.h|refused"
    "engine/world/gears.h|presentation/textures.h|refused"
    "engine/world/gears.cpp|gears/step_table.h|refused"
    "engine/world/teams.cpp|ai/driver.h|refused"
    "engine/world/water.cpp|../presentation/sound.h|refused"
    "engine/terrain/land.cpp|world/gears.h|refused"
    "engine/terrain/theme.cpp|scripting/lua_host.h|refused"
    "engine/gears/bee.cpp|scripting/hooks.h|refused"
    "engine/gears/bee.cpp|ai/driver.h|refused"
    "engine/ai/plan.cpp|presentation/hud.h|refused"
    "engine/core/ticks.cpp|presentation/captions.h|refused"
    "engine/core/utils.cpp|core/game.h|refused"
    "engine/core/ticks.cpp|world/teams.h|allowed"
    "engine/core/game.cpp|presentation/hud.h|allowed"
    "engine/presentation/hud.cpp|world/gears.h|allowed"
    "engine/scripting/hooks.cpp|presentation/camera.h|allowed"
    "engine/gears/bee.cpp|world/gears.h|allowed"
    "engine/ai/plan.cpp|gears/rope.h|allowed"
)
for c in "${cases[@]}"; do
    IFS='|' read -r file include expect <<<"$c"
    cp "$work/$file" "$work/saved"
    printf '#include "%s"\n' "$include" >>"$work/$file"
    if out=$("$check" "$work" 2>&1); then result=allowed; else result=refused; fi
    if [ "$result" != "$expect" ]; then
        fail "$file with \"$include\": $result, expected $expect: $out"
    elif [ "$expect" = refused ] && ! grep -qF "$file includes \"$include\" from a layer above its own" <<<"$out"; then
        fail "$file with \"$include\" was refused without naming the include: $out"
    fi
    mv "$work/saved" "$work/$file"
done

if [ $failures -ne 0 ]; then exit 1; fi
echo "engine layer check: ${#cases[@]} cases as expected"
