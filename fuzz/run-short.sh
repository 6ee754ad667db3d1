#!/usr/bin/env bash
# Runs one fuzz target for a short while on a copy of its seed corpus, so the
# committed corpus never gains the inputs the run discovers. A finding (crash,
# failed property, leak, timeout) makes the run, and so the test, fail; the
# input is kept in the artifact folder.
# Usage: run-short.sh <fuzzer> <seed corpus dir> <seconds> <artifact dir>
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=$3 artifacts=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$seeds"/. "$work"/
mkdir -p "$artifacts"

"$fuzzer" -max_total_time="$seconds" -error_exitcode=77 -timeout_exitcode=78 \
  -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$work"
