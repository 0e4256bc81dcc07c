#!/usr/bin/env bash
# The 32-bit Wine (Debian's wine32:i386) on a machine whose kernel runs no
# 32-bit program ("Exec format error"): the same Wine, every process of it
# run by qemu-user's static qemu-i386.  Where the kernel runs 32-bit
# programs nothing of this is used.
#
#   scripts/qemu-wine32.sh install
#       Makes the route ready in the cache folder; idempotent, silent when
#       there is nothing to do (the kernel runs 32-bit programs, or the
#       cache is ready), else one line per step.  Fetches qemu-user from
#       the backports suite of the archive the machine's own apt
#       configuration names, with apt in a private configuration: the
#       machine's sources, lists and package state stay untouched.
#   scripts/qemu-wine32.sh loader
#       Prints two lines: the loader, then the server, for a WINEARCH=win32
#       prefix: /usr/lib/wine/wine and /usr/lib/wine/wineserver32 where the
#       kernel runs 32-bit programs, else those of the cache.  Exits 1 with
#       the reason on stderr when neither route starts; that reason begins
#       with "this kernel runs no 32-bit program" when the kernel refuses
#       them.
#
# The cache, outside the repository so that it outlives clean clones:
# $ORVIK_QEMU_WINE32_CACHE, else /var/cache/orvik-qemu-wine32 for root,
# else ${XDG_CACHE_HOME:-$HOME/.cache}/orvik-qemu-wine32.  It holds
#   qemu/      qemu-i386 from the qemu-user package, its licence and version
#   wine/usr/  a private copy of Wine's bin folder (lib/wine: the loader, a
#              wine-preloader that hands every new process to qemu-i386, a
#              wineserver) beside links to the real 32-bit DLLs and data
#   wine32     the loader to start from the host: qemu-i386 with the copy
#   ready      what the layout was made from, to tell when it is stale
set -euo pipefail
export LC_ALL=C  # the host's messages are matched below

native_loader=/usr/lib/wine/wine
native_server=/usr/lib/wine/wineserver32
# The 32-bit prefix is served by the 64-bit server, which serves both kinds.
qemu_server=/usr/lib/wine/wineserver64
layout_version=1

if [ -n "${ORVIK_QEMU_WINE32_CACHE:-}" ]; then
  cache=$ORVIK_QEMU_WINE32_CACHE
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/orvik-qemu-wine32
else
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/orvik-qemu-wine32
fi
qemu=$cache/qemu/usr/bin/qemu-i386
bin=$cache/wine/usr/lib/wine
launcher=$cache/wine32

say() { echo "qemu-wine32: $*"; }
fail() {
  echo "qemu-wine32.sh: $*" >&2
  exit 1
}

# Empty when the kernel runs the 32-bit loader; else why it does not.
native_problem() {
  local why
  [ -e "$native_loader" ] || { echo "$native_loader is missing (package wine32:i386)"; return; }
  why=$("$native_loader" --version 2>&1 >/dev/null) || echo "${why##*: }"
}

kernel_refuses() {  # problem
  case "$1" in *"Exec format error"*) return 0 ;; esac
  return 1
}

# What the layout is made from: when any of it changes, it is made again.
layout_stamp() {
  printf 'layout %s\nqemu %s\nwine %s\n' "$layout_version" \
    "$(cat "$cache/qemu/version" 2>/dev/null)" "$(cksum <"$native_loader")"
}

cache_ready() {
  [ -x "$qemu" ] && [ -x "$bin/wine" ] && [ -x "$launcher" ] && [ -f "$cache/ready" ] &&
    [ "$(cat "$cache/ready")" = "$(layout_stamp)" ]
}

