#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, as root. Quick when
# everything is there already: apt is only asked when a package is missing.
set -euo pipefail

packages=(
  cmake make g++ clang clang-format libclang-rt-14-dev valgrind
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  # Wine only recommends its fonts and X libraries; --no-install-recommends
  # would leave them out, so they are named here.
  wine wine64 fonts-wine libxrender1 libxrandr2
  xvfb xauth xdotool imagemagick fonts-wqy-zenhei locales
  googletest libbenchmark-dev time
  # The shipped 32-bit code, built for i686 Linux and run in user-mode qemu.
  g++-i686-linux-gnu qemu-user
  # The release folder: its archives, and the man page checked as man reads it.
  zip man-db
  # The Linux dialog with Qt 5 and Qt 6, its X11 clipboard through xcb, its
  # icon taken from the Windows one; xclip, a clipboard manager (xfsettingsd,
  # run under dbus-run-session) and a window manager (openbox) for its tests.
  qtbase5-dev qt6-base-dev libxcb1-dev icoutils xclip xfce4-settings dbus-daemon openbox
  # Its Wayland tests: weston, Qt's Wayland plugins and wl-clipboard.
  weston qtwayland5 qt6-wayland wl-clipboard
  # Its Debian package, made with dpkg's tools and checked without installing.
  dpkg-dev lintian desktop-file-utils
  # The web page: clang's wasm32 target with Debian's wasi-libc and libc++,
  # and Debian's chromium for its tests.
  clang-14 lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
  chromium
  # The shipped 32-bit Windows programs under 32-bit Wine, where the kernel
  # runs i686 code.
  wine32:i386
  # The Linux programs cross-built for arm64 against the arm64 Qt 5 and xcb,
  # their tests run under qemu-aarch64 (qemu-user, above).
  g++-aarch64-linux-gnu qtbase5-dev:arm64 libxcb1-dev:arm64
)
# node and npm for the web page's tests (puppeteer-core from the npm
# registry); Debian's, unless the machine has a node of its own already.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi
# The foreign architectures those packages come from. Adding one makes apt
# move the amd64 builds of every Multi-Arch: same library the new packages
# share (libc6 among them) to the archive's version in lockstep.
for arch in i386 arm64; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
done
wanted=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || wanted+=("$p")
done
if ((${#wanted[@]})); then
  echo "install-deps: installing ${wanted[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${wanted[@]}" >/dev/null
fi
