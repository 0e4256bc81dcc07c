#!/usr/bin/env bash
# CPU used while a song plays: the player (its 10 ms, 70 ms and 500 ms
# timers running, a scrolling title) against a program that only plays the
# same file through MCI.  Every process of the Wine prefix is counted
# (wineserver, services, explorer, the program...), from /proc/<pid>/stat,
# over the same window of SECONDS after a warm-up.  Runs each twice, in turn.
#   bench/playback_cpu.sh [BUILD_DIR (build/win64)] [SECONDS (30)]
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/win64}" && pwd)"
seconds="${2:-30}"
. "$root/scripts/wine-env.sh"
trap wine_cleanup EXIT
hz=$(getconf CLK_TCK)

song="$wine_tmp/周杰伦-晴天 (现场版 2024 演唱会).mp3"   # 32 bytes of title: it scrolls
sox -q -n -r 44100 -c 2 -b 16 "$wine_tmp/tone.wav" synth $((seconds + 30)) sine 330 vol 0.3
lame --quiet -b 128 "$wine_tmp/tone.wav" "$song"

run="$wine_tmp/run"
mkdir -p "$run"
cp "$build/player.exe" "$build/winrelay.dll" "$run/" 2>/dev/null ||
  cp "$build/toolkit/win32/player.exe" "$build/toolkit/win32/winrelay.dll" "$run/"
python3 - "$run" "$(wine_path "$song")" <<'PY'
import sys
run, song = sys.argv[1], sys.argv[2]
open(run + '/播放器默认列表.ini', 'wb').write(('音乐播放器列表文件\r\n' + song + '--歌词: ').encode('gbk'))
open(run + '/设置.INI', 'wb').write('[皮肤选择]\r\n第几=5\r\n[列表文件]\r\n模式=单曲循环\r\n[是否启动播放]\r\n是否：=是\r\n'.encode('gbk'))
PY

# Clock ticks used so far by every process of this prefix.
prefix_ticks() {
  local total=0 pid stat
  for pid in /proc/[0-9]*; do
    pid=${pid#/proc/}
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    stat=${stat##*) }   # the fields after the command name
    set -- $stat
    total=$((total + ${12} + ${13}))
  done
  echo "$total"
}

measure() {  # name command...: the share of one core used over the window
  local name="$1"; shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 6
  local a b
  a=$(prefix_ticks)
  sleep "$seconds"
  b=$(prefix_ticks)
  kill "$pid" 2>/dev/null
  "$wine_server" -k >/dev/null 2>&1
  wait "$pid" 2>/dev/null
  sleep 2
  awk -v t=$((b - a)) -v hz="$hz" -v s="$seconds" -v n="$name" \
    'BEGIN { printf "%-12s %6.2f %% of a core (%d ticks in %d s)\n", n, 100 * t / hz / s, t, s }'
}

"$wine_server" -k >/dev/null 2>&1; sleep 1
for round in $(seq "${ROUNDS:-2}"); do
  [ -n "${PLAYER_ONLY:-}" ] || measure "mci-only" "$wine_loader" "$build/bench/mci_minimal.exe" "$(wine_path "$song")" $((seconds + 20))
  [ -n "${PLAYER_ONLY:-}" ] || measure "mci+timers" "$wine_loader" "$build/bench/mci_minimal.exe" "$(wine_path "$song")" $((seconds + 20)) timers
  (cd "$run" && measure "player" "$wine_loader" ./player.exe)
done
