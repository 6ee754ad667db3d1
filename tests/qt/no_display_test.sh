#!/usr/bin/env bash
# talvok where no window can open: no display at all, an X display that
# does not answer, a Wayland socket with no compositor behind it. Each time
# one line, in Chinese and in English, and exit status 1: not Qt's abort.
#   no_display_test.sh TALVOK
set -uo pipefail
talvok=$1
expected='talvok: 需要图形桌面会话（X11 或 Wayland）。talvok needs a graphical desktop session (X11 or Wayland).'
failures=0
dir=$(mktemp -d /tmp/talvok-nodisplay.XXXXXX)
trap 'rm -rf "$dir"' EXIT
mkdir -m 700 "$dir/runtime"
check() {  # check WHAT ENV-ASSIGNMENTS...
  local what=$1 rc
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$dir/runtime" "$@" \
    timeout 60 "$talvok" >"$dir/out" 2>"$dir/err"
  rc=$?
  echo "$what: exit $rc, stderr: $(cat "$dir/err")"
  if ((rc != 1)) || [[ -s $dir/out || $(cat "$dir/err") != "$expected" ]]; then
    echo "FAIL: $what: not the one line and exit status 1 (stdout: $(cat "$dir/out"))" >&2
    failures=$((failures + 1))
  fi
}
check "no display"
check "an X display nobody serves" DISPLAY=:2147483
check "a Wayland name with no compositor" WAYLAND_DISPLAY=wayland-talvok-none
check "a Wayland name with no compositor, and no X display" WAYLAND_DISPLAY=/nonexistent/wayland-0 DISPLAY=
((failures)) && exit 1
echo PASS
