#!/usr/bin/env bash
# Checks that every file naming one of Talvok's versions names the one in
# product/version.h: the Debian changelog (and no symbol of
# debian/libtalvok1.symbols from a later version), the manual pages, the
# README, the scripts and the tests (which assert the exact texts the user
# sees). With an argument, also that the build read the same file version
# (CMake's PROJECT_VERSION). The native tests run it; run it by hand after
# raising a version in product/version.h to see every place to follow.
# Usage: bash scripts/lib/check-version.sh [BUILD_VERSION]
set -euo pipefail
cd "$(dirname "$0")/../.."
file=$(bash scripts/lib/version.sh file)
release=$(bash scripts/lib/version.sh release)
short=$(bash scripts/lib/version.sh short)
bad=0
fail() {
  echo "check-version: $*" >&2
  bad=1
}

if [[ -n ${1:-} && $1 != "$file" ]]; then
  fail "the build read version $1, product/version.h says $file"
fi

# The files of the tree as committed (or as they are, outside a checkout).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  search() { git grep -nIE "$1" -- ':!product/version.h' ':!fuzz/corpus' || true; }
else
  search() { grep -rnIE --exclude-dir=build --exclude-dir=.git --exclude=version.h "$1" . || true; }
fi

# Each pattern catches a version where the tree names one; the number in it
# must be the one in product/version.h.
check() {
  local what=$1 pattern=$2 want=$3 line found
  while IFS= read -r line; do
    [[ -n $line ]] || continue
    found=$(grep -oE "$pattern" <<<"${line#*:*:}" | grep -oE "$4" | sort -u)
    while IFS= read -r one; do
      [[ $one == "$want" ]] || fail "${line%%:*}:$(cut -d: -f2 <<<"$line"): $what $one, not $want"
    done <<<"$found"
  done < <(search "$pattern")
}
n='[0-9]+'
# The release, as the caption and the About message name it.
check "release" "v$n\\.$n\\.$n" "$release" "v$n\\.$n\\.$n"
# The file version: the package's, the manual pages', the version resource's.
check "file version" "(Talvok |talvok_|talvok1_|talvok-dev_|talvok \\(|Version\", L\")$n\\.$n\\.$n\\.$n" "$file" "$n\\.$n\\.$n\\.$n"
# The About dialog's short form.
check "short version" "$n\\.$n 版" "$short" "$n\\.$n"

# The Debian changelog's newest entry is the packages' version.
top=$(sed -nE '1s/^talvok \(([^)]*)\).*/\1/p' debian/changelog)
[[ $top == "$file" ]] || fail "debian/changelog: newest entry $top, not $file"
# Each symbol of the library appeared in a version up to this one.
while read -r symbol since; do
  dpkg --compare-versions "$since" le "$file" ||
    fail "debian/libtalvok1.symbols: $symbol from $since, after $file"
done < <(sed -n 's/^ \([^ ]*\) \([^ ]*\)$/\1 \2/p' debian/libtalvok1.symbols)

((bad == 0)) || exit 1
echo "check-version: every file names $file and $release"
