#!/usr/bin/env bash
# Builds the npm package `talvok`: the C library (lib/ over core/) and the
# package's binding (npm/binding.cpp) compiled to WebAssembly by Debian's
# clang with the page's flags and libraries (build-web.sh), optimised by
# binaryen's wasm-opt with the same fixed options; then the package's files
# in OUTPUT_DIR and `npm pack` of them into DIST_DIR/talvok-VERSION.tgz.
# VERSION is the release (product/version.h), which npm's versions of three
# numbers can name and talvok_version() returns. The same commit gives the
# same bytes: npm pack writes fixed times, in the order its file list has,
# and the modes the files have (set here); gzip's header holds no time.
#   bash scripts/lib/build-npm.sh [OUTPUT_DIR [DIST_DIR]]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/npm}
dist=${2:-dist}

need() {
  command -v "$1" >/dev/null && return
  echo "build-npm: $1 not found: install Debian's $2 (bash scripts/lib/install-deps.sh)" >&2
  exit 1
}
need clang++-14 clang-14
need wasm-ld-14 lld-14
need wasm-opt binaryen
need base64 coreutils
need gzip gzip
need npm npm
lib_file() { clang++-14 --target=wasm32-wasi -print-file-name="$1"; }
for l in libc.a:wasi-libc libc++.a:libc++-14-dev-wasm32 libc++abi.a:libc++abi-14-dev-wasm32; do
  [[ -f $(lib_file "${l%%:*}") ]] && continue
  echo "build-npm: ${l%%:*} not found: install Debian's ${l#*:} (bash scripts/lib/install-deps.sh)" >&2
  exit 1
done
[[ -d lib ]] || {
  echo "build-npm: no lib/: the C library's sources are needed" >&2
  exit 1
}

version=$(bash scripts/lib/version.sh release)
version=${version#v}

# Built as the library is, without exceptions or run-time type information:
# the library throws nothing and allocates nothing, and libc++'s checks
# (string_view's substr) then trap, where with exceptions they would bring in
# the exception classes and malloc. Linked as one unit (-flto), which folds
# what crosses the library's files: about 5 KB less. Sources in a fixed order: every unit of lib/ and core/, so that a new one
# is in the package too.
# Made for size (TALVOK_SIZE_FIRST): the words written from the rules rather
# than from 22 KB of tables, and one reader of uppercase for every form of
# text rather than one inlined for each: 73 KB became about 38 KB, and a
# call costs about the same, most of it being the script's. Bulk memory
# (-mbulk-memory, at the link too, where -flto makes the code) moves and
# fills with the instructions of their own rather than libc's memcpy and
# memset; every engine since 2020 (node 14, Chrome 75, Firefox 79, Safari 15)
# has them.
sources=(npm/binding.cpp $(LC_ALL=C ls lib/*.cpp core/*.cpp))
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
target=(--target=wasm32-wasi -mbulk-memory)
for src in "${sources[@]}"; do
  clang++-14 "${target[@]}" -std=c++17 -Oz -I. -Iinclude -Wall -Wextra -Werror \
    -flto -fno-exceptions -fno-rtti -DTALVOK_STATIC -DTALVOK_SIZE_FIRST -fvisibility=hidden -ffile-prefix-map="$PWD"=. \
    -c -o "$objects/$(echo "${src%.cpp}" | tr / _).o" "$src"
done
objs=()
for src in "${sources[@]}"; do objs+=("$objects/$(echo "${src%.cpp}" | tr / _).o"); done

# The library's functions index.js calls, exported by name.
exports=()
for f in version check_amount convert clean read_upper check date_to_upper date_read; do
  exports+=("-Wl,--export=talvok_$f")
done
# No -O at the link, as in build-web.sh: clang would run any wasm-opt it
# finds. Its plan (-###) is checked to hold only the linker.
link=(clang++-14 "${target[@]}" -flto -mexec-model=reactor "-Wl,--strip-all" "${exports[@]}"
  -o "$objects/linked.wasm" "${objs[@]}")
if "${link[@]}" -### 2>&1 | grep -q '^ "[^"]*/wasm-opt"'; then
  echo "build-npm: clang would run wasm-opt by itself after linking" >&2
  exit 1
fi
"${link[@]}"
wasm-opt -Oz --enable-bulk-memory --low-memory-unused --converge -o "$objects/talvok.wasm" "$objects/linked.wasm"

# The package's files, and nothing else in the folder npm packs.
rm -rf "$out"
mkdir -p "$out"
cp npm/index.js npm/index.d.ts npm/README.md "$out/"
# The module inlined, gzipped (-n: no name or time) and in base64 (index.js
# says why), and kept beside for the benchmark's figures; package.json's
# "files" leaves the .wasm out.
printf "// The WebAssembly module of the C library, gzipped (build-npm.sh writes this file).\nexport default '%s';\n" \
  "$(gzip -9 -n -c "$objects/talvok.wasm" | base64 -w0)" >"$out/talvok-wasm.js"
cp "$objects/talvok.wasm" "$out/talvok.wasm"
sed "s/@VERSION@/$version/" npm/package.json >"$out/package.json"
# npm pack keeps each file's mode: fixed here, whatever the umask.
chmod 0644 "$out"/*

mkdir -p "$dist"
rm -f "$dist/talvok-$version.tgz"
dist=$(realpath "$dist")
tgz=$(cd "$out" && npm pack --silent --pack-destination "$dist" | tail -1)
[[ $tgz == "talvok-$version.tgz" && -f $dist/$tgz ]] || {
  echo "build-npm: npm pack wrote ${tgz:-nothing}, not talvok-$version.tgz" >&2
  exit 1
}
echo "build-npm: $dist/$tgz, $(stat -c %s "$dist/$tgz") bytes (module $(stat -c %s "$out/talvok.wasm"))"
