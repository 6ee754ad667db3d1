#!/usr/bin/env bash
# The Linux dialog's start-up to an idle window and its resident memory
# there, against the barest Qt dialog with one line edit, alternating, on an
# Xvfb display of its own without a window manager. A measurement to read,
# not a test: targets 1.3 times the time and 1.2 times the memory.
# Usage: scripts/dev/bench-linux.sh [RUNS]   (default 21)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-21}
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target talvok bare_qt_dialog launch_to_idle >/dev/null
bin=build/native/bin
tests/qt/with-xvfb.sh "$bin/launch_to_idle" "$runs" bare "$bin/bare_qt_dialog" talvok "$bin/talvok"
