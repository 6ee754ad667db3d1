#!/bin/sh
# Prints the Built-Using of a program linked statically: the source packages,
# with their versions, of the C library, libstdc++ and libgcc archives that
# the host's compiler (the cross compiler in a cross build) links in.
set -eu
eval "$(dpkg-architecture -s 2>/dev/null)"
cxx=g++
[ "$DEB_HOST_GNU_TYPE" = "$DEB_BUILD_GNU_TYPE" ] || cxx=$DEB_HOST_GNU_TYPE-g++
for archive in libc.a libstdc++.a libgcc.a; do
  owner=$(dpkg -S "$(realpath "$("$cxx" -print-file-name="$archive")")" | sed 's/: .*//')
  dpkg-query -W -f='${source:Package} (= ${source:Version})\n' "$owner"
done | LC_ALL=C sort -u | paste -sd, | sed 's/,/, /g'
