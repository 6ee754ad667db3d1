#!/usr/bin/env bash
# Builds the web page: core/ and model/ with the page's binding compiled to
# WebAssembly by Debian's clang (wasm32-wasi, Debian's wasi-libc and libc++)
# and optimised by Debian's binaryen (wasm-opt), then one self-contained build/web/talvok.html with its style, its script
# and the module (gzip, then base64) inlined, under a Content-Security-Policy that
# admits exactly that script and that style and forbids every request.
#   bash scripts/lib/build-web.sh [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/web}
mkdir -p "$out"

# Every tool named, from Debian's packages (scripts/lib/install-deps.sh).
need() {
  command -v "$1" >/dev/null && return
  echo "build-web: $1 not found: install Debian's $2 (bash scripts/lib/install-deps.sh)" >&2
  exit 1
}
need clang++-14 clang-14
need wasm-ld-14 lld-14
need wasm-opt binaryen
need gzip gzip
need base64 coreutils
need sha256sum coreutils
# And the wasm32 libraries clang links, found as clang finds them.
need_lib() {
  [[ -f $1 ]] && return
  echo "build-web: ${1##*/} not found: install Debian's $2 (bash scripts/lib/install-deps.sh)" >&2
  exit 1
}
lib() { clang++-14 --target=wasm32-wasi -print-file-name="$1"; }
need_lib "$(lib libc.a)" wasi-libc
need_lib "$(lib libc++.a)" libc++-14-dev-wasm32
need_lib "$(lib libc++abi.a)" libc++abi-14-dev-wasm32
need_lib "$(clang++-14 --target=wasm32-wasi -print-libgcc-file-name)" libclang-rt-14-dev-wasm32

# Sources, in a fixed order: the same commit gives the same bytes.
# Every unit of core/, so that a new one is in the page too.
sources=(web/binding.cpp $(LC_ALL=C ls core/*.cpp) model/converter_model.cpp)
objects=$(mktemp -d)
trap 'rm -rf "$objects"' EXIT
target=(--target=wasm32-wasi)
for src in "${sources[@]}"; do
  clang++-14 "${target[@]}" -std=c++17 -Oz -I. -Wall -Wextra -Werror \
    -fvisibility=hidden -ffile-prefix-map="$PWD"=. \
    -c -o "$objects/$(basename "$src" .cpp).o" "$src"
done
objs=("${sources[@]##*/}")
objs=("${objs[@]/#/$objects/}")
objs=("${objs[@]/%.cpp/.o}")

# No unwinding in this build: a throw or an allocation that fails traps, and
# the page starts a fresh instance (web/core.js). The memory is bounded so
# that running out is a trap the page handles, not the tab's end.
# The link has no -O: given one, clang runs any wasm-opt it finds, beside
# itself in /usr/bin or on the PATH, so the bytes would depend on binaryen
# being installed. Its plan (-###) is checked to hold only the linker.
link=(clang++-14 "${target[@]}" -mexec-model=reactor "-Wl,--strip-all" "-Wl,--max-memory=268435456"
  -o "$objects/linked.wasm" "${objs[@]}")
if "${link[@]}" -### 2>&1 | grep -q '^ "[^"]*/wasm-opt"'; then
  echo "build-web: clang would run wasm-opt by itself after linking" >&2
  exit 1
fi
"${link[@]}"
# binaryen's optimiser, run here with fixed options: for size (-Oz), until
# a round gains nothing more (--converge), and told that the first 1 KiB of
# memory is never used (wasm-ld places the data at 1024 and the stack after
# it), so that constant offsets fold into the loads and stores.
wasm-opt -Oz --low-memory-unused --converge -o "$out/talvok.wasm" "$objects/linked.wasm"

# A CSP hash: sha256 of the exact text between the tags, in base64.
csp_hash() { printf "%b" "$(printf '%s' "$1" | sha256sum | cut -c1-64 | sed 's/../\\x&/g')" | base64 -w0; }

# The module shipped gzipped (a third of its size; the page inflates it with
# the browser's DecompressionStream): -n keeps the name and time out of the
# header, -9 is fixed and GZIP's options from the environment are dropped,
# so the same module gives the same bytes.
style=$(<web/talvok.css)
script="const TALVOK_WASM='$(env -u GZIP gzip -n -9 -c "$out/talvok.wasm" | base64 -w0)';
$(<web/core.js)
$(<web/page.js)"
page=$(<web/talvok.html)
page=${page/@SCRIPT_HASH@/"sha256-$(csp_hash "$script")"}
page=${page/@STYLE_HASH@/"sha256-$(csp_hash "$style")"}
page=${page/@STYLE@/"$style"}
page=${page/@SCRIPT@/"$script"}
printf '%s\n' "$page" >"$out/talvok.html"
echo "build-web: $out/talvok.html, $(stat -c %s "$out/talvok.html") bytes (module $(stat -c %s "$out/talvok.wasm"))"
