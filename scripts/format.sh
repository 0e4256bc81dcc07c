#!/usr/bin/env bash
# Lays out the tracked C++ sources by .clang-format (Debian's clang-format
# 14; other versions lay out differently).  With --check nothing is changed:
# it fails when a file would change.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --check ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
else
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
fi
