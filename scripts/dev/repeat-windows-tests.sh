#!/usr/bin/env bash
# Runs the two Windows stages of scripts/test.sh (windows-936: all Windows
# tests under code page 936, then windows-1252: the codepage-labelled ones
# under 1252; both from scripts/lib/windows-tests.sh) N times in a row, each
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
source scripts/lib/windows-tests.sh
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

# The builds scripts/test.sh runs: both, the 32-bit one where the kernel runs
# 32-bit code.
windows_tests_builds
echo "builds run: ${windows_builds[*]}"

# One stage, as scripts/test.sh runs it (scripts/lib/windows-tests.sh), its
# output kept in a log.
stage() {
  local cp=$1 run=$2
  local log=$logs/run$run-cp$cp.log
  local start=$SECONDS
  if windows_tests "$cp" >"$log" 2>&1; then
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
  stage 936 "$run"
  stage 1252 "$run"
done
echo
echo "first-attempt results over $runs runs$( ((busy)) && echo ', cores kept busy'):"
for cp in 936 1252; do
  printf '  code page %-4s %d passed, %d failed\n' "$cp" "${passed[$cp]}" "${failed[$cp]}"
done
((failed[936] + failed[1252] == 0))
