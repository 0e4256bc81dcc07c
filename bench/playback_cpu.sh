#!/usr/bin/env bash
# The player's running costs against the least programs that do the same,
# all measured in one run, every figure as player vs baseline:
#  CPU (% of one core, every process of the program's Wine prefix counted:
#  wineserver, services, explorer, the program...) over SECONDS after a
#  warm-up, all measured side by side in prefixes of their own:
#   - one song playing, lyrics window closed   vs a bare MCI program playing it
#     (and beside the MCI program with a shown window and three empty timers
#     of the player's periods, 10, 70 and 500 ms: what the timers' wake-ups
#     alone cost while a song plays; the player asks 16 ms, the system's
#     tick, for its 10 ms timer, so this floor wakes somewhat more often;
#     and beside the MCI program with a plain window showing what the player
#     shows, its caption, title and time moving on one 16 ms timer: what any
#     program showing that costs here)
#   - the same, lyrics window open, its lines moving every second (LRC file)
#                                               vs the bare MCI program
#     (and beside the plain windows showing the same, lyrics included)
#   - stopped, never played since its start     (against 2 % of a core, and
#     beside a window with three empty timers of the player's periods: what
#     Wine's timer delivery alone costs)
#   - stopped after playing: started playing, then its 停止 button pressed
#     (bench/press_button.exe), which leaves its title and play-time timers
#     running as a stop does            (against the same two baselines)
#  Start-up, from CreateProcess to the first shown top-level window that
#  answers a message, and the modules loaded by then:
#   - the player with an empty list, 10,000 and 100,000 entries
#                                               vs a program with one window
#     (and that program with the main window's controls as standard ones:
#     what showing such a window costs here)
#  Resident set (the program's own process) with 100,000 entries
#                                               vs the one-window program.
# Every prefix is set up as the tests' are (scripts/wine-env.sh: locale, the
# registry settings, one virtual desktop).
#   bench/playback_cpu.sh [BUILD_DIR (build/win64)] [SECONDS (20)]
# ROUNDS (3) CPU rounds after one unreported warm-up round (0: no CPU
# figures); STARTS (5) start-up samples of each program and list (0: no
# start-up or resident-set figures); medians are reported.
# TITLE names the song: the default has 32 bytes and scrolls.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/win64}" && pwd)"
seconds="${2:-20}"
rounds="${ROUNDS:-3}"
starts="${STARTS:-5}"
. "$root/scripts/wine-env.sh"
trap 'for p in $wine_tmp/p-*; do WINEPREFIX=$p "$wine_server" -k; done 2>/dev/null; wine_cleanup' EXIT
hz=$(getconf CLK_TCK)

# --- the files -------------------------------------------------------------------------------

media="$wine_tmp/media"
mkdir -p "$media"
song="$media/${TITLE:-周杰伦-晴天 (现场版 2024 演唱会)}.mp3"
sox -q -n -r 44100 -c 2 -b 16 "$wine_tmp/tone.wav" synth $((seconds + 40)) sine 330 vol 0.3
lame --quiet -b 128 "$wine_tmp/tone.wav" "$song"
rm -f "$wine_tmp/tone.wav"

