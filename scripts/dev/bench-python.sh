#!/usr/bin/env bash
# Measures the Python module's cost per call, a figure for the README, never
# a test: nanoseconds per talvok.to_upper call over AMOUNTS amounts of the
# benchmark mix (make_amounts), the median of ROUNDS rounds, beside the
# floors it stands on: a Python function that does nothing, and the bare
# ctypes call into talvok_convert with the text already encoded. Also
# read_upper on the uppercase texts, and to_upper on refused amounts (each
# refusal words its reason twice). Each figure as wall time and as the
# thread's CPU time.
# Then instructions per to_upper call (callgrind; K calls against a loop
# over the same amounts that calls nothing), which a busy machine does not
# change.
# Usage: scripts/dev/bench-python.sh [AMOUNTS] [ROUNDS] [K]   (defaults 100000 15 20000)
set -euo pipefail
cd "$(dirname "$0")/../.."
amounts=${1:-100000}
rounds=${2:-15}
k=${3:-20000}

cmake --preset native >/dev/null
cmake --build --preset native -j2 --target talvok_lib make_amounts >/dev/null

work=$(mktemp -d /tmp/talvok-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
build/native/bin/make_amounts "$amounts" >"$work/amounts"

TALVOK_LIBRARY=$PWD/build/native/lib/libtalvok.so.1 PYTHONPATH=$PWD/python \
  PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 - "$work/amounts" "$rounds" <<'EOF'
import statistics
import sys
import time

import talvok

with open(sys.argv[1], encoding="ascii") as f:
    amounts = f.read().split()
rounds = int(sys.argv[2])
uppers = [talvok.to_upper(a) for a in amounts]
refused = [a + "x" for a in amounts]
encoded = [a.encode() for a in amounts]
out, _, result, length, _ = talvok._new_room()
convert = talvok._convert


def nothing(amount):
    return amount


def bare():
    size = talvok._SIZE
    for data in encoded:
        length.value = len(data)
        convert(data, length, 0, out, size, result)


def calls(function, texts):
    def run():
        for text in texts:
            function(text)
    return run


def refusals():
    for text in refused:
        try:
            talvok.to_upper(text)
        except talvok.TalvokError:
            pass


def ns_per_call(run):
    # Wall time, and the thread's CPU time, which a machine shared with
    # other work inflates less.
    wall, cpu = [], []
    for _ in range(rounds):
        start, start_cpu = time.perf_counter_ns(), time.thread_time_ns()
        run()
        cpu.append((time.thread_time_ns() - start_cpu) / len(amounts))
        wall.append((time.perf_counter_ns() - start) / len(amounts))
    return statistics.median(wall), statistics.median(cpu)


print("Python %s, libtalvok %s; %d amounts of the benchmark mix, median of %d rounds"
      % (sys.version.split()[0], talvok.library_version(), len(amounts), rounds))
for name, run in [("to_upper", calls(talvok.to_upper, amounts)),
                  ("a Python function doing nothing", calls(nothing, amounts)),
                  ("the bare ctypes call of talvok_convert", bare),
                  ("read_upper on the uppercase", calls(talvok.read_upper, uppers)),
                  ("to_upper of a refused amount", refusals)]:
    print("  %-40s %7.0f ns per call, %7.0f ns of CPU time" % ((name,) + ns_per_call(run)))
EOF

count() {
  TALVOK_LIBRARY=$PWD/build/native/lib/libtalvok.so.1 PYTHONPATH=$PWD/python \
    PYTHONDONTWRITEBYTECODE=1 valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    /usr/bin/python3 -c '
import sys, talvok
amounts = open(sys.argv[1], encoding="ascii").read().split()[:int(sys.argv[2])]
call = talvok.to_upper if sys.argv[3] == "work" else (lambda amount: amount)
for amount in amounts:
    call(amount)
' "$work/amounts" "$k" "$1" 2>&1 >/dev/null | awk '/Collected/ { print $NF }'
}
work_count=$(count work)
base_count=$(count base)
awk -v w="$work_count" -v b="$base_count" -v k="$k" \
  'BEGIN { printf "  to_upper: %.0f instructions per call (callgrind, %d calls, a call of a Python function doing nothing taken off)\n", (w - b) / k, k }'
