#!/usr/bin/env bash
# Checks Talvok's Debian packages without installing them. Every package: its
# files with their owners and modes, its fields and Depends, lintian. Then
# what each is for:
#   talvok          every library the programs load comes from a package in
#                   Depends, the font and the Wayland plugin, the manual pages
#                   as man shows them, desktop-file-validate, the icon's
#                   images, and the programs run from the unpacked tree:
#                   talvok-cli converts, and talvok, on an Xvfb display of its
#                   own, is driven by tests/qt/desktop_test.sh (which needs
#                   the x11_probe of a build) and must find its keeper in the
#                   unpacked usr/libexec/talvok;
#   libtalvok1      the SONAME, the exported symbols against
#                   debian/libtalvok1.symbols and the package's symbols file,
#                   nothing needed but libc;
#   libtalvok-dev   a C program built with pkg-config from the tree unpacked
#                   with libtalvok1's (given too), against libtalvok.so and
#                   libtalvok.a, runs and converts;
#   python3-talvok  the module imported from the unpacked tree, with the
#                   unpacked libtalvok1 of this machine's architecture (given
#                   too) found by the loader through LD_LIBRARY_PATH.
#   check-deb.sh X11_PROBE DEB...
# Fails when any check fails.
# Packages for another architecture (arm64) are checked the same way against
# that architecture's libraries; their programs run under qemu-user, with
# scripts/lib/foreign-arch.sh, and only inside a PID namespace of their own
# (unshare --user --map-root-user --mount --pid --fork --mount-proc): talvok
# starts its keeper.
set -uo pipefail
if (($# < 2)); then
  echo "usage: check-deb.sh X11_PROBE DEB..." >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
probe=$(realpath "$1")
shift
debs=()
for deb in "$@"; do debs+=("$(realpath "$deb")"); done
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
step() { printf -- '--- %s\n' "$*"; }
native=$(dpkg --print-architecture)
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
# Another architecture's programs run under qemu-user, in this PID namespace
# only.
check_fcitx5_talvok() {
  local deb=$1 arch=$2 multiarch=$3 machine=$4 module
  module=usr/lib/$multiarch/fcitx5/libtalvok-fcitx5.so
  check_common "$deb" "$arch" "$(LC_ALL=C sort <<EOF
$(docs fcitx5-talvok)
$module
usr/share/fcitx5/addon/talvok.conf
EOF
)"
  [[ $(dpkg-deb -f "$deb" Multi-Arch) == same ]] || fail "fcitx5-talvok is not Multi-Arch: same"
  # Quick Phrase, which gives the add-on its place, is in fcitx5-modules.
  depends_on "$deb" fcitx5-modules
  loads_from_depends "$deb" "$arch" "$multiarch" "$machine" "$module"
  # Only fcitx5's factory leaves the module: the C library stays inside.
  exports_only "$module" fcitx_addon_factory_instance
  step "fcitx5-talvok ($arch): the add-on's .conf"
  cat "$tree/usr/share/fcitx5/addon/talvok.conf"
  grep -qx 'Library=libtalvok-fcitx5' "$tree/usr/share/fcitx5/addon/talvok.conf" ||
    fail "talvok.conf does not name the module libtalvok-fcitx5"
}

check_libreoffice_talvok() {
  local deb=$1 arch=$2 multiarch=$3 machine=$4 extension=usr/lib/libreoffice/share/extensions/talvok
  check_common "$deb" "$arch" "$(LC_ALL=C sort <<EOF
$(docs libreoffice-talvok)
$extension/META-INF/manifest.xml
$extension/description-en.txt
$extension/description-zh-CN.txt
$extension/description.xml
$extension/libtalvok-calc.so
$extension/talvok.components
$extension/talvok.rdb
EOF
)"
  depends_on "$deb" "libreoffice-calc | libreoffice-calc-nogui"
  loads_from_depends "$deb" "$arch" "$multiarch" "$machine" "$extension/libtalvok-calc.so"
  exports_only "$extension/libtalvok-calc.so" component_getFactory
  readelf -d "$tree/$extension/libtalvok-calc.so" | grep -qE '\((RPATH|RUNPATH)\)' &&
    fail "libtalvok-calc.so has a run path"
  # The component as the extension's registration names it.
  grep -q 'uri="libtalvok-calc.so"' "$tree/$extension/talvok.components" ||
    fail "talvok.components does not name libtalvok-calc.so"
}

