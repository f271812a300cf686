#!/usr/bin/env bash
# How long coursegen takes when the course changed by one line, as ./run.sh calls it (the
# program folder of the previous run, the clip cache in the build folder): generates the
# course from a copy of content/ into a program folder, changes one word's Chinese meaning,
# and times the run that follows (wall and CPU). With --cold, also times a run with an empty
# cache (every clip made). Usage: bench/coursegen-warm.sh [build folder] [--cold]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
COLD=${2:-}
cmake --build "$BUILD" --target coursegen >/dev/null
GEN="$BUILD/tools/coursegen/coursegen"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r content "$tmp/content"
"$GEN" --content "$tmp/content" --out "$tmp/out" --cache "$BUILD/coursegen-cache" >/dev/null

timed() {
    /usr/bin/time -f '%e %U %S' -o "$tmp/time" "$@" >"$tmp/log" 2>&1
    awk '{ printf "%.2f s wall, %.2f s CPU\n", $1, $2 + $3 }' "$tmp/time"
}
words=$(find "$tmp/content/words" -name '*.txt' | LC_ALL=C sort | sed -n 1p)
line=$(awk '/^[^#@].*\|/ { print NR; exit }' "$words")
# The meaning (fourth field) of the first word gets a number no earlier run has spoken.
sed -i "${line}s/^\(\([^|]*|\)\{3\}[^|]*\)/\1$(date +%N)/" "$words"
echo "one changed line: $(timed "$GEN" --content "$tmp/content" --out "$tmp/out" --cache "$BUILD/coursegen-cache")"
grep 'speech clips' "$tmp/log"
echo "nothing changed:  $(timed "$GEN" --content "$tmp/content" --out "$tmp/out" --cache "$BUILD/coursegen-cache")"
if [ "$COLD" = "--cold" ]; then
    echo "cold (no cache):  $(timed "$GEN" --content "$tmp/content" --out "$tmp/cold" --cache "$tmp/cache")"
fi
