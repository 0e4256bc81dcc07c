#!/usr/bin/env bash
# Builds the player and starts it under Wine (on Linux).  With a display
# already set ($DISPLAY), the player shows there; otherwise a virtual screen
# is made with Xvfb.  Uses its own Wine prefix in build/play-prefix so the
# settings and playlist persist between runs.
#   scripts/play.sh [win64|win32]
# win64 (the default) starts the x86_64 build under wine64; win32 the i686
# build, the release, under the 32-bit Wine in a 32-bit prefix of its own
# (build/play-prefix32); where the kernel runs no 32-bit program, that Wine
# runs under qemu-user (scripts/qemu-wine32.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
arch="${1:-win64}"
case "$arch" in
  win64) loader=/usr/lib/wine/wine64 prefix="$root/build/play-prefix" ;;
  win32) loader="" prefix="$root/build/play-prefix32"; export WINEARCH=win32 ;;
  *) echo "usage: scripts/play.sh [win64|win32]" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$arch"
# The 32-bit loader: Wine's own, or under qemu-user where the kernel runs no
# 32-bit program.
[ -n "$loader" ] || loader=$("$root/scripts/qemu-wine32.sh" loader | sed -n 1p)
if ! "$loader" --version >/dev/null 2>&1; then
  echo "$loader does not run on this machine" >&2
  exit 1
fi
export WINEPREFIX="${WINEPREFIX:-$prefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=zh_CN.UTF-8
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
  [ -d "$root/build/locale/zh_CN.UTF-8" ] || localedef -i zh_CN -f UTF-8 "$root/build/locale/zh_CN.UTF-8" >/dev/null 2>&1 || true
  export LOCPATH="$root/build/locale"
fi
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:77
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  sleep 1
  echo "no display: the player runs on the virtual screen $DISPLAY"
fi
cd "$root/build/$arch/dist"
exec "$loader" explorer /desktop=orvik,1024x768 player.exe
