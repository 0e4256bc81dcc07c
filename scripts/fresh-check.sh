#!/usr/bin/env bash
# Checks that the README's two commands work on a freshly made Debian, as a
# newcomer meets them.  Makes a Debian root with debootstrap (this
# machine's release, from the archive its own apt configuration names),
# puts this checkout's last commit into two copies of it, and runs in each,
# as root, without LANG, without a display and without a sound device,
# exactly as the README writes them:
#   scripts/test.sh  must end with "N passed, 0 failed" (a run this machine
#                    cannot make is counted as skipped) and exit with 0;
#   scripts/play.sh  must start the player on a virtual screen; driven with
#                    xdotool, the player adds a generated MP3 with its file
#                    dialog (its list file must then name the song), plays it
#                    (the screen must move while it plays, and be still
#                    before), and is closed with Alt+F4: it must exit with 0
#                    and have saved its settings ("设置.INI" with the volume
#                    it writes when it closes).
# xdotool, the driver's tool, is put into the player's copy once play.sh has
# installed its own packages.  The two run side by side; their whole output
# is in WORK_DIR/test.log and WORK_DIR/play.log, the screenshots of the
# player in WORK_DIR/shots.  Nothing stays mounted or running: each copy
# runs in mount and process namespaces of its own, which end with it; the
# copies are removed.  The debootstrap root is kept in WORK_DIR/base for the
# next check (--new-base makes it anew).
# --only test or --only play makes one of the two checks.
# Needs root, the network and about 15 GB; takes about an hour and a
# quarter on a busy machine (README).
#   scripts/fresh-check.sh [--new-base] [--only test|play] [WORK_DIR]
#   (WORK_DIR: /var/tmp/orvik-fresh-check)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
new_base= checks="test play"
while [ $# -gt 0 ]; do
  case "$1" in
    --new-base) new_base=1; shift ;;
    --only) [ "${2:-}" = test ] || [ "${2:-}" = play ] || { echo "fresh-check: --only test or --only play" >&2; exit 2; }
      checks=$2; shift 2 ;;
    *) break ;;
  esac
