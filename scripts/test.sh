#!/usr/bin/env bash
# Builds and runs every test, stage by stage, in the order of the list below,
# each test once with no retry. Fails when any test fails.
#   bash scripts/test.sh               every stage
#   bash scripts/test.sh --list        the stages, one line each
#   bash scripts/test.sh --only STAGE  one stage, after what it needs
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# The stages, in the order they run: a name, then what the stage does.
stages=(
  format "C++ formatting against the .clang-format at the root (bash scripts/dev/format.sh reformats)"
  native "native build and tests, the Linux dialog's with Qt 5 among them, each on an Xvfb display of its own"
  web "the web page: its module against the native build in node, the page in Debian's chromium and firefox-esr; the npm package in node and chromium (scripts/stages/test-web.sh)"
  qt6 "the Linux dialog built with Qt 6 (the native build uses Qt 5), and its tests"
  sanitize "native tests under AddressSanitizer and UBSan; the C library's thread test under ThreadSanitizer"
  fuzz "fuzz targets, a short run"
  i686 "core/ and talvok-cli as 32-bit code (preset linux-i686) under qemu-i386, where the kernel runs no 32-bit code and so 32-bit Wine cannot run the shipped 32-bit build's tests (windows-936)"
  arm64 "arm64 build and its tests under qemu-aarch64 (scripts/stages/test-arm64.sh, in a PID namespace of its own)"
  deb "release folder built from the last commit (scripts/package.sh), every Debian package in it checked without installing it (scripts/stages/check-deb.sh; the arm64 ones under qemu-aarch64, in a PID namespace of their own)"
  reproducible "release folder built once more in a clone elsewhere, under another time zone, umask and locale, and compared with dist/ (scripts/stages/check-reproducible.sh)"
  windows-build "Windows builds: i686 (the x86 zip, the one for every Windows user) and x86_64 (the x64 zip)"
  windows-936 "Windows tests under Wine, Chinese code page 936: the 32-bit build under 32-bit Wine, the 64-bit one under wine64"
  windows-1252 "Windows text and clipboard tests (label codepage) again, Western code page 1252"
  leftovers "no process that the tests started is left running"
)
# What a stage run alone (--only) needs run before it, and so on down.
declare -A needs=([web]=native [deb]=native [reproducible]=deb [windows-936]=windows-build
  [windows-1252]=windows-build)