# A run folder of its own for each player: $1 folder, $2 entries (0: the
# one song), $3 play at start (是/否), $4 lyrics window at start (真 shut / 假 open).
make_run() {
  mkdir -p "$1"
  cp "$build/dist/player.exe" "$build/dist/winrelay.dll" "$1/"
  python3 - "$1" "$(wine_path "$song")" "$2" "$3" "$4" <<'PY'
import sys
run, song, entries, play, lyrics = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
lines = ['音乐播放器列表文件']
if entries == 0:
    lines.append(song + '--歌词: ')
else:
    lines += ['d:\\音乐\\歌手%d\\第%d首歌 - 很长的歌曲名称.mp3--歌词: ' % (i % 97, i) for i in range(1, entries + 1)]
open(run + '/播放器默认列表.ini', 'wb').write('\r\n'.join(lines).encode('gbk'))
open(run + '/设置.INI', 'wb').write(('[皮肤选择]\r\n第几=5\r\n[列表文件]\r\n模式=单曲循环\r\n'
    '[是否启动播放]\r\n是否：=%s\r\n[歌词启动窗口]\r\n是否：=%s\r\n' % (play, lyrics)).encode('gbk'))
PY
}
# The lyrics: a new line every second for as long as the song lasts.
python3 - "${song%.mp3}.lrc" $((seconds + 40)) <<'PY'
import sys
path, length = sys.argv[1], int(sys.argv[2])
text = ''.join('[%02d:%02d.00]第%d行歌词 变化的一行\r\n' % (s // 60, s % 60, s) for s in range(length))
open(path, 'wb').write(text.encode('gbk'))
PY

make_run "$wine_tmp/run-closed" 0 是 真
make_run "$wine_tmp/run-lyrics" 0 是 假
make_run "$wine_tmp/run-stopped" 0 否 真
make_run "$wine_tmp/run-afterstop" 0 是 真
for n in 0 10000 100000; do make_run "$wine_tmp/run-$n" "$n" 否 真; done

# --- prefixes --------------------------------------------------------------------------------

cpu_names=(mci closed lyrics stopped afterstop idle timers shows showlyrics)
[ "$rounds" -gt 0 ] || cpu_names=()   # ROUNDS=0: start-up and resident set only
start_names=(start window)
[ "$starts" -gt 0 ] || start_names=()  # STARTS=0: CPU only
for n in "${cpu_names[@]}" "${start_names[@]}"; do
  WINEPREFIX="$wine_tmp/p-$n" wine_setup_prefix
done

# One pass over /proc (the machine runs many other processes): for each
# prefix given, "PREFIX TICKS" (clock ticks used so far by all its
# processes), then "time SECONDS" (a monotonic clock).  With RSS=PATTERN it
# prints instead the resident set in MB of the process of the first prefix
# whose command line holds PATTERN.
proc_scan() {
  python3 - "$@" <<'PY'
import os, sys, time
rss = os.environ.get('RSS')
prefixes = sys.argv[1:]
ticks = {p: 0 for p in prefixes}
for pid in os.listdir('/proc'):
    if not pid.isdigit():
        continue
    try:
        env = open('/proc/%s/environ' % pid, 'rb').read().split(b'\0')
        mine = [p for p in prefixes if ('WINEPREFIX=' + p).encode() in env]
        if not mine:
            continue
        if rss is not None:
            cmd = open('/proc/%s/cmdline' % pid, 'rb').read().split(b'\0')[0].decode('utf-8', 'replace')
            if mine[0] == prefixes[0] and rss in cmd:  # the program itself, not the probe naming it
                pages = int(open('/proc/%s/statm' % pid).read().split()[1])
                print('%.1f' % (pages * os.sysconf('SC_PAGE_SIZE') / 1048576.0))
                sys.exit(0)
            continue
        fields = open('/proc/%s/stat' % pid).read().rsplit(')', 1)[1].split()
        ticks[mine[0]] += int(fields[11]) + int(fields[12])
    except (OSError, ValueError, IndexError):
        pass
if rss is not None:
    print('nan')
    sys.exit(0)
for p in prefixes:
    print(p, ticks[p])
print('time', time.monotonic())
PY
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# --- CPU -------------------------------------------------------------------------------------

declare -A cpu
for round in $(seq 0 "$rounds"); do
  [ "$rounds" -gt 0 ] || break
  pids=()
  # (under sh: ended with their prefix, they may crash, which is no news)
  WINEPREFIX="$wine_tmp/p-mci" sh -c '"$0" "$@" >/dev/null 2>&1' "$wine_loader" \
    "$build/bench/mci_minimal.exe" "$(wine_path "$song")" $((seconds + 30)) &
  pids+=($!)
  WINEPREFIX="$wine_tmp/p-idle" sh -c '"$0" "$@" >/dev/null 2>&1' "$wine_loader" \
    "$build/bench/mci_minimal.exe" none $((seconds + 30)) idle &
  pids+=($!)
  WINEPREFIX="$wine_tmp/p-timers" sh -c '"$0" "$@" >/dev/null 2>&1' "$wine_loader" \
    "$build/bench/mci_minimal.exe" "$(wine_path "$song")" $((seconds + 30)) window &
  pids+=($!)
  WINEPREFIX="$wine_tmp/p-shows" sh -c '"$0" "$@" >/dev/null 2>&1' "$wine_loader" \
    "$build/bench/mci_minimal.exe" "$(wine_path "$song")" $((seconds + 30)) shows &
  pids+=($!)
  WINEPREFIX="$wine_tmp/p-showlyrics" sh -c '"$0" "$@" >/dev/null 2>&1' "$wine_loader" \
    "$build/bench/mci_minimal.exe" "$(wine_path "$song")" $((seconds + 30)) lyrics &
  pids+=($!)
  for n in closed lyrics stopped afterstop; do
    (cd "$wine_tmp/run-$n" && WINEPREFIX="$wine_tmp/p-$n" sh -c '"$0" ./player.exe >/dev/null 2>&1' "$wine_loader") &
    pids+=($!)
  done
  # Two seconds after it has begun to play ("暂停" shown), 停止; then its
  # play button reads "播放" again.
  WINEPREFIX="$wine_tmp/p-afterstop" "$wine_loader" "$build/bench/press_button.exe" 暂停 停止 2000 播放 \
    >"$wine_tmp/press.out" 2>/dev/null &
  press=$!
  sleep 10   # start-up, the first lyric lookup, caches
  for _ in $(seq 300); do kill -0 "$press" 2>/dev/null || break; sleep 0.1; done
  grep -q pressed "$wine_tmp/press.out" || echo "round $round: the player stopped after playing was not stopped in time; its figure is not counted" >&2
  declare -A before after
  prefixes=()
  for n in "${cpu_names[@]}"; do prefixes+=("$wine_tmp/p-$n"); done
  while read -r k v; do before[$k]=$v; done < <(proc_scan "${prefixes[@]}")
  sleep "$seconds"
  while read -r k v; do after[$k]=$v; done < <(proc_scan "${prefixes[@]}")
  line="round $round:"
  for n in "${cpu_names[@]}"; do
    p="$wine_tmp/p-$n"
    v=$(awk -v t=$((after[$p] - before[$p])) -v hz="$hz" -v s0="${before[time]}" -v s1="${after[time]}" \
      'BEGIN { printf "%.2f", 100 * t / hz / (s1 - s0) }')
    [ "$n" != afterstop ] || grep -q pressed "$wine_tmp/press.out" || v=nan
    line+="  $n $v%"
    [ "$round" = 0 ] || cpu[$n]+="$v "
  done
  echo "$line$([ "$round" = 0 ] && echo '   (warm-up, not counted)')"
  for n in "${cpu_names[@]}"; do WINEPREFIX="$wine_tmp/p-$n" "$wine_server" -k >/dev/null 2>&1; done
  kill "$press" 2>/dev/null
  wait "${pids[@]}" "$press" 2>/dev/null
done

# --- start-up and resident set -----------------------------------------------------------------

probe="$build/bench/startup_probe.exe"
declare -A ms modules rss
# The one-window program starts in a prefix of its own: a program ended by
# force leaves its prefix's server busy for a while (the next start there
# took 1.4 s longer), and that is no cost of the one-window program's.
start_sample() {  # key folder program rss-pattern
  local key=$1 folder=$2 program=$3 pattern=$4 out="$wine_tmp/probe.out" line
  local prefix="$wine_tmp/p-start"
  [ "$pattern" = player.exe ] || prefix="$wine_tmp/p-window"
  : >"$out"
  WINEPREFIX="$prefix" "$wine_loader" "$probe" "$(wine_path "$folder")" "$(wine_path "$program")" 4000 \
    >"$out" 2>/dev/null &
  local pid=$!
  for _ in $(seq 1200); do
    grep -q '^ready' "$out" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  line=$(grep '^ready' "$out")
  if [ -n "$line" ]; then
    set -- $line
    ms[$key]+="$2 "
    modules[$key]+="$3 "
    sleep 1.5
    rss[$key]+="$(RSS="$pattern" proc_scan "$prefix") "
  else
    echo "start of $program ($key) not measured" >&2
  fi
  wait "$pid" 2>/dev/null
}
# One unreported start of each warms the prefix.
if [ "$starts" -gt 0 ]; then
  start_sample warm "$wine_tmp" "$build/bench/minimal_window.exe" minimal_window
  start_sample warm "$wine_tmp/run-0" "$wine_tmp/run-0/player.exe" player.exe
fi
for i in $(seq "$starts"); do
  for n in 0 10000 100000; do
    start_sample window "$wine_tmp" "$build/bench/minimal_window.exe" minimal_window
    start_sample "player-$n" "$wine_tmp/run-$n" "$wine_tmp/run-$n/player.exe" player.exe
  done
  start_sample form "$wine_tmp" "$build/bench/form_window.exe" form_window
done
for n in "${start_names[@]}"; do WINEPREFIX="$wine_tmp/p-$n" "$wine_server" -k >/dev/null 2>&1; done

# --- report ----------------------------------------------------------------------------------

med() { tr ' ' '\n' <<<"$1" | grep . | grep -vx nan | median; }  # nan: not read in time
ratio_row() {  # label player baseline unit target
  awk -v l="$1" -v p="$2" -v b="$3" -v u="$4" -v t="$5" 'BEGIN {
    printf "%-44s %9.2f%s %9.2f%s %6.2fx %+8.2f  %s\n", l, p, u, b, u, (b > 0 ? p / b : 0), p - b, t }'
}
echo
echo "medians; CPU of $rounds rounds of $seconds s, start-up and resident set of $starts starts"
printf '%-44s %10s %10s %7s %8s  %s\n' figure player baseline ratio diff target
mci=$(med "${cpu[mci]:-}")
ratio_row "CPU playing, lyrics window closed (% core)" "$(med "${cpu[closed]:-}")" "$mci" "" "diff <= +2 points"
ratio_row "CPU playing, closed vs MCI + empty timers" "$(med "${cpu[closed]:-}")" "$(med "${cpu[timers]:-}")" "" "(the floor)"
ratio_row "CPU playing, the same shown by MCI + window" "$(med "${cpu[shows]:-}")" "$mci" "" "(the floor)"
ratio_row "CPU playing, closed vs MCI + window showing" "$(med "${cpu[closed]:-}")" "$(med "${cpu[shows]:-}")" "" ""
ratio_row "CPU playing, lyrics moving (% core)" "$(med "${cpu[lyrics]:-}")" "$mci" "" "diff <= +4 points"
ratio_row "CPU playing, the same shown by MCI + windows" "$(med "${cpu[showlyrics]:-}")" "$mci" "" "(the floor)"
ratio_row "CPU playing, lyrics vs MCI + windows showing" "$(med "${cpu[lyrics]:-}")" "$(med "${cpu[showlyrics]:-}")" "" ""
ratio_row "CPU stopped, never played (% core; vs 2 %)" "$(med "${cpu[stopped]:-}")" 2 "" "ratio <= 1"
ratio_row "CPU stopped, never played vs empty timers" "$(med "${cpu[stopped]:-}")" "$(med "${cpu[idle]:-}")" "" "(the floor)"
ratio_row "CPU stopped after playing (% core; vs 2 %)" "$(med "${cpu[afterstop]:-}")" 2 "" "ratio <= 1"
ratio_row "CPU stopped after playing vs empty timers" "$(med "${cpu[afterstop]:-}")" "$(med "${cpu[idle]:-}")" "" "(the floor)"
if [ "$starts" -gt 0 ]; then
  window_ms=$(med "${ms[window]:-}")
  ratio_row "start-up, empty list (ms)" "$(med "${ms[player-0]:-}")" "$window_ms" "" "ratio <= 1.3"
  ratio_row "start-up, 10,000 entries (ms)" "$(med "${ms[player-10000]:-}")" "$window_ms" "" "ratio <= 1.5"
  ratio_row "start-up, 100,000 entries (ms)" "$(med "${ms[player-100000]:-}")" "$window_ms" "" "ratio <= 2"
  ratio_row "start-up, the window's controls alone (ms)" "$(med "${ms[form]:-}")" "$window_ms" "" "(the floor)"
  ratio_row "start-up, empty list vs controls alone" "$(med "${ms[player-0]:-}")" "$(med "${ms[form]:-}")" "" ""
  ratio_row "resident set, empty list (MB)" "$(med "${rss[player-0]:-}")" "$(med "${rss[window]:-}")" "" ""
  ratio_row "resident set, 100,000 entries (MB)" "$(med "${rss[player-100000]:-}")" "$(med "${rss[window]:-}")" "" "diff <= +30 MB"
  ratio_row "modules loaded at start-up, empty list" "$(med "${modules[player-0]:-}")" "$(med "${modules[window]:-}")" "" ""
fi
echo
echo "samples: CPU mci [${cpu[mci]:-}] closed [${cpu[closed]:-}] lyrics [${cpu[lyrics]:-}] stopped [${cpu[stopped]:-}] afterstop [${cpu[afterstop]:-}] idle [${cpu[idle]:-}] timers [${cpu[timers]:-}] shows [${cpu[shows]:-}] showlyrics [${cpu[showlyrics]:-}]"
for k in window form player-0 player-10000 player-100000; do
  echo "samples: $k start-up ms [${ms[$k]:-}] MB [${rss[$k]:-}] modules [${modules[$k]:-}]"
done
