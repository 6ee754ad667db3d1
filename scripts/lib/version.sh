#!/usr/bin/env bash
# Prints one of Talvok's version numbers, read from product/version.h (which
# says what each is for): `file` (1.0.0.2, the executables', the package's
# and the release files'), `release` (v1.1.2, as the dialogs show it) or
# `short` (1.0, as the About dialog shows the file version).
# Usage: bash scripts/lib/version.sh file|release|short [SOURCE_TREE]
set -euo pipefail
header=${2:-$(dirname "$0")/../..}/product/version.h
numbers() {
  sed -nE "s/^#define TALVOK_$1_(MAJOR|MINOR|PATCH|BUILD) ([0-9]+)\$/\\2/p" "$header" | paste -sd.
}
case ${1:-} in
  file) v=$(numbers VERSION); [[ $v =~ ^[0-9]+(\.[0-9]+){3}$ ]] && echo "$v" ;;
  release) v=$(numbers RELEASE); [[ $v =~ ^[0-9]+(\.[0-9]+){2}$ ]] && echo "v$v" ;;
  short) v=$(numbers VERSION); [[ $v =~ ^[0-9]+(\.[0-9]+){3}$ ]] && echo "${v%.*.*}" ;;
  *) echo "usage: $0 file|release|short [SOURCE_TREE]" >&2; exit 2 ;;
esac || { echo "version.sh: no $1 version in $header" >&2; exit 1; }