done
work="${1:-/var/tmp/orvik-fresh-check}"
say() { echo "fresh-check: $*"; }
fail() { say "FAILED: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "needs root (debootstrap, chroot, mounts)"
start=$(date +%s)

# The release and the archive of this machine: the first "deb" source of
# its apt configuration (one-line or deb822) that carries the release's
# main component.  No address is written here.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$suite" ] || fail "this machine's release has no code name in /etc/os-release"
mirror=$(python3 - "$suite" <<'PY'
import glob, re, sys
suite = sys.argv[1]
files = (['/etc/apt/sources.list'] + sorted(glob.glob('/etc/apt/sources.list.d/*.list'))
         + sorted(glob.glob('/etc/apt/sources.list.d/*.sources')))
for name in files:
    try:
        text = open(name, encoding='utf-8', errors='replace').read()
    except OSError:
        continue
    if name.endswith('.sources'):
        for stanza in re.split(r'\n[ \t]*\n', text):
            fields, key = {}, None
            for line in stanza.splitlines():
                if line.startswith('#'):
                    continue
                if line[:1] in (' ', '\t') and key:
                    fields[key] += ' ' + line.strip()
                    continue
                m = re.match(r'([A-Za-z0-9-]+):\s*(.*)', line)
                if m:
                    key = m.group(1).lower()
                    fields[key] = m.group(2)
            if fields.get('enabled', 'yes').strip().lower() == 'no':
                continue
            if ('deb' in fields.get('types', '').split() and suite in fields.get('suites', '').split()
                    and 'main' in fields.get('components', '').split()):
                for uri in fields.get('uris', '').split():
                    print(uri)
                    sys.exit(0)
    else:
        for line in text.splitlines():
            m = re.match(r'\s*deb\s+(?:\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+([^#]*)', line)
            if m and m.group(2) == suite and 'main' in m.group(3).split():
                print(m.group(1))
                sys.exit(0)
sys.exit(1)
PY
) || fail "no source of '$suite' with its main component in /etc/apt/sources.list or /etc/apt/sources.list.d"

mkdir -p "$work"
base="$work/base" test_root="$work/test-root" play_root="$work/play-root"
unshare_pids=()

# Whatever happens: the namespaces end (and with them every process and
# mount in them), then anything found still running in the copies or
# mounted below WORK_DIR is ended and unmounted, and the copies removed.
cleanup() {
  local p pid left mounts
  for p in "${unshare_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${unshare_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  for pid in $(ls /proc | grep -x '[0-9]*'); do
    case "$(readlink "/proc/$pid/root" 2>/dev/null)" in
      "$work"/*) kill -9 "$pid" 2>/dev/null || true ;;
    esac
  done
  mounts=$(awk -v w="$work/" 'index($2, w) == 1 { print $2 }' /proc/mounts | sort -r)
  for m in $mounts; do umount -l "$m" 2>/dev/null || true; done
  left=$(for pid in $(ls /proc | grep -x '[0-9]*'); do
    case "$(readlink "/proc/$pid/root" 2>/dev/null)" in "$work"/*) echo "$pid" ;; esac
  done)
  mounts=$(awk -v w="$work/" 'index($2, w) == 1 { print $2 }' /proc/mounts)
  [ -z "$mounts" ] || say "still mounted: $mounts" >&2
  [ -z "$left" ] || say "still running: $left" >&2
  if [ -z "$mounts" ]; then rm -rf "$test_root" "$play_root" "$base.new"; fi
  if [ -z "$mounts$left" ]; then say "nothing left mounted or running"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Runs COMMAND inside ROOT as root with an empty environment (no LANG, no
# DISPLAY), in mount and process namespaces of its own: proc, sys and dev are
# mounted there and nowhere else, and every process still there when
# COMMAND ends is killed with it.  Started in the background; its unshare's
# process id is added to unshare_pids and left in $!.
in_root() {  # ROOT LOG COMMAND...
  local r=$1 log=$2
  shift 2
  unshare --mount --pid --fork --kill-child -- /bin/sh -c '
    r=$1; shift
    mount -t proc proc "$r/proc" && mount -t sysfs sysfs "$r/sys" &&
      mount --rbind /dev "$r/dev" && mount -t tmpfs tmpfs "$r/dev/shm" || exit 125
    exec chroot "$r" /usr/bin/env -i HOME=/root TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"' sh "$r" "$@" \
    >"$log" 2>&1 </dev/null &
  unshare_pids+=($!)
}

say "release $suite, archive $mirror, work in $work"
if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  say "note: changes not committed are not part of the check"
fi
commit=$(git -C "$repo" rev-parse HEAD)
"$repo/scripts/install-deps.sh" debootstrap

# The Debian root, exactly as debootstrap leaves it (in a mount namespace
# of its own, so that nothing it mounts can stay).
if [ -n "$new_base" ] || [ "$(cat "$base/.fresh-check" 2>/dev/null)" != "$suite $mirror" ]; then
  rm -rf "$base" "$base.new"
  say "debootstrap $suite into $base (a few minutes; log: $work/debootstrap.log)"
  unshare --mount debootstrap "$suite" "$base.new" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap"; }
  echo "$suite $mirror" >"$base.new/.fresh-check"
  mv "$base.new" "$base"
else
  say "the debootstrap root of an earlier check in $base (--new-base makes it anew)"
fi

# A copy for each command, this checkout's last commit in /root/orvik.
for c in $checks; do
  r="$work/$c-root"
  rm -rf "$r"
  cp -a "$base" "$r"
  rm -f "$r/.fresh-check"
  # Names resolved as on this machine.
  cp -L /etc/resolv.conf "$r/etc/resolv.conf"
  git clone -q --no-checkout "$(git -C "$repo" rev-parse --path-format=absolute --git-common-dir)" "$r/root/orvik"
  git -C "$r/root/orvik" checkout -q --detach "$commit"
  git -C "$r/root/orvik" remote remove origin
done
say "commit $(git -C "$repo" log -1 --format='%h %s' "$commit")"

run_play() {
  # The player's check, run inside its copy.
  cat >"$play_root/root/drive-player.sh" <<'DRIVE'
#!/bin/bash
# Starts scripts/play.sh as the README writes it and drives the player.
set -u
cd /root/orvik
dist=build/win64/dist
shots=/root/shots
mkdir -p "$shots"
note() { echo "drive: $*"; }
fail() {
  echo "drive: FAILED: $*"
  [ -z "${DISPLAY:-}" ] || import -window root "$shots/failed.png" 2>/dev/null
  kill "$play" 2>/dev/null
  exit 1
}
# play.sh ended while the player was still wanted: said as such, with its
# exit status and its last words, not as whatever the next step misses.
ended() {
  local s=0
  wait "$play" || s=$?
  fail "play.sh ended early (exit status $s): $(tail -n 5 /root/play.out | tr '\n' ' ')"
}
# Waits, at most $1 seconds, until the command after it succeeds.
until_true() {
  local limit=$1 i
  shift
  for ((i = 0; i < limit * 2; i++)); do
    "$@" && return 0
    kill -0 "$play" 2>/dev/null || ended
    sleep 0.5
  done
  return 1
}
seen() { grep -q "$1" /root/play.out; }
shot() { import -window root "$shots/$1.png"; }
# How many pixels two screenshots differ in.
differ() { compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 | cut -d' ' -f1; }
# The screen, taken twice a second apart, no longer changes.
settled() {
  shot settle-a; sleep 1; shot settle-b
  [ "$(differ settle-a settle-b)" = 0 ]
}

scripts/play.sh >/root/play.out 2>&1 &
play=$!
until_true 3600 seen '^play.sh: building' || fail "play.sh stopped before building: $(tail -n 5 /root/play.out)"
note "play.sh installed its packages; the driver's xdotool is added now"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xdotool >/root/xdotool.log 2>&1 ||
  fail "installing xdotool: $(tail -n 3 /root/xdotool.log)"
until_true 3600 seen 'virtual screen :' || fail "no virtual screen: $(tail -n 5 /root/play.out)"
export DISPLAY=$(sed -n 's/.*virtual screen \(:[0-9]*\).*/\1/p' /root/play.out | head -n1)
note "the player's screen is $DISPLAY"
if ! grep -qs '^ *[0-9]' /proc/asound/cards; then
  seen 'no sound device: ' || fail "play.sh did not say that the machine has no sound device"
fi
# The main window drawn (Wine gives it an X window of its caption), and
# still.  Its whole caption: the search ignores case, and "^Orvik" alone
# also finds the virtual desktop's window ("orvik - Wine desktop"), there
# before the player shows anything.
until_true 600 xdotool search --name '^Orvik音乐播放器$' >/dev/null || fail "no main window"
until_true 300 settled || fail "the screen never settled"
shot started
note "the player shows (started.png)"

# The places on the screen: the main window's first place is 100,50 on the
# virtual desktop, its 添加 button at 133,156, 播放 at 187,89, its caption
# at 250,62.
# 添加, 添加文件(&F), then the song's folder typed in the file dialog's name
# field, where it has the focus, and the song, the folder's only file, at
# the top of the dialog's list (245,119) opened with a double click.  (Its
# Chinese name is not typed: xdotool types characters outside the keyboard
# map by changing the map while Wine reads it, and loses some under load.)
song='Z:\root\music\测试歌曲.mp3'
# A player still busy starting may miss the click or the key: tried again,
# the menu closed first.
dialog() { xdotool search --name '^打开MP3文件$' >/dev/null; }
for _ in 1 2 3 4; do
  kill -0 "$play" 2>/dev/null || ended
  xdotool mousemove 133 156 click 1
  sleep 2
  xdotool key f
  until_true 30 dialog && break
  xdotool key Escape
done
dialog || fail "no file dialog"
until_true 60 settled || fail "the file dialog never settled"
shot dialog
xdotool type --delay 50 "${song%\\*}\\"
xdotool key Return
until_true 60 settled || fail "the file dialog never settled in the song's folder"
shot folder
xdotool mousemove 245 119 click --repeat 2 --delay 100 1
listed() { [ -f "$dist/播放器默认列表.ini" ] && iconv -f GBK -t UTF-8 "$dist/播放器默认列表.ini" | grep -qF "$song"; }
until_true 60 listed || fail "the list file does not name $song"
note "the list file names the song"

# Still before playing, moving while it plays.
until_true 60 settled || fail "the screen never settled after adding"
shot before-a; sleep 2; shot before-b
[ "$(differ before-a before-b)" = 0 ] || fail "the screen moves before playing"
xdotool mousemove 187 89 click 1
sleep 3
shot playing-a; sleep 2; shot playing-b
moved=$(differ playing-a playing-b)
[ "$moved" != 0 ] || fail "nothing moves on the screen after 播放 (playing-b.png)"
note "while it plays, $moved pixels changed in 2 s (playing-a.png, playing-b.png)"

xdotool mousemove 250 62 click 1
sleep 1
xdotool key alt+F4
for _ in $(seq 120); do kill -0 "$play" 2>/dev/null || break; sleep 0.5; done
kill -0 "$play" 2>/dev/null && fail "the player did not exit after Alt+F4"
wait "$play"
status=$?
[ "$status" = 0 ] || fail "play.sh exited with $status: $(tail -n 5 /root/play.out)"
iconv -f GBK -t UTF-8 "$dist/设置.INI" | grep -q '^音量位置=' || fail "设置.INI has no volume saved at exit"
note "play.sh exited with 0; 设置.INI holds the settings saved at exit"
# Only this script and its children (the last screenshots) may be left.
left() {
  local p
  for p in /proc/[0-9]*; do
    case "$(cat "$p/comm" 2>/dev/null)" in Xvfb | wineserver* | *.exe) return 0 ;; esac
  done
  return 1
}
for _ in $(seq 20); do left || break; sleep 0.5; done
left && fail "still running: $(cat /proc/[0-9]*/comm 2>/dev/null | grep -E 'Xvfb|wineserver|\.exe' | tr '\n' ' ')"
note "no Xvfb or Wine process is left"
echo "player check passed"
DRIVE
  chmod +x "$play_root/root/drive-player.sh"
  # The song: a generated MP3 of 30 s, a Chinese name.
  mkdir -p "$play_root/root/music"
  sox -q -n -r 44100 -c 2 -b 16 "$work/song.wav" synth 30 sine 440 vol 0.3
  lame --quiet -b 128 "$work/song.wav" "$play_root/root/music/测试歌曲.mp3"
  rm -f "$work/song.wav"
  rm -rf "$work/shots"
  say "running scripts/play.sh (log: $work/play.log)"
  in_root "$play_root" "$work/play.log" /root/drive-player.sh
  play_pid=$!
}

