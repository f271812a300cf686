#!/usr/bin/env bash
# Starts a PulseAudio daemon with a null output sink and an input device ("mic") remapped
# from the sink's monitor, so that players and the recorder run on a real audio device
# on machines without sound hardware (tests, CI). Idempotent: does nothing when a daemon
# already answers.
set -u
if pactl info >/dev/null 2>&1; then
    exit 0
fi
args=(-D --exit-idle-time=-1 -n
      --load="module-native-protocol-unix"
      --load="module-null-sink sink_name=null"
      --load="module-remap-source master=null.monitor source_name=mic")
if [ "$(id -u)" -eq 0 ]; then
    args=(--system=false "${args[@]}")
fi
pulseaudio "${args[@]}" >/dev/null 2>&1 || true
for _ in $(seq 1 50); do
    if pactl info >/dev/null 2>&1; then
        pactl set-default-sink null >/dev/null 2>&1 || true
        pactl set-default-source mic >/dev/null 2>&1 || true
        exit 0
    fi
    sleep 0.1
done
echo "start-audio: PulseAudio did not start; tests run without an audio device" >&2
exit 0
