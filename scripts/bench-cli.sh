#!/usr/bin/env bash
# Measures talvok-cli and the core conversion:
#  1. times `talvok-cli < in > out` on LINES generated amounts against
#     `cp out copy` (best of REPS runs each) and prints the ratio;
#  2. counts instructions per amount for validate+convert with callgrind:
#     the driver once with the work and once without, the difference over K.
# Usage: scripts/bench-cli.sh [LINES] [REPS] [K]   (defaults 1000000 5 100000)
set -euo pipefail
cd "$(dirname "$0")/.."
lines=${1:-1000000}
reps=${2:-5}
k=${3:-100000}

cmake --preset native -DTALVOK_BUILD_BENCHMARKS=ON >/dev/null
cmake --build --preset native -j2 --target talvok-cli make_amounts convert_driver >/dev/null
bin=$PWD/build/native/bin

work=$(mktemp -d /tmp/talvok-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$bin/make_amounts" "$lines" >"$work/in"
printf 'input: %d lines, %d bytes\n' "$lines" "$(stat -c %s "$work/in")"

# Best wall time of a command over $reps runs, in seconds.
best_of() {
  local best="" t0 t1 dt i
  for ((i = 0; i < reps; i++)); do
    t0=$EPOCHREALTIME
    "$@"
    t1=$EPOCHREALTIME
    dt=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
    if [[ -z $best ]] || awk -v x="$dt" -v y="$best" 'BEGIN { exit !(x < y) }'; then best=$dt; fi
  done
  echo "$best"
}

run_cli() { "$bin/talvok-cli" <"$work/in" >"$work/out"; }
run_cp() { rm -f "$work/copy"; cp "$work/out" "$work/copy"; }

cli=$(best_of run_cli)
printf 'output: %d bytes\n' "$(stat -c %s "$work/out")"
copy=$(best_of run_cp)
awk -v c="$cli" -v p="$copy" -v n="$lines" -v r="$reps" 'BEGIN {
  printf "talvok-cli < in > out: %.3f s (best of %d), %.1f ns per line\n", c, r, c * 1e9 / n
  printf "cp out copy:           %.3f s (best of %d)\n", p, r
  printf "ratio talvok-cli / cp: %.2f\n", c / p
}'

if ! command -v valgrind >/dev/null; then
  echo "valgrind not found: no instruction counts"
  exit 0
fi
count() {
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.$1" "$bin/convert_driver" "$k" "$1" \
    2>&1 >/dev/null | awk '/Collected/ { print $NF }'
}
base=$(count base)
full=$(count work)
awk -v b="$base" -v w="$full" -v k="$k" 'BEGIN {
  printf "callgrind, %d amounts: %d instructions with the work, %d without\n", k, w, b
  printf "validate+convert: %.1f instructions per amount\n", (w - b) / k
}'
