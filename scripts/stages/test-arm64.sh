#!/usr/bin/env bash
# The arm64 build's tests under qemu-aarch64 (its Debian packages are made by
# scripts/package.sh and checked in the test command's deb stage). Run by scripts/test.sh after
# `cmake --build --preset linux-arm64`, and only this way (it refuses to run
# outside a PID namespace of its own; scripts/lib/foreign-arch.sh says why):
#   unshare --user --map-root-user --mount --pid --fork --mount-proc \
#     bash scripts/stages/test-arm64.sh
# Fails when any test fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/foreign-arch.sh
foreign_arch_guard scripts/stages/test-arm64.sh
foreign_arch_binfmt arm64

# The static core, model and talvok-cli tests, run by ctest through
# qemu-aarch64; the Linux dialog's QTest and desktop tests, the real arm64
# talvok on Xvfb with its arm64 keeper. qemu-user ignores the address-space
# limit the constant-memory test sets, so there it would only stream 1.2 GB
# slowly. The Wayland test is the native build's: the arm64 Qt's Wayland
# plugin is not installed here, so the arm64 talvok would open on X11.
ctest --preset linux-arm64 -j 2 -E 'ALineLargerThanMemoryIsJudgedInConstantMemory|\.wayland$'
