#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the program, generates its course
# data into build/zhuxi/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
# shellcheck source=scripts/runtime-dir.sh
. ./scripts/runtime-dir.sh
./scripts/start-audio.sh

# A compiler cache makes repeated builds on one machine (a developer's, CI's) cheap; paths
# are taken relative to this checkout so that another clone of the project hits it too.
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
    LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" >/dev/null
# Only what starting the program needs; test.sh builds the tests and benchmarks.
cmake --build build -j"$(nproc)" --target zhuxi coursegen
# Course data is generated again only when its sources or the generator changed: the stamp
# holds a hash of both. The generator never touches the learner's data/u_Data.dat.
# Speech clips are kept in build/coursegen-cache: a run after a change makes only the clips
# whose text changed.
stamp_file=build/zhuxi/.course-data-stamp
stamp=$({ find content -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum
          sha256sum build/tools/coursegen/coursegen; } | sha256sum | cut -d' ' -f1)
if [ ! -f build/zhuxi/data/m_Data.dat ] || [ "$(cat "$stamp_file" 2>/dev/null)" != "$stamp" ]; then
    rm -f "$stamp_file"
    ./build/tools/coursegen/coursegen --content content --out build/zhuxi --cache build/coursegen-cache
    echo "$stamp" >"$stamp_file.tmp" && mv "$stamp_file.tmp" "$stamp_file"
fi
exec ./build/zhuxi/zhuxi "$@"
