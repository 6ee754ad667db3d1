#!/usr/bin/env bash
# Programs built against an installation of the library, as its users build
# them: the README's C example with pkg-config (against the shared and the
# static library), and a C++ program with find_package(Talvok).
# Usage: consumers_test.sh BUILD_DIR WORK_DIR RELEASE
set -euo pipefail
build=$1
work=$2
release=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$work"
mkdir -p "$work"
stage=$work/stage
cmake --install "$build" --component library --prefix "$stage" >/dev/null
bad=0
fail() {
  echo "consumers_test: $*" >&2
  bad=1
}
# The programs' install tree (what the Debian package packs) has none of it.
cmake --install "$build" --prefix "$work/programs" >/dev/null
leaked=$(find "$work/programs" -name 'libtalvok*' -o -name 'talvok.h' -o -name 'talvok.pc' -o -name 'talvok.3')
[[ -z $leaked ]] || fail "a plain cmake --install puts the library's files too: $leaked"

# The README's example and what it says the example prints.
awk '/^## As a library/ {in_section = 1} /^## The Debian package/ {in_section = 0}
     in_section && /^```c$/ {code = 1; next} code && /^```$/ {code = 0} code' \
  "$root/README.md" >"$work/example.c"
[[ -s $work/example.c ]] || fail "no C example in the README's section As a library"
awk '/^## As a library/ {in_section = 1} /^## The Debian package/ {in_section = 0}
     in_section && /^    \$ \.\/example/ {shown = 1; next} shown && /^    [^$]/ {print substr($0, 5); next}
     shown {shown = 0}' "$root/README.md" >"$work/expected"
[[ -s $work/expected ]] || fail "no output of the example in the README"
args=$(sed -n 's/^    \$ \.\/example //p' "$root/README.md")

export PKG_CONFIG_PATH=$stage/lib/pkgconfig
libdir=$(pkg-config --variable=libdir talvok)
[[ $(pkg-config --modversion talvok) == "$release" ]] || fail "talvok.pc names $(pkg-config --modversion talvok)"
# shellcheck disable=SC2046
cc -std=c99 -Wall -Wextra -pedantic -Werror "$work/example.c" $(pkg-config --cflags --libs talvok) \
  -o "$work/example"
# shellcheck disable=SC2086
LD_LIBRARY_PATH=$libdir "$work/example" $args >"$work/got" || fail "the example failed"
diff -u "$work/expected" "$work/got" || fail "the example printed otherwise than the README says"
# The same against libtalvok.a: a C program, with libc alone.
# shellcheck disable=SC2046
cc -std=c99 "$work/example.c" $(pkg-config --cflags talvok) "$libdir/libtalvok.a" \
  -o "$work/example_static"
# shellcheck disable=SC2086
"$work/example_static" $args >"$work/got_static" || fail "the static example failed"
diff -u "$work/expected" "$work/got_static" || fail "the static example printed otherwise"
if readelf -d "$work/example_static" | grep -q 'libstdc++\|libtalvok'; then
  fail "the static example needs $(readelf -d "$work/example_static" | grep NEEDED)"
fi

cmake -S "$root/tests/lib/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$stage" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/consumer" >/dev/null
printf '%s\n' 1234.56 ok "$release" >"$work/consumer_expected"
for program in consumer consumer_static; do
  "$work/consumer/$program" >"$work/$program.out" || fail "$program failed"
  diff -u "$work/consumer_expected" "$work/$program.out" || fail "$program printed otherwise"
done
((bad == 0)) && echo "consumers_test: the README's C example (shared and static) and a find_package program ran as expected"
exit $bad
