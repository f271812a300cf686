#!/usr/bin/env bash
# Sets everything up on a fresh Debian 12 machine, builds, and runs the whole test suite:
# the normal build, a sanitizer build of the core and sound tests, and short fuzz runs.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
JOBS=$(nproc)
FUZZ_SECONDS=${ZHUXI_FUZZ_SECONDS:-30}
# Each stage's header says how long the run has taken so far, to see where CI's time goes.
stage() { echo "== $* (at ${SECONDS} s)"; }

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

stage "build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" >/dev/null
cmake --build build -j"$JOBS"

stage "tests"
ctest --test-dir build --output-on-failure -j"$JOBS"

stage "course data"
./build/tools/coursegen/coursegen --content content --out build/zhuxi --cache build/coursegen-cache
./build/tools/coursegen/coursegen --verify build/zhuxi

stage "sanitizer build (address, undefined)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZHUXI_SANITIZE=ON "${LAUNCHER[@]}" >/dev/null
asan_targets=$(ctest --test-dir build-asan -N -L 'core|sound' 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p')
# shellcheck disable=SC2086
cmake --build build-asan -j"$JOBS" --target zhuxi_core $asan_targets
ctest --test-dir build-asan --output-on-failure -j"$JOBS" -L 'core|sound'

stage "fuzz (${FUZZ_SECONDS}s per target)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZHUXI_FUZZ=ON "${LAUNCHER[@]}" >/dev/null
cmake --build build-fuzz -j"$JOBS" --target fuzz_all
# Runs one fuzz target; its log says how it went.
fuzz_one() {
    local target=$1 name corpus seeds
    name=$(basename "$target")
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    local dirs=("$corpus")
    seeds="fuzz/seeds/${name#fuzz_}"
    [ -d "$seeds" ] && dirs+=("$seeds")
    LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp" "$target" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "${dirs[@]}" >"build-fuzz/$name.log" 2>&1
}
# The targets share the cores, as many at once as the build uses, each for its full time.
targets=()
for target in build-fuzz/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")
done
declare -A fuzz_pid=()
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
    fuzz_one "$target" &
    fuzz_pid[$target]=$!
done
failed=0
for target in "${targets[@]}"; do
    name=$(basename "$target")
    log="build-fuzz/$name.log"
    if ! wait "${fuzz_pid[$target]}"; then
        tail -n 60 "$log"
        echo "-- $name: FAILED (full log: $log)"
        failed=1
        continue
    fi
    # One line per target: how many inputs ran, the coverage reached and the corpus size.
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corp=$(sed -n 's/.* corp: \([0-9]*\)\/\([0-9a-zA-Z]*\).*/\1 inputs (\2)/p' <<<"$last")
    echo "-- $name: ${runs:-?} runs in ${secs:-?} s, coverage ${cov:-?} edges, ${ft:-?} features, corpus ${corp:-?}, no crashes"
done
[ "$failed" = 0 ] || exit 1

echo "all test stages passed in ${SECONDS} s"
