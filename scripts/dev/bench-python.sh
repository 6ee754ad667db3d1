#!/usr/bin/env bash
# Measures the Python module's cost per call, a figure for the README, never
# a test: nanoseconds per talvok.to_upper call over AMOUNTS amounts of the
# benchmark mix (make_amounts), the median of ROUNDS rounds, beside the
# floors it stands on: a Python function that does nothing, and the bare
# ctypes call into talvok_convert with the text already encoded. Also
# read_upper on the uppercase texts, and to_upper on refused amounts (each
# refusal words its reason twice). Each figure as wall time and as the
# thread's CPU time.
# Usage: scripts/dev/bench-python.sh [AMOUNTS] [ROUNDS]   (defaults 100000 15)
set -euo pipefail
cd "$(dirname "$0")/../.."
amounts=${1:-100000}
rounds=${2:-15}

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
