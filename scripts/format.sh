#!/usr/bin/env bash
# Lays out the tracked C++ sources by .clang-format.  Version 14 (Debian's
# clang-format package) is the one the rules were measured with; other
# versions lay out differently.  With --check nothing is changed: it fails
# (status 1) when a file would change.  When it cannot look at the files at
# all (no git, no clang-format, not a git checkout) it says why and exits
# with status 2.
set -euo pipefail
cd "$(dirname "$0")/.."
cannot() { echo "format.sh: cannot lay out the sources: $*" >&2; exit 2; }
command -v git >/dev/null || cannot "git is not installed (scripts/install-deps.sh installs it)"
format=$(command -v clang-format-14 || command -v clang-format) ||
  cannot "clang-format is not installed (scripts/install-deps.sh installs it)"
files=$(git ls-files '*.cpp' '*.h' 2>&1) || cannot "git cannot list the files: $files"
if [ "${1:-}" = --check ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" --dry-run --Werror || exit 1
else
  git ls-files -z '*.cpp' '*.h' | xargs -0 "$format" -i
fi
