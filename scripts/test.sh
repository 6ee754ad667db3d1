#!/usr/bin/env bash
# Builds and runs every test: native (the Linux dialog with Qt 5 among them,
# each of its tests on an Xvfb display of its own), the web page (its module
# against the native build in node, the page in Debian's chromium), the Debian package made
# from that build and checked unpacked, the Linux dialog again with Qt 6,
# native under AddressSanitizer and UBSan, the fuzz targets briefly, core/
# and talvok-cli as the shipped 32-bit code under qemu-i386, the arm64 build
# and its package under qemu-aarch64, the release folder built twice and
# compared, both Windows builds, and the Windows tests under Wine in a private
# Xvfb display, against the shipped 32-bit build (32-bit Wine) and the 64-bit
# one (wine64), first with the Chinese code page 936 and then a Western one.
# Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
# Every process the tests start, and whatever those start in turn, inherits
# this mark: at the end none of them may be left running.
export TALVOK_TEST_RUN=$$.$(date +%s%N)

bash scripts/lib/install-deps.sh

step() { printf '\n=== %s\n' "$*"; }

step "format (.clang-format at the root; bash scripts/dev/format.sh reformats)"
bash scripts/dev/format.sh --check

step "native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

step "the web page: its module against the native build in node, the page in Debian's chromium"
bash scripts/stages/test-web.sh

step "Debian package from the native build, checked without installing it"
started=$SECONDS
deb=$(bash scripts/lib/make-deb.sh build/native build/deb)
bash scripts/stages/check-deb.sh "$deb" build/native/bin/x11_probe
echo "package made and checked in $((SECONDS - started)) s"

step "the Linux dialog built with Qt 6 (the native build above uses Qt 5)"
cmake -S . -B build/qt6 -DCMAKE_BUILD_TYPE=Release -DTALVOK_QT=6 -DTALVOK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/qt6 -j "$jobs" --target talvok converter_window_tests converter_window_fault_tests x11_probe
ctest --test-dir build/qt6 -L qt --output-on-failure

step "native tests under AddressSanitizer and UBSan"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTALVOK_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

if [[ -f fuzz/CMakeLists.txt ]]; then
  step "fuzz targets, short run"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DTALVOK_FUZZ=ON -DTALVOK_BUILD_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/fuzz -j "$jobs"
  ctest --test-dir build/fuzz --output-on-failure
fi

step "i686 build and tests under qemu-i386: core/ and talvok-cli as the shipped 32-bit code"
started=$SECONDS
cmake --preset linux-i686 >/dev/null
cmake --build --preset linux-i686 -j "$jobs"
# qemu-user ignores the address-space limit the constant-memory test sets, so
# there it would only stream 1.2 GB slowly; LinesPast4GiB streams past 4 GiB.
ctest --preset linux-i686 -j "$jobs" -E ALineLargerThanMemoryIsJudgedInConstantMemory
echo "i686 stage: $((SECONDS - started)) s"

step "arm64 build, its tests and its package under qemu-aarch64 (scripts/stages/test-arm64.sh, in a PID namespace of its own)"
started=$SECONDS
cmake --preset linux-arm64 >/dev/null
cmake --build --preset linux-arm64 -j "$jobs"
# Under qemu-user a program that starts another may kill(-1): the arm64
# programs run only in a PID namespace of their own, which the script checks.
unshare --user --map-root-user --mount --pid --fork --mount-proc bash scripts/stages/test-arm64.sh
echo "arm64 stage: $((SECONDS - started)) s"

step "release folder built twice from the last commit and compared (scripts/stages/check-reproducible.sh)"
started=$SECONDS
bash scripts/stages/check-reproducible.sh
echo "reproducibility stage: $((SECONDS - started)) s"

step "Windows builds: i686 (the x86 zip, the one for every Windows user) and x86_64 (the x64 zip)"
cmake --preset mingw-i686 >/dev/null
cmake --build --preset mingw-i686 -j "$jobs"
cmake --preset mingw-x86_64 >/dev/null
cmake --build --preset mingw-x86_64 -j "$jobs"

source scripts/lib/wine-session.sh
trap wine_session_stop EXIT

# Both builds are tested: the 32-bit one under 32-bit Wine (wine32:i386),
# the 64-bit one under wine64, in one 64-bit prefix per code page. A kernel
# without IA-32 emulation (some virtual machines) runs no 32-bit code at all:
# there only the 64-bit build can be run, and the stage says so.
windows_builds=(mingw-i686 mingw-x86_64)
if ! wine_session_runs_32bit; then
  echo "WARNING: this kernel runs no 32-bit code: the i686 Talvok.exe's tests are NOT run here;" >&2
  echo "WARNING: only the x86_64 build's (the same source) are." >&2
  windows_builds=(mingw-x86_64)
fi

step "Windows tests under Wine, Chinese code page 936: ${windows_builds[*]}"
wine_session_start zh_CN
wine_session_keep_desktop build/mingw-x86_64/bin/desktop_keeper.exe
for preset in "${windows_builds[@]}"; do
  started=$SECONDS
  ctest --preset "$preset"
  echo "$preset under code page 936: $((SECONDS - started)) s"
done
wine_session_stop

step "Windows text and clipboard tests under Wine, Western code page 1252: ${windows_builds[*]}"
wine_session_start en_US
wine_session_keep_desktop build/mingw-x86_64/bin/desktop_keeper.exe
for preset in "${windows_builds[@]}"; do
  started=$SECONDS
  ctest --preset "$preset" -L codepage
  echo "$preset under code page 1252: $((SECONDS - started)) s"
done
wine_session_stop

step "no process that the tests started is left running"
left_running() {
  local file pid state
  for file in $(grep -lzxF "TALVOK_TEST_RUN=$TALVOK_TEST_RUN" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${file#/proc/}
    pid=${pid%/environ}
    state=$(ps -o stat= -p "$pid" 2>/dev/null)
    [[ $pid != "$$" && $pid != "$BASHPID" && -n $state && $state != Z* ]] && echo "$pid"
  done
}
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
