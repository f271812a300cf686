#!/usr/bin/env bash
# Decodes the same MP3 (10 minutes of synthesised speech, 44.1 kHz stereo, 128 kbit/s) with
# the `mpg123` command and with our streaming reader (bench/decode_mp3: AudioFile in
# one-second arrays, as the export reads), both writing raw samples, runs them alternately,
# and prints the ratio of the best CPU times and both peak memories (ours stays the same
# whatever the length: try 60 and 600 seconds).
# Usage: bench/compare-mpg123.sh [build folder] [seconds of audio]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_OF_AUDIO=${2:-600}
cmake --build "$BUILD" --target decode_mp3 encode_wav make_speech >/dev/null
command -v mpg123 >/dev/null || { echo "compare-mpg123: the mpg123 command is missing (apt-get install mpg123)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$BUILD/bench/make_speech" "$tmp/in.wav" "$SECONDS_OF_AUDIO"
"$BUILD/bench/encode_wav" "$tmp/in.wav" "$tmp/in.mp3"
rm -f "$tmp/in.wav"

# CPU seconds (user + system) and peak resident KiB of one command.
measure() {
    /usr/bin/time -f '%U %S %M' -o "$tmp/time" "$@" >/dev/null 2>&1
    awk '{ printf "%.3f %d\n", $1 + $2, $3 }' "$tmp/time"
}
best_mpg=""; best_ours=""; mem_mpg=0; mem_ours=0
for _ in 1 2 3; do
    read -r t m < <(measure mpg123 -q -s "$tmp/in.mp3")
    if [ -z "$best_mpg" ] || awk -v a="$t" -v b="$best_mpg" 'BEGIN { exit !(a < b) }'; then best_mpg=$t; fi
    mem_mpg=$m
    read -r t m < <(measure "$BUILD/bench/decode_mp3" "$tmp/in.mp3")
    if [ -z "$best_ours" ] || awk -v a="$t" -v b="$best_ours" 'BEGIN { exit !(a < b) }'; then best_ours=$t; fi
    mem_ours=$m
done
echo "mpg123: ${best_mpg} s CPU, peak ${mem_mpg} KiB for ${SECONDS_OF_AUDIO} s of audio"
echo "ours:   ${best_ours} s CPU, peak ${mem_ours} KiB for ${SECONDS_OF_AUDIO} s of audio"
awk -v o="$best_ours" -v m="$best_mpg" -v s="$SECONDS_OF_AUDIO" \
    'BEGIN { printf "realtime: mpg123 %.0fx, ours %.0fx; ratio ours/mpg123: %.2f\n", s / m, s / o, o / m }'