list_stages() {
  local i
  for ((i = 0; i < ${#stages[@]}; i += 2)); do
    printf '%-14s %s\n' "${stages[i]}" "${stages[i + 1]}"
  done
}
description() {
  local i
  for ((i = 0; i < ${#stages[@]}; i += 2)); do
    [[ ${stages[i]} == "$1" ]] && echo "${stages[i + 1]}" && return 0
  done
  return 1
}
usage() {
  echo "usage: bash scripts/test.sh [--list | --only STAGE]" >&2
  exit 2
}

run=()
case ${1:-} in
  "") for ((i = 0; i < ${#stages[@]}; i += 2)); do run+=("${stages[i]}"); done ;;
  --list)
    list_stages
    exit 0
    ;;
  --only)
    (($# == 2)) || usage
    only=$2
    if ! description "$2" >/dev/null; then
      echo "test.sh: no stage '$2'; the stages:" >&2
      list_stages >&2
      exit 2
    fi
    stage=$2
    while [[ -n $stage ]]; do
      run=("$stage" "${run[@]}")
      stage=${needs[$stage]:-}
    done
    ;;
  *) usage ;;
esac

# Every process the tests start, and whatever those start in turn, inherits
# this mark: at the end none of them may be left running.
export TALVOK_TEST_RUN=$$.$(date +%s%N)

bash scripts/lib/install-deps.sh --for test

source scripts/lib/wine-session.sh
source scripts/lib/windows-tests.sh
trap wine_session_stop EXIT

stage_format() {
  bash scripts/dev/format.sh --check
}

stage_native() {
  cmake --preset native -DTALVOK_FCITX5=ON -DTALVOK_CALC=ON >/dev/null
  cmake --build --preset native -j "$jobs"
  ctest --preset native -j "$jobs"
}

stage_web() {
  bash scripts/stages/test-web.sh
}

stage_deb() {
  local started=$SECONDS arch
  arch=$(dpkg --print-architecture)
  (umask 022 && TZ=UTC0 LC_ALL=C.UTF-8 bash scripts/package.sh)
  echo "release folder built in $((SECONDS - started)) s"
  bash scripts/stages/check-deb.sh build/native/bin/x11_probe dist/*_"$arch".deb dist/*_all.deb
  # The arm64 packages' desktop test takes the arm64 build's x11_probe (the
  # arm64 stage's, or built here alone); their programs run under qemu-user
  # only in a PID namespace of their own, which the script checks.
  cmake --preset linux-arm64 >/dev/null
  cmake --build --preset linux-arm64 -j "$jobs" --target x11_probe >/dev/null
  unshare --user --map-root-user --mount --pid --fork --mount-proc \
    bash scripts/stages/check-deb.sh build/linux-arm64/bin/x11_probe dist/*_arm64.deb
  echo "deb stage: $((SECONDS - started)) s"
}

stage_qt6() {
  cmake -S . -B build/qt6 -DCMAKE_BUILD_TYPE=Release -DTALVOK_QT=6 -DTALVOK_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build build/qt6 -j "$jobs" --target talvok converter_window_tests converter_window_fault_tests x11_probe
  ctest --test-dir build/qt6 -L qt --output-on-failure
}

stage_sanitize() {
  cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTALVOK_SANITIZE=ON >/dev/null
  cmake --build build/sanitize -j "$jobs"
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
  # The C library called from many threads at once, under ThreadSanitizer:
  # the library and its thread test alone.
  local started=$SECONDS
  cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVOK_TSAN=ON \
    -DTALVOK_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build build/tsan -j "$jobs" --target capi_threads_tests
  ctest --test-dir build/tsan -R CApiThreads --output-on-failure
  echo "ThreadSanitizer: $((SECONDS - started)) s"
}

stage_fuzz() {
  if [[ ! -f fuzz/CMakeLists.txt ]]; then
    echo "no fuzz/ in this tree"
    return 0
  fi
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DTALVOK_FUZZ=ON -DTALVOK_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/fuzz -j "$jobs"
  # One fuzzer a core: each runs its share of the time single-threaded.
  ctest --test-dir build/fuzz --output-on-failure -j "$jobs"
}

stage_i686() {
  local started=$SECONDS
  # The 32-bit code that ships is the Windows build's: where the kernel runs
  # 32-bit code, its core, model and talvok-cli tests run as that very code
  # under 32-bit Wine (windows-936), and this stand-in is not needed.
  if [[ ${only:-} != i686 ]] && wine_session_runs_32bit; then
    echo "this kernel runs 32-bit code: the 32-bit core and talvok-cli are tested as the"
    echo "shipped i686 Windows build under 32-bit Wine (windows-936); run this stage with"
    echo "bash scripts/test.sh --only i686"
    return 0
  fi
  cmake --preset linux-i686 >/dev/null
  cmake --build --preset linux-i686 -j "$jobs"
  # qemu-user ignores the address-space limit the constant-memory test sets, so
  # there it would only stream 1.2 GB slowly; LinesPast4GiB streams past 4 GiB.
  ctest --preset linux-i686 -j "$jobs" -E ALineLargerThanMemoryIsJudgedInConstantMemory
  echo "i686 stage: $((SECONDS - started)) s"
}

stage_arm64() {
  local started=$SECONDS
  cmake --preset linux-arm64 >/dev/null
  cmake --build --preset linux-arm64 -j "$jobs"
  # Under qemu-user a program that starts another may kill(-1): the arm64
  # programs run only in a PID namespace of their own, which the script checks.
  unshare --user --map-root-user --mount --pid --fork --mount-proc bash scripts/stages/test-arm64.sh
  echo "arm64 stage: $((SECONDS - started)) s"
}

stage_reproducible() {
  local started=$SECONDS
  bash scripts/stages/check-reproducible.sh
  echo "reproducibility stage: $((SECONDS - started)) s"
}

stage_windows-build() {
  cmake --preset mingw-i686 >/dev/null
  cmake --build --preset mingw-i686 -j "$jobs"
  cmake --preset mingw-x86_64 >/dev/null
  cmake --build --preset mingw-x86_64 -j "$jobs"
}

stage_windows-936() {
  [[ -v windows_builds ]] || windows_tests_builds
  echo "builds: ${windows_builds[*]}"
  windows_tests 936
}

stage_windows-1252() {
  [[ -v windows_builds ]] || windows_tests_builds
  echo "builds: ${windows_builds[*]}"
  windows_tests 1252
}

left_running() {
  local file pid state
  for file in $(grep -lzxF "TALVOK_TEST_RUN=$TALVOK_TEST_RUN" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    state=$(ps -o stat= -p "$pid" 2>/dev/null)
    [[ $pid != "$$" && $pid != "$BASHPID" && -n $state && $state != Z* ]] && echo "$pid"
  done
}
stage_leftovers() {
  # What has just been told to stop may take a moment (wineserver, say).
  for _ in $(seq 300); do
    [[ -z $(left_running) ]] && break
    sleep 0.1
  done
  if [[ -n $(left_running) ]]; then
    echo "left running:" >&2
    ps -o pid=,ppid=,args= -p "$(left_running | paste -sd ,)" >&2
    exit 1
  fi
  echo "none"
}

# A stage named here runs in the background from its turn on, beside the
# stages after it, when any follow: the release built once more keeps the
# cores busy while the Windows tests mostly wait for Wine. Its output is
# shown whole, and its failure fails the run, when it is waited for, before
# the leftovers are looked for.
background=(reproducible)
background_pid= background_name= background_log=
wait_background() {
  [[ -n $background_pid ]] || return 0
  local status=0
  wait "$background_pid" || status=$?
  background_pid=
  printf '\n=== %s (run in the background): %s\n' "$background_name" "$(description "$background_name")"
  cat "$background_log"
  [[ -s $background_log.time ]] && timings+=("$(<"$background_log.time")")
  rm -f "$background_log" "$background_log.time"
  ((status == 0)) || {
    echo "test.sh: the stage $background_name failed" >&2
    exit "$status"
  }
}
# When the run ends early, everything the background stage started ends with
# it (each of those processes carries the mark TALVOK_BACKGROUND).
stop_background() {
  [[ -n $background_pid ]] || return 0
  local file pid
  kill "$background_pid" 2>/dev/null || true
  for file in $(grep -lzxF "TALVOK_BACKGROUND=$TALVOK_TEST_RUN" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    kill "${pid%/environ}" 2>/dev/null || true
  done
  wait "$background_pid" 2>/dev/null || true
  rm -f "$background_log" "$background_log.time"
}
trap 'stop_background; wine_session_stop' EXIT

# Each stage's time, and all of them at the end: where the test command's
# time goes.
timings=()
for ((i = 0; i < ${#run[@]}; i++)); do
  name=${run[i]}
  if [[ " ${background[*]} " == *" $name "* ]] && ((i + 1 < ${#run[@]})) &&
    [[ ${run[i + 1]} != leftovers ]]; then
    printf '\n=== %s: %s (in the background, shown when done)\n' "$name" "$(description "$name")"
    background_name=$name
    background_log=$(mktemp)
    (
      export TALVOK_BACKGROUND=$TALVOK_TEST_RUN
      started=$SECONDS
      "stage_$name"
      printf '%-14s %4d s (in the background)\n' "$name" $((SECONDS - started)) >"$background_log.time"
    ) >"$background_log" 2>&1 &
    background_pid=$!
    continue
  fi
  [[ $name == leftovers ]] && wait_background
  printf '\n=== %s: %s\n' "$name" "$(description "$name")"
  started=$SECONDS
  "stage_$name"
  timings+=("$(printf '%-14s %4d s' "$name" $((SECONDS - started)))")
done
wait_background
printf '\n=== times\n'
printf '%s\n' "${timings[@]}"
