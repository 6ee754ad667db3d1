#!/usr/bin/env bash
# Measures the web page in Debian's chromium (bench/web/bench.js): its size,
# navigation to the first conversion against a bare page (21 runs each,
# alternating) and the time per keystroke. With --screenshot it also takes
# docs/screenshot-web.png. A benchmark, not a test.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/lib/build-web.sh build/web
modules=build/web-tests
mkdir -p "$modules"
cp tests/web/package.json tests/web/package-lock.json "$modules/"
(cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
shot=()
[[ ${1:-} == --screenshot ]] && shot=(docs/screenshot-web.png)
NODE_PATH=$PWD/$modules/node_modules node bench/web/bench.js build/web/talvok.html "${shot[@]}"
