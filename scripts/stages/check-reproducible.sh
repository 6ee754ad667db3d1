#!/usr/bin/env bash
# Builds the release folder once more from the last commit, in a clone at
# another path, later, under another time zone, umask and locale than the
# test command's own run of scripts/package.sh (TZ=UTC0, umask 022,
# LC_ALL=C.UTF-8), and compares the new dist/ with that dist/ byte for byte.
# Run after `bash scripts/package.sh` of the same commit, as the test command
# runs it (its deb stage). Fails, naming each file that differs; diffoscope
# (apt-get install diffoscope) shows how.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
commit=$(git rev-parse HEAD)
[[ -f dist/SHA256SUMS ]] || {
  echo "check-reproducible: no dist/: run bash scripts/package.sh first" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/talvok-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
first=$root/dist
clone=$work/second-build/elsewhere/talvok
git -c advice.detachedHead=false clone -q "$root" "$clone"
git -C "$clone" checkout -q --detach "$commit"
(cd "$clone" && umask 077 && TZ=CST-8 LC_ALL=C bash scripts/package.sh)
second=$clone/dist

mapfile -t names < <(cd "$first" && LC_ALL=C ls)
[[ $(cd "$second" && LC_ALL=C ls) == $(printf '%s\n' "${names[@]}") ]] || {
  echo "check-reproducible: the two builds wrote different files:" >&2
  diff <(cd "$first" && LC_ALL=C ls) <(cd "$second" && LC_ALL=C ls) >&2 || true
  exit 1
}
differ=0
for name in "${names[@]}"; do
  if cmp -s "$first/$name" "$second/$name"; then
    echo "check-reproducible: same bytes: $name"
  else
    echo "check-reproducible: DIFFERS: $name" >&2
    differ=1
  fi
done
if ((differ)); then
  echo "check-reproducible: dist/ and the build of $commit at another path differ" >&2
  exit 1
fi
echo "check-reproducible: dist/ and the build of $commit at another path are byte for byte the same"
