# Sourced by the test and run scripts: a private Xvfb display and Wine prefix
# for one run, under a chosen locale, torn down by wine_session_stop.
#
#   wine_session_start zh_CN   # ANSI code page 936
#   wine_session_start en_US   # ANSI code page 1252
#   wine_session_keep_desktop build/mingw-x86_64/bin/desktop_keeper.exe
#   ... run Wine programs (DISPLAY, WINEPREFIX, LOCPATH are exported) ...
#   wine_session_stop
#
# The prefix is a 64-bit one (WINEARCH=win64): it runs both the 64-bit
# programs (wine64) and, through its syswow64, the 32-bit ones (wine, from
# Debian's wine32:i386). WINE_SESSION_ARCH=win32 makes a 32-bit prefix
# instead, which runs only 32-bit programs.
#
# Nothing outside the session's temporary folder is touched: the locale is
# generated privately (LOCPATH), so the system's locales stay as they are.

WINE64=/usr/lib/wine/wine64
WINE32=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver

# Runs a Wine program without address-space randomisation, as ctest does
# (cmake/toolchain-mingw-x86_64.cmake says why): about once in several
# thousand starts a randomised 64-bit one dies before it runs.
wine_session_run() {
  setarch -R "$@"
}

wine_session_start() {
  local lang=$1 began=$SECONDS
  WINE_SESSION_DIR=$(mktemp -d /tmp/talvok-wine.XXXXXX)
  export LOCPATH=$WINE_SESSION_DIR/locale
  mkdir -p "$LOCPATH"
  # Without a generated locale Wine silently keeps code page 1252.
  localedef -i "$lang" -f UTF-8 "$LOCPATH/$lang.UTF-8" 2>/dev/null || true
  export LANG=$lang.UTF-8 LC_ALL=$lang.UTF-8

  # Xvfb takes the first free display number itself and writes it to fd 3
  # once it accepts connections. Choosing a number here, by looking for lock
  # files, let two sessions started together on a shared machine end up on
  # one display, sharing its clipboard selection and input focus.
  local number=$WINE_SESSION_DIR/display i
  : >"$number"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  WINE_SESSION_XVFB=$!
  for i in $(seq 600); do
    [[ $(wc -l <"$number") -ge 1 ]] && break
    if ! kill -0 "$WINE_SESSION_XVFB" 2>/dev/null || ((i == 600)); then
      echo "wine session: Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  export DISPLAY=:$(head -n 1 "$number")

  export WINEARCH=${WINE_SESSION_ARCH:-win64}
  local wine=$WINE64
  [[ $WINEARCH == win32 ]] && wine=$WINE32
  export WINEPREFIX=$WINE_SESSION_DIR/prefix WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  wine_session_run "$wine" wineboot -i >/dev/null 2>&1
  "$WINESERVER" -w
  wine_session_run "$wine" regedit /S "$(dirname "${BASH_SOURCE[0]}")/wine-settings.reg" >/dev/null 2>&1
  "$WINESERVER" -w
  wine_prefix_add_fonts
  # One server for the whole run: each program then starts in ~0.1 s, and
  # clipboard contents survive between the programs of a test.
  "$WINESERVER" -p
  wine_session_run "$wine" cmd /c exit >/dev/null 2>&1
  echo "wine session: $lang, $WINEARCH, display $DISPLAY, prefix $WINEPREFIX, ready in $((SECONDS - began)) s"
}

# The caption buttons (the close box) are drawn with the symbol font
# Marlett. Debian's fonts-wine puts it in /usr/share/wine/fonts, but this Wine
# looks for its own fonts in /usr/share/fonts and fontconfig does not list that
# folder, so without this the close box shows the letter "r". Only Marlett is
# added: Wine's Tahoma would replace the fallback that the caption's Chinese
# text relies on under a Western code page.
wine_prefix_add_fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  mkdir -p "$fonts"
  [[ -e $fonts/marlett.ttf ]] || ln -s /usr/share/wine/fonts/marlett.ttf "$fonts/marlett.ttf"
}

# Starts the program at $1 (build/<preset>/bin/desktop_keeper.exe) and waits
# until it says "ready": it keeps the desktop, and with it the clipboard
# manager, open until wine_session_stop, so that no test program's clipboard
# is emptied by a manager starting anew between two tests.
wine_session_keep_desktop() {
  local said=$WINE_SESSION_DIR/keeper i
  : >"$said"
  # wine64 hands a 32-bit program to the 32-bit loader itself; a 32-bit
  # prefix has no wine64 side.
  local wine=$WINE64
  [[ $WINEARCH == win32 ]] && wine=$WINE32
  wine_session_run "$wine" "$1" >"$said" 2>/dev/null &
  for i in $(seq 600); do
    grep -q ready "$said" && return 0
    sleep 0.1
  done
  echo "wine session: $1 did not get ready" >&2
  return 1
}

# True when this machine runs 32-bit Windows programs: the kernel runs i686
# code (IA-32 emulation, off on some virtual machines) and 32-bit Wine
# (wine32:i386) is installed.
wine_session_runs_32bit() {
  "$WINE32" --version >/dev/null 2>&1
}

wine_session_stop() {
  [[ -n ${WINE_SESSION_DIR:-} ]] || return 0
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [[ -n ${WINE_SESSION_XVFB:-} ]] && kill "$WINE_SESSION_XVFB" 2>/dev/null
  wait "$WINE_SESSION_XVFB" 2>/dev/null || true
  rm -rf "$WINE_SESSION_DIR"
  unset WINE_SESSION_DIR WINE_SESSION_XVFB WINEPREFIX WINEARCH
}
