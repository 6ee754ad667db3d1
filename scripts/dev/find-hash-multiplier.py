#!/usr/bin/env python3
"""Finds a multiplier for the reader's table of known units.

The reader of uppercase amounts (core/upper_reading_units.h) finds the code of
a UTF-16 unit in a table of 2**bits slots, indexed by

    slot(unit) = (unit * multiplier mod 2**32) >> (32 - bits)

and needs every unit it knows in a slot of its own. Whoever adds a unit (a new
word, a traditional form, another everyday numeral) lists it below too, runs
this script, and puts the multiplier it prints into kHashMultiplier; the
compiler checks it again (static_assert on the table).

Usage:
    scripts/dev/find-hash-multiplier.py               search from the fixed seed
    scripts/dev/find-hash-multiplier.py --check 0x..  check a multiplier
    scripts/dev/find-hash-multiplier.py --bits 8      search a larger table
"""

import argparse
import random
import sys

# Keep in step with MakeUnitTable in core/upper_reading_units.h.
WORDS = "零壹贰叁肆伍陆柒捌玖拾佰仟万亿元圆角分整正人民币"
SIGN = "负"
TRADITIONAL = "貳參陸萬億圓幣負"
PUNCTUATION = ":：\u0020\u3000"
EVERYDAY = "一二三四五六七八九十百千两〇另毛念0"

UNITS = WORDS + SIGN + TRADITIONAL + PUNCTUATION + EVERYDAY


def slots(multiplier, bits):
    return [((ord(unit) * multiplier) & 0xFFFFFFFF) >> (32 - bits) for unit in UNITS]


def fits(multiplier, bits):
    taken = slots(multiplier, bits)
    return len(set(taken)) == len(taken)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", help="a multiplier to check, such as 0x6B4B0DD7")
    parser.add_argument("--bits", type=int, default=7, help="log2 of the table size (7: 128 slots)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the search")
    parser.add_argument("--tries", type=int, default=10_000_000)
    args = parser.parse_args()

    if len(set(UNITS)) != len(UNITS):
        sys.exit("a unit is listed twice")
    if len(UNITS) > 2**args.bits:
        sys.exit(f"{len(UNITS)} units do not fit {2**args.bits} slots")

    if args.check is not None:
        multiplier = int(args.check, 0)
        ok = fits(multiplier, args.bits)
        print(f"0x{multiplier:08X}: {'every unit has a slot of its own' if ok else 'collisions'}"
              f" ({len(UNITS)} units, {2**args.bits} slots)")
        return 0 if ok else 1

    rng = random.Random(args.seed)
    for tries in range(1, args.tries + 1):
        multiplier = rng.getrandbits(32) | 1
        if fits(multiplier, args.bits):
            print(f"0x{multiplier:08X} after {tries} tries ({len(UNITS)} units, {2**args.bits} slots)")
            return 0
    print(f"none in {args.tries} tries: try --bits {args.bits + 1}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
