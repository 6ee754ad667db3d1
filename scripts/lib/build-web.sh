#!/usr/bin/env bash
# Builds the web page: core/ and model/ with the page's binding compiled to
# WebAssembly by Debian's clang (wasm32-wasi, Debian's wasi-libc and libc++),
# then one self-contained build/web/talvok.html with its style, its script
# and the module (base64) inlined, under a Content-Security-Policy that
# admits exactly that script and that style and forbids every request.
#   bash scripts/lib/build-web.sh [OUTPUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/web}
mkdir -p "$out"

# Sources, in a fixed order: the same commit gives the same bytes.
# Every unit of core/, so that a new one is in the page too.
sources=(web/binding.cpp $(LC_ALL=C ls core/*.cpp) model/converter_model.cpp)
# No unwinding in this build: a throw or an allocation that fails traps, and
# the page starts a fresh instance (web/core.js). The memory is bounded so
# that running out is a trap the page handles, not the tab's end.
clang++-14 --target=wasm32-wasi -std=c++17 -Oz -I. -mexec-model=reactor \
  -Wall -Wextra -Werror -fvisibility=hidden -ffile-prefix-map="$PWD"=. \
  -Wl,--strip-all -Wl,--max-memory=268435456 \
  -o "$out/talvok.wasm" "${sources[@]}"

# A CSP hash: sha256 of the exact text between the tags, in base64.
csp_hash() { printf "%b" "$(printf '%s' "$1" | sha256sum | cut -c1-64 | sed 's/../\\x&/g')" | base64 -w0; }

style=$(<web/talvok.css)
script="const TALVOK_WASM='$(base64 -w0 "$out/talvok.wasm")';
$(<web/core.js)
$(<web/page.js)"
page=$(<web/talvok.html)
page=${page/@SCRIPT_HASH@/"sha256-$(csp_hash "$script")"}
page=${page/@STYLE_HASH@/"sha256-$(csp_hash "$style")"}
page=${page/@STYLE@/"$style"}
page=${page/@SCRIPT@/"$script"}
printf '%s\n' "$page" >"$out/talvok.html"
echo "build-web: $out/talvok.html, $(stat -c %s "$out/talvok.html") bytes (module $(stat -c %s "$out/talvok.wasm"))"
