#!/usr/bin/env bash
# Builds Talvok and starts it. On a display: the dialog under wine64, the
# 64-bit build (the shipped 32-bit one needs 32-bit Wine, wine32:i386, which
# the test command installs and runs where the kernel runs 32-bit code).
# Without a display: the command-line converter's answer first, then the
# shipped 32-bit Talvok.exe, built to be copied to Windows.
# With --linux: builds and starts the Linux dialog (Qt) instead.
# Installs only what each step needs, just before it (scripts/lib/
# install-deps.sh --for cli, windows, wine or linux), so that a first run on a
# fresh machine shows something soon.
set -euo pipefail
cd "$(dirname "$0")/.."

# Without a display the dialog cannot be shown: says how to get one and
# shows the same conversion on the command line.
no_display() {  # no_display TALVOK_CLI
  echo
  echo "No display (DISPLAY is not set), so the dialog cannot be shown here."
  echo "Run this command from a desktop session, or over 'ssh -X', to see it."
  echo "Meanwhile, the same conversion on the command line:"
  echo "  $1 1234.56"
  "$1" 1234.56
}

if [[ ${1:-} == --linux ]]; then
  bash scripts/lib/install-deps.sh --for linux
  cmake --preset native >/dev/null
  cmake --build --preset native -j "$(nproc)" --target talvok talvok-cli >/dev/null
  echo "Built build/native/bin/talvok (the Linux dialog) and build/native/bin/talvok-cli"
  if [[ -z ${DISPLAY:-} ]]; then
    no_display build/native/bin/talvok-cli
    exit 0
  fi
  exec build/native/bin/talvok
fi

build_exe() {  # build_exe PRESET
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(nproc)" --target Talvok >/dev/null
}

if [[ -z ${DISPLAY:-} ]]; then
  # talvok-cli alone, in a folder of its own: the native preset's build also
  # configures the Linux dialog, its tests and benchmarks, which need Qt and
  # more that this command does not install.
  bash scripts/lib/install-deps.sh --for cli
  cmake -S . -B build/cli -DCMAKE_BUILD_TYPE=Release -DTALVOK_QT=OFF -DTALVOK_BUILD_TESTS=OFF \
    -DTALVOK_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build build/cli -j "$(nproc)" --target talvok-cli >/dev/null
  no_display build/cli/bin/talvok-cli
  echo
  echo "Building the Windows program to copy to a Windows machine..."
  bash scripts/lib/install-deps.sh --for windows
  build_exe mingw-i686
  echo "Built build/mingw-i686/bin/Talvok.exe (copy this one file to Windows and run it)"
  exit 0
fi

bash scripts/lib/install-deps.sh --for wine
build_exe mingw-x86_64
echo "Built build/mingw-x86_64/bin/Talvok.exe; starting it under wine64."
echo "(The shipped 32-bit build: cmake --preset mingw-i686 && cmake --build --preset mingw-i686,"
echo " or bash scripts/package.sh for the release files.)"

# A Wine prefix of Talvok's own, under a Chinese locale so that the program
# sees code page 936 as on a Simplified Chinese Windows. The locale is
# generated into the prefix's folder, leaving the system's locales alone.
home=${TALVOK_WINE_HOME:-${XDG_CACHE_HOME:-$HOME/.cache}/talvok-wine}
export LOCPATH=$home/locale WINEPREFIX=$home/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -d $LOCPATH/zh_CN.UTF-8 ]]; then
  mkdir -p "$LOCPATH"
  localedef -i zh_CN -f UTF-8 "$LOCPATH/zh_CN.UTF-8" 2>/dev/null || true
fi
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "Preparing a Wine prefix in $WINEPREFIX (once, about 20 s)..."
  setarch -R /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  setarch -R /usr/lib/wine/wine64 regedit /S scripts/lib/wine-settings.reg >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
fi
# Also for a prefix made by an earlier version of this script.
source scripts/lib/wine-session.sh
wine_prefix_add_fonts
# Without address-space randomisation, as the tests run it: with it, about
# one start in several thousand of a 64-bit Wine program fails
# (cmake/toolchain-mingw-x86_64.cmake says why).
exec setarch -R /usr/lib/wine/wine64 build/mingw-x86_64/bin/Talvok.exe
