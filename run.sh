#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds the program, generates its course
# data into build/zhuxi/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/start-audio.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
./build/tools/coursegen/coursegen --content content --out build/zhuxi
exec ./build/zhuxi/zhuxi "$@"
