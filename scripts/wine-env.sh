# Sourced by the scripts that run Windows programs: a fresh Wine prefix, a
# private X display, Chinese locale (code page 936) and a null sound device.
# ORVIK_WINE_ARCH picks the Wine that runs them: win64 (the default; wine64
# in a 64-bit prefix) or win32 (the 32-bit loader in a WINEARCH=win32
# prefix, for the i686 build).  ORVIK_DISPLAY picks the X display (":N");
# without it the first free one from :90 on is taken.
# Defines wine_loader, wine_server, wine_tmp, wine_run, wine_path,
# wine_setup_prefix and wine_cleanup.
case "${ORVIK_WINE_ARCH:-win64}" in
  win64)
    wine_loader=/usr/lib/wine/wine64
    wine_server=/usr/lib/wine/wineserver64
    unset WINEARCH
    ;;
  win32)
    # A 32-bit prefix takes only 32-bit programs: the 32-bit loader with the
    # 32-bit server, or where the kernel runs no 32-bit program the same
    # loader under qemu-user with the 64-bit server (scripts/qemu-wine32.sh).
    wine_paths=$("$(dirname "${BASH_SOURCE[0]}")/qemu-wine32.sh" loader) || return 1
    wine_loader=${wine_paths%%$'\n'*}
    wine_server=${wine_paths#*$'\n'}
    export WINEARCH=win32
    ;;
  *)
    echo "wine-env.sh: ORVIK_WINE_ARCH must be win64 or win32, not '$ORVIK_WINE_ARCH'" >&2
    return 1
    ;;
esac
# Said at once rather than by every program failing later: a missing Wine,
# or a machine that runs no 32-bit programs (its kernel's 32-bit emulation
# off), so the 32-bit loader cannot start.
if ! wine_why=$("$wine_loader" --version 2>&1 >/dev/null); then
  echo "wine-env.sh: $wine_loader does not run on this machine: ${wine_why##*: }" >&2
  return 1
fi
wine_tmp="$(mktemp -d /tmp/orvik-wine.XXXXXX)"
export WINEPREFIX="$wine_tmp/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
export HOME="$wine_tmp/home"
# Wine takes code page 936 from the zh_CN.UTF-8 locale; make it privately
# when the system has not generated it.
if [ -n "${ORVIK_PRIVATE_LOCALE:-}" ] || ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
  mkdir -p "$wine_tmp/locale"
  localedef -i zh_CN -f UTF-8 "$wine_tmp/locale/zh_CN.UTF-8" >/dev/null 2>&1 || true
  export LOCPATH="$wine_tmp/locale"
fi
mkdir -p "$HOME"
printf 'pcm.!default { type null }\n' > "$HOME/.asoundrc"

if [ -z "${ORVIK_DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { ORVIK_DISPLAY=":$n"; break; }
  done
fi
export DISPLAY="$ORVIK_DISPLAY"
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && break; sleep 0.1; done

wine_run() { "$wine_loader" "$@"; }
# A Unix path as the Windows program sees it (Wine maps / to Z:).
wine_path() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
wine_cleanup() {
  "$wine_server" -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" >/dev/null 2>&1 || true
  # Gone for good, so the next run may take the same display at once.
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$wine_tmp"
}
# Makes $WINEPREFIX as the tests want it (also for further prefixes).
wine_setup_prefix() {
  "$wine_loader" wineboot -i >/dev/null 2>&1 || true
  # No window manager runs on Xvfb: let Wine draw the frames itself, so the
  # system move and size loops work as on Windows.
  for v in Managed Decorated; do
    "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v "$v" /d N /f >/dev/null 2>&1 || true
  done
  # One virtual desktop for all windows: much faster window creation and
  # teardown than separate X windows.
  "$wine_loader" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 || true
  "$wine_loader" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1 || true
}
wine_setup_prefix