for deb in "${debs[@]}"; do
  arch=$(dpkg-deb -f "$deb" Architecture)
  if [[ $arch != "$native" && $arch != all ]]; then
    source "$root/scripts/lib/foreign-arch.sh"
    foreign_arch_guard check-deb.sh
    foreign_arch_binfmt "$arch" || exit 1
    break
  fi
done
tmp=$(mktemp -d /tmp/talvok-check-deb.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
# Lintian once for all the packages (its start takes longer than a small
# package's checks); each package's lines are shown with its other checks.
lintian --allow-root --fail-on none --display-info --show-overrides --tag-display-limit 0 \
  "${debs[@]}" >"$tmp/lintian" 2>&1 || fail "lintian did not run: $(cat "$tmp/lintian")"

# library_deb ARCH: the given libtalvok1 package for ARCH.
library_deb() {
  local deb
  for deb in "${debs[@]}"; do
    [[ $(dpkg-deb -f "$deb" Package Architecture) == "Package: libtalvok1
Architecture: $1" ]] && echo "$deb" && return 0
  done
  return 1
}

# check_common DEB ARCH EXPECTED_FILES: the files, owners and modes, the name
# and fields, lintian. Unpacks the package into $tree.
check_common() {
  local deb=$1 arch=$2 expected=$3 package listing files mode owner path want
  package=$(dpkg-deb -f "$deb" Package)
  listing=$tmp/$package-$arch.listing
  step "$package ($arch): contents (dpkg-deb -c)"
  dpkg-deb -c "$deb" | tee "$listing"
  files=$(awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$listing" | LC_ALL=C sort)
  [[ $files == "$expected" ]] || fail "$package's files are not the expected ones:
$(diff <(echo "$expected") <(echo "$files"))"
  # Owned by root, programs 0755, directories 0755, links as links are, the
  # rest 0644: no setuid, nothing writable by others.
  while read -r mode owner _ _ _ path _; do
    case $mode:${path#./} in
      d*) want=drwxr-xr-x ;;
      l*) want=lrwxrwxrwx ;;
      *:usr/bin/* | *:usr/libexec/*) want=-rwxr-xr-x ;;
      *) want=-rw-r--r-- ;;
    esac
    [[ $mode == "$want" && $owner == root/root ]] || fail "$path is $mode $owner, not $want root/root"
  done <"$listing"

  step "$package ($arch): fields"
  dpkg-deb -f "$deb" Package Version Architecture Multi-Arch Depends Recommends Built-Using Installed-Size
  [[ $(dpkg-deb -f "$deb" Version Architecture) == "Version: $version
Architecture: $arch" ]] || fail "not the package $package $version for $arch"
  [[ $(basename "$deb") == "${package}_${version}_$arch.deb" ]] || fail "named $(basename "$deb")"

  step "$package ($arch): lintian"
  # Its lines ("X: package: tag"), with the notes (N:) that follow them.
  awk -v p="$package" '/^[A-MO-Z]: / { mine = ($2 == p ":") } mine' "$tmp/lintian" |
    tee "$tmp/lintian-$package-$arch"
  grep -q '^[EW]: ' "$tmp/lintian-$package-$arch" && fail "lintian reports errors or warnings for $package"

  tree=$tmp/$package-$arch
  dpkg-deb -x "$deb" "$tree"
}

# depends_on DEB TEXT: Depends names TEXT as one of its relations.
depends_on() {
  local depends
  depends=$(dpkg-deb -f "$1" Depends)
  [[ ", $depends," == *", $2,"* ]] || fail "$(dpkg-deb -f "$1" Package)'s Depends names no $2: $depends"
}

# loads_from_depends DEB ARCH MULTIARCH MACHINE FILE...: each file (in the
# unpacked $tree) is built for ARCH, and what dpkg-shlibdeps found covers
# every library it loads.
loads_from_depends() {
  local deb=$1 arch=$2 multiarch=$3 machine=$4 depends file soname owner
  shift 4
  depends=$(dpkg-deb -f "$deb" Depends)
  for file in "$@"; do
    [[ -f $tree/$file ]] || continue
    [[ $(readelf -h "$tree/$file" | sed -n 's/^ *Machine: *//p') == "$machine" ]] ||
      fail "$file is not built for $arch ($machine)"
    for soname in $(readelf -d "$tree/$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
      owner=$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | head -n 1 | cut -d: -f1)
      [[ -n $owner ]] || {
        fail "$file loads $soname, which no installed package holds"
        continue
      }
      [[ " ${depends//[,|]/ } " == *" $owner "* ]] || fail "$file loads $soname from $owner, not in Depends"
    done
  done
}

# exports_only FILE SYMBOL...: the global dynamic symbols FILE defines (in the
# unpacked $tree) are these and no others.
exports_only() {
  local file=$1 exported
  shift
  exported=$(readelf --dyn-syms -W "$tree/$file" |
    awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $5 == "GLOBAL" && $8 != "" { sub(/@.*/, "", $8); print $8 }' |
    LC_ALL=C sort -u)
  [[ $exported == "$(printf '%s\n' "$@" | LC_ALL=C sort -u)" ]] ||
    fail "$file exports $(paste -sd' ' <<<"$exported"), not $* alone"
}

# The package's own copyright and changelog.
docs() { printf 'usr/share/doc/%s/changelog.gz\nusr/share/doc/%s/copyright\n' "$1" "$1"; }

check_talvok() {
  local deb=$1 arch=$2 multiarch=$3 machine=$4 depends recommends qt_major plugin
  check_common "$deb" "$arch" "$(LC_ALL=C sort <<EOF
usr/bin/talvok
usr/bin/talvok-cli
usr/libexec/talvok/talvok-clipboard
usr/share/applications/talvok.desktop
$(docs talvok)
usr/share/icons/hicolor/16x16/apps/talvok.png
usr/share/icons/hicolor/24x24/apps/talvok.png
usr/share/icons/hicolor/256x256/apps/talvok.png
usr/share/icons/hicolor/32x32/apps/talvok.png
usr/share/icons/hicolor/48x48/apps/talvok.png
usr/share/lintian/overrides/talvok
usr/share/man/man1/talvok-cli.1.gz
usr/share/man/man1/talvok.1.gz
usr/share/man/zh_CN/man1/talvok.1.gz
EOF
)"
  loads_from_depends "$deb" "$arch" "$multiarch" "$machine" \
    usr/bin/talvok usr/bin/talvok-cli usr/libexec/talvok/talvok-clipboard
  readelf -d "$tree/usr/bin/talvok-cli" | grep -q '(NEEDED)' && fail "talvok-cli is not linked statically"
  [[ -n $(dpkg-deb -f "$deb" Built-Using) ]] || fail "no Built-Using for the static talvok-cli"
  # A Chinese font comes with the package (any of the alternatives), and Qt's
  # Wayland plugin for the Qt that talvok loads is recommended.
  depends_on "$deb" "fonts-wqy-zenhei | fonts-noto-cjk | fonts-wqy-microhei"
  recommends=$(dpkg-deb -f "$deb" Recommends)
  qt_major=$(readelf -d "$tree/usr/bin/talvok" | sed -n 's/.*(NEEDED).*\[libQt\([56]\)Widgets\.so.*/\1/p')
  case $qt_major in
    5) plugin=qtwayland5 ;;
    6) plugin=qt6-wayland ;;
    *) plugin= ;;
  esac
  [[ -n $plugin && " ${recommends//,/ } " == *" $plugin "* ]] ||
    fail "talvok loads Qt ${qt_major:-?}, and Recommends is '$recommends', not its Wayland plugin"
  # Debian's triggers refresh the icon cache and the menu: no maintainer
  # scripts.
  dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qE '/(pre|post)(inst|rm)$' &&
    fail "talvok has maintainer scripts"

  step "talvok ($arch): the manual pages, as man shows them"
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

  step "talvok ($arch): desktop-file-validate"
  desktop-file-validate "$tree/usr/share/applications/talvok.desktop" && echo "talvok.desktop: valid" ||
    fail "desktop-file-validate refuses talvok.desktop"

  step "talvok ($arch): the icon's images"
  cmake -DICO="$root/product/talvok.ico" -DOUT="$tmp/icons" -P "$root/cmake/extract-icons.cmake"
  for size in 16 24 32 48 256; do
    cmp -s "$tmp/icons/talvok-$size.png" "$tree/usr/share/icons/hicolor/${size}x$size/apps/talvok.png" ||
      fail "the ${size}x$size icon is not the $size px image of product/talvok.ico"
  done

  step "talvok ($arch): talvok-cli from the unpacked tree"
  out=$("$tree/usr/bin/talvok-cli" 1234.56)
  echo "usr/bin/talvok-cli 1234.56: $out"
  [[ $out == 壹仟贰佰叁拾肆元伍角陆分 ]] || fail "talvok-cli 1234.56 printed '$out'"

  step "talvok ($arch): talvok from the unpacked tree, on Xvfb (its keeper: usr/libexec/talvok/talvok-clipboard)"
  "$root/tests/qt/with-xvfb.sh" "$root/tests/qt/desktop_test.sh" "$tree/usr/bin/talvok" "$probe" ||
    fail "the unpacked talvok failed its desktop test"
}

