#!/usr/bin/env bash
# Fails when a C++ source or header of the project does not match .clang-format
# (clang-format --dry-run -Werror). Build folders are not looked at.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' ':!:build/*' |
  xargs -0 -r clang-format --dry-run -Werror
