#!/usr/bin/env bash
# Measures talvok-cli and the core conversion. Every figure is a measurement
# for the README, never a test. Prints:
#  1. instructions (callgrind): per line for the whole of talvok-cli on LINES
#     generated amounts, and for --reverse on its output and --check on the
#     pairs; for a call with one amount; per amount for the dialog's
#     validate + convert (convert_driver, work minus base over K);
#  2. wall time on the LINES file, in alternating rounds: talvok-cli < in >
#     out, cp of its output, and cat of its output into a new file (the I/O
#     floor); the median of the per-round ratios;
#  3. peak memory (maximum resident set) for one line of 1 GiB, with and
#     without --clean, and for the LINES file;
#  4. time for 10 M invalid lines against 10 M valid ones.
# Usage: scripts/dev/bench-cli.sh [LINES] [ROUNDS] [K]   (defaults 1000000 7 100000)
set -euo pipefail
cd "$(dirname "$0")/../.."
lines=${1:-1000000}
rounds=${2:-7}
k=${3:-100000}

bash scripts/lib/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target talvok-cli make_amounts convert_driver >/dev/null
bin=$PWD/build/native/bin
cli=$bin/talvok-cli

work=$(mktemp -d /tmp/talvok-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$bin/make_amounts" "$lines" >"$work/in"
"$cli" <"$work/in" >"$work/out"
printf 'input: %d lines, %d bytes; output %d bytes\n' "$lines" "$(stat -c %s "$work/in")" \
  "$(stat -c %s "$work/out")"

echo
echo "== instructions (callgrind)"
collected() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
  awk '/Collected/ { print $NF }'; }
whole=$(collected "$cli" <"$work/in")
reverse=$(collected "$cli" --reverse <"$work/out")
paste "$work/in" "$work/out" >"$work/pairs"
check=$(collected "$cli" --check <"$work/pairs")
one=$(collected "$cli" 1234.56)
base=$(collected "$bin/convert_driver" "$k" base)
full=$(collected "$bin/convert_driver" "$k" work)
awk -v w="$whole" -v r="$reverse" -v c="$check" -v n="$lines" -v o="$one" -v b="$base" -v f="$full" -v k="$k" 'BEGIN {
  printf "talvok-cli, whole run on the file: %.1f instructions per line (%d in all)\n", w / n, w
  printf "talvok-cli --reverse on its output: %.1f per line (%.2f times conversion)\n", r / n, r / w
  printf "talvok-cli --check on the pairs:    %.1f per line (%.2f times conversion)\n", c / n, c / w
  printf "talvok-cli 1234.56 (one call, start to end): %d instructions\n", o
  printf "dialog validate+convert (IsValidAmountText + ConvertAmountToUpper): %.1f per amount\n", (f - b) / k
}'

echo
echo "== wall time, $rounds alternating rounds"
seconds() {
  local t0 t1
  t0=$EPOCHREALTIME
  "$@"
  t1=$EPOCHREALTIME
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }'
}
run_cli() { "$cli" <"$work/in" >"$work/out"; }
run_cp() { rm -f "$work/copy"; cp "$work/out" "$work/copy"; }
run_cat() { rm -f "$work/copy"; cat "$work/out" >"$work/copy"; }
: >"$work/times"
for ((r = 0; r < rounds; r++)); do
  printf '%s %s %s\n' "$(seconds run_cli)" "$(seconds run_cp)" "$(seconds run_cat)" >>"$work/times"
done
awk -v n="$lines" '
  function median(a, m,   i, j, t) {
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
  }
  { c[NR] = $1; p[NR] = $2; f[NR] = $3; rp[NR] = $1 / $2; rf[NR] = $1 / $3 }
  END {
    printf "talvok-cli < in > out: median %.4f s (%.1f ns per line)\n", median(c, NR), median(c, NR) * 1e9 / n
    printf "cp out copy:           median %.4f s\n", median(p, NR)
    printf "cat out > copy:        median %.4f s (the I/O floor)\n", median(f, NR)
    printf "ratio talvok-cli / cp:  median of rounds %.2f\n", median(rp, NR)
    printf "ratio talvok-cli / cat: median of rounds %.2f\n", median(rf, NR)
  }' "$work/times"

echo
echo "== peak memory (maximum resident set)"
gib_line() { head -c $((1 << 30)) /dev/zero | tr '\0' "$1"; printf '\n'; }
# Maximum resident set of talvok-cli alone, in KB, fed by the pipeline given.
peak() {
  local feed=$1
  shift
  $feed | /usr/bin/time -f %M -o "$work/peak" "$cli" "$@" >/dev/null 2>&1 || true
  tail -n 1 "$work/peak"
}
digits_line() { gib_line 7; }
commas_line() { printf 1; gib_line ,; }
file_input() { cat "$work/in"; }
printf 'one 1 GiB line of digits:          %s KB\n' "$(peak digits_line)"
printf 'one 1 GiB line of commas, --clean: %s KB\n' "$(peak commas_line --clean)"
printf 'the %d-line file:                  %s KB\n' "$lines" "$(peak file_input)"

echo
echo "== 10 M invalid lines against 10 M valid ones"
awk 'BEGIN { for (i = 0; i < 10000000; i++) print "x" }' >"$work/invalid"
awk 'BEGIN { for (i = 0; i < 10000000; i++) print "12" }' >"$work/valid"
invalid=$(seconds sh -c "'$cli' <'$work/invalid' >/dev/null 2>&1 || true")
valid=$(seconds sh -c "'$cli' <'$work/valid' >/dev/null")
awk -v i="$invalid" -v v="$valid" 'BEGIN {
  printf "10 M lines \"x\" (each refused with a message): %.2f s\n", i
  printf "10 M lines \"12\":                             %.2f s (ratio %.1f)\n", v, i / v
}'