check_libtalvok1() {
  local deb=$1 arch=$2 multiarch=$3 machine=$4 library exported listed needed
  check_common "$deb" "$arch" "$(LC_ALL=C sort <<EOF
$(docs libtalvok1)
usr/lib/$multiarch/libtalvok.so.1
usr/lib/$multiarch/libtalvok.so.1.0.0
EOF
)"
  [[ $(dpkg-deb -f "$deb" Multi-Arch Section) == "Multi-Arch: same
Section: libs" ]] || fail "libtalvok1 is not Multi-Arch: same in libs"
  library=$tree/usr/lib/$multiarch/libtalvok.so.1.0.0
  [[ $(readlink "$tree/usr/lib/$multiarch/libtalvok.so.1") == libtalvok.so.1.0.0 ]] ||
    fail "libtalvok.so.1 does not link to libtalvok.so.1.0.0"
  [[ $(readelf -h "$library" | sed -n 's/^ *Machine: *//p') == "$machine" ]] ||
    fail "libtalvok.so.1.0.0 is not a library for $arch ($machine)"

  step "libtalvok1 ($arch): SONAME, needs and symbols"
  readelf -d "$library" | grep -E '\((SONAME|NEEDED)\)'
  [[ $(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p') == libtalvok.so.1 ]] ||
    fail "the SONAME is not libtalvok.so.1"
  # The C library alone (on arm64 also its dynamic loader, which holds the
  # stack protector's guard there): both libc6's.
  needed=$(readelf -d "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -vx 'ld-linux-[a-z0-9_-]*\.so\.[0-9]' | paste -sd' ')
  [[ $needed == libc.so.6 ]] || fail "libtalvok.so.1 needs $needed, not libc.so.6 alone"
  [[ $(dpkg-deb -f "$deb" Depends) =~ ^libc6\ \(\>=\ [^\)]+\)$ ]] ||
    fail "libtalvok1 depends on $(dpkg-deb -f "$deb" Depends), not on libc6 alone"
  # The defined dynamic symbols as name@version, against the symbols file's
  # (whose line for the version node itself, TALVOK_1@TALVOK_1, stands for
  # the node readelf -V shows).
  exported=$(readelf --dyn-syms -W "$library" |
    awk '$7 != "UND" && $8 ~ /@/ { sub(/@@/, "@", $8); print $8 }' | LC_ALL=C sort)
  listed=$(sed -n 's/^ \([^ ]*\) .*/\1/p' "$root/debian/libtalvok1.symbols" | LC_ALL=C sort)
  [[ $exported == "$(grep -v '^TALVOK_1@TALVOK_1$' <<<"$listed")" ]] ||
    fail "the exported symbols are not debian/libtalvok1.symbols':
$(diff <(echo "$listed") <(echo "$exported"))"
  readelf -V -W "$library" | grep -q 'Name: TALVOK_1$' || fail "no version node TALVOK_1"
  grep -qv '^talvok_[a-z_]*@TALVOK_1$' <<<"$exported" && fail "a symbol outside talvok_ is exported"
  dpkg-deb --info "$deb" symbols | tee "$tmp/symbols"
  [[ $(sed -n 's/^ \([^ ]*\) .*/\1/p' "$tmp/symbols" | LC_ALL=C sort) == "$listed" ]] ||
    fail "the package's symbols file does not list debian/libtalvok1.symbols' symbols"
  dpkg-deb --info "$deb" shlibs | tee "$tmp/shlibs"
  [[ $(cat "$tmp/shlibs") == "libtalvok 1 libtalvok1 (>= $version)" ]] ||
    fail "the shlibs file is not 'libtalvok 1 libtalvok1 (>= $version)'"
}

check_libtalvok_dev() {
  local deb=$1 arch=$2 multiarch=$3 machine=$4 library cc with pc
  check_common "$deb" "$arch" "$(LC_ALL=C sort <<EOF
$(docs libtalvok-dev)
usr/include/talvok/talvok.h
usr/lib/$multiarch/cmake/Talvok/TalvokConfig.cmake
usr/lib/$multiarch/cmake/Talvok/TalvokConfigVersion.cmake
usr/lib/$multiarch/cmake/Talvok/TalvokTargets-release.cmake
usr/lib/$multiarch/cmake/Talvok/TalvokTargets.cmake
usr/lib/$multiarch/libtalvok.a
usr/lib/$multiarch/libtalvok.so
usr/lib/$multiarch/pkgconfig/talvok.pc
usr/share/man/man3/talvok.3.gz
EOF
)"
  [[ $(dpkg-deb -f "$deb" Multi-Arch) == same ]] || fail "libtalvok-dev is not Multi-Arch: same"
  depends_on "$deb" "libtalvok1 (= $version)"
  library=$(library_deb "$arch") || {
    fail "libtalvok-dev ($arch) is checked with libtalvok1 ($arch): give both"
    return
  }

  step "libtalvok-dev ($arch): a C program built with pkg-config from the unpacked tree"
  # Both packages in one tree, as installed: libtalvok.so links to the
  # library's libtalvok.so.1.
  with=$tmp/with-dev-$arch
  dpkg-deb -x "$library" "$with"
  dpkg-deb -x "$deb" "$with"
  cc=cc
  [[ $arch == "$native" ]] || cc=$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)-gcc
  cat >"$tmp/convert.c" <<'EOF'
#include <stdio.h>
#include <string.h>
#include <talvok/talvok.h>

int main(int argc, char** argv) {
  char out[TALVOK_MAX_RESULT];
  talvok_result result;
  if (argc != 2 || talvok_convert(argv[1], strlen(argv[1]), 0, out, sizeof out, &result) != TALVOK_OK)
    return 1;
  printf("%s\n", out);
  return 0;
}
EOF
  pc=$(PKG_CONFIG_SYSROOT_DIR=$with PKG_CONFIG_LIBDIR=$with/usr/lib/$multiarch/pkgconfig \
    pkg-config --cflags --libs talvok) || fail "pkg-config finds no talvok in the unpacked tree"
  echo "pkg-config --cflags --libs talvok: $pc"
  # shellcheck disable=SC2086  # pkg-config's flags are words
  if "$cc" -std=c99 -Wall -Werror "$tmp/convert.c" $pc -o "$tmp/convert-shared" &&
    "$cc" -std=c99 -Wall -Werror "$tmp/convert.c" -I"$with/usr/include" \
      "$with/usr/lib/$multiarch/libtalvok.a" -o "$tmp/convert-static"; then
    for linked in shared static; do
      out=$(LD_LIBRARY_PATH=$with/usr/lib/$multiarch "$tmp/convert-$linked" 1234.56)
      echo "a program linked with the $linked library: 1234.56 is $out"
      [[ $out == 壹仟贰佰叁拾肆元伍角陆分 ]] || fail "the program linked with the $linked library printed '$out'"
    done
    readelf -d "$tmp/convert-shared" | grep -q '(NEEDED).*\[libtalvok\.so\.1\]' ||
      fail "the program built with pkg-config does not load libtalvok.so.1"
  else
    fail "a C program does not build against the unpacked libtalvok-dev ($arch)"
  fi
}

check_python3_talvok() {
  local deb=$1 library out
  check_common "$deb" all "$(LC_ALL=C sort <<EOF
$(docs python3-talvok)
usr/lib/python3/dist-packages/talvok/__init__.py
usr/lib/python3/dist-packages/talvok/py.typed
EOF
)"
  depends_on "$deb" libtalvok1
  dpkg-deb -f "$deb" Depends | grep -qE '(^|, )python3(:any)?( |,|$)' || fail "python3-talvok does not depend on python3"
  library=$(library_deb "$native") || {
    fail "python3-talvok is checked with libtalvok1 ($native): give both"
    return
  }

  step "python3-talvok: imported from the unpacked tree, the unpacked libtalvok1 found by the loader"
  local with=$tmp/python-$native multiarch
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null)
  dpkg-deb -x "$library" "$with"
  out=$(cd "$tmp" && env -u TALVOK_LIBRARY LD_LIBRARY_PATH="$with/usr/lib/$multiarch" \
    PYTHONPATH="$tree/usr/lib/python3/dist-packages" python3 -c '
import talvok
print(talvok.__file__)
print(talvok._lib._name)
print(talvok.to_upper("1234.56"))
with open("/proc/self/maps") as maps:
    print(sorted({line.split()[-1] for line in maps if "libtalvok" in line}))
')
  echo "$out"
  [[ $(sed -n 1p <<<"$out") == "$tree/usr/lib/python3/dist-packages/talvok/__init__.py" ]] ||
    fail "python3 imported talvok from elsewhere"
  [[ $(sed -n 3p <<<"$out") == 壹仟贰佰叁拾肆元伍角陆分 ]] || fail "talvok.to_upper('1234.56') is not right"
  [[ $(sed -n 4p <<<"$out") == "['$with/usr/lib/$multiarch/libtalvok.so.1.0.0']" ]] ||
    fail "the module did not load the unpacked libtalvok.so.1"
}

for deb in "${debs[@]}"; do
  arch=$(dpkg-deb -f "$deb" Architecture)
  multiarch=$(dpkg-architecture -a "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
  # The programs are built for the architecture the package names.
  case $arch in
    amd64) machine="Advanced Micro Devices X86-64" ;;
    arm64) machine=AArch64 ;;
    *) machine="(architecture $arch not known to check-deb)" ;;
  esac
  case $(dpkg-deb -f "$deb" Package) in
    talvok) check_talvok "$deb" "$arch" "$multiarch" "$machine" ;;
    libtalvok1) check_libtalvok1 "$deb" "$arch" "$multiarch" "$machine" ;;
    libtalvok-dev) check_libtalvok_dev "$deb" "$arch" "$multiarch" "$machine" ;;
    python3-talvok) check_python3_talvok "$deb" ;;
    fcitx5-talvok) check_fcitx5_talvok "$deb" "$arch" "$multiarch" "$machine" ;;
    libreoffice-talvok) check_libreoffice_talvok "$deb" "$arch" "$multiarch" "$machine" ;;
    *) fail "check-deb knows no package $(dpkg-deb -f "$deb" Package)" ;;
  esac
done

if ((failures)); then
  echo "check-deb: $failures failure(s)"
  exit 1
fi
for deb in "${debs[@]}"; do
  echo "check-deb: $(basename "$deb") ($(stat -c %s "$deb") bytes) PASS"
done
