#!/usr/bin/env bash
# Builds the three targets: native (logic + headless layer + tests),
# Windows x86_64 (player.exe, winrelay.dll, win_tests.exe) and Windows i686.
# The native tests also build under AddressSanitizer with
# UndefinedBehaviorSanitizer (build/asan; "asan", and part of "all").
# "all" then checks that both Windows builds of player.exe import the same
# DLLs (player/check_imports.sh).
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
# The two builds of the program start alike: the same DLLs in their import
# tables (a machine that runs only one of them would not show a difference).
case "$what" in all)
  "$root/player/check_imports.sh" x86_64-w64-mingw32-objdump "$root/build/win64/dist/player.exe" \
    i686-w64-mingw32-objdump "$root/build/win32/dist/player.exe" ;;
esac
