#!/usr/bin/env bash
# Encodes the same WAV (60 s of synthesised speech, 44.1 kHz stereo) to MP3 at 128 kbit/s with
# the `lame` command and with our AudioFile writer (bench/encode_wav), and prints the ratio of
# the CPU times (best of three each). Usage: bench/compare-lame.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
TOOL="$BUILD/bench/encode_wav"
if [ ! -x "$TOOL" ]; then
    cmake --build "$BUILD" --target encode_wav >/dev/null
fi
command -v lame >/dev/null || { echo "compare-lame: the lame command is missing (scripts/install-deps.sh)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$TOOL" --make-speech "$tmp/in.wav" 60

# CPU seconds (user + system) of one command.
cpu_time() {
    local TIMEFORMAT='%3U %3S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.3f\n", $1 + $2 }'
}
best_of_three() {
    local best=""
    for _ in 1 2 3; do
        t=$(cpu_time "$@")
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}

lame_s=$(best_of_three lame --quiet -b 128 -m j "$tmp/in.wav" "$tmp/lame.mp3")
ours_s=$(best_of_three "$TOOL" "$tmp/in.wav" "$tmp/ours.mp3")
echo "lame:  ${lame_s} s CPU for 60 s of audio"
echo "ours:  ${ours_s} s CPU for 60 s of audio"
awk -v o="$ours_s" -v l="$lame_s" 'BEGIN { printf "ratio ours/lame: %.2f\n", o / l }'
