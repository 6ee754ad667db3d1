#!/usr/bin/env bash
# Takes docs/screenshot-linux.png from the real Linux dialog on an Xvfb
# display of its own, framed by a window manager (xfwm4, installed for this
# alone) as on a desktop, with an amount typed in.
# Usage: scripts/dev/screenshot-linux.sh [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-docs/screenshot-linux.png}
command -v xfwm4 >/dev/null || apt-get install -y -qq --no-install-recommends xfwm4 >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target talvok >/dev/null
tests/qt/with-xvfb.sh bash -c '
  set -euo pipefail
  out=$1
  wait_until() { for _ in $(seq 600); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done; return 1; }
  dbus-run-session -- xfwm4 --compositor=off >/dev/null 2>&1 &
  wait_until bash -c "xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW"
  build/native/bin/talvok >/dev/null 2>&1 &
  caption="^岚溪塔沃克 \(v1\.1\.2\)$"
  wait_until xdotool search --onlyvisible --name "$caption"
  window=$(xdotool search --onlyvisible --name "$caption" | head -n 1)
  xdotool windowactivate --sync "$window"
  xdotool key Tab
  xdotool type --delay 30 1234.56
  # The frame is the window manager'"'"'s parent of the dialog.
  frame=$(xwininfo -children -id "$window" | sed -n "s/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p")
  wait_until bash -c "[[ \$(xdotool getactivewindow) == $window ]]"
  sleep 0.5  # let the last keystroke be drawn: only a picture depends on it
  import -window "$frame" "$out"
  kill %2 %1 2>/dev/null || true
' screenshot "$out"
echo "wrote $out"
