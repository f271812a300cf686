#!/usr/bin/env bash
# Resident memory of the program with a lesson open against a bare Qt 6 window showing the
# same kind of content, on the same platform plugin (offscreen unless QT_QPA_PLATFORM says
# otherwise), and their ratio.
# Usage: bench/rss-ratio.sh [--x11] [build folder]
# --x11 runs both on an X server of their own (Xvfb, 1366x768) with the xcb platform plugin.
# ZHUXI_RSS_DETAIL=1 also lists each one's resident memory by mapping (heap, fonts,
# libraries); ZHUXI_RSS_QUICK_EXIT=1 ends each at once after measuring, so that heaptrack
# reports what was held then as "leaked".
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--x11" ]; then
    shift
    exec xvfb-run -a -s '-screen 0 1366x768x24' env QT_QPA_PLATFORM=xcb "$PWD/bench/rss-ratio.sh" "$@"
fi
BUILD=${1:-build}
cmake --build "$BUILD" --target bench_bare_qt_table bench_lesson_rss >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bare=$("$BUILD/bench/bench_bare_qt_table" | awk '{ print $(NF-2) }')
ours=$("$BUILD/bench/bench_lesson_rss" | awk '{ print $(NF-2) }')
awk -v b="$bare" -v o="$ours" -v p="$QT_QPA_PLATFORM" \
    'BEGIN { printf "%s: bare Qt %.1f MB, lesson open %.1f MB, ratio %.2f\n", p, b / 1024, o / 1024, o / b }'
