#!/usr/bin/env bash
# Builds the release folder twice from the last commit, in two clones at
# different paths, one after the other (so at different times), under
# different time zones, umasks and locales, and compares the two dist/
# folders byte for byte. Fails, naming each file that differs; diffoscope
# (apt-get install diffoscope) shows how.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
commit=$(git rev-parse HEAD)

work=$(mktemp -d "${TMPDIR:-/tmp}/talvok-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
first=$work/a/talvok
second=$work/second-build/elsewhere/talvok

# clone_and_package DIR TZ UMASK LOCALE
clone_and_package() {
  git -c advice.detachedHead=false clone -q "$root" "$1"
  git -C "$1" checkout -q --detach "$commit"
  (cd "$1" && umask "$3" && TZ=$2 LC_ALL=$4 bash scripts/package.sh)
}

clone_and_package "$first" UTC0 022 C.UTF-8
clone_and_package "$second" CST-8 077 C

mapfile -t names < <(cd "$first/dist" && LC_ALL=C ls)
[[ $(cd "$second/dist" && LC_ALL=C ls) == $(printf '%s\n' "${names[@]}") ]] || {
  echo "check-reproducible: the two builds wrote different files:" >&2
  diff <(cd "$first/dist" && LC_ALL=C ls) <(cd "$second/dist" && LC_ALL=C ls) >&2 || true
  exit 1
}
differ=0
for name in "${names[@]}"; do
  if cmp -s "$first/dist/$name" "$second/dist/$name"; then
    echo "check-reproducible: same bytes: $name"
  else
    echo "check-reproducible: DIFFERS: $name" >&2
    differ=1
  fi
done
if ((differ)); then
  echo "check-reproducible: the two builds of $commit differ" >&2
  exit 1
fi
echo "check-reproducible: the two builds of $commit are byte for byte the same"
