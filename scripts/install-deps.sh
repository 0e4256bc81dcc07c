#!/usr/bin/env bash
# Installs what building, testing and playing need (Debian packages;
# idempotent): everything the scripts of this repository call, so that a
# freshly made Debian root needs nothing else.  With PACKAGE names, installs
# those instead (scripts/fresh-check.sh: debootstrap).
# The 32-bit release runs under the 32-bit Wine with its own 32-bit
# GStreamer plugins (MP3 and the other formats), hence Debian's i386
# architecture beside the machine's own.
# Says each step in one line, and the download and set-up in steps of ten
# per cent; apt's whole output goes to a log, shown when it fails.
#   scripts/install-deps.sh [PACKAGE...]
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev googletest python3
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  # fonts-wine: Wine's own fonts, Marlett among them, which draws the
  # symbols of the title-bar buttons.
  wine wine64 fonts-wine xvfb xauth x11-utils
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  wine32:i386 gstreamer1.0-plugins-base:i386 gstreamer1.0-plugins-good:i386 gstreamer1.0-libav:i386
  lame flac vorbis-tools sox
  fonts-wqy-microhei imagemagick unicode-data locales
  # The layout check: clang-format on the files git tracks.
  clang-format git
)
named=$#
((named)) && packages=("$@")

# Where the kernel runs no 32-bit program, the 32-bit Wine runs under
# qemu-user (scripts/qemu-wine32.sh; nothing happens elsewhere).  It copies
# the 32-bit loader, so it comes once the packages are in.
wine32_route() {
  ((named)) || "$(dirname "$0")/qemu-wine32.sh" install
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || { wine32_route; exit 0; }

say() { echo "install-deps: $*"; }
log="${TMPDIR:-/tmp}/orvik-install-deps.$(id -u).log"
: >"$log"
failed() {  # what: says what failed, with the end of apt's log
  say "$1 failed; the end of $log:" >&2
  tail -n 25 "$log" >&2
  exit 1
}
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

say "${#missing[@]} packages to install: ${missing[*]}"
# The i386 packages need the architecture known before the package lists
# are read.
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
  ! { dpkg --print-architecture; dpkg --print-foreign-architectures; } | grep -qx i386; then
  say "adding the i386 architecture"
  "${sudo_cmd[@]}" dpkg --add-architecture i386 >>"$log" 2>&1 || failed "adding the i386 architecture"
fi
say "reading the package lists (apt-get update)"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >>"$log" 2>&1 || failed "apt-get update"

# apt's own progress (its status lines: "dlstatus:...:PERCENT:..." while
# downloading, "pmstatus:...:PERCENT:..." while unpacking and setting up),
# one line each ten per cent.
say "downloading and installing (the first time several minutes; log: $log)"
set +e
# Inside the shell that sudo starts: sudo closes every descriptor above 2
# and clears the environment.
"${sudo_cmd[@]}" sh -c 'log=$1; shift; export DEBIAN_FRONTEND=noninteractive
  exec apt-get install -y -q --no-install-recommends -o APT::Status-Fd=3 "$@" 3>&1 >>"$log" 2>&1' \
  sh "$log" "${missing[@]}" |
  awk -F: '
    $1 == "dlstatus" || $1 == "pmstatus" {
      step = ($1 == "dlstatus") ? "downloading" : "installing"
      p = int($3 / 10) * 10
      if (step != last || p > shown) {
        printf "install-deps: %s %d%%\n", step, p; fflush()
        last = step; shown = p
      }
    }'
status=${PIPESTATUS[0]}
set -e
[ "$status" = 0 ] || failed "apt-get install"
say "done"
wine32_route
