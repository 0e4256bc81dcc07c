#!/bin/sh
# Makes the audio files of the Windows media tests in the folder $1 (or
# $ORVIK_TEST_MEDIA): tone.wav and tone.mp3, 3.6 s of a 440 Hz tone each,
# short.wav and short.mp3, half a second of it, long.mp3, 20 s of it (for
# steps that must all happen before the song ends, however slow the machine),
# and the folder tree "links" with symbolic links to folders.
# Needs sox and lame (Debian packages "sox" and "lame").
set -e
dir=${1:-$ORVIK_TEST_MEDIA}
[ -n "$dir" ] || { echo "usage: $0 FOLDER (or set ORVIK_TEST_MEDIA)" >&2; exit 2; }
mkdir -p "$dir"
sox -q -n -r 44100 -c 2 -b 16 "$dir/tone.wav" synth 3.6 sine 440 vol 0.5
lame --quiet -b 128 "$dir/tone.wav" "$dir/tone.mp3"
sox -q -n -r 44100 -c 2 -b 16 "$dir/short.wav" synth 0.5 sine 440 vol 0.5
lame --quiet -b 128 "$dir/short.wav" "$dir/short.mp3"
sox -q -n -r 44100 -c 2 -b 16 "$dir/long.wav" synth 20 sine 440 vol 0.5
lame --quiet -b 128 "$dir/long.wav" "$dir/long.mp3"
rm -f "$dir/long.wav"
# A folder tree with symbolic links for the folder scan: a music folder
# linked into a library, and links from inside it back up (loops).
rm -rf "$dir/links"
mkdir -p "$dir/links/library/own" "$dir/links/music/album"
: > "$dir/links/library/own/a.mp3"
: > "$dir/links/music/m.mp3"
: > "$dir/links/music/album/t.wma"
ln -s ../music "$dir/links/library/linked"
ln -s .. "$dir/links/music/album/up"
ln -s ../library "$dir/links/music/lib"
echo "media in $dir: $(ls "$dir" | tr '\n' ' ')"
