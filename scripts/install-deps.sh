#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: only missing packages are installed, and the package lists are
# refreshed only when something is missing.
set -euo pipefail

PACKAGES=(
    # build
    cmake g++ make pkg-config git ccache
    clang libclang-rt-14-dev
    libbenchmark-dev
    # Qt
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-multimedia-dev libqt6multimedia6
    qt6-charts-dev libqt6opengl6-dev
    qt6-translations-l10n
    libgl-dev libxcb1-dev
    # data store, cipher, audio, spreadsheets
    libsqlcipher-dev nettle-dev
    libmpg123-dev libmp3lame-dev libsoundtouch-dev lame
    libespeak-ng-dev espeak-ng-data espeak-ng
    libgsf-1-dev libquazip1-qt6-dev libkissfft-dev
    # runtime
    pulseaudio pulseaudio-utils fonts-noto-cjk fonts-dejavu-core
    # Russian with stress marks: the mark over its letter (not DejaVu Sans regular)
    fonts-noto-core
    # tests and screenshots
    xvfb xauth imagemagick python3 python3-openpyxl python3-xlwt sox
    gnumeric python3-xlrd python3-xlsxwriter
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg -s "$p" >/dev/null 2>&1 || \
       ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