run_test() {
  say "running scripts/test.sh (log: $work/test.log)"
  in_root "$test_root" "$work/test.log" /bin/bash -c 'cd /root/orvik && scripts/test.sh'
  test_pid=$!
}

# Side by side.
for c in $checks; do "run_$c"; done
status=0

check_play() {
  wait "$play_pid" || true
  cp "$play_root/root/play.out" "$work/play.out" 2>/dev/null || true
  cp -r "$play_root/root/shots" "$work/shots" 2>/dev/null || true
  if tail -n1 "$work/play.log" | grep -qx 'player check passed'; then
    say "player: $(grep '^drive: ' "$work/play.log" | tail -n 4 | tr '\n' ' ')"
  else
    say "player: FAILED: $(tail -n 3 "$work/play.log" | tr '\n' ' ') (its output: $work/play.out)"
    status=1
  fi
}

check_test() {
  test_status=0
  wait "$test_pid" || test_status=$?
  closing=$(tail -n1 "$work/test.log")
  if [ "$test_status" = 0 ] && [[ "$closing" =~ ^[0-9]+\ passed,\ 0\ failed(,\ [0-9]+\ skipped)?$ ]]; then
    say "test run: $closing"
  else
    say "test run: FAILED (exit status $test_status): $closing"
    grep -E '^(problem|note): ' "$work/test.log" >&2 || true
    status=1
  fi
  grep -E '^note: ' "$work/test.log" || true
}

for c in $checks; do "check_$c"; done
say "took $((($(date +%s) - start) / 60)) minutes"
if [ "$status" = 0 ]; then say "passed"; else say "FAILED"; fi
exit "$status"
