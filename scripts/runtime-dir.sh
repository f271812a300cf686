# Sourced by run.sh and test.sh. Without XDG_RUNTIME_DIR every Qt program warns at start, and
# PulseAudio falls back to a folder of its own choosing; give the session a private runtime
# folder instead, before the audio daemon starts, so the daemon's socket and every program
# started afterwards agree on where it is.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    _zhuxi_rt="${TMPDIR:-/tmp}/zhuxi-runtime-$(id -u)"
    mkdir -p -m 0700 "$_zhuxi_rt" 2>/dev/null || true
    # Someone else's folder, or one others can read, is never used: make a fresh one.
    if [ ! -d "$_zhuxi_rt" ] || [ ! -O "$_zhuxi_rt" ] || [ "$(stat -c %a "$_zhuxi_rt")" != 700 ]; then
        _zhuxi_rt=$(mktemp -d "${TMPDIR:-/tmp}/zhuxi-runtime-XXXXXX")
    fi
    export XDG_RUNTIME_DIR="$_zhuxi_rt"
    unset _zhuxi_rt
fi
