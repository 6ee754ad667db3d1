#!/usr/bin/env bash
# Builds the release folder dist/ from the last commit, in folders of its own
# (changes not committed are left out):
#   talvok-VERSION-windows-x86.zip          Talvok.exe and talvok-cli.exe, 32-bit, README.txt
#   talvok-VERSION-windows-x64.zip          the same, 64-bit
#   talvok-cli-VERSION-linux-x86_64.tar.gz  the static talvok-cli and its man page
#   talvok-cli-VERSION-linux-arm64.tar.gz   the same for arm64 (linux-arm64)
#   talvok_VERSION_amd64.deb                talvok and talvok-cli for Debian
#   libtalvok1_VERSION_amd64.deb            the C library libtalvok.so.1
#   libtalvok-dev_VERSION_amd64.deb         its header, libtalvok.a, talvok.pc, the CMake package
#   python3-talvok_VERSION_all.deb          the Python module over libtalvok.so.1
#   fcitx5-talvok_VERSION_amd64.deb         the Fcitx 5 add-on (Quick Phrase's candidates)
#   libreoffice-talvok_VERSION_amd64.deb    the Calc add-in, for every user of LibreOffice
#   *_VERSION_arm64.deb                     talvok, libtalvok1, libtalvok-dev and
#                                           fcitx5-talvok for arm64, cross-built
#                                           (the .debs: dpkg-buildpackage on debian/)
#   talvok-VERSION.oxt                      the Calc add-in as an extension (amd64)
#   talvok-VERSION-web.html                 the web page, one self-contained file (build-web.sh)
#   talvok-RELEASE.tgz                      the npm package talvok (build-npm.sh); RELEASE is
#                                           the release's three numbers, as npm versions have
#   SHA256SUMS                              the checksums of all of them
# VERSION is the file version in product/version.h, which each executable's
# version information must name. The same commit gives the same bytes
# wherever and whenever it is built: every time comes from the commit
# (SOURCE_DATE_EPOCH), no build path or time stamp gets into a binary, and
# archive members have a fixed order, times, owners and permissions.
# scripts/stages/check-reproducible.sh builds twice and compares.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/lib/install-deps.sh

fail() {
  echo "package: $*" >&2
  exit 1
}

commit=$(git rev-parse HEAD)
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  echo "package: changes not committed are left out: packaging $commit" >&2
fi
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH

