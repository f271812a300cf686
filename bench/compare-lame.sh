#!/usr/bin/env bash
# Encodes the same WAV (60 s of synthesised speech, 44.1 kHz stereo) to MP3 at 128 kbit/s with
# the `lame` command and with our AudioFile reader and writer in one-second arrays, as the export
# copies (bench/encode_wav), like for like: the command without its ReplayGain analysis, which
# our writer does not do either, so both write the same bytes. The runs alternate (best of five
# each) and the ratio of the CPU times is printed. Usage: bench/compare-lame.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
TOOL="$BUILD/bench/encode_wav"
cmake --build "$BUILD" --target encode_wav make_speech >/dev/null
command -v lame >/dev/null || { echo "compare-lame: the lame command is missing (scripts/install-deps.sh)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$BUILD/bench/make_speech" "$tmp/in.wav" 60

# CPU seconds (user + system) of one command.
cpu_time() {
    local TIMEFORMAT='%3U %3S'
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.3f\n", $1 + $2 }'
}
faster() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b == "" || a < b) }'; }

lame_s=""; ours_s=""
for _ in 1 2 3 4 5; do
    t=$(cpu_time lame --quiet --noreplaygain -b 128 -m j "$tmp/in.wav" "$tmp/lame.mp3")
    if faster "$t" "$lame_s"; then lame_s=$t; fi
    t=$(cpu_time "$TOOL" "$tmp/in.wav" "$tmp/ours.mp3")
    if faster "$t" "$ours_s"; then ours_s=$t; fi
done
if cmp -s "$tmp/lame.mp3" "$tmp/ours.mp3"; then same="the same bytes"; else same="different bytes"; fi
echo "lame:  ${lame_s} s CPU for 60 s of audio"
echo "ours:  ${ours_s} s CPU for 60 s of audio (${same} as lame)"
awk -v o="$ours_s" -v l="$lame_s" 'BEGIN { printf "ratio ours/lame: %.2f\n", o / l }'
