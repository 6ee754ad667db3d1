#!/usr/bin/env bash
# Installs what a command needs on Debian 12, as root. Quick when everything
# is there already: apt is only asked when a package is missing.
#   install-deps.sh --for cli       scripts/run.sh, first: talvok-cli alone
#   install-deps.sh --for windows   scripts/run.sh: the shipped 32-bit Talvok.exe
#   install-deps.sh --for wine      scripts/run.sh on a display: the 64-bit
#                                   Talvok.exe, started under wine64
#   install-deps.sh --for linux     scripts/run.sh --linux: the Linux dialog (Qt 5)
#   install-deps.sh --for test      everything: scripts/test.sh, scripts/package.sh
#                                   and the tools in scripts/dev/ (the default)
set -euo pipefail

# What the first run needs, and no more, in the order it needs it, so that
# it is quick on a fresh machine: no Xvfb (the dialog goes on the user's
# display), no 32-bit Wine (run.sh starts the 64-bit build), no foreign
# architecture, and Wine only where there is a display to show the dialog on.
cli=(cmake make g++)
# The Windows builds configure their tests too, over Debian's GoogleTest source.
windows=("${cli[@]}" googletest g++-mingw-w64-i686-posix)
# Wine only recommends its fonts and X libraries; --no-install-recommends
# would leave them out, so they are named here. The locale sources let run.sh
# generate zh_CN for the prefix, the font shows the Chinese texts.
wine=(
  "${cli[@]}" googletest g++-mingw-w64-x86-64-posix
  wine wine64 fonts-wine libxrender1 libxrandr2 locales fonts-wqy-zenhei
)
# The Linux dialog with Qt 5, its X11 clipboard through xcb, its icon taken
# from the Windows one; the native build configures its tests and benchmarks.
linux=(
  cmake make g++ googletest libbenchmark-dev
  qtbase5-dev libxcb1-dev icoutils fonts-wqy-zenhei
)
# shellcheck disable=SC2034  # read through the name given with --for
# The rest of what the tests, the release folder and the tools need.
test=(
  "${windows[@]}" "${wine[@]}" "${linux[@]}"
  clang clang-format libclang-rt-14-dev valgrind
  xvfb xauth xdotool imagemagick time
  # The shipped 32-bit code, built for i686 Linux and run in user-mode qemu.
  g++-i686-linux-gnu qemu-user
  # The release folder: its archives, and the man page checked as man reads it.
  zip man-db
  # The Linux dialog with Qt 6; xclip, a clipboard manager (xfsettingsd, run
  # under dbus-run-session) and a window manager (openbox) for its tests.
  qt6-base-dev xclip xfce4-settings dbus-daemon openbox
  # Its Wayland tests: weston, Qt's Wayland plugins and wl-clipboard.
  weston qtwayland5 qt6-wayland wl-clipboard
  # The Fcitx 5 add-on: the headers it builds against, fcitx5's add-ons
  # (Quick Phrase, the test frontend and input method its tests load), and
  # for its real run the daemon, the Qt 5 client (not the GTK 3 one, which
  # would take over every GTK program) and gdbus to ask the daemon its state.
  libfcitx5core-dev libfcitx5utils-dev libfcitx5config-dev fcitx5-modules-dev
  fcitx5 fcitx5-modules fcitx5-frontend-qt5 libglib2.0-bin
  # The Debian packages, built by dpkg-buildpackage with debhelper (dh over
  # CMake, dh_python3 for python3-talvok; the arm64 ones with the cross
  # compiler below) and checked without installing them.
  dpkg-dev debhelper dh-python lintian desktop-file-utils
  # The web page: clang's wasm32 target with Debian's wasi-libc and libc++,
  # binaryen's wasm-opt run on the module by the build itself, gzip for the
  # module the page ships, and Debian's chromium and firefox-esr for its
  # tests, one run of them in each.
  clang-14 lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
  binaryen gzip
  chromium firefox-esr
  # The Python module's tests, with Debian's python3 and pytest.
  python3 python3-pytest
  # The npm package's TypeScript declarations, type-checked by Debian's tsc.
  node-typescript
  # The shipped 32-bit Windows programs under 32-bit Wine, where the kernel
  # runs i686 code.
  wine32:i386
  # The Linux programs cross-built for arm64 against the arm64 Qt 5 and xcb,
  # their tests run under qemu-aarch64 (qemu-user, above).
  g++-aarch64-linux-gnu qtbase5-dev:arm64 libxcb1-dev:arm64
  # The arm64 Fcitx 5 add-on, cross-built for its Debian package.
  libfcitx5core-dev:arm64 libfcitx5utils-dev:arm64 libfcitx5config-dev:arm64 fcitx5-modules-dev:arm64
  # The LibreOffice Calc add-in (calc/): the SDK's tools and C++ UNO headers
  # (unoidl-write, cppumaker, libreoffice-dev-common's IDL) and a Calc
  # without a GUI that its tests run headless, unopkg among it; the Chinese
  # interface, for its Function Wizard texts in Chinese.
  libreoffice-calc-nogui libreoffice-dev libreoffice-dev-common libreoffice-l10n-zh-cn
)

case ${1:-} in
  "") what="test" ;;
  --for)
    what=${2:-}
    [[ $what =~ ^(cli|windows|wine|linux|test)$ ]] || what=
    ;;
  *) what= ;;
esac
if [[ -z $what ]]; then
  echo "usage: install-deps.sh [--for cli|windows|wine|linux|test]" >&2
  exit 2
fi
declare -n packages=$what

foreign=()
if [[ $what == test ]]; then
  # node and npm for the web page's tests (puppeteer-core from the npm
  # registry); Debian's, unless the machine has a node of its own already.
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
  fi
  foreign=(i386 arm64)
fi
# The foreign architectures those packages come from. Adding one makes apt
# move the amd64 builds of every Multi-Arch: same library the new packages
# share (libc6 among them) to the archive's version in lockstep.
for arch in "${foreign[@]}"; do
  dpkg --print-foreign-architectures | grep -qx "$arch" || dpkg --add-architecture "$arch"
done
wanted=()
declare -A seen=()
for p in "${packages[@]}"; do
  [[ -z ${seen[$p]:-} ]] || continue
  seen[$p]=1
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || wanted+=("$p")
done
if ((${#wanted[@]})); then
  echo "install-deps: installing ${wanted[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${wanted[@]}" >/dev/null
fi
