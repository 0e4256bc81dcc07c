#!/usr/bin/env bash
# Builds the three targets: native (logic + headless layer + tests),
# Windows x86_64 (player.exe, winrelay.dll, win_tests.exe) and Windows i686.
# The native tests also build under AddressSanitizer with
# UndefinedBehaviorSanitizer (build/asan; "asan", and part of "all").
# Usage: scripts/build.sh [native|asan|win64|win32|all]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
what="${1:-all}"

configure_and_build() {  # dir [cmake args...]
  local dir="$1"; shift
  [ -f "$dir/build.ninja" ] || cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "$what" in native|all) configure_and_build "$root/build/native" ;; esac
case "$what" in asan|all) configure_and_build "$root/build/asan" -DORVIK_ASAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo ;; esac
case "$what" in win64|all) configure_and_build "$root/build/win64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw64.cmake" ;; esac
case "$what" in win32|all) configure_and_build "$root/build/win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw32.cmake" ;; esac
