#!/usr/bin/env bash
# Checks that every C and C++ source of the project is formatted as .clang-format says, without
# changing anything. Prints the files that differ (run `clang-format -i` on them to fix) and fails
# when there is one. Build folders and fuzz corpora are not sources and are skipped.
#   scripts/format_check.sh            the whole tree
#   CLANG_FORMAT=clang-format-14 ...   another clang-format
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${CLANG_FORMAT:-clang-format}"
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "format check: $tool not found" >&2
    exit 1
fi

list_sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        # Tracked files and new ones not ignored (build folders are ignored).
        git ls-files -z --cached --others --exclude-standard -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp'
    else
        find . \( -name '.git' -o -name 'build*' -o -name '.cache' \) -prune -o -type f \
            \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0
    fi
}

mapfile -d '' files < <(list_sources | grep -zv '^\(\./\)\?fuzz/corpus/' | sort -z)
# A file deleted in the work tree but still tracked is not there to check.
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
if [ ${#existing[@]} -eq 0 ]; then
    echo "format check: no sources found" >&2
    exit 1
fi

# One clang-format per file, so that each differing file is named once and whole.
differing=$(printf '%s\0' "${existing[@]}" |
    xargs -0 -P "$(nproc)" -I{} sh -c '"$1" --dry-run --Werror --style=file "$2" >/dev/null 2>&1 || echo "$2"' \
        sh "$tool" {} | sort)
if [ -n "$differing" ]; then
    echo "These files differ from .clang-format (clang-format -i <file> fixes them):"
    echo "$differing" | sed 's/^/  /'
    exit 1
fi
echo "format check: ${#existing[@]} files formatted"
