#!/usr/bin/env bash
# Installs the build into a temporary prefix, starts the installed program as a new user
# (fresh home, under xvfb) and checks the user's program folder; installs again and checks
# that the learner's data and settings were left alone. Usage: install-and-start.sh BUILD
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
for f in bin/zhuxi lib/zhuxi/zhuxi lib/zhuxi/data/m_Data.dat lib/zhuxi/help/Main.htm \
         share/applications/zhuxi.desktop share/icons/hicolor/48x48/apps/zhuxi.png \
         share/icons/hicolor/256x256/apps/zhuxi.png; do
    [ -e "$prefix/$f" ] || fail "$f was not installed"
done
grep -q '^Name=竹溪俄语$' "$prefix/share/applications/zhuxi.desktop" || fail "desktop entry name"
grep -q '^Categories=Education;Languages;$' "$prefix/share/applications/zhuxi.desktop" || fail "desktop categories"
ls "$prefix"/lib/zhuxi/*.wav >/dev/null 2>&1 || ls "$prefix"/lib/zhuxi/*.WAV >/dev/null 2>&1 || fail "effect sounds"
[ ! -e "$prefix/lib/zhuxi/Config.ini" ] || fail "a settings file was installed"

# The installed folder is read-only, as a system install is.
chmod -R a-w "$prefix/lib/zhuxi"
start() {
    HOME="$work/home" XDG_DATA_HOME= ZHUXI_HOME= QT_QPA_PLATFORM=xcb \
        xvfb-run -a -s "-screen 0 1366x768x24" sh -c "\"$prefix/bin/zhuxi\" & pid=\$!; sleep 8; kill \$pid; wait \$pid" \
        >"$work/run.log" 2>&1 || true
}
mkdir -p "$work/home"
start
user="$work/home/.local/share/zhuxi"
[ -f "$user/data/u_Data.dat" ] && [ ! -L "$user/data/u_Data.dat" ] || fail "no user database of the user's own"
[ -L "$user/data/m_Data.dat" ] || fail "course data not linked"
[ -f "$user/Config.ini" ] || { cat "$work/run.log"; fail "the program did not write its settings in the user's folder"; }
grep -q 'FirstRun=0' "$user/Config.ini" || fail "first start not recorded"

echo "learner" >>"$user/data/marker"
printf '[Probe]\nKept=1\n' >>"$user/Config.ini"
before=$(md5sum <"$user/data/u_Data.dat")
chmod -R u+w "$prefix/lib/zhuxi"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "second install"
chmod -R a-w "$prefix/lib/zhuxi"
start
[ "$(md5sum <"$user/data/u_Data.dat")" = "$before" ] || fail "the learner's database changed"
grep -q '^Kept=1' "$user/Config.ini" || fail "the learner's settings were replaced"
[ -f "$user/data/marker" ] || fail "the learner's files were removed"
chmod -R u+w "$prefix"
echo "install and first start: ok"
