#!/usr/bin/env bash
# The real talvok driven from outside, as a person uses it: real keys through
# the X server (xdotool), and xclip as the other program on the clipboard.
# Runs on a display of its own (with-xvfb.sh), first with no clipboard
# manager, then with one (xfsettingsd), when it is installed.
#   desktop_test.sh TALVOK X11_PROBE
set -uo pipefail
talvok=$1
probe=$2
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

pasted() { timeout "$patience" xclip -o -selection clipboard 2>/dev/null; }
pasted_is() { [[ $(pasted) == "$1" ]]; }
expect_pasted() {  # expect_pasted TEXT WHAT
  wait_until pasted_is "$1" || fail "$2: another program pastes '$(pasted)', not '$1'"
}
owner() { "$probe" owner "$1"; }
# Keepers serving this display (others may run for other displays).
keepers() {
  local pid
  for pid in $(pgrep -f '^talvok-clipboard$'); do
    [[ $(ps -o stat= -p "$pid") == Z* ]] && continue
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
  done
}
no_keeper() { [[ -z $(keepers) ]]; }
a_keeper() { [[ -n $(keepers) ]]; }
running() { [[ -n $app ]] && kill -0 "$app" 2>/dev/null && [[ $(ps -o stat= -p "$app") != Z* ]]; }
ended() { ! running; }

window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [[ -n $(window "$1") ]]; }
dialog_caption='^岚溪塔沃克 \(v1\.1\.2\)$'

start_talvok() {
  # As a desktop starts it: talvok picks the platform itself.
  env -u QT_QPA_PLATFORM "$talvok" >/dev/null 2>&1 &
  app=$!
  wait_until has_window "$dialog_caption" || { fail "the dialog did not open"; return 1; }
  xdotool windowfocus --sync "$(window "$dialog_caption")"
}
# Keys to the window in front: the dialog, or a message box over it.
keys() { xdotool key --delay 20 "$@"; }
typed() { xdotool type --delay 20 "$1"; }

# Waits for a message box with this caption, answers it with Enter and waits
# until its window is gone: the box is destroyed once its modal loop has
# ended, and only then does the dialog take a close request again.
answer_box() {  # answer_box CAPTION WHAT
  local box
  if ! wait_until has_window "^$1\$"; then
    fail "$2: no message box '$1'"
    return 1
  fi
  box=$(window "^$1\$")
  xdotool windowfocus --sync "$box"
  keys Return
  wait_until eval '! xwininfo -id "$box"' || fail "$2: the message box stayed"
  xdotool windowfocus --sync "$(window "$dialog_caption")"
}

# Esc, or the window manager's close box.
close_talvok() {  # close_talvok escape|close-box
  if [[ $1 == escape ]]; then
    xdotool windowfocus --sync "$(window "$dialog_caption")"
    keys Escape
  else
    "$probe" close "$(window "$dialog_caption")"
  fi
  if wait_until ended; then
    wait "$app" 2>/dev/null
  else
    fail "$1 did not end the program"
    kill "$app"
  fi
  app=
}

# A spreadsheet cell copied, Paste-and-copy, the result read back; Copy, the
# program closed, and the text still pastes.
session() {  # session WHAT escape|close-box
  local what=$1 how=$2
  printf '1,234.5\n' | xclip -i -selection clipboard
  start_talvok || return
  # The focus starts on Exit; Tab goes to the lowercase field, the uppercase
  # field, Copy, then Paste-and-copy.
  keys Tab Tab Tab Tab space
  answer_box 恭喜 "$what: Paste-and-copy"
  expect_pasted 壹仟贰佰叁拾肆元伍角整 "$what: Paste-and-copy"

  # Back to the lowercase field (its text selected), an amount typed over it,
  # a letter refused, and Enter copies.
  keys shift+Tab shift+Tab shift+Tab
  typed 99a
  keys Return
  answer_box 恭喜 "$what: Copy"
  expect_pasted 玖拾玖元整 "$what: Copy"

  close_talvok "$how"
  expect_pasted 玖拾玖元整 "$what: after the program ended"
}

# No clipboard manager: the keeper serves the text, and ends as soon as
# another program takes the clipboard.
session "no clipboard manager" escape
wait_until a_keeper || fail "no keeper serves the copied text"
printf 'other' | xclip -i -selection clipboard
wait_until no_keeper || fail "the keeper did not end when another program copied"
expect_pasted other "another program's copy"

# A clipboard manager takes the text over when the program ends; no keeper.
if command -v xfsettingsd >/dev/null && command -v dbus-run-session >/dev/null; then
  dbus-run-session -- xfsettingsd --disable-wm-check >/dev/null 2>&1 &
  manager=$!
  if wait_until eval '[[ $(owner CLIPBOARD_MANAGER) != 0 ]]'; then
    session "with a clipboard manager" close-box
    no_keeper || fail "a keeper started although a clipboard manager runs"
  else
    fail "xfsettingsd did not become the clipboard manager"
  fi
  kill "$manager" 2>/dev/null
  wait "$manager" 2>/dev/null
else
  echo "SKIP: no clipboard manager installed (xfce4-settings)"
fi

running && kill "$app"
if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS"
