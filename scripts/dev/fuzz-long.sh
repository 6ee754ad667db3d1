#!/usr/bin/env bash
# Long fuzzing run: each target in turn (one core each, one after the other)
# for 10 million executions, starting from a copy of its seed corpus. Prints
# executions, time and speed per target; fails if any target finds a fault,
# whose input is kept under build/fuzz/long-artifacts/<target>/.
# Usage: scripts/dev/fuzz-long.sh [runs per target] [target...]
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-10000000}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(rules conversion utf8 line_stream reading date)

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DTALVOK_FUZZ=ON -DTALVOK_BUILD_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j 2 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
summary=()
failed=0
for t in "${targets[@]}"; do
  artifacts=build/fuzz/long-artifacts/$t
  mkdir -p "$work/$t" "$artifacts"
  cp -R "fuzz/corpus/$t"/. "$work/$t"/
  log=build/fuzz/long-$t.log
  printf '=== %s: %d runs\n' "$t" "$runs"
  start=$(date +%s.%N)
  status=0
  "build/fuzz/bin/${t}_fuzzer" -runs="$runs" -error_exitcode=77 -timeout_exitcode=78 \
    -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$work/$t" >"$log" 2>&1 || status=$?
  end=$(date +%s.%N)
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  rate=$(awk -v n="${executed:-0}" -v s="$seconds" 'BEGIN { printf "%d", n / s }')
  corpus=$(find "$work/$t" -type f | wc -l)
  if ((status)); then
    failed=1
    result="FINDING (exit $status), see $log and $artifacts"
    grep -m3 -E 'ERROR|property failed|runtime error' "$log" || true
  else
    result="no finding"
  fi
  line=$(printf '%-11s %10s execs %8s s %7s exec/s  corpus %4d  %s' \
    "$t" "${executed:-?}" "$seconds" "$rate" "$corpus" "$result")
  echo "$line"
  summary+=("$line")
done
printf '\n=== summary\n'
printf '%s\n' "${summary[@]}"
exit $failed
