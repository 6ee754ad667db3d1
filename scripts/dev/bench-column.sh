#!/usr/bin/env bash
# Measures the web page's 批量转换 group in Debian's chromium
# (bench/web/column.js): 100,000 lines put into the column, the time to the
# first rows and to the whole column, in lines per second. A benchmark, not
# a test.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/lib/build-web.sh build/web
modules=build/web-tests
mkdir -p "$modules"
cp tests/web/package.json tests/web/package-lock.json "$modules/"
(cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
NODE_PATH=$PWD/$modules/node_modules node bench/web/column.js build/web/talvok.html
