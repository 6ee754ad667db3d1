#!/usr/bin/env bash
# docs/talvok.3 names every function of the header, and man reads it without
# a warning (as the release script reads talvok-cli's page).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
page=$root/docs/talvok.3
bad=0
for f in $(sed -n 's/^TALVOK_API [^(]*[ *]\(talvok_[a-z_]*\)(.*/\1/p' "$root/include/talvok/talvok.h"); do
  grep -q "^\.BI \".*$f(" "$page" || { echo "manual_test: $f is not in the page's SYNOPSIS" >&2; bad=1; }
done
if command -v man >/dev/null; then
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || { echo "manual_test: $warnings" >&2; bad=1; }
fi
exit $bad
