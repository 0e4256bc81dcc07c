#!/bin/sh
# Builds the LRC fuzz target with clang and libFuzzer and runs it.
#   tests/fuzz/run.sh SECONDS [BUILD_DIR]
# New inputs go to BUILD_DIR/corpus; tests/fuzz/corpus seeds the run and is
# never written.  Exit status 0 only when no crash, hang, leak or sanitizer
# report turned up.
set -eu
seconds=${1:?usage: run.sh SECONDS [BUILD_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${2:-$root/build/fuzz}
cxx=${CXX_FUZZ:-clang++-14}
mkdir -p "$out/corpus" "$out/artifacts"
"$cxx" -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$here/lrc_fuzz.cpp" "$root/lyrics/lrc.cpp" "$root/lyrics/text_codec.cpp" \
  "$root/lyrics/text_codec_common.cpp" "$root/lyrics/wide_text.cpp" -o "$out/lrc_fuzz"
exec "$out/lrc_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=8192 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$out/artifacts/" "$out/corpus" "$here/corpus"
