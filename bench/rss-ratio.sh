#!/usr/bin/env bash
# Resident memory of the program with a lesson open against a bare Qt 6 window showing the
# same kind of content, on the same platform plugin (offscreen unless QT_QPA_PLATFORM says
# otherwise), and their ratio. Usage: bench/rss-ratio.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
cmake --build "$BUILD" --target bench_bare_qt_table bench_lesson_rss >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bare=$("$BUILD/bench/bench_bare_qt_table" | awk '{ print $(NF-2) }')
ours=$("$BUILD/bench/bench_lesson_rss" | awk '{ print $(NF-2) }')
awk -v b="$bare" -v o="$ours" 'BEGIN { printf "bare Qt %.1f MB, lesson open %.1f MB, ratio %.2f\n", b / 1024, o / 1024, o / b }'
