#!/usr/bin/env bash
# Counts instructions per text with callgrind: reading an uppercase amount
# back (both forms) against validating and converting the same amounts.
# Each driver runs once with the work and once without; the difference over
# K is the cost of one text.
# Usage: scripts/dev/bench-read.sh [K]   (default 100000)
set -euo pipefail
cd "$(dirname "$0")/../.."
k=${1:-100000}

cmake --preset native -DTALVOK_BUILD_BENCHMARKS=ON >/dev/null
cmake --build --preset native -j2 --target convert_driver read_driver >/dev/null
bin=$PWD/build/native/bin

work=$(mktemp -d /tmp/talvok-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

count() {
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.$1.$2" "$bin/$1" "$k" "$2" \
    2>&1 >/dev/null | awk '/Collected/ { print $NF }'
}
per_text() { awk -v w="$1" -v b="$2" -v k="$k" 'BEGIN { printf "%.1f", (w - b) / k }'; }

convert=$(per_text "$(count convert_driver work)" "$(count convert_driver base)")
read_base=$(count read_driver base)
rules=$(per_text "$(count read_driver rules)" "$read_base")
strict=$(per_text "$(count read_driver strict)" "$read_base")
echo "callgrind, $k amounts of the benchmark mix, instructions per text:"
echo "  validate+convert:             $convert"
echo "  read back, as the rules allow: $rules"
echo "  read back, as Talvok writes:   $strict"
awk -v c="$convert" -v r="$rules" -v s="$strict" \
  'BEGIN { printf "  ratio read/convert:           %.2f (rules), %.2f (as Talvok writes)\n", r / c, s / c }'
