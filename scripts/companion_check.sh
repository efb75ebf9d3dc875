#!/usr/bin/env bash
# Proves that the companion library and its tests build and pass without any of the engine's
# dependencies: configures a build of the companion library alone (-DZB_ENGINE=OFF) with a
# pkg-config that cannot see the engine's packages, builds it, runs its tests, and checks that
# the configuration looked none of them up.
#   scripts/companion_check.sh [build-dir] [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-companion}"
shift || true

# The packages only the engine uses (SDL, PhysicsFS, Lua, FFmpeg, the sound encoder).
engine_packages=(sdl2 SDL2_image SDL2_ttf SDL2_mixer SDL2_net physfs lua5.1 lua-5.1 lua51
    libavcodec libavformat libavutil libswscale libswresample libavdevice libavfilter
    vorbisenc vorbis vorbisfile ogg)

# A pkg-config folder holding every package the system has except the engine's.
pcdir="$(mktemp -d)"
trap 'rm -rf "$pcdir"' EXIT
IFS=':' read -r -a search <<<"$(pkg-config --variable pc_path pkg-config)"
for d in "${search[@]}"; do
    [ -d "$d" ] || continue
    for pc in "$d"/*.pc; do
        [ -e "$pc" ] || continue
        name="$(basename "$pc" .pc)"
        hidden=0
        for e in "${engine_packages[@]}"; do [ "$name" = "$e" ] && hidden=1; done
        [ $hidden -eq 1 ] || [ -e "$pcdir/$name.pc" ] || ln -s "$pc" "$pcdir/$name.pc"
    done
done
for e in sdl2 lua5.1 libavcodec; do
    if PKG_CONFIG_LIBDIR="$pcdir" PKG_CONFIG_PATH= pkg-config --exists "$e"; then
        echo "companion check: $e is still visible" >&2
        exit 1
    fi
done

export PKG_CONFIG_LIBDIR="$pcdir" PKG_CONFIG_PATH=
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
# A fresh cache, so nothing found by an earlier configuration of this folder is kept.
mkdir -p "$dir"
rm -f "$dir/CMakeCache.txt"
cmake -S . -B "$dir" -G Ninja -DZB_ENGINE=OFF -DZB_BENCH=OFF -DZB_WERROR="$werror" "$@" >"$dir/configure.log" 2>&1 || {
    cat "$dir/configure.log"
    echo "companion check: configuring without the engine's packages failed" >&2
    exit 1
}
if grep -E '^(SDL2|SDL2_[A-Z]+|PHYSFS|LUA|FFMPEG|VORBIS)_' "$dir/CMakeCache.txt"; then
    echo "companion check: the configuration looked up an engine dependency (above)" >&2
    exit 1
fi
cmake --build "$dir" -j "$(nproc)"
(cd "$dir" && ctest --output-on-failure -j "$(nproc)" --timeout 600)
echo "companion check: the companion library and its tests build and pass without the engine's packages"
