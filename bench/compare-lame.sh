#!/usr/bin/env bash
# The export's encoding against the `lame` command, like for like: 60 s of synthesised speech
# in the format the course stores its sounds (22.05 kHz mono) become a 44.1 kHz stereo MP3 at
# 128 kbit/s, as an export of the course's pieces does. Ours (bench/encode_wav) reads the WAV
# in one-second arrays through AudioFile and lets the writer convert and encode; lame gets the
# same samples (as stereo, since it writes mono from a mono input), resamples and encodes,
# without its ReplayGain analysis, which our writer does not do either. The runs alternate
# (best of five each) and the ratio of the CPU times is printed.
# Usage: bench/compare-lame.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
TOOL="$BUILD/bench/encode_wav"
cmake --build "$BUILD" --target encode_wav make_speech >/dev/null
command -v lame >/dev/null || { echo "compare-lame: the lame command is missing (scripts/install-deps.sh)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$BUILD/bench/make_speech" "$tmp/in.wav" 60 22050 1
"$BUILD/bench/make_speech" "$tmp/in-stereo.wav" 60 22050 2

# CPU seconds (user + system) of one command.
cpu_time() {
    local TIMEFORMAT='%3U %3S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.3f\n", $1 + $2 }'
}
faster() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b == "" || a < b) }'; }

lame_s=""; ours_s=""
for _ in 1 2 3 4 5; do
    t=$(cpu_time lame --quiet --noreplaygain --resample 44.1 -b 128 -m j "$tmp/in-stereo.wav" "$tmp/lame.mp3")
    if faster "$t" "$lame_s"; then lame_s=$t; fi
    t=$(cpu_time "$TOOL" "$tmp/in.wav" "$tmp/ours.mp3")
    if faster "$t" "$ours_s"; then ours_s=$t; fi
done
echo "input: 60 s of speech at 22050 Hz mono; output 44100 Hz stereo, 128 kbit/s"
echo "lame:  ${lame_s} s CPU"
echo "ours:  ${ours_s} s CPU"
awk -v o="$ours_s" -v l="$lame_s" 'BEGIN { printf "ratio ours/lame: %.2f\n", o / l }'
