#!/bin/sh
# Makes the audio files of the Windows media tests in the folder $1 (or
# $ORVIK_TEST_MEDIA): tone.wav and tone.mp3, 3.6 s of a 440 Hz tone each,
# and short.wav and short.mp3, half a second of it.
# Needs sox and lame (Debian packages "sox" and "lame").
set -e
dir=${1:-$ORVIK_TEST_MEDIA}
[ -n "$dir" ] || { echo "usage: $0 FOLDER (or set ORVIK_TEST_MEDIA)" >&2; exit 2; }
mkdir -p "$dir"
sox -q -n -r 44100 -c 2 -b 16 "$dir/tone.wav" synth 3.6 sine 440 vol 0.5
lame --quiet -b 128 "$dir/tone.wav" "$dir/tone.mp3"
sox -q -n -r 44100 -c 2 -b 16 "$dir/short.wav" synth 0.5 sine 440 vol 0.5
lame --quiet -b 128 "$dir/short.wav" "$dir/short.mp3"
echo "media in $dir: $(ls "$dir" | tr '\n' ' ')"
