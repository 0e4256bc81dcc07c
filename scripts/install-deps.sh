#!/usr/bin/env bash
# Installs what building and testing need (Debian packages; idempotent).
# The 32-bit release runs under the 32-bit Wine with its own 32-bit
# GStreamer plugins (MP3 and the other formats), hence Debian's i386
# architecture beside the machine's own.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev googletest
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine wine64 xvfb xauth x11-utils
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  wine32:i386 gstreamer1.0-plugins-base:i386 gstreamer1.0-plugins-good:i386 gstreamer1.0-libav:i386
  lame flac vorbis-tools sox
  fonts-wqy-microhei imagemagick unicode-data locales clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  # The i386 packages need the architecture known before the package lists
  # are read.
  if ! { dpkg --print-architecture; dpkg --print-foreign-architectures; } | grep -qx i386; then
    $sudo_cmd dpkg --add-architecture i386
  fi
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Where the kernel runs no 32-bit program, the 32-bit Wine runs under
# qemu-user (nothing happens elsewhere).
"$(dirname "$0")/qemu-wine32.sh" install
