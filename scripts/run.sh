#!/usr/bin/env bash
# Builds Talvok and starts it: the dialog under wine64 on your display (the
# 64-bit build; this machine cannot run the shipped 32-bit one), or, without
# a display, says how to get one and shows the command-line converter instead.
# With --linux: builds and starts the Linux dialog (Qt) instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/lib/install-deps.sh

# Without a display the dialog cannot be shown: says how to get one, shows
# the command-line converter instead, and ends.
need_display() {
  [[ -n ${DISPLAY:-} ]] && return 0
  echo
  echo "No display (DISPLAY is not set), so the dialog cannot be shown here."
  echo "Run this command from a desktop session, or over 'ssh -X', to see it."
  echo "Meanwhile, the same conversion on the command line:"
  echo "  build/native/bin/talvok-cli 1234.56"
  build/native/bin/talvok-cli 1234.56
  exit 0
}

if [[ ${1:-} == --linux ]]; then
  cmake --preset native >/dev/null
  cmake --build --preset native -j "$(nproc)" --target talvok talvok-cli >/dev/null
  echo "Built build/native/bin/talvok (the Linux dialog) and build/native/bin/talvok-cli"
  need_display
  exec build/native/bin/talvok
fi

for preset in mingw-i686 mingw-x86_64 native; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" --target $([[ $preset == native ]] && echo talvok-cli || echo Talvok) >/dev/null
done
echo "Built build/mingw-i686/bin/Talvok.exe (copy this one file to Windows and run it)"
echo "  and build/mingw-x86_64/bin/Talvok.exe (the same program, 64-bit)"
need_display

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
  /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
  /usr/lib/wine/wine64 regedit /S scripts/lib/wine-settings.reg >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
fi
# Also for a prefix made by an earlier version of this script.
source scripts/lib/wine-session.sh
wine_prefix_add_fonts
exec /usr/lib/wine/wine64 build/mingw-x86_64/bin/Talvok.exe
