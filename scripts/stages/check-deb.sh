#!/usr/bin/env bash
# Checks the Debian package without installing it: its files with their
# owners and modes, its fields (every library the programs load comes from a
# package it depends on), lintian, desktop-file-validate, the icon's images,
# and the programs run from the unpacked tree: talvok-cli converts, and
# talvok, on an Xvfb display of its own, is driven by tests/qt/desktop_test.sh
# (which needs the x11_probe of a native build) and must find its keeper in
# the unpacked usr/libexec/talvok.
#   check-deb.sh DEB X11_PROBE
# Fails when any check fails.
# A package for another architecture (arm64) is checked the same way against
# that architecture's libraries; its programs run under qemu-user, with
# scripts/lib/foreign-arch.sh, and only inside a PID namespace of their own
# (unshare --user --map-root-user --mount --pid --fork --mount-proc): talvok
# starts its keeper.
set -uo pipefail
if (($# != 2)); then
  echo "usage: check-deb.sh DEB X11_PROBE" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(realpath "$1")
probe=$(realpath "$2")
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
step() { printf -- '--- %s\n' "$*"; }
# Another architecture's programs run under qemu-user, in this PID namespace
# only.
arch=$(dpkg-deb -f "$deb" Architecture)
if [[ $arch != "$(dpkg --print-architecture)" ]]; then
  source "$root/scripts/lib/foreign-arch.sh"
  foreign_arch_guard check-deb.sh
  foreign_arch_binfmt "$arch" || exit 1
fi
tmp=$(mktemp -d /tmp/talvok-check-deb.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
tree=$tmp/tree

step "contents (dpkg-deb -c)"
dpkg-deb -c "$deb" | tee "$tmp/listing"
expected="usr/bin/talvok
usr/bin/talvok-cli
usr/libexec/talvok/talvok-clipboard
usr/share/applications/talvok.desktop
usr/share/doc/talvok/changelog.gz
usr/share/doc/talvok/copyright
usr/share/icons/hicolor/16x16/apps/talvok.png
usr/share/icons/hicolor/24x24/apps/talvok.png
usr/share/icons/hicolor/256x256/apps/talvok.png
usr/share/icons/hicolor/32x32/apps/talvok.png
usr/share/icons/hicolor/48x48/apps/talvok.png
usr/share/lintian/overrides/talvok
usr/share/man/man1/talvok-cli.1.gz
usr/share/man/man1/talvok.1.gz
usr/share/man/zh_CN/man1/talvok.1.gz"
files=$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$tmp/listing" | LC_ALL=C sort)
[[ $files == "$expected" ]] || fail "the package's files are not the expected ones:
$(diff <(echo "$expected") <(echo "$files"))"
# Owned by root, programs 0755, directories 0755, the rest 0644: no setuid,
# nothing writable by others.
while read -r mode owner _ _ _ path _; do
  case $mode:${path#./} in
    d*) want=drwxr-xr-x ;;
    *:usr/bin/* | *:usr/libexec/*) want=-rwxr-xr-x ;;
    *) want=-rw-r--r-- ;;
  esac
  [[ $mode == "$want" && $owner == root/root ]] || fail "$path is $mode $owner, not $want root/root"
done <"$tmp/listing"

step "fields"
dpkg-deb -f "$deb" Package Version Architecture Depends Recommends Built-Using Installed-Size
version=$(dpkg-parsechangelog -l "$root/packaging/debian/changelog" -S Version)
[[ $(dpkg-deb -f "$deb" Package Version Architecture) == "Package: talvok
Version: $version
Architecture: $arch" ]] || fail "not the package talvok $version for $arch"
[[ $(basename "$deb") == "talvok_${version}_$arch.deb" ]] || fail "named $(basename "$deb")"
dpkg-deb -x "$deb" "$tree"
# What dpkg-shlibdeps found must cover every library the programs load.
depends=$(dpkg-deb -f "$deb" Depends)
multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
# The programs are built for the architecture the package names.
case $arch in
  amd64) machine="Advanced Micro Devices X86-64" ;;
  arm64) machine=AArch64 ;;
  *) machine="(architecture $arch not known to check-deb)" ;;
esac
for program in usr/bin/talvok usr/bin/talvok-cli usr/libexec/talvok/talvok-clipboard; do
  [[ -f $tree/$program ]] || continue
  [[ $(readelf -h "$tree/$program" | sed -n 's/^ *Machine: *//p') == "$machine" ]] ||
    fail "$program is not a program for $arch ($machine)"
  for soname in $(readelf -d "$tree/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    owner=$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | head -n 1 | cut -d: -f1)
    [[ -n $owner ]] || { fail "$program loads $soname, which no installed package holds"; continue; }
    [[ " ${depends//[,|]/ } " == *" $owner "* ]] || fail "$program loads $soname from $owner, not in Depends"
  done
done
readelf -d "$tree/usr/bin/talvok-cli" | grep -q '(NEEDED)' && fail "talvok-cli is not linked statically"
# A Chinese font comes with the package (any of the alternatives), and Qt's
# Wayland plugin for the Qt that talvok loads is recommended.
[[ ", $depends," == *", fonts-wqy-zenhei | fonts-noto-cjk | fonts-wqy-microhei,"* ]] ||
  fail "Depends names no Chinese font: $depends"
recommends=$(dpkg-deb -f "$deb" Recommends)
qt_major=$(readelf -d "$tree/usr/bin/talvok" | sed -n 's/.*(NEEDED).*\[libQt\([56]\)Widgets\.so.*/\1/p')
case $qt_major in
  5) plugin=qtwayland5 ;;
  6) plugin=qt6-wayland ;;
  *) plugin= ;;
esac
[[ -n $plugin && " ${recommends//,/ } " == *" $plugin "* ]] ||
  fail "talvok loads Qt ${qt_major:-?}, and Recommends is '$recommends', not its Wayland plugin"

step "lintian"
lintian --allow-root --fail-on none --display-info --show-overrides --tag-display-limit 0 "$deb" | tee "$tmp/lintian"
((PIPESTATUS[0] == 0)) || fail "lintian did not run"
grep -q '^[EW]: ' "$tmp/lintian" && fail "lintian reports errors or warnings"

step "the manual pages, as man shows them"
# The English pages in ASCII, read right in the C locale too (the Chinese
# texts by their code points); the dialog's Chinese page in UTF-8. Not one
# warning.
for name in talvok talvok-cli; do
  page=$tree/usr/share/man/man1/$name.1.gz
  LC_ALL=C grep -q '[^[:print:][:space:]]' <(zcat "$page") && fail "$name.1 is not ASCII"
  for locale in C C.UTF-8; do
    warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$tmp/man.txt")
    [[ -z $warnings ]] || fail "man $name in the $locale locale warns: $warnings"
    grep -m 1 -A 1 '1234\.56' "$tmp/man.txt" | sed "s/^ */$name, $locale: /"
    if [[ $locale == C ]]; then
      grep -q '<U+58F9>' "$tmp/man.txt" || fail "$name.1 names no code point in the C locale"
    else
      grep -q '壹' "$tmp/man.txt" || fail "$name.1 shows no Chinese character in UTF-8"
    fi
  done
done
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l \
  "$tree/usr/share/man/zh_CN/man1/talvok.1.gz" 2>&1 >"$tmp/man.txt")
