#!/usr/bin/env bash
# The .oxt as built: its members in their order, packed again from the same
# files under another time zone and umask it is the same bytes, and no
# member holds the source or build folder's path.
# Usage: oxt_test.sh OXT SOURCE_DIR BUILD_DIR
set -euo pipefail
oxt=$1
src=$2
build=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

members=$(unzip -Z1 "$oxt" | paste -sd' ')
want="META-INF/manifest.xml description.xml description-en.txt description-zh-CN.txt"
want+=" talvok.components talvok.rdb libtalvok-calc.so"
[[ $members == "$want" ]] || { echo "members: $members, not $want" >&2; exit 1; }

mkdir "$work/stage"
(cd "$work/stage" && unzip -q "$oxt")
(umask 077 && TZ=Asia/Shanghai bash "$src/calc/make-oxt.sh" "$work/again.oxt" "$work/stage")
cmp "$oxt" "$work/again.oxt" || { echo "packed again: other bytes" >&2; exit 1; }

for path in "$src" "$build"; do
  if unzip -p "$oxt" | grep -aqF "$path"; then
    echo "$oxt holds the path $path" >&2
    exit 1
  fi
done
echo "oxt: $(stat -c %s "$oxt") bytes, 7 members in order, reproducible, no build path"
