#!/usr/bin/env bash
# Builds the player and starts it under Wine (on Linux).  With a display
# already set ($DISPLAY), the player shows there; otherwise a virtual screen
# is made with Xvfb.  Uses its own Wine prefix in build/play-prefix so the
# settings and playlist persist between runs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" win64
export WINEPREFIX="${WINEPREFIX:-$root/build/play-prefix}" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=zh_CN.UTF-8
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
cd "$root/build/win64/dist"
exec /usr/lib/wine/wine64 explorer /desktop=orvik,1024x768 player.exe
