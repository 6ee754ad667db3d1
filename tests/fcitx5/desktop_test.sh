#!/usr/bin/env bash
# The add-on for real: fcitx5 as a desktop runs it (every add-on it ships,
# on a D-Bus session of its own: dbus-run-session) loads ours from the build,
# a Qt 5 field of the test's own types through fcitx5's Qt client, keys come
# from the X server (xdotool), and the field's text is read back from what
# it prints. Runs on a display of its own (tests/qt/with-xvfb.sh).
#   desktop_test.sh ADDON_BUILD_DIR FCITX5_ADDON_DIR FIELD TALVOK_CLI
set -uo pipefail
addon_dir=$(realpath "$1")
fcitx5_addon_dir=$2
field=$(realpath "$3")
cli=$(realpath "$4")
# shellcheck source=tests/qt/helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../qt/helpers.sh"
work=$(mktemp -d /tmp/talvok-fcitx5.XXXXXX)
daemon=
stop() {
  local pid
  for pid in $app $daemon; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap stop EXIT

# A home of its own: no configuration of the machine's user read or written.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$HOME"
# Ours from the build, beside fcitx5's own add-ons and data (the data it
# always adds itself).
export FCITX_ADDON_DIRS=$addon_dir:$fcitx5_addon_dir FCITX_DATA_DIRS=$addon_dir

log=$work/fcitx5.log
fcitx5 -D >"$log" 2>&1 &
daemon=$!
loaded() { grep -q "Loaded addon talvok" "$log"; }
wait_until loaded || { fail "fcitx5 did not load the add-on"; cat "$log" >&2; exit 1; }

out=$work/field.out
QT_IM_MODULE=fcitx "$field" >"$out" 2>"$work/field.err" &
app=$!
window() { xdotool search --onlyvisible --name '^talvok-fcitx5-field$' 2>/dev/null | head -n 1; }
has_window() { [[ -n $(window) ]]; }
wait_until has_window || { fail "the field's window did not appear"; exit 1; }
xdotool windowfocus --sync "$(window)"
# fcitx5 knows the window (an input context of the field's program), then
# Tab takes the focus to the field, which tells fcitx5 whichever way the
# window's focus and its input context came in order.
debug_info() {
  gdbus call --session --dest org.fcitx.Fcitx5 --object-path /controller \
    --method org.fcitx.Fcitx.Controller1.DebugInfo
}
known() { debug_info | grep -q 'program:fcitx5_line_edit '; }
wait_until known || { fail "fcitx5 has no input context of the field"; exit 1; }
keys Tab
in_field() { grep -qx "focus: field" "$out"; }
wait_until in_field || { fail "Tab did not take the focus to the field"; exit 1; }
focused() { debug_info | grep -q 'program:fcitx5_line_edit .*focus:1'; }
wait_until focused || { fail "fcitx5 has not the field's focus"; debug_info >&2; exit 1; }

last_text() { grep '^text: ' "$out" | tail -n 1; }
text() { last_text | sed 's/^text: //'; }
text_is() { [[ $(last_text) == "text: $1" ]]; }
# check NAME EXPECTED KEY...: an empty field, the keys, then the field's text.
check() {
  local name=$1 expected=$2
  shift 2
  if [[ -n $(text) ]]; then
    keys ctrl+a BackSpace
    wait_until text_is "" || fail "$name: the field was not emptied"
  fi
  keys "$@"
  wait_until text_is "$expected" || fail "$name: the field holds '$(text)', not '$expected'"
}
digits() { sed 's/\./period /g; s/-/minus /g; s/\([0-9]\)/\1 /g' <<<"$1"; }

# shellcheck disable=SC2046  # one key a word
{
  check "an amount" "$("$cli" 1234.56)" super+grave $(digits 1234.56) space
  check "the amount as typed" "1234.56" super+grave $(digits 1234.56) Return
  check "refused, kept as typed" "1.2.3" super+grave $(digits 1.2.3) space
  check "a date" "$("$cli" --date 2026-01-15)" super+grave $(digits 2026-01-15) space
  check "digits without Quick Phrase" "12.5" $(digits 12.5)
}

daemon_running() { kill -0 "$daemon" 2>/dev/null && [[ $(ps -o stat= -p "$daemon") != Z* ]]; }
daemon_running || fail "fcitx5 ended during the test"
kill "$app"
wait "$app" 2>/dev/null
app=
# fcitx5 quits when asked, having unloaded the add-on.
gdbus call --session --dest org.fcitx.Fcitx5 --object-path /controller \
  --method org.fcitx.Fcitx.Controller1.Exit >/dev/null
daemon_ended() { ! daemon_running; }
wait_until daemon_ended || fail "fcitx5 did not quit when asked"
wait "$daemon" 2>/dev/null
daemon=
grep -q "Unloading addon talvok" "$log" || fail "fcitx5 did not unload the add-on"
if ((failures)); then
  echo "--- fcitx5's log" >&2
  cat "$log" >&2
  exit 1
fi
echo "fcitx5 desktop: all passed"
