# shellcheck shell=bash
# Sourced by scripts/test.sh and scripts/dev/repeat-windows-tests.sh: the
# Windows test stages, written once. Needs both Windows builds and
# scripts/lib/wine-session.sh sourced; runs from the source tree's root.
#
#   windows_tests_builds      # which builds run here (sets windows_builds)
#   windows_tests 936         # every Windows test, Chinese code page 936
#   windows_tests 1252        # the tests labelled codepage, Western 1252

# Both builds are tested: the 32-bit one under 32-bit Wine (wine32:i386),
# the 64-bit one under wine64, in one 64-bit prefix per code page. A kernel
# without IA-32 emulation (some virtual machines) runs no 32-bit code at all:
# there only the 64-bit build can be run, and this says so.
windows_tests_builds() {
  windows_builds=(mingw-i686 mingw-x86_64)
  if ! wine_session_runs_32bit; then
    echo "WARNING: this kernel runs no 32-bit code: the i686 Talvok.exe's tests are NOT run here;" >&2
    echo "WARNING: only the x86_64 build's (the same source) are." >&2
    windows_builds=(mingw-x86_64)
  fi
}

# windows_tests CODE_PAGE: a fresh session under the code page's locale,
# ctest once per build, the session stopped; fails when anything failed.
# Under set -e (scripts/test.sh) the first failure ends the run at once, as
# everywhere in that script; called where a failure is counted (in an if, as
# scripts/dev/repeat-windows-tests.sh does), every build still runs. So the
# steps are plain commands, their status read afterwards: a command tested
# with || or if would turn set -e off inside it.
windows_tests() {
  local code_page=$1 lang preset started status
  local only=()
  case $code_page in
    936) lang=zh_CN ;;
    1252)
      lang=en_US
      only=(-L codepage)
      ;;
    *)
      echo "windows_tests: no locale known for code page $code_page" >&2
      return 2
      ;;
  esac
  wine_session_start "$lang"
  status=$?
  if ((status == 0)); then
    wine_session_keep_desktop build/mingw-x86_64/bin/desktop_keeper.exe
    status=$?
  fi
  if ((status == 0)); then
    for preset in "${windows_builds[@]}"; do
      started=$SECONDS
      ctest --preset "$preset" "${only[@]}"
      # shellcheck disable=SC2181 # a plain command, as said above
      [[ $? == 0 ]] || status=1
      echo "$preset under code page $code_page: $((SECONDS - started)) s"
    done
  fi
  wine_session_stop
  return "$status"
}
