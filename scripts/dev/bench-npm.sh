#!/usr/bin/env bash
# Measures the npm package (bench/npm/bench.js): nanoseconds per toUpper
# call in node on a mix of amounts, and the package's size packed and
# unpacked and its module's. Builds the package (build-npm.sh) and installs
# its tarball in a project of its own. A benchmark, not a test.
set -euo pipefail
cd "$(dirname "$0")/../.."
rm -rf build/npm-dist
bash scripts/lib/build-npm.sh build/npm build/npm-dist
project=build/npm-bench
rm -rf "$project"
mkdir -p "$project"
echo '{"private": true, "type": "module"}' >"$project/package.json"
cp bench/npm/bench.js "$project/"
tgz=$(ls build/npm-dist/talvok-*.tgz)
(cd "$project" && npm install --offline --no-audit --no-fund --loglevel=error "../../$tgz")
node "$project/bench.js" "$tgz" build/npm/talvok.wasm