[[ -z $warnings ]] || fail "the Chinese page of talvok warns: $warnings"
grep -q '壹仟贰佰叁拾肆元伍角陆分' "$tmp/man.txt" || fail "the Chinese page shows no uppercase example"

step "desktop-file-validate"
desktop-file-validate "$tree/usr/share/applications/talvok.desktop" && echo "talvok.desktop: valid" ||
  fail "desktop-file-validate refuses talvok.desktop"

step "the icon's images"
cmake -DICO="$root/product/talvok.ico" -DOUT="$tmp/icons" -P "$root/cmake/extract-icons.cmake"
for size in 16 24 32 48 256; do
  cmp -s "$tmp/icons/talvok-$size.png" "$tree/usr/share/icons/hicolor/${size}x$size/apps/talvok.png" ||
    fail "the ${size}x$size icon is not the $size px image of product/talvok.ico"
done

step "talvok-cli from the unpacked tree"
out=$("$tree/usr/bin/talvok-cli" 1234.56)
echo "usr/bin/talvok-cli 1234.56: $out"
[[ $out == 壹仟贰佰叁拾肆元伍角陆分 ]] || fail "talvok-cli 1234.56 printed '$out'"

step "talvok from the unpacked tree, on Xvfb (its keeper: usr/libexec/talvok/talvok-clipboard)"
"$root/tests/qt/with-xvfb.sh" "$root/tests/qt/desktop_test.sh" "$tree/usr/bin/talvok" "$probe" ||
  fail "the unpacked talvok failed its desktop test"

if ((failures)); then
  echo "check-deb: $failures failure(s)"
  exit 1
fi
echo "check-deb: $(basename "$deb") ($(stat -c %s "$deb") bytes) PASS"
