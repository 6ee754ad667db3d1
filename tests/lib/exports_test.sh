#!/usr/bin/env bash
# libtalvok.so exports the talvok_ functions of the header and nothing else,
# under its SONAME, and needs libc alone (no libstdc++, no libgcc_s).
# Usage: exports_test.sh LIBTALVOK_SO
set -euo pipefail
lib=$1
bad=0
fail() {
  echo "exports_test: $*" >&2
  bad=1
}

want="talvok_check
talvok_check_amount
talvok_clean
talvok_convert
talvok_date_read
talvok_date_to_upper
talvok_describe
talvok_read_upper
talvok_version"
got=$(nm -D --defined-only "$lib" | awk '$2 != "A" {sub(/@.*/, "", $3); print $3}' | sort)
[[ $got == "$want" ]] || fail "exported: $(echo $got), not: $(echo $want)"

needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[[ $needed == libc.so.6 ]] || fail "needs $(echo $needed), not libc.so.6 alone"
soname=$(readelf -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[[ $soname == libtalvok.so.1 ]] || fail "SONAME $soname, not libtalvok.so.1"
[[ $(basename "$(readlink -f "$lib")") == libtalvok.so.1.0.0 ]] || fail "file $(readlink -f "$lib")"
# Every function is in the header.
for f in $want; do
  grep -Eq "^TALVOK_API .*[ *]$f\\(" "$(dirname "$0")/../../include/talvok/talvok.h" ||
    fail "$f is not declared in talvok.h"
done
((bad == 0)) && echo "exports_test: $(wc -l <<<"$want") functions, needs $needed, SONAME $soname"
exit $bad
