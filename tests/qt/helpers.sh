# shellcheck shell=bash
# Sourced by desktop_test.sh and wayland_test.sh: what both do alike. Each
# test defines pasted (what the other program pastes: xclip or wl-paste) and
# sets app to talvok's process while it runs.
patience=30  # seconds any state may take to arrive on a loaded machine
failures=0
app=

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Polls a command until it succeeds; false once $patience seconds have passed.
wait_until() {
  local deadline=$((SECONDS + patience))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

pasted_is() { [[ $(pasted) == "$1" ]]; }
expect_pasted() {  # expect_pasted TEXT WHAT
  wait_until pasted_is "$1" || fail "$2: the other program pastes '$(pasted)', not '$1'"
}

running() { [[ -n $app ]] && kill -0 "$app" 2>/dev/null && [[ $(ps -o stat= -p "$app") != Z* ]]; }
ended() { ! running; }

# Keys to the window with the keyboard, through the X server.
keys() { xdotool key --delay 20 "$@"; }
typed() { xdotool type --delay 20 "$1"; }
