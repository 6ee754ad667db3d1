#!/usr/bin/env bash
# The real talvok driven from outside, as a person uses it: real keys through
# the X server (xdotool), and xclip as the other program on the clipboard.
# Runs on a display of its own (with-xvfb.sh), first with no clipboard
# manager, then under a window manager (openbox), then with a clipboard
# manager (xfsettingsd); a missing one fails the test: the test command
# installs both (scripts/lib/install-deps.sh).
#   desktop_test.sh TALVOK X11_PROBE
set -uo pipefail
talvok=$(realpath "$1")
probe=$(realpath "$2")
# shellcheck source=tests/qt/helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/helpers.sh"
keeper=$(dirname "$talvok")/../libexec/talvok/talvok-clipboard
work=$(mktemp -d /tmp/talvok-desktop.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Every process this test starts, and whatever those start in turn (the
# session bus's daemon, the programs it starts), inherits this mark; at the
# end none may be left.
export TALVOK_DESKTOP_TEST=$work
started_here() {
  local file pid state
  for file in $(grep -lzxF "TALVOK_DESKTOP_TEST=$work" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    state=$(ps -o stat= -p "$pid" 2>/dev/null)
    [[ $pid != "$$" && $pid != "$BASHPID" && -n $state && $state != Z* ]] && echo "$pid"
  done
}
nothing_left() { [[ -z $(started_here) ]]; }
# talvok starts from a folder of its own with a file open on descriptor 7,
# as from a shell script: the keeper must hold neither.
scratch=$work/scratch
mkdir "$scratch"
: >"$scratch/held"

pasted() { timeout "$patience" xclip -o -selection clipboard 2>/dev/null; }
owner() { "$probe" owner "$1"; }
# Keepers serving this display (others may run for other displays). Under
# qemu-user (an arm64 build) the keeper's command line is the emulator's,
# with the keeper's path after it.
keepers() {
  local pid
  for pid in $(pgrep -f '(^|/)talvok-clipboard$'); do
    [[ $(ps -o stat= -p "$pid") == Z* ]] && continue
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
  done
}
no_keeper() { [[ -z $(keepers) ]]; }
a_keeper() { [[ -n $(keepers) ]]; }

window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [[ -n $(window "$1") ]]; }
dialog_caption='^岚溪塔沃克 \(v1\.1\.2\)$'

start_talvok() {
  # As a desktop starts it: talvok picks the platform itself.
  (cd "$scratch" && exec env -u QT_QPA_PLATFORM "$talvok" 7<"$scratch/held" >/dev/null \
    2>"$work/talvok.err") &
  app=$!
  wait_until has_window "$dialog_caption" || { fail "the dialog did not open"; return 1; }
  xdotool windowfocus --sync "$(window "$dialog_caption")"
}

# The window manager, while one runs (see the session under openbox).
wm=
# A window's rectangle on the screen, frame included: X Y WIDTH HEIGHT.
frame_of() {
  local id=$1 parent
  # A window manager puts each window in a frame of its own, a child of the
  # root window.
  while parent=$(xwininfo -children -id "$id" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p') &&
    [[ -n $parent && $(xwininfo -id "$parent" | grep -c 'Window id:.*(the root window)') == 0 ]]; do
    id=$parent
  done
  xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
# Whether the box's middle lies on the dialog, and the box within the screen.
over_dialog() {  # over_dialog BOX DIALOG
  local bx by bw bh dx dy dw dh sw sh
  read -r bx by bw bh < <(frame_of "$1")
  read -r dx dy dw dh < <(frame_of "$2")
  read -r sw sh < <(xdotool getdisplaygeometry)
  echo "  box at $bx,$by ${bw}x$bh over the dialog at $dx,$dy ${dw}x$dh"
  ((bx + bw / 2 >= dx && bx + bw / 2 < dx + dw && by + bh / 2 >= dy && by + bh / 2 < dy + dh &&
    bx >= 0 && by >= 0 && bx + bw <= sw && by + bh <= sh))
}
focused_on() { [[ $(xdotool getwindowfocus -f) == "$1" ]]; }

# Waits for a message box with this caption, answers it with Enter and waits
# until its window is gone: the box is destroyed once its modal loop has
# ended, and only then does the dialog take a close request again.
# The box must open over the dialog. Under a window manager the focus must
# come back to the dialog by itself, so that the next key reaches it; on a
# bare display nothing moves the focus, so the test does.
answer_box() {  # answer_box CAPTION WHAT
  local box dialog
  if ! wait_until has_window "^$1\$"; then
    fail "$2: no message box '$1'"
    return 1
  fi
  box=$(window "^$1\$")
  dialog=$(window "$dialog_caption")
  over_dialog "$box" "$dialog" || fail "$2: the message box '$1' is not over the dialog"
  if [[ $wm ]]; then
    wait_until focused_on "$box" || fail "$2: the message box '$1' did not get the focus"
  else
    xdotool windowfocus --sync "$box"
  fi
  keys Return
  wait_until eval '! xwininfo -id "$box"' || fail "$2: the message box stayed"
  if [[ $wm ]]; then
    wait_until focused_on "$dialog" || fail "$2: the focus did not come back to the dialog"
  else
    xdotool windowfocus --sync "$dialog"
  fi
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

# What the clipboard's owner answers: every target it lists, asked one by
# one and all at once (MULTIPLE, with STRING and COMPOUND_TEXT besides), and
# a request from before it took the clipboard. The owner's time is the
# one value that differs from owner to owner.
answers() {
  local targets target
  targets=$("$probe" ask TARGETS) || { echo "TARGETS refused"; return; }
  targets=${targets#ATOM }
  echo "TARGETS: $targets"
  for target in $targets; do
    echo "$target: $("$probe" ask "$target")"
  done
  echo "MULTIPLE of them:"
  # shellcheck disable=SC2086
  "$probe" ask-multiple $targets STRING COMPOUND_TEXT
  echo "older than the owner: $("$probe" ask --time 1 UTF8_STRING)"
}
answers_now() { answers | sed -E 's/(TIMESTAMP:?) INTEGER [0-9]+$/\1 INTEGER (its time)/'; }

# A spreadsheet cell copied, Paste-and-copy, the result read back; Copy, the
# program closed, and the text still pastes.
# With `answers`, what the owner answers is kept too, while talvok runs and
# after it has ended; with `more`, a key typed as soon as a message box has
# gone, and About.
session() {  # session WHAT escape|close-box [answers|more]
  local what=$1 how=$2 extra=${3:-} last=玖拾玖元整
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
  [[ $extra == answers ]] && answers_now >"$work/answers-running"
  if [[ $extra == more ]]; then
    # The lowercase field has the focus again: a digit lost there would copy
    # another amount.
    typed 1
    keys Return
    answer_box 恭喜 "$what: Copy after a message box"
    last=玖佰玖拾壹元整
    expect_pasted "$last" "$what: Copy after a message box"
    # Back past Exit to About.
    keys shift+Tab shift+Tab space
    answer_box '关于\.\.\.' "$what: About"
  fi

  close_talvok "$how"
  expect_pasted "$last" "$what: after the program ended"
  [[ $extra == answers ]] && answers_now >"$work/answers-ended"
}

# The answers for a Chinese text: no STRING (it is Latin-1) and no
# COMPOUND_TEXT; TEXT in UTF-8, named so.
chinese_answers="TARGETS: TARGETS TIMESTAMP MULTIPLE UTF8_STRING text/plain;charset=utf-8 TEXT
TARGETS: ATOM TARGETS TIMESTAMP MULTIPLE UTF8_STRING text/plain;charset=utf-8 TEXT
TIMESTAMP: INTEGER (its time)
MULTIPLE: refused
UTF8_STRING: UTF8_STRING 玖拾玖元整
text/plain;charset=utf-8: text/plain;charset=utf-8 玖拾玖元整
TEXT: UTF8_STRING 玖拾玖元整
MULTIPLE of them:
TARGETS ATOM TARGETS TIMESTAMP MULTIPLE UTF8_STRING text/plain;charset=utf-8 TEXT
TIMESTAMP INTEGER (its time)
MULTIPLE refused
UTF8_STRING UTF8_STRING 玖拾玖元整
text/plain;charset=utf-8 text/plain;charset=utf-8 玖拾玖元整
TEXT UTF8_STRING 玖拾玖元整
STRING refused
COMPOUND_TEXT refused
older than the owner: refused"
# A Latin-1 text also as STRING, and TEXT as STRING.
latin1_answers="TARGETS: TARGETS TIMESTAMP MULTIPLE UTF8_STRING text/plain;charset=utf-8 TEXT STRING
TARGETS: ATOM TARGETS TIMESTAMP MULTIPLE UTF8_STRING text/plain;charset=utf-8 TEXT STRING
TIMESTAMP: INTEGER (its time)
MULTIPLE: refused
UTF8_STRING: UTF8_STRING café
text/plain;charset=utf-8: text/plain;charset=utf-8 café
TEXT: STRING caf\xe9
STRING: STRING caf\xe9
MULTIPLE of them:
TARGETS ATOM TARGETS TIMESTAMP MULTIPLE UTF8_STRING text/plain;charset=utf-8 TEXT STRING
TIMESTAMP INTEGER (its time)
MULTIPLE refused
UTF8_STRING UTF8_STRING café
text/plain;charset=utf-8 text/plain;charset=utf-8 café
TEXT STRING caf\xe9
STRING STRING caf\xe9
STRING STRING caf\xe9
COMPOUND_TEXT refused
older than the owner: refused"
expect_answers() {  # expect_answers FILE EXPECTED WHAT
  [[ $(cat "$1") == "$(printf '%b' "$2")" ]] ||
    fail "$3 answers otherwise:
$(diff <(printf '%b\n' "$2") "$1")"
}

# The keeper's process holds nothing of whoever started talvok: 0 and 1 on
# /dev/null, 2 as talvok's, the X connection, no other descriptor; the root
# folder; every signal's default action, none blocked.
check_keeper_process() {
  local pid=$1 fd target
  echo "the keeper's descriptors and folder:"
  for fd in /proc/"$pid"/fd/*; do
    target=$(readlink "$fd")
    echo "  ${fd##*/} -> $target"
    case ${fd##*/}:$target in
      0:/dev/null | 1:/dev/null | 3:socket:*) ;;
      2:*) [[ $target == "$work/talvok.err" ]] || fail "the keeper's descriptor 2 is $target" ;;
      *) fail "the keeper holds descriptor ${fd##*/} ($target)" ;;
    esac
  done
  target=$(readlink "/proc/$pid/cwd")
  echo "  cwd -> $target"
  [[ $target == / ]] || fail "the keeper's folder is $target, not /"
  grep -E '^Sig(Ign|Blk):' "/proc/$pid/status" | sed 's/^/  /'
  grep -qE '^SigIgn:\s*0+$' "/proc/$pid/status" || fail "the keeper ignores signals"
  grep -qE '^SigBlk:\s*0+$' "/proc/$pid/status" || fail "the keeper blocks signals"
}

# No clipboard manager: the keeper serves the text, and ends as soon as
# another program takes the clipboard.
session "no clipboard manager" escape answers
wait_until a_keeper || fail "no keeper serves the copied text"
# talvok and its keeper answer alike.
expect_answers "$work/answers-running" "$chinese_answers" "talvok"
expect_answers "$work/answers-ended" "$chinese_answers" "the keeper"
check_keeper_process "$(keepers | head -n 1)"
printf 'other' | xclip -i -selection clipboard
wait_until no_keeper || fail "the keeper did not end when another program copied"
expect_pasted other "another program's copy"

# The keeper by itself: a Latin-1 text, and a text cut short, which it
# never serves.
"$keeper" < <(printf '5\ncaf\xc3\xa9') >"$work/status" 2>/dev/null &
wait_until eval '[[ -s $work/status ]]'
[[ $(cat "$work/status") == 1 ]] || fail "the keeper reported '$(cat "$work/status")', not 1"
answers_now >"$work/answers-latin1"
expect_answers "$work/answers-latin1" "$latin1_answers" "the keeper with a Latin-1 text"
"$keeper" < <(printf '10\n12345') >"$work/status" 2>/dev/null
status=$?
[[ $status == 1 && $(cat "$work/status") == 0 ]] ||
  fail "the keeper given a text cut short: status $status, reported '$(cat "$work/status")'"
expect_pasted café "the keeper after a text cut short"
printf 'other' | xclip -i -selection clipboard
wait_until no_keeper || fail "the keeper did not end when another program copied"

# Under a window manager (openbox, as on a light desktop): every message box
# opens over the dialog, and every key typed after one counts; About too.
if command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  if wait_until eval 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
    session "under a window manager" escape more
    printf 'other' | xclip -i -selection clipboard
    wait_until no_keeper || fail "the keeper did not end when another program copied"
  else
    fail "openbox did not start"
  fi
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  wm=
else
  fail "no window manager (openbox) installed, which the test command installs"
fi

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
  # dbus-run-session ends its bus when it ends, but not what the bus has
  # started (the accessibility bus and its registry): they end with it here.
  pids=$(started_here)
  echo "the clipboard manager's session: $(ps -o comm= -p "${pids//$'\n'/,}" | paste -sd ' ')"
  # shellcheck disable=SC2086
  kill $pids 2>/dev/null
  wait "$manager" 2>/dev/null
else
  fail "no clipboard manager (xfsettingsd, dbus-run-session) installed, which the test command installs"
fi

running && kill "$app"
# Nothing this test started goes on running: the keepers have ended when
# another program copied, the session bus with the clipboard manager.
if ! wait_until nothing_left; then
  fail "processes left running: $(ps -o pid=,comm= -p "$(started_here | paste -sd ,)" | paste -sd ' ')"
  # shellcheck disable=SC2046
  kill $(started_here) 2>/dev/null
fi
if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "PASS"
