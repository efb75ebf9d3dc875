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

# Every engine file (the names an include can reach), then every include of the game layers as
# "file:name".
{
    find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||'
    echo "--"
    grep -HE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' -r core terrain world gears ai \
        --include='*.h' --include='*.cpp' | sed -E 's/^([^:]*):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1:\2/'
} | awk -v report=$report '
# The layer of an engine file: the entry and the game routine start everything and sit on top
# with presentation and scripting.
function layer(path) {
    if (path ~ /^core\/(entry|game)\./) return "top"
    if (path ~ /^core\//) return "core"
    if (path ~ /^terrain\//) return "terrain"
    if (path ~ /^world\//) return "world"
    if (path ~ /^gears\//) return "gears"
    if (path ~ /^ai\//) return "ai"
    if (path ~ /^(presentation|scripting)\//) return "top"
    return "other"
}
# What each layer must not include. Core reaches the game layers above it through its command
# handlers; that is outside these rules and shown only with --report.
function forbidden(own, theirs) {
    if (theirs == "top") return own != "top" && own != "other"
    if (own == "terrain") return theirs == "world" || theirs == "gears" || theirs == "ai"
    if (own == "world") return theirs == "gears" || theirs == "ai"
    if (own == "gears") return theirs == "ai"
    return 0
}
# "a/b/../c" as "a/c".
function normal(path,    parts, n, i, out, k) {
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; ++i) {
        if (parts[i] == "." || parts[i] == "") continue
        if (parts[i] == ".." && k > 0) { --k; continue }
        out[++k] = parts[i]
    }
    path = ""
    for (i = 1; i <= k; ++i) path = path (i > 1 ? "/" : "") out[i]
    return path
}
BEGIN { listing = 1; status = 0 }
$0 == "--" { listing = 0; next }
listing { files[$0] = 1; next }
{
    colon = index($0, ":")
    file = substr($0, 1, colon - 1)
    name = substr($0, colon + 1)
    dir = file; sub(/\/[^\/]*$/, "", dir)
    # An include names a file below engine/ or one beside the includer; anything else is a
    # library or the companion folders, outside the engine.
    if (name in files) target = name
    else if (normal(dir "/" name) in files) target = normal(dir "/" name)
    else next
    own = layer(file); theirs = layer(target)
    if (forbidden(own, theirs)) {
        print "engine/" file " includes \"" name "\" from a layer above its own"
        status = 1
    } else if (report && own == "core" && theirs != "core" && theirs != "other") {
        print "engine/" file " includes \"" name "\" (core reaching up, allowed)"
    }
}
END { exit status }'
