#!/usr/bin/env bash
# Measures what =TALVOK() costs in LibreOffice Calc, a figure for the README,
# never a test: a sheet of CELLS amounts (half number cells, half text cells
# as pasted, ¥1,234.50), each with =TALVOK() beside it, loaded, recalculated
# and exported to CSV by a headless LibreOffice, against the same sheet
# without the formulas, and with Calc's own =LEN() in their place (what any
# formula costs); the median of ROUNDS runs of each, and the differences per
# cell. LibreOffice runs on a fresh profile in a temporary
# folder, with the extension added by unopkg (tests/calc/calc_test.py).
# Usage: scripts/dev/bench-calc.sh [CELLS] [ROUNDS]   (defaults 100000 3)
set -euo pipefail
cd "$(dirname "$0")/../.."
cells=${1:-100000}
rounds=${2:-3}

cmake --preset native -DTALVOK_CALC=ON >/dev/null
cmake --build --preset native -j2 --target talvok_calc_oxt >/dev/null
oxt=build/native/talvok-$(bash scripts/lib/version.sh file).oxt

PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$PWD/tests/calc \
  /usr/bin/python3 - "$oxt" "$cells" "$rounds" <<'PY'
import random
import statistics
import sys
import time

import calc_test

oxt, cells, rounds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(1)
amounts = []
for i in range(cells):
    whole = rng.randint(0, 10 ** rng.randint(1, 12) - 1)
    fen = rng.randint(0, 99)
    amounts.append(float(f"{whole}.{fen:02d}") if i % 2 else f"¥{whole:,}.{fen:02d}")
with_formulas = [[a, ("=", f"{calc_test.AMOUNT}([.A{i + 1}])")] for i, a in enumerate(amounts)]
with_len = [[a, ("=", f"of:=LEN([.A{i + 1}])")] for i, a in enumerate(amounts)]
without = [[a] for a in amounts]

office = calc_test.Office(oxt)
try:
    sheets = {"TALVOK": office.place("talvok.fods", calc_test.fods(with_formulas).encode()),
              "LEN": office.place("len.fods", calc_test.fods(with_len).encode()),
              "none": office.place("none.fods", calc_test.fods(without).encode())}
    times = {name: [] for name in sheets}
    for _ in range(rounds):
        for name, sheet in sheets.items():
            start = time.perf_counter()
            result = office.export(sheet)
            times[name].append(time.perf_counter() - start)
            if name == "TALVOK" and any(r[1].startswith("Err") for r in result):
                calc_test.fail("a cell of the benchmark was refused")
finally:
    office.close()
t = {name: statistics.median(runs) for name, runs in times.items()}
print(f"{cells} cells, median of {rounds} runs: {t['TALVOK']:.2f} s with =TALVOK(), "
      f"{t['LEN']:.2f} s with =LEN(), {t['none']:.2f} s without formulas")
for name in ("TALVOK", "LEN"):
    print(f"  ={name}(): {t[name] - t['none']:.2f} s over the sheet without formulas, "
          f"{(t[name] - t['none']) / cells * 1e6:.1f} µs a cell")
PY
