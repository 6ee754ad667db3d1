#!/usr/bin/env bash
# Formats every C++ file of the project with the .clang-format at the root.
# With --check it changes nothing and fails, naming the files, when one
# differs; the test command runs it so.
set -euo pipefail
cd "$(dirname "$0")/../.."
# New files count too, before they are committed.
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [[ ${1:-} == --check ]]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
