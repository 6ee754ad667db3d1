#!/usr/bin/env bash
# The page's bytes do not depend on which wasm-opt clang could find.
#   bash tests/web/wasm_opt_test.sh PAGE_DIR
# PAGE_DIR holds a page just built by scripts/lib/build-web.sh. The page is
# built again with a wasm-opt in clang's own search path (COMPILER_PATH,
# searched before clang's /usr/bin and the PATH), one that logs each call and
# then optimises as binaryen does: clang must never call it, and the second
# page must be the first byte for byte. Then a PATH without wasm-opt: the
# build must refuse, naming binaryen.
set -euo pipefail
cd "$(dirname "$0")/../.."
reference=${1:?usage: wasm_opt_test.sh PAGE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "wasm_opt_test: $*" >&2
  exit 1
}

real=$(command -v wasm-opt) || fail "wasm-opt not found"
mkdir "$work/found"
cat >"$work/found/wasm-opt" <<EOF
#!/bin/sh
echo "\$*" >>"$work/calls"
exec "$real" "\$@"
EOF
chmod +x "$work/found/wasm-opt"
COMPILER_PATH=$work/found bash scripts/lib/build-web.sh "$work/page" >/dev/null
if [[ -s $work/calls ]]; then
  fail "clang ran a wasm-opt by itself: $(<"$work/calls")"
fi
for f in talvok.wasm talvok.html; do
  cmp "$reference/$f" "$work/page/$f" || fail "$f differs from the first build"
done
echo "wasm_opt_test: rebuilt with a wasm-opt in clang's path: not called, same bytes"

# Every command the build uses before its tool checks, and the tools it
# checks, except wasm-opt.
mkdir "$work/bin"
for tool in dirname mkdir clang++-14 wasm-ld-14; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
if out=$(PATH=$work/bin "$BASH" scripts/lib/build-web.sh "$work/none" 2>&1); then
  fail "built without wasm-opt"
fi
[[ $out == *"wasm-opt not found: install Debian's binaryen"* ]] ||
  fail "no clear refusal without wasm-opt: $out"
[[ ! -e $work/none/talvok.html ]] || fail "a page was left without wasm-opt"
echo "wasm_opt_test: without wasm-opt on the PATH the build refuses"
