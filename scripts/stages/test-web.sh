#!/usr/bin/env bash
# The web page's stage of the test command: the page built, and built again
# to show its bytes do not hang on a wasm-opt clang could find; its module's
# tables compared with the native build's in node, then the page in Debian's
# chromium and then in Debian's firefox-esr, each headful on an Xvfb display
# of its own (with-xvfb.sh), with xclip as the other program on the
# clipboard. puppeteer-core comes from the npm registry at the versions in
# tests/web/package-lock.json; it downloads no browser. Needs the native
# build (web_table_dump, talvok-cli). Then the npm package (build-npm.sh),
# installed from its tarball and tested in node and chromium, while the page
# tests run.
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
modules=build/web-tests
mkdir -p "$modules"
cp tests/web/package.json tests/web/package-lock.json "$modules/"
(cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)

# The page in both engines at once, each on an Xvfb display (and so a
# clipboard) of its own, while the rest of the stage runs here: the browser
# tests spend most of their time waiting for the page. Each engine runs
# every test once; its output is shown whole when it is done. Chromium's
# launcher prints a harmless "[: ... unexpected operator" (its /dev/shm
# check).
logs=$(mktemp -d)
engines=()
for engine in chromium firefox; do
  (
    engine_started=$SECONDS
    status=0
    NODE_PATH=$PWD/$modules/node_modules bash tests/qt/with-xvfb.sh \
      node tests/web/page_test.js build/web/talvok.html "$engine" >"$logs/$engine" 2>&1 || status=$?
    echo "web stage: the page tests in $engine: $((SECONDS - engine_started)) s" >>"$logs/$engine"
    exit "$status"
  ) &
  engines+=("$!:$engine")
done
# Whatever ends this stage early still stops both engines.
trap 'for e in "${engines[@]}"; do kill "${e%%:*}" 2>/dev/null; done; wait; rm -rf "$logs"' EXIT

bash tests/web/wasm_opt_test.sh build/web
node tests/web/wasm_test.js build/web/talvok.wasm build/native/bin/web_table_dump \
  build/native/bin/talvok-cli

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

failed=0
for e in "${engines[@]}"; do
  wait "${e%%:*}" || failed=1
  cat "$logs/${e#*:}"
done
engines=()
echo "web stage: $((SECONDS - started)) s"
exit "$failed"
