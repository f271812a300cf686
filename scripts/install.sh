#!/usr/bin/env bash
# Installs 竹溪俄语 as a desktop program: a Release build of the program and the course
# generator in build-release/, then `cmake --install` (stripped, see cmake/ZhuxiInstall.cmake).
# Usage: scripts/install.sh [prefix]   (default /usr/local; asks for root through sudo when
# the prefix is not writable).
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="${1:-/usr/local}"

./scripts/install-deps.sh
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DZHUXI_BENCH=OFF "${LAUNCHER[@]}" >/dev/null
# Only what the install uses: the program, the course generator and the icon writer.
cmake --build build-release -j"$(nproc)" --target zhuxi coursegen zhuxi_icons

SUDO=()
mkdir -p "$prefix" 2>/dev/null || true
if [ ! -w "$prefix" ] && [ "$(id -u)" -ne 0 ]; then
    SUDO=(sudo)
fi
"${SUDO[@]}" cmake --install build-release --prefix "$prefix"
