#!/usr/bin/env bash
# Measures the C library's talvok_convert (libtalvok.a, options 0, a result
# filled) on the benchmark mix of amounts. Figures for the README, never a
# test. Prints:
#  1. instructions per call (callgrind): capi_driver converting K amounts,
#     minus the same run calling a function that does nothing, over K;
#  2. nanoseconds per call: the median of ROUNDS rounds of K calls each.
# Usage: scripts/dev/bench-capi.sh [K] [ROUNDS]   (defaults 100000 21)
set -euo pipefail
cd "$(dirname "$0")/../.."
k=${1:-100000}
rounds=${2:-21}

cmake --preset native -DTALVOK_BUILD_BENCHMARKS=ON >/dev/null
cmake --build --preset native -j2 --target capi_driver >/dev/null
driver=$PWD/build/native/bin/capi_driver

count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$driver" "$k" "$1" 2>&1 >/dev/null |
    awk '/Collected/ { print $NF }'
}
work=$(count work)
base=$(count base)
awk -v w="$work" -v b="$base" -v k="$k" 'BEGIN {
  printf "callgrind, %d amounts of the benchmark mix: %.1f instructions per talvok_convert call\n",
    k, (w - b) / k
}'

"$driver" "$k" time "$rounds" 2>/dev/null | sort -n | awk -v r="$rounds" '
  { t[NR] = $1 }
  END {
    m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "time, %d rounds: median %.1f ns per call (fastest %.1f, slowest %.1f)\n", r, m, t[1], t[NR]
  }'
