#!/usr/bin/env bash
# CPU used while a song plays, side by side over the same SECONDS: the player
# (its 10 ms, 70 ms and 500 ms timers running) against a program that only
# plays the same file through MCI ("mci-only"), and against that program with
# a shown window and three empty timers of the player's periods
# ("mci+window": what Wine's own timer delivery costs).  Each runs in a Wine
# prefix of its own, and every process of a prefix is counted (wineserver,
# services, explorer, the program...) from /proc/<pid>/stat after a warm-up.
#   bench/playback_cpu.sh [BUILD_DIR (build/win64)] [SECONDS (30)]
# ROUNDS (2) repeats the whole; TITLE names the song: the default has 32
# bytes and scrolls, one of at most 30 bytes stands still.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/win64}" && pwd)"
seconds="${2:-30}"
. "$root/scripts/wine-env.sh"
trap 'for p in $wine_tmp/p-*; do WINEPREFIX=$p "$wine_server" -k; done 2>/dev/null; wine_cleanup' EXIT
hz=$(getconf CLK_TCK)

song="$wine_tmp/${TITLE:-周杰伦-晴天 (现场版 2024 演唱会)}.mp3"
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

names=(mci-only mci+window player)
for n in "${names[@]}"; do
  WINEPREFIX="$wine_tmp/p-$n" "$wine_loader" wineboot -i >/dev/null 2>&1
done

# Clock ticks used so far by every process of prefix $1.
prefix_ticks() {
  local total=0 pid stat
  for pid in /proc/[0-9]*; do
    pid=${pid#/proc/}
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$1" || continue
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    stat=${stat##*) }   # the fields after the command name
    set -- $stat
    total=$((total + ${12} + ${13}))
  done
  echo "$total"
}

# Round 0 only warms the prefixes up (the first runs build caches and read
# more than later ones); it is not reported.
for round in $(seq 0 "${ROUNDS:-2}"); do
  pids=()
  WINEPREFIX="$wine_tmp/p-mci-only" "$wine_loader" "$build/bench/mci_minimal.exe" \
    "$(wine_path "$song")" $((seconds + 20)) >/dev/null 2>&1 &
  pids+=($!)
  WINEPREFIX="$wine_tmp/p-mci+window" "$wine_loader" "$build/bench/mci_minimal.exe" \
    "$(wine_path "$song")" $((seconds + 20)) window >/dev/null 2>&1 &
  pids+=($!)
  (cd "$run" && WINEPREFIX="$wine_tmp/p-player" exec "$wine_loader" ./player.exe >/dev/null 2>&1) &
  pids+=($!)
  sleep 8
  declare -A before
  for n in "${names[@]}"; do before[$n]=$(prefix_ticks "$wine_tmp/p-$n"); done
  sleep "$seconds"
  line="round $round:"
  for n in "${names[@]}"; do
    t=$(($(prefix_ticks "$wine_tmp/p-$n") - before[$n]))
    line+=$(awk -v t="$t" -v hz="$hz" -v s="$seconds" -v n="$n" \
      'BEGIN { printf "  %s %.2f%%", n, 100 * t / hz / s }')
  done
  [ "$round" = 0 ] || echo "$line   (% of one core over $seconds s)"
  for n in "${names[@]}"; do WINEPREFIX="$wine_tmp/p-$n" "$wine_server" -k >/dev/null 2>&1; done
  wait "${pids[@]}" 2>/dev/null
  sleep 2
done
