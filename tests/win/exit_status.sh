#!/bin/bash
# The real player's own exit status, as the system sees it, after a song
# ended with nothing following it (the media device then stays open until
# the exit closes it; ending the process with it open crashes under Wine
# after Windows has already been told 0, so only the host's status shows
# it).  Sourced environment: scripts/wine-env.sh (prefix, display, locale);
# wine_loader names the loader that fits the build (wine64 when not given).
#   tests/win/exit_status.sh BUILD_DIR WORK_DIR
# Prints "player exit status N" and exits with N.
set -u
build=$1 work=$2
wine_loader=${wine_loader:-/usr/lib/wine/wine64}
wine_path() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
run="$work/exit-run"
rm -rf "$run"; mkdir -p "$run"
cp "$build/dist/player.exe" "$build/dist/winrelay.dll" "$run/"
sox -q -n -r 44100 -c 2 -b 16 "$work/exit-short.wav" synth 0.5 sine 440 vol 0.5
lame --quiet -b 128 "$work/exit-short.wav" "$run/short.mp3"
python3 - "$run" "$(wine_path "$run")" <<'PY'
import sys
run, wrun = sys.argv[1], sys.argv[2]
open(run + '/播放器默认列表.ini', 'wb').write(('音乐播放器列表文件\r\n' + wrun + '\\short.mp3--歌词: ').encode('gbk'))
# Autoplay in order: the half-second song plays once and ends, nothing follows.
open(run + '/设置.INI', 'wb').write('[皮肤选择]\r\n第几=5\r\n[列表文件]\r\n模式=顺序播放\r\n[是否启动播放]\r\n是否：=是\r\n'.encode('gbk'))
PY
cd "$run"
"$wine_loader" player.exe >/dev/null 2>&1 &
pid=$!
# Time for the song to end, then the windows are asked to close, as the
# close box does.  Closing too early (a very slow start) makes this check
# weaker, never wrong.
sleep 8
for _ in $(seq 120); do
  "$wine_loader" taskkill /im player.exe >/dev/null 2>&1 && break
  sleep 1
done
( sleep 120; kill "$pid" 2>/dev/null ) & guard=$!
wait "$pid"; status=$?
kill "$guard" 2>/dev/null
echo "player exit status $status"
exit "$status"
