#!/usr/bin/env bash
# The web page's stage of the test command: the page built, and built again
# to show its bytes do not hang on a wasm-opt clang could find; its module's
# tables compared with the native build's in node, then the page in Debian's
# chromium and then in Debian's firefox-esr, each headful on an Xvfb display
# of its own (with-xvfb.sh), with xclip as the other program on the
# clipboard. puppeteer-core comes from the npm registry at the versions in
# tests/web/package-lock.json; it downloads no browser. Needs the native
# build (web_table_dump, talvok-cli). Then the npm package (build-npm.sh),
# installed from its tarball and tested in node and chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$SECONDS

bash scripts/lib/build-web.sh build/web
# The page's budget, everything inlined: at most 90,000 bytes.
size=$(stat -c %s build/web/talvok.html)
if ((size > 90000)); then
  echo "web stage: build/web/talvok.html is $size bytes, over its 90,000" >&2
  exit 1
fi
bash tests/web/wasm_opt_test.sh build/web
node tests/web/wasm_test.js build/web/talvok.wasm build/native/bin/web_table_dump \
  build/native/bin/talvok-cli

modules=build/web-tests
mkdir -p "$modules"
cp tests/web/package.json tests/web/package-lock.json "$modules/"
(cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

# Chromium's launcher prints a harmless "[: ... unexpected operator" (its
# /dev/shm check). Each engine runs every test once; the stage fails if
# either fails.
failed=0
for engine in chromium firefox; do
  engine_started=$SECONDS
  NODE_PATH=$PWD/$modules/node_modules bash tests/qt/with-xvfb.sh \
    node tests/web/page_test.js build/web/talvok.html "$engine" || failed=1
  echo "web stage: the page tests in $engine: $((SECONDS - engine_started)) s"
done

# The npm package, installed from its tarball into a project of its own
# (no registry needed: it has no dependencies) and tested there with node's
# test runner: its functions, the tables against talvok-cli, its TypeScript
# declarations, and a page in chromium importing it.
rm -rf build/npm-dist
bash scripts/lib/build-npm.sh build/npm build/npm-dist
project=build/npm-tests
rm -rf "$project"
mkdir -p "$project"
echo '{"private": true, "type": "module"}' >"$project/package.json"
cp tests/npm/*.test.js tests/npm/consumer.ts "$project/"
(cd "$project" && npm install --offline --no-audit --no-fund --loglevel=error ../npm-dist/talvok-*.tgz)
(cd "$project" && TALVOK_CLI=$OLDPWD/build/native/bin/talvok-cli TALVOK_WEB_MODULES=$OLDPWD/$modules/node_modules \
  node --test)
echo "web stage: $((SECONDS - started)) s"
exit "$failed"
