#!/usr/bin/env bash
# Lays out the tracked C++ sources by .clang-format.  Version 14 (Debian's
# clang-format package) is the one the rules were measured with; other
# versions lay out differently.  With --check nothing is changed: it fails
# when a file would change.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
if [ "${1:-}" = --check ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror
else
  git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" -i
fi
