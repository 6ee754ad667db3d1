#!/usr/bin/env bash
# Runs a command on a display of its own: a fresh Xvfb, no window manager and
# no clipboard manager, so that nothing else answers for the clipboard. The
# display and everything still on it go when the command ends.
#   with-xvfb.sh COMMAND [ARGS...]
set -uo pipefail
dir=$(mktemp -d /tmp/talvok-x.XXXXXX)
: >"$dir/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$dir/display" >/dev/null 2>&1 &
xvfb=$!
stop() {
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap stop EXIT
# Xvfb writes the display's number once it takes connections.
for _ in $(seq 600); do
  [[ -s $dir/display ]] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[[ -s $dir/display ]] || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$dir/display")
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$dir/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
"$@"
