#!/usr/bin/env bash
# How often an idle program wakes up: starts the program on a fresh program folder (the
# first page, no window over it), waits for the start to settle, then counts the context
# switches of all its threads over a quiet interval and prints them per second, in all and
# per thread. A switch is voluntary when the thread slept and something (a timer, a poll, a
# reply) woke it, involuntary when another process took the processor from it: the second
# kind grows with the machine's load, not with the program.
# Usage: bench/idle-wakeups.sh [--x11] [build folder] [seconds]
# --x11 runs the program on an X server of its own (Xvfb, 1366x768) with the xcb platform
# plugin, as on a learner's desktop; otherwise on QT_QPA_PLATFORM, offscreen by default.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--x11" ]; then
    shift
    exec xvfb-run -a -s '-screen 0 1366x768x24' env QT_QPA_PLATFORM=xcb "$PWD/bench/idle-wakeups.sh" "$@"
fi
BUILD=${1:-build}
SECONDS_IDLE=${2:-20}
cmake --build "$BUILD" --target zhuxi coursegen >/dev/null

tmp=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
"$BUILD/tools/coursegen/coursegen" --content content --out "$tmp" --cache "$BUILD/coursegen-cache" >/dev/null
printf '[SystemSet]\nFirstRun=0\n' >"$tmp/Config.ini"

# One line per thread: id, voluntary and involuntary switches so far, name.
switches() {
    for task in /proc/"$1"/task/*; do
        awk -v id="${task##*/}" -v name="$(cat "$task/comm" 2>/dev/null)" \
            '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 }
             END { print id, v + 0, n + 0, name }' "$task/status" 2>/dev/null || true
    done
}

ZHUXI_HOME="$tmp" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD/zhuxi/zhuxi" >/dev/null 2>&1 &
pid=$!
sleep 8 # the about window closes after 4 s; the first page and its hints settle
switches "$pid" >"$tmp/before"
cpu_before=$(awk '{ print $14 + $15 }' /proc/"$pid"/stat)
sleep "$SECONDS_IDLE"
switches "$pid" >"$tmp/after"
cpu_after=$(awk '{ print $14 + $15 }' /proc/"$pid"/stat)
ticks=$(getconf CLK_TCK)
# A thread that started during the interval counts from 0; one that ended is not counted.
awk -v s="$SECONDS_IDLE" -v c=$((cpu_after - cpu_before)) -v t="$ticks" -v platform="${QT_QPA_PLATFORM:-offscreen}" '
    FNR == NR { v0[$1] = $2; n0[$1] = $3; next }
    {
        name = $4; for (i = 5; i <= NF; ++i) name = name " " $i
        dv = $2 - v0[$1]; dn = $3 - n0[$1]; v += dv; n += dn
        if (dv + dn > 0) lines = lines sprintf("  %-16s %5.2f woken, %5.2f preempted per second\n", name, dv / s, dn / s)
    }
    END {
        printf "idle (%s): %.1f wake-ups per second (%.1f woken, %.1f preempted), %.2f %% CPU over %d s\n",
            platform, (v + n) / s, v / s, n / s, 100 * c / t / s, s
        printf "%s", lines
    }' "$tmp/before" "$tmp/after"