# Writes the private sources list for the backports suite of the machine's
# own archive: the first source, in the one-line or the deb822 form, of
# the release itself (suite = the codename).
write_backports_source() {  # codename file
  local codename=$1 out=$2 f
  local files=()
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  ((${#files[@]})) || return 1
  awk -v codename="$codename" '
    function emit(uri, keys) {
      sub(/\/+$/, "", uri)
      printf "deb %s%s %s-backports main\n", (keys == "" ? "" : "[signed-by=" keys "] "), uri, codename
      found = 1
      exit
    }
    function has_suite(list,   n, i, s) {
      n = split(list, s, /[ \t]+/)
      for (i = 1; i <= n; i++) if (s[i] == codename) return 1
      return 0
    }
    function stanza_end() {
      if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled != "no" && uris != "" && has_suite(suites)) {
        split(uris, u, /[ \t]+/)
        emit(u[1], signed ~ /^\// ? signed : "")
      }
      types = uris = suites = signed = enabled = ""
    }
    FILENAME ~ /\.sources$/ {
      if (FILENAME != current) { if (current != "") stanza_end(); current = FILENAME }
      if ($0 ~ /^[ \t]*$/) { stanza_end(); next }
      if ($0 ~ /^#/) next
      key = tolower($1); val = $0; sub(/^[^:]*:[ \t]*/, "", val)
      if (key == "types:") types = val
      else if (key == "uris:") uris = val
      else if (key == "suites:") suites = val
      else if (key == "signed-by:") signed = val
      else if (key == "enabled:") enabled = tolower(val)
      next
    }
    /^[ \t]*deb[ \t]/ {
      line = $0; sub(/#.*/, "", line); keys = ""
      if (match(line, /\[[^]]*\]/)) {
        opts = substr(line, RSTART + 1, RLENGTH - 2)
        line = substr(line, 1, RSTART - 1) substr(line, RSTART + RLENGTH)
        if (match(opts, /signed-by=[^ \t]+/)) keys = substr(opts, RSTART + 10, RLENGTH - 10)
      }
      n = split(line, w, /[ \t]+/)
      i = (w[1] == "" ? 2 : 1)
      if (w[i] == "deb" && w[i + 2] == codename) emit(w[i + 1], keys)
    }
    END { if (!found && current != "") stanza_end(); exit !found }
  ' "${files[@]}" >"$out"
}

fetch_qemu() {
  local codename arch work apt deb version
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || fail "no release codename in /etc/os-release"
  arch=$(dpkg --print-architecture)
  work=$(mktemp -d "${TMPDIR:-/tmp}/qemu-wine32.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  write_backports_source "$codename" "$work/sources.list" ||
    fail "the machine's apt configuration names no source of $codename itself"
  say "source: $(cat "$work/sources.list")"
  mkdir -p "$work/none" "$work/state/lists/partial" "$work/cache/archives/partial"
  # Only the private list, lists and cache; the machine's keys and network
  # settings as they are.  No pins: the backports version is the only one.
  apt=(apt-get -q -o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts="$work/none"
       -o Dir::Etc::Preferences="$work/none/preferences" -o Dir::Etc::PreferencesParts="$work/none"
       -o Dir::State="$work/state" -o Dir::Cache="$work/cache" -o Dir::State::status=/dev/null
       -o APT::Architectures="$arch" -o Acquire::Languages=none)
  # As root apt would hand the download to its own user, who may not write here.
  [ "$(id -u)" -ne 0 ] || apt+=(-o APT::Sandbox::User=root)
  "${apt[@]}" update >"$work/update.log" 2>&1 || { tail -n 5 "$work/update.log" >&2; fail "apt-get update of the backports suite failed"; }
  version=$("${apt[@]}" download --print-uris qemu-user 2>/dev/null | awk '{ print $2 }' | sed -n 's/^qemu-user_\([^_]*\)_.*/\1/p' | sed 's/%3a/:/')
  [ -n "$version" ] || fail "the backports suite has no qemu-user for $arch"
  say "downloading qemu-user $version"
  (cd "$work" && "${apt[@]}" download qemu-user >"$work/download.log" 2>&1) ||
    { tail -n 5 "$work/download.log" >&2; fail "apt-get download qemu-user failed"; }
  deb=$(ls "$work"/qemu-user_*.deb)
  say "unpacking its qemu-i386 into $cache/qemu"
  dpkg-deb -x "$deb" "$work/unpacked"
  [ -x "$work/unpacked/usr/bin/qemu-i386" ] || fail "the package holds no usr/bin/qemu-i386"
  # Of its emulators (about 360 MB) only the one for 32-bit x86 is kept,
  # with its licence.
  rm -rf "$cache/qemu" "$cache/qemu.new"
  mkdir -p "$cache/qemu.new/usr/bin"
  cp "$work/unpacked/usr/bin/qemu-i386" "$cache/qemu.new/usr/bin/"
  cp -r "$work/unpacked/usr/share/doc/qemu-user" "$cache/qemu.new/doc" 2>/dev/null || true
  echo "$version" >"$cache/qemu.new/version"
  mv "$cache/qemu.new" "$cache/qemu"
  rm -rf "$work"
  trap - EXIT
}

# Wine takes its bin folder from /proc/self/exe, which qemu reports as the
# guest program: a copy of the loader in a folder of our own makes Wine
# start every further process through our wine-preloader, and so under
# qemu too.  The copy finds its DLLs and data by paths relative to itself.
lay_out_wine() {
  say "laying out the Wine bin folder $bin"
  rm -rf "$cache/wine"
  mkdir -p "$bin" "$cache/wine/usr/lib/i386-linux-gnu" "$cache/wine/usr/share"
  cp "$native_loader" "$bin/wine"
  printf '#!/bin/sh\nexec "%s" "$@"\n' "$qemu" >"$bin/wine-preloader"
  chmod +x "$bin/wine-preloader"
  ln -s "$qemu_server" "$bin/wineserver"
  ln -s /usr/lib/i386-linux-gnu/wine "$cache/wine/usr/lib/i386-linux-gnu/wine"
  ln -s /usr/share/wine "$cache/wine/usr/share/wine"
  printf '#!/bin/sh\nexec "%s" "%s" "$@"\n' "$qemu" "$bin/wine" >"$launcher"
  chmod +x "$launcher"
}

install() {
  local problem version
  problem=$(native_problem)
  [ -n "$problem" ] || return 0
  kernel_refuses "$problem" || fail "$native_loader does not run: $problem"
  cache_ready && return 0
  mkdir -p "$cache"
  # One install at a time per cache (several checkouts may share it).
  exec 9>"$cache/lock"
  flock 9
  cache_ready && return 0
  say "this kernel runs no 32-bit program; the 32-bit Wine will run under qemu-user ($cache)"
  [ -x "$qemu" ] || fetch_qemu
  lay_out_wine
  version=$("$launcher" --version 2>&1) || fail "the 32-bit Wine does not start under qemu-i386: $version"
  layout_stamp >"$cache/ready"
  say "$version runs under qemu-i386 $(cat "$cache/qemu/version")"
}

loader() {
  local problem why
  problem=$(native_problem)
  if [ -z "$problem" ]; then
    printf '%s\n%s\n' "$native_loader" "$native_server"
    return 0
  fi
  kernel_refuses "$problem" || fail "$native_loader does not run: $problem"
  why="this kernel runs no 32-bit program and the qemu route does not start"
  cache_ready || fail "$why: not installed in $cache (scripts/qemu-wine32.sh install)"
  problem=$("$launcher" --version 2>&1 >/dev/null) || fail "$why: ${problem:-$launcher failed}"
  printf '%s\n%s\n' "$launcher" "$qemu_server"
}

case "${1:-}" in
  install) install ;;
  loader) loader ;;
  *)
    echo "usage: scripts/qemu-wine32.sh install|loader" >&2
    exit 2
    ;;
esac
