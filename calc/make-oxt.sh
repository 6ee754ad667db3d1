#!/usr/bin/env bash
# Packs the unpacked extension STAGE into OUT.oxt, byte for byte the same for
# the same files: a fixed member order, modes, and times (SOURCE_DATE_EPOCH,
# else 1980-01-01, zip's earliest), no owners, no folder entries.
# Usage: make-oxt.sh OUT.oxt STAGE
set -euo pipefail
out=$1
stage=$2
members=(META-INF/manifest.xml description.xml description-en.txt description-zh-CN.txt
  talvok.components talvok.rdb libtalvok-calc.so)
cd "$stage"
for member in "${members[@]}"; do
  [[ -f $member ]] || { echo "make-oxt: $stage has no $member" >&2; exit 1; }
done
chmod 0644 "${members[@]}"
chmod 0755 META-INF
touch -h -d "@${SOURCE_DATE_EPOCH:-315532800}" "${members[@]}" META-INF
rm -f "$out"
# Zip stores local times: in UTC they are the epoch's. -X leaves out the
# owners and the extra time fields, -D the folder entries.
TZ=UTC zip -q -X -D -9 "$out" "${members[@]}"
