#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the program, generates its course
# data into build/zhuxi/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/start-audio.sh

# A compiler cache makes repeated builds on one machine (a developer's, CI's) cheap; paths
# are taken relative to this checkout so that another clone of the project hits it too.
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" >/dev/null
cmake --build build -j"$(nproc)"
./build/tools/coursegen/coursegen --content content --out build/zhuxi
exec ./build/zhuxi/zhuxi "$@"