work=$(mktemp -d "${TMPDIR:-/tmp}/talvok-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/src
out=$work/dist
mkdir "$src" "$out" "$work/stage"
git archive --format=tar "$commit" | tar -x -C "$src"

version=$(bash scripts/lib/version.sh file "$src") || fail "no version in product/version.h"
[[ $(dpkg-parsechangelog -l "$src/debian/changelog" -S Version) == "$version" ]] ||
  fail "debian/changelog's newest entry is not $version: add an entry"

# The compilers write source paths into binaries (__FILE__, debug
# information): they are written relative to this folder instead. (The
# Debian builds take dpkg-buildflags' flags, which map their own tree out.)
export CFLAGS="-ffile-prefix-map=$work/=" CXXFLAGS="-ffile-prefix-map=$work/="

# The builds run in the background, side by side, one job each, which keeps
# the cores busier than one build after another (their configuring and
# linking are serial). wait_builds waits for them and shows the output of
# any that failed.
builds=()
# build PRESET TARGET...: what ships, without tests or benchmarks, into
# build/PRESET of the exported tree.
build() {
  local preset=$1
  shift
  echo "package: building $* ($preset)"
  (cd "$src" && cmake --preset "$preset" -DTALVOK_BUILD_TESTS=OFF \
    -DTALVOK_BUILD_BENCHMARKS=OFF && cmake --build "build/$preset" --target "$@") \
    >"$work/$preset.log" 2>&1 &
  builds+=("$!:$preset")
}
# debian_build ARCH OPTION...: the Debian packages, by dpkg-buildpackage in a
# tree of their own ($work/deb-ARCH/talvok; the .debs land beside it), the
# test command testing what it builds (nocheck).
debian_build() {
  local arch=$1 tree=$work/deb-$1/talvok
  shift
  echo "package: building the Debian packages for $arch (dpkg-buildpackage $*)"
  mkdir -p "$tree"
  git archive --format=tar "$commit" | tar -x -C "$tree"
  (cd "$tree" && env -u CFLAGS -u CXXFLAGS DEB_BUILD_OPTIONS=nocheck \
    dpkg-buildpackage --no-sign "$@") >"$work/deb-$arch.log" 2>&1 &
  builds+=("$!:deb-$arch")
}
wait_builds() {
  local failed=0
  for b in "${builds[@]}"; do
    wait "${b%%:*}" || {
      cat "$work/${b#*:}.log" >&2
      failed=1
    }
  done
  ((!failed)) || fail "a build failed"
}

# The version information of a Windows executable: the file version and the
# product version of its fixed part, and its texts.
check_windows_exe() {
  local exe=$1 name
  name=$(basename "$exe")
  # The PE header's time stamp (4 bytes at 8 past the header's offset,
  # which is at 0x3C).
  local header
  header=$(od -An -tu4 -j60 -N4 "$exe" | tr -d ' ')
  [[ $(od -An -tu4 -j $((header + 8)) -N4 "$exe" | tr -d ' ') == 0 ]] ||
    fail "$name: a time stamp in the PE header"
  # VS_FIXEDFILEINFO starts with the signature FEEF04BD; the file and the
  # product version follow as 16-bit numbers: minor, major, build, patch.
  local at numbers
  at=$(LC_ALL=C grep -obUaP '\xBD\x04\xEF\xFE' "$exe" | head -1 | cut -d: -f1)
  [[ -n $at ]] || fail "$name: no version information"
  read -r -a numbers <<<"$(od -An -tu2 -j $((at + 8)) -N16 "$exe")"
  local file_version=${numbers[1]}.${numbers[0]}.${numbers[3]}.${numbers[2]}
  local product_version=${numbers[5]}.${numbers[4]}.${numbers[7]}.${numbers[6]}
  [[ $file_version == "$version" && $product_version == "$version" ]] ||
    fail "$name: version $file_version (product $product_version), not $version"
  local texts
  texts=$(strings -el "$exe")
  for key in FileVersion ProductVersion OriginalFilename; do
    local want=$version
    [[ $key == OriginalFilename ]] && want=$name
    [[ $(grep -A1 -x "$key" <<<"$texts" | sed -n 2p) == "$want" ]] ||
      fail "$name: $key is not $want"
  done
}

# No path of this build in a shipped file.
check_no_build_path() {
  ! grep -qF "$work" "$1" || fail "$(basename "$1") holds the build path $work"
}

# Files of an archive: fixed permissions, and the commit's time.
settle() {
  chmod "$@"
  shift
  touch -h -d "@$SOURCE_DATE_EPOCH" "$@"
}

# windows_zip ARCH BITS PRESET
windows_zip() {
  local name=talvok-$version-windows-$1
  local dir=$work/stage/$name
  mkdir "$dir"
  cp "$src/build/$3/bin/Talvok.exe" "$src/build/$3/bin/talvok-cli.exe" "$dir/"
  for exe in "$dir"/*.exe; do
    check_windows_exe "$exe"
    check_no_build_path "$exe"
  done
  # For Notepad and every other Windows editor: UTF-8 with a byte-order
  # mark, and CRLF line ends.
  {
    printf '\xEF\xBB\xBF'
    sed -e "s/@VERSION@/$version/g" -e "s/@BITS@/$2/g" -e "s/@ZIP@/$name.zip/g" -e 's/$/\r/' \
      "$src/docs/windows-readme.txt"
  } >"$dir/README.txt"
  settle 0644 "$dir"/*
  # Zip stores local times: in UTC they are the commit's. -X leaves out the
  # owners and the extra time fields, -D the folder entries.
  (cd "$dir" && TZ=UTC zip -q -X -D -9 "$out/$name.zip" Talvok.exe talvok-cli.exe README.txt)
}

# linux_tarball ARCH DEB_ARCH: talvok-cli as the Debian build stripped it.
linux_tarball() {
  local name=talvok-cli-$version-linux-$1
  local dir=$work/stage/$name
  mkdir "$dir"
  cp "$work/deb-$2/talvok/debian/talvok/usr/bin/talvok-cli" "$dir/talvok-cli"
  check_no_build_path "$dir/talvok-cli"
  local page=$src/docs/talvok-cli.1
  grep -q "^\.TH TALVOK-CLI 1 .* \"Talvok $version\"" "$page" ||
    fail "docs/talvok-cli.1 does not name version $version on its .TH line"
  # The page as lintian and man read it: not one warning.
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
    man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "docs/talvok-cli.1: $warnings"
  cp "$page" "$dir/"
  settle 0755 "$dir" "$dir/talvok-cli"
  settle 0644 "$dir/talvok-cli.1"
  tar --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 \
    --numeric-owner -C "$work/stage" -cf - "$name" | gzip -9 -n >"$out/$name.tar.gz"
}

# debian_packages ARCH PACKAGE...: the packages' .debs, which must be all
# the build made.
debian_packages() {
  local arch=$1 deb made
  shift
  made=$(cd "$work/deb-$arch" && LC_ALL=C ls -- *.deb 2>/dev/null || true)
  local want=()
  for p in "$@"; do want+=("${p}_${version}_$([[ $p == python3-* ]] && echo all || echo "$arch").deb"); done
  [[ $made == $(printf '%s\n' "${want[@]}" | LC_ALL=C sort) ]] ||
    fail "dpkg-buildpackage for $arch made ${made//$'\n'/ }, not ${want[*]}"
  for p in "$@"; do
    ! grep -rqF "$work" "$work/deb-$arch/talvok/debian/$p" ||
      fail "$p ($arch) holds the build path $work"
  done
  for deb in "${want[@]}"; do cp "$work/deb-$arch/$deb" "$out/"; done
}

# The Calc add-in as an extension any LibreOffice user can add (Tools >
# Extensions, or unopkg): the .oxt the Debian build packed, the same
# extension libreoffice-talvok installs unpacked.
calc_extension() {
  local oxt
  oxt=$work/deb-$1/talvok/obj-$(dpkg-architecture -a "$1" -qDEB_HOST_GNU_TYPE 2>/dev/null)/talvok-$version.oxt
  [[ -f $oxt ]] || fail "the Debian build for $1 packed no talvok-$version.oxt"
  check_no_build_path "$oxt"
  cp "$oxt" "$out/"
  chmod 0644 "$out/talvok-$version.oxt"
}

# The web page as it is: one file that opens from disk on any device, a
# phone among them, where an archive would first need unpacking; the page
# itself says what it is (关于).
web_page() {
  (cd "$src" && bash scripts/lib/build-web.sh "$work/web") >/dev/null
  check_no_build_path "$work/web/talvok.html"
  cp "$work/web/talvok.html" "$out/talvok-$version-web.html"
  chmod 0644 "$out/talvok-$version-web.html"
}

# The npm package as npm pack writes it (fixed times, modes and order).
npm_package() {
  (cd "$src" && bash scripts/lib/build-npm.sh "$work/npm" "$work/npm-dist") >/dev/null
  for f in "$work/npm"/*; do check_no_build_path "$f"; done
  cp "$work/npm-dist"/talvok-*.tgz "$out/"
}

native_arch=$(dpkg --print-architecture)
build mingw-i686 Talvok talvok-cli
build mingw-x86_64 Talvok talvok-cli
# Every binary package, python3-talvok (Architecture: all) among them.
debian_build "$native_arch" -b
# The same for arm64 desktops, cross-built with Debian's cross toolchain
# (nothing of it runs here): the packages of an architecture alone, without
# the Calc add-in, whose SDK is the build machine's architecture only.
debian_build arm64 -B -aarm64 -Ppkg.talvok.nocalc
wait_builds

windows_zip x86 32 mingw-i686
windows_zip x64 64 mingw-x86_64
linux_tarball x86_64 "$native_arch"
linux_tarball arm64 arm64
debian_packages "$native_arch" talvok libtalvok1 libtalvok-dev python3-talvok fcitx5-talvok \
  libreoffice-talvok
debian_packages arm64 talvok libtalvok1 libtalvok-dev fcitx5-talvok
calc_extension "$native_arch"
web_page
npm_package

mapfile -t files < <(cd "$out" && LC_ALL=C ls)
(cd "$out" && sha256sum -- "${files[@]}" >SHA256SUMS)

rm -rf "$root/dist"
mkdir "$root/dist"
cp "$out"/* "$root/dist/"
echo "package: dist/ for $commit (version $version, time $SOURCE_DATE_EPOCH):"
(cd "$root/dist" && ls -l --time-style=+ -- * | awk '{print "  " $5 "\t" $NF}' && cat SHA256SUMS)
