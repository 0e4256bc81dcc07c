#!/usr/bin/env bash
# Installs what is needed, builds the player and starts it under Wine (on
# Linux), in the same Windows as the tests (scripts/wine-env.sh) but in a
# prefix of its own, build/play-prefix, kept between runs (its settings and
# list are kept beside player.exe in build/ARCH/dist).  With a display
# already set ($DISPLAY) the player shows there; otherwise on a virtual
# screen (Xvfb) on a free display, stopped when the player exits.  On a
# machine without a sound device it plays to a null output.
#   scripts/play.sh [win64|win32]
# win64 (the default) starts the x86_64 build under wine64; win32 the i686
# build, the release, under the 32-bit Wine in a 32-bit prefix of its own
# (build/play-prefix32); where the kernel runs no 32-bit program, that Wine
# runs under qemu-user (scripts/qemu-wine32.sh).  Exits with the player's
# exit status.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
arch="${1:-win64}"
case "$arch" in
  win64) prefix="$root/build/play-prefix" ;;
  win32) prefix="$root/build/play-prefix32" ;;
  *) echo "usage: scripts/play.sh [win64|win32]" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh"
echo "play.sh: building build/$arch"
"$root/scripts/build.sh" "$arch"

export ORVIK_WINE_ARCH="$arch" ORVIK_WINE_PREFIX="${WINEPREFIX:-$prefix}" ORVIK_LOCALE_DIR="$root/build/locale"
# shellcheck source=scripts/wine-env.sh
. "$root/scripts/wine-env.sh" || exit 1
trap wine_cleanup EXIT
trap 'exit 130' INT TERM HUP
[ -z "$wine_own_screen" ] || echo "play.sh: no display: the player runs on the virtual screen $DISPLAY"
[ "$wine_sound" = device ] || echo "play.sh: no sound device: the player plays to a null output (silence)"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "play.sh: making the Wine prefix $WINEPREFIX (first run only)"
  "$wine_loader" wineboot -i >/dev/null 2>&1 || true
fi
wine_fonts
# Its windows in one virtual desktop, "orvik", as one window on the display.
wine_desktop orvik
cd "$root/build/$arch/dist"
# In the background, so that an interrupt ends the run at once: the cleanup
# ends the player with its Wine and the virtual screen.
"$wine_loader" player.exe &
status=0
wait "$!" || status=$?
exit "$status"
