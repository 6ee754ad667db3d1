#!/usr/bin/env bash
# Runs the two Windows stages of scripts/test.sh (all Windows tests under code
# page 936, then the codepage-labelled ones under 1252) N times in a row, each
# run once, with no retry, and counts the runs that passed and failed.
#
#   bash scripts/dev/repeat-windows-tests.sh 10          # on the machine as it is
#   bash scripts/dev/repeat-windows-tests.sh --busy 10   # while parallel builds of
#                                                    # a copy of the tree keep
#                                                    # every core busy
#
# The ctest output of every failed run is kept in build/repeat-logs/. Exits
# non-zero when any run failed.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

busy=0
if [[ ${1:-} == --busy ]]; then
  busy=1
  shift
fi
runs=${1:?usage: repeat-windows-tests.sh [--busy] N}

bash scripts/lib/install-deps.sh
for preset in mingw-i686 mingw-x86_64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)" >/dev/null
done

logs=$root/build/repeat-logs
mkdir -p "$logs"

load_pid=
load_dir=
stop_load() {
  if [[ -n $load_pid ]]; then
    # The loop runs in its own process group: end the group, builds included.
    kill -- "-$load_pid" 2>/dev/null || true
    wait "$load_pid" 2>/dev/null || true
    load_pid=
  fi
  [[ -n $load_dir ]] && rm -rf "$load_dir"
  load_dir=
}

source scripts/lib/wine-session.sh
cleanup() {
  wine_session_stop
  stop_load
}
trap cleanup EXIT

if ((busy)); then
  load_dir=$(mktemp -d /tmp/talvok-load.XXXXXX)
  git archive HEAD | tar -x -C "$load_dir"
  cmake -S "$load_dir" -B "$load_dir/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  setsid bash -c "while :; do cmake --build '$load_dir/build' -j $(($(nproc) * 2)) --clean-first >/dev/null 2>&1; done" &
  load_pid=$!
  echo "load: parallel builds of a copy of the tree in $load_dir (process group $load_pid)"
fi

declare -A passed=([936]=0 [1252]=0) failed=([936]=0 [1252]=0)

# As in scripts/test.sh: both builds, the 32-bit one where the kernel runs
# 32-bit code.
windows_builds=(mingw-i686 mingw-x86_64)
wine_session_runs_32bit || windows_builds=(mingw-x86_64)
echo "builds run: ${windows_builds[*]}"

# One stage: a fresh session under the locale, then ctest once per build.
stage() {
  local cp=$1 lang=$2 run=$3
  shift 3
  local log=$logs/run$run-cp$cp.log
  local start=$SECONDS ok=1
  if wine_session_start "$lang" >"$log" 2>&1 &&
    wine_session_keep_desktop build/mingw-x86_64/bin/desktop_keeper.exe >>"$log" 2>&1; then
    for preset in "${windows_builds[@]}"; do
      ctest --preset "$preset" "$@" >>"$log" 2>&1 || ok=0
    done
  else
    ok=0
  fi
  wine_session_stop
  if ((ok)); then
    passed[$cp]=$((passed[$cp] + 1))
    printf '  code page %-4s passed (%d s): %s\n' "$cp" $((SECONDS - start)) \
      "$(grep -o 'tests passed.*' "$log" | paste -sd ';')"
    rm -f "$log"
  else
    failed[$cp]=$((failed[$cp] + 1))
    printf '  code page %-4s FAILED (%d s), log %s:\n' "$cp" $((SECONDS - start)) "$log"
    grep -E '^\s*[0-9]+ - .*\((Failed|Timeout|Not Run)\)' "$log" | sed 's/^/    /' || true
  fi
}

for ((run = 1; run <= runs; run++)); do
  echo "run $run of $runs"
  stage 936 zh_CN "$run"
  stage 1252 en_US "$run" -L codepage
done

echo
echo "first-attempt results over $runs runs$( ((busy)) && echo ', cores kept busy'):"
for cp in 936 1252; do
  printf '  code page %-4s %d passed, %d failed\n' "$cp" "${passed[$cp]}" "${failed[$cp]}"
done
((failed[936] + failed[1252] == 0))
