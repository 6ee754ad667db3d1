#!/usr/bin/env bash
# The real talvok on a Wayland compositor of its own (with-weston.sh), with
# Qt's Wayland plugin: real keys through the compositor (xdotool on weston's
# window), wl-copy and wl-paste as the other program. talvok's side of the
# Wayland protocol (WAYLAND_DEBUG) tells when a window is there, has the
# keyboard, and is gone.
#   with-xvfb.sh with-weston.sh wayland_test.sh TALVOK
set -uo pipefail
talvok=$(realpath "$1")
# shellcheck source=tests/qt/helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/helpers.sh"
work=$(mktemp -d /tmp/talvok-wayland.XXXXXX)
log=$work/protocol.log
trap 'rm -rf "$work"' EXIT

# wl-paste's side of the protocol too: when it had the keyboard.
pasted() { WAYLAND_DEBUG=1 timeout "$patience" wl-paste --no-newline 2>>"$work/wl-paste.log"; }
copy_elsewhere() { printf '%s' "$1" | wl-copy; }
# How often the keyboard has entered one of talvok's windows.
entered() { grep -acE 'wl_keyboard@[0-9]+\.enter\(' "$log"; }
entered_more_than() { (($(entered) > $1)); }
# The window (xdg_toplevel) last given this caption, and whether it is gone.
toplevel() { grep -aoE "xdg_toplevel@[0-9]+\.set_title\(\"$1\"\)" "$log" | tail -n 1 | cut -d. -f1; }
closings() { grep -acF -- "-> $1.destroy()" "$log"; }

start_talvok() {
  : >"$log"
  # As a Wayland desktop starts it: no X display, the platform its own choice.
  env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DEBUG=1 "$talvok" >/dev/null 2>"$log" &
  app=$!
  wait_until grep -aqF 'set_title("岚溪塔沃克 (v1.1.2)")' "$log" || {
    fail "the dialog did not open on Wayland"
    return 1
  }
  wait_until entered_more_than 0 || fail "the dialog never had the keyboard"
  dialog=$(grep -aoE 'wl_keyboard@[0-9]+\.enter\([0-9]+, wl_surface@[0-9]+' "$log" | head -n 1 |
    grep -oE 'wl_surface@[0-9]+$')
  dialog_toplevel=$(toplevel '岚溪塔沃克 \(v1\.1\.2\)')
}
# Notes how far the protocol has gone, before a key that opens a message box.
titles() { grep -acF '.set_title("' "$log"; }
mark() {
  marked_entered=$(entered)
  marked_titles=$(titles)
}
box_has_keyboard() { (($(titles) > marked_titles)) && [[ -n $(toplevel "$1") ]] &&
  entered_more_than "$marked_entered"; }

# The serial of the keyboard's last entry into wl-paste: serials only grow,
# so an entry into the dialog with a larger one came after wl-paste had the
# keyboard. talvok's log alone cannot tell: wl-paste may have come and gone
# before talvok has even written down that it lost the keyboard.
pasted_serial() {
  grep -aoE 'wl_keyboard@[0-9]+\.enter\([0-9]+' "$work/wl-paste.log" 2>/dev/null |
    tail -n 1 | grep -oE '[0-9]+$'
}
# Whether the keyboard is on the dialog now (its last entry, not left since,
# and after wl-paste last had it).
keyboard_on_dialog() {
  local last serial
  last=$(grep -aoE 'wl_keyboard@[0-9]+\.(enter\([0-9]+, wl_surface@[0-9]+|leave)' "$log" |
    tail -n 1)
  [[ $last == *"enter"*", $dialog" ]] || return 1
  serial=${last#*enter(}
  ((${serial%%,*} > $(pasted_serial || echo 0)))
}
# Waits until the dialog has the keyboard again, before keys are typed into
# it. wl-paste and wl-copy take the keyboard for a moment (a Wayland program
# reads or sets the clipboard only while it has the keyboard), and weston
# gives it back only once the other window's closing animation is over,
# about a second later: keys typed meanwhile reach no window at all.
to_dialog() {  # to_dialog WHAT
  wait_until keyboard_on_dialog || fail "$1: the dialog did not get the keyboard back"
}

# Waits for a message box with this caption (opened since mark) to have the
# keyboard, answers it with Enter, and waits until it is gone and the dialog
# has the keyboard again.
answer_box() {  # answer_box CAPTION WHAT
  local box closed
  if ! wait_until box_has_keyboard "$1"; then
    fail "$2: no message box '$1' with the keyboard"
    return 1
  fi
  box=$(toplevel "$1")
  # Where it opens is the compositor's choice: talvok names the dialog as
  # its parent, by which a desktop can place it over the dialog (weston's
  # own shell places every window by itself).
  [[ $(grep -aoE -- "-> $box\.set_parent\(xdg_toplevel@[0-9]+\)" "$log" | tail -n 1) == \
    *"($dialog_toplevel)" ]] || fail "$2: the message box '$1' names no parent"
  closed=$(closings "$box")
  keys Return
  wait_until eval '(($(closings "$box") > closed))' || fail "$2: the message box stayed"
  to_dialog "$2"
}

close_talvok() {
  keys Escape
  if wait_until ended; then
    wait "$app" 2>/dev/null
  else
    fail "Esc did not end the program"
    kill "$app"
  fi
  app=
}

# Keys go to weston's window on the X display, and from there to the
# Wayland window with the keyboard.
xdotool mousemove 512 384

# A spreadsheet cell copied, Paste-and-copy, the result read back; an amount
# typed (every key counts: its first digit lost would copy another amount),
# Enter copies; another digit, Enter again; Esc ends.
copy_elsewhere $'1,234.5\n'
start_talvok || exit 1
grep -aqF 'wl_data_device_manager' "$log" || fail "talvok has no Wayland clipboard"
mark
keys Tab Tab Tab Tab space
answer_box 恭喜 "Paste-and-copy"
expect_pasted 壹仟贰佰叁拾肆元伍角整 "Paste-and-copy"
to_dialog "after wl-paste"
keys shift+Tab shift+Tab shift+Tab
typed 99
mark
keys Return
answer_box 恭喜 "Copy"
expect_pasted 玖拾玖元整 "Copy"
to_dialog "after wl-paste"
typed 1
mark
keys Return
answer_box 恭喜 "Copy again"
expect_pasted 玖佰玖拾壹元整 "Copy again"
to_dialog "after wl-paste"
close_talvok
# After talvok has ended the compositor decides: weston's own clipboard
# takes a copy of every text offered and serves it once the program that
# offered it has gone, so the last copy still pastes. (A compositor without
# such a clipboard drops it, unless the desktop runs a clipboard manager.)
expect_pasted 玖佰玖拾壹元整 "after talvok ended, from weston's clipboard"

# A paste that is not an amount: refused, the other program's text kept.
copy_elsewhere abc
start_talvok || exit 1
mark
keys Tab Tab Tab Tab space
answer_box Talvok "a refused paste"
expect_pasted abc "a refused paste"
to_dialog "after wl-paste"
close_talvok

running && kill "$app"
if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS"
