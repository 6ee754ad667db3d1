#!/usr/bin/env bash
# Runs a command with a Wayland compositor of its own: weston, shown in a
# window of the X display that with-xvfb.sh made, so that it has a seat (a
# keyboard, and with it a clipboard: weston's headless backend has neither)
# and xdotool's keys reach the Wayland program through it. WAYLAND_DISPLAY
# names it; the compositor goes when the command ends.
#   with-xvfb.sh with-weston.sh COMMAND [ARGS...]
set -uo pipefail
socket=wayland-talvok-$$
weston --backend=x11-backend.so --use-pixman --socket="$socket" --idle-time=0 \
  --width=1024 --height=768 --no-config >"$XDG_RUNTIME_DIR/weston.log" 2>&1 &
weston=$!
stop() {
  kill "$weston" 2>/dev/null
  wait "$weston" 2>/dev/null
}
trap stop EXIT
for _ in $(seq 600); do
  [[ -S $XDG_RUNTIME_DIR/$socket ]] && break
  kill -0 "$weston" 2>/dev/null || break
  sleep 0.05
done
if [[ ! -S $XDG_RUNTIME_DIR/$socket ]]; then
  echo "with-weston: weston did not start" >&2
  cat "$XDG_RUNTIME_DIR/weston.log" >&2
  exit 1
fi
export WAYLAND_DISPLAY=$socket
"$@"
