#!/usr/bin/env bash
# How often an idle program wakes up: starts the program on a fresh program folder (the
# first page, no window over it), waits for the start to settle, then counts the context
# switches of all its threads over a quiet interval (each wake-up from a timer or a poll is
# one) and prints them per second. Usage: bench/idle-wakeups.sh [build folder] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_IDLE=${2:-20}
cmake --build "$BUILD" --target zhuxi coursegen >/dev/null

tmp=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
"$BUILD/tools/coursegen/coursegen" --content content --out "$tmp" --cache "$BUILD/coursegen-cache" >/dev/null
printf '[SystemSet]\nFirstRun=0\n' >"$tmp/Config.ini"

switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null \
        | awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n + 0 }'
}

ZHUXI_HOME="$tmp" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/zhuxi/zhuxi" >/dev/null 2>&1 &
pid=$!
sleep 8 # the about window closes after 4 s; the first page and its hints settle
before=$(switches "$pid")
cpu_before=$(awk '{ print $14 + $15 }' /proc/"$pid"/stat)
sleep "$SECONDS_IDLE"
after=$(switches "$pid")
cpu_after=$(awk '{ print $14 + $15 }' /proc/"$pid"/stat)
ticks=$(getconf CLK_TCK)
awk -v n=$((after - before)) -v s="$SECONDS_IDLE" -v c=$((cpu_after - cpu_before)) -v t="$ticks" \
    'BEGIN { printf "idle: %.1f wake-ups per second, %.2f %% CPU over %d s\n", n / s, 100 * c / t / s, s }'
