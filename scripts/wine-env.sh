# Sourced by every script that runs a Windows program: the player
# (scripts/play.sh), the tests and the benchmarks, so that all of them see
# the same Windows: code page 936 (from the zh_CN.UTF-8 locale, made
# privately when the system has not generated it), an X display (a virtual
# screen of its own, Xvfb, on a display checked free) and a sound output.
#
# ORVIK_WINE_ARCH picks the Wine that runs them: win64 (the default; wine64
# in a 64-bit prefix) or win32 (the 32-bit Wine in a WINEARCH=win32 prefix,
# for the i686 build).
# ORVIK_WINE_PREFIX names the player's own prefix, kept between runs and
# never removed here; its private locale is kept beside it (ORVIK_LOCALE_DIR,
# by default the folder "locale" beside the prefix), it plays to the
# machine's sound device, to a null output only when the machine has none,
# and it shows on $DISPLAY when one is set.  Without it (the tests and
# benchmarks): a fresh prefix in a temporary folder, set up as the tests
# want it, a null sound output always and a virtual screen always.
# ORVIK_DISPLAY picks the display of a virtual screen started here (":N");
# without it Xvfb takes a free one.  ORVIK_PRIVATE_LOCALE (non-empty) makes the private
# locale even where the system has one.
#
# Defines wine_loader, wine_server, wine_tmp (a temporary folder, removed by
# wine_cleanup), wine_sound ("device" or "null"), wine_own_screen (1 when
# the display is a virtual screen started here), wine_run, wine_path,
# wine_setup_prefix, wine_fonts, wine_desktop and wine_cleanup.  When
# something cannot be set up it says why on stderr and returns non-zero.

# The Wine that runs the programs of each build.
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
xvfb_pid=
wine_own_screen=

wine_run() { "$wine_loader" "$@"; }
# A Unix path as the Windows program sees it (Wine maps / to Z:).
wine_path() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
wine_cleanup() {
  "$wine_server" -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" >/dev/null 2>&1 || true
    # Gone for good, so the next run may take the same display at once.
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$wine_tmp"
}

# Code page 936: Wine takes it from the zh_CN.UTF-8 locale.  Where the
# system has not generated that locale it is made in the folder $1 (kept
# there: made once).  Without it Wine takes code page 1252, and no Chinese
# file name (the settings, the list) can be written.
wine_locale() {  # FOLDER
  unset LANGUAGE
  if [ -n "${ORVIK_PRIVATE_LOCALE:-}" ] || ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
    local made why
    made=$(env LOCPATH="$1" LC_ALL=zh_CN.UTF-8 locale charmap 2>/dev/null)
    if [ "$made" != UTF-8 ]; then
      # localedef also exits non-zero for mere warnings: the locale itself
      # tells whether it was made.
      why=$(mkdir -p "$1" 2>&1 && localedef -i zh_CN -f UTF-8 "$1/zh_CN.UTF-8" 2>&1)
      made=$(env LOCPATH="$1" LC_ALL=zh_CN.UTF-8 locale charmap 2>/dev/null)
      if [ "$made" != UTF-8 ]; then
        echo "wine-env.sh: cannot make the zh_CN.UTF-8 locale in $1 (without it Wine takes code page 1252): ${why:-localedef made nothing}" >&2
        return 1
      fi
    fi
    export LOCPATH="$1"
  fi
  # The shell itself reads no LOCPATH, and would warn that it cannot take
  # the private locale; the programs it starts take it.
  { export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8; } 2>/dev/null
}

# Sound: "device" leaves the machine's own; "null" gives this process's
# ALSA one null output and nothing else (its configuration comes from a
# file of its own, so neither the user's ~/.asoundrc nor the system's
# settings are read or written): songs play in silence instead of failing
# to open a device.  "auto": null only when the machine has no sound device
# (no ALSA card, no sound server).
wine_set_sound() {  # auto|null
  wine_sound=null
  if [ "$1" = auto ]; then
    local run="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}"
    if grep -qs '^ *[0-9]' /proc/asound/cards || [ -n "${PULSE_SERVER:-}" ] ||
      [ -S "$run/pulse/native" ] || [ -S "$run/pipewire-0" ]; then
      wine_sound=device
    fi
  fi
  if [ "$wine_sound" = null ]; then
    printf 'pcm.!default { type null }\n' >"$wine_tmp/asound-null.conf"
    export ALSA_CONFIG_PATH="$wine_tmp/asound-null.conf"
  fi
}

# A virtual screen: Xvfb on $ORVIK_DISPLAY, or on a display it finds free
# itself (-displayfd: it writes the number once it listens, so a display
# that another server holds, even one whose lock file this machine cannot
# see, is never taken).
wine_start_screen() {
  local number="$wine_tmp/display"
  Xvfb ${ORVIK_DISPLAY:+"$ORVIK_DISPLAY"} -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$number" >"$wine_tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local _
  for _ in $(seq 300); do
    [ -s "$number" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$number" ]; then
    echo "wine-env.sh: Xvfb did not start${ORVIK_DISPLAY:+ on $ORVIK_DISPLAY}: $(tail -n 3 "$wine_tmp/xvfb.log" | tr '\n' ' ')" >&2
    kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=
    return 1
  fi
  export DISPLAY=":$(head -n1 "$number")"
  wine_own_screen=1
}

# One virtual desktop of 1024x768 for all the windows of the prefix.
wine_desktop() {  # NAME
  "$wine_loader" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d "$1" /f >/dev/null 2>&1 || true
  "$wine_loader" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$1" /d 1024x768 /f >/dev/null 2>&1 || true
}

# Wine's own fonts (Debian's fonts-wine), Marlett among them, which draws
# the symbols of the title-bar buttons: this Wine does not look for them
# where the package puts them, only in the prefix's Fonts folder, so they
# are linked there (those it lacks; a prefix made before they were
# installed gets them too).
wine_fonts() {
  local own=/usr/share/wine/fonts fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  [ -d "$own" ] && [ -d "$fonts" ] || return 0
  for f in "$own"/*; do
    [ -e "$fonts/${f##*/}" ] || ln -s "$f" "$fonts/" 2>/dev/null || true
  done
}

# Makes $WINEPREFIX as the tests want it (also for further prefixes).
wine_setup_prefix() {
  "$wine_loader" wineboot -i >/dev/null 2>&1 || true
  wine_fonts
  # No window manager runs on Xvfb: let Wine draw the frames itself, so the
  # system move and size loops work as on Windows.
  for v in Managed Decorated; do
    "$wine_loader" reg add 'HKCU\Software\Wine\X11 Driver' /v "$v" /d N /f >/dev/null 2>&1 || true
  done
  # One virtual desktop for all windows: much faster window creation and
  # teardown than separate X windows.
  wine_desktop Default
}

export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -n "${ORVIK_WINE_PREFIX:-}" ]; then
  export WINEPREFIX="$ORVIK_WINE_PREFIX"
  wine_locale "${ORVIK_LOCALE_DIR:-$(dirname "$WINEPREFIX")/locale}" &&
    wine_set_sound auto &&
    if [ -z "${DISPLAY:-}" ]; then wine_start_screen; fi ||
    { wine_cleanup; return 1; }
else
  export WINEPREFIX="$wine_tmp/prefix" HOME="$wine_tmp/home"
  mkdir -p "$HOME"
  wine_locale "$wine_tmp/locale" && wine_set_sound null && wine_start_screen ||
    { wine_cleanup; return 1; }
  wine_setup_prefix
fi
