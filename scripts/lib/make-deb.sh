#!/usr/bin/env bash
# Makes the Debian package talvok_<version>_<arch>.deb from a build that is
# already built (native, or cross-built: linux-arm64) (talvok with Qt, talvok-cli, talvok-clipboard, the
# icon's images), with dpkg's own tools: the build's install tree, stripped,
# the manual pages and the changelog compressed, the dependencies computed by
# dpkg-shlibdeps from the binaries, and dpkg-deb with owners root:root.
#   make-deb.sh BUILD_DIR OUT_DIR
# Prints the package's path. The same build and the same SOURCE_DATE_EPOCH
# (default: the time of the last commit, else of the changelog's last entry)
# give the same bytes.
# TALVOK_CLI_MAN names talvok-cli's manual page when it is not the tree's own
# docs/talvok-cli.1.
# The package's architecture is the one the build's compiler targets (its
# -dumpmachine): strip, the Built-Using archives and dpkg's tools
# (DEB_HOST_ARCH) follow it.
set -euo pipefail
if (($# != 2)); then
  echo "usage: make-deb.sh BUILD_DIR OUT_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
debian=$root/packaging/debian
cli_man=${TALVOK_CLI_MAN:-$root/docs/talvok-cli.1}
die() {
  echo "make-deb: $*" >&2
  exit 1
}

[[ -f $cli_man ]] || die "no manual page for talvok-cli at $cli_man (TALVOK_CLI_MAN names another)"
[[ -x $build/bin/talvok ]] || die "$build has no talvok: build the native preset with Qt first"
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null ||
    dpkg-parsechangelog -l "$debian/changelog" -S Timestamp)
fi
export SOURCE_DATE_EPOCH
# The package's version is the changelog's; it must be the program's own.
version=$(dpkg-parsechangelog -l "$debian/changelog" -S Version)
built=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ $version == "$built" ]] ||
  die "packaging/debian/changelog is at $version, the build at $built: add a changelog entry"

# The target of the build's compiler, as dpkg names it. dpkg-architecture -s
# exports DEB_HOST_ARCH and the rest for dpkg-shlibdeps and dpkg-gencontrol.
# (A toolchain file's compiler is not in CMakeCache.txt; CMake's record of
# the compiler it found always names it.)
cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/[0-9]*/CMakeCXXCompiler.cmake |
  head -n 1)
[[ -x $cxx ]] || die "$build names no C++ compiler: configure it again"
target=$("$cxx" -dumpmachine)
host_arch=$(dpkg-architecture -t "$target" -qDEB_HOST_ARCH 2>/dev/null) ||
  die "dpkg knows no architecture for the build's target $target"
eval "$(dpkg-architecture -a "$host_arch" -s 2>/dev/null)"
strip=strip
[[ $host_arch == "$(dpkg --print-architecture)" ]] || strip=$DEB_HOST_GNU_TYPE-strip
command -v "$strip" >/dev/null || die "no $strip to strip the $host_arch programs"

umask 022
work=$(mktemp -d /tmp/talvok-deb.XXXXXX)
trap 'rm -rf "$work"' EXIT
# dpkg's tools expect a source tree's debian/ with the package's files in
# debian/<package>.
mkdir "$work/debian"
cp "$debian/control" "$debian/changelog" "$work/debian/"
pkg=$work/debian/talvok

DESTDIR=$pkg cmake --install "$build" --prefix /usr >/dev/null
install -D -m 644 "$cli_man" "$pkg/usr/share/man/man1/talvok-cli.1"
programs=(usr/bin/talvok usr/bin/talvok-cli usr/libexec/talvok/talvok-clipboard)
for program in "${programs[@]}"; do
  [[ -f $pkg/$program ]] || die "cmake --install $build put no /$program: build it again"
done
cd "$pkg"
# As Debian strips: the symbols, the compilers' names (.comment) and .note go;
# the build id stays.
"$strip" --remove-section=.comment --remove-section=.note "${programs[@]}"
find usr/share/man -name '*.1' -exec gzip -9n {} +
install -D -m 644 "$debian/copyright" usr/share/doc/talvok/copyright
gzip -9n <"$debian/changelog" >usr/share/doc/talvok/changelog.gz
install -D -m 644 "$debian/talvok.lintian-overrides" usr/share/lintian/overrides/talvok
# Plain modes whatever the build's: programs 0755, everything else 0644.
find . -type d -exec chmod 0755 {} +
find . -type f -exec chmod 0644 {} +
chmod 0755 "${programs[@]}"
mkdir DEBIAN

# The dependencies of the dynamically linked programs; a static one
# (talvok-cli) has none, and carries the C and C++ runtimes instead, whose
# source packages Built-Using names, as the compiler that linked it finds them.
dynamic=()
built_using=
for program in "${programs[@]}"; do
  if readelf -d "$program" | grep -q '(NEEDED)'; then
    dynamic+=("debian/talvok/$program")
  elif [[ -z $built_using ]]; then
    built_using=$(
      for archive in libc.a libstdc++.a libgcc.a; do
        owner=$(dpkg -S "$(realpath "$("$cxx" -print-file-name="$archive")")" | cut -d: -f1)
        dpkg-query -W -f='${source:Package} (= ${source:Version})\n' "$owner"
      done | LC_ALL=C sort -u | paste -sd, | sed 's/,/, /g'
    )
  fi
done
cd "$work"
dpkg-shlibdeps -Tdebian/talvok.substvars "${dynamic[@]}"
echo "talvok:Built-Using=$built_using" >>debian/talvok.substvars
# Every text of the dialog is Chinese: without a font that has the characters
# they are all boxes. The first alternative is the one apt installs on a
# machine with none: WenQuanYi Zen Hei, the font the dialog's layout is tested
# with, at 7 MB against Noto CJK's 57 MB; a desktop that already has Noto CJK
# or WenQuanYi Micro Hei needs nothing more.
echo "talvok:Font=fonts-wqy-zenhei | fonts-noto-cjk | fonts-wqy-microhei" >>debian/talvok.substvars
# Qt's Wayland plugin for the Qt the dialog is built with: with it the dialog
# runs natively on a Wayland desktop, without it through Xwayland.
qt=$(sed -n 's/^TALVOK_QT:[A-Z]*=//p' "$build/CMakeCache.txt")
case $qt in
  5) echo "talvok:Recommends=qtwayland5" ;;
  6) echo "talvok:Recommends=qt6-wayland" ;;
  *) die "the build has no Qt dialog (TALVOK_QT=$qt)" ;;
esac >>debian/talvok.substvars
dpkg-gencontrol -ptalvok -Pdebian/talvok -Tdebian/talvok.substvars

cd "$pkg"
find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums
chmod 0644 DEBIAN/md5sums
find . -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
arch=$(sed -n 's/^Architecture: //p' DEBIAN/control)
deb=$out/talvok_${version}_$arch.deb
# One compressor thread: xz's output then does not depend on the machine.
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$pkg" "$deb" >/dev/null
echo "$deb"
