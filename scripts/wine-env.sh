# Sourced by the scripts that run Windows programs: a fresh Wine prefix, a
# private X display, Chinese locale (code page 936) and a null sound device.
# Defines wine_run (the wine64 loader) and wine_cleanup.
wine_loader=/usr/lib/wine/wine64
wine_server=/usr/lib/wine/wineserver64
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
