#!/bin/sh
# Builds the fuzz targets with clang and libFuzzer (ASan and UBSan on) and
# runs each one in turn.
#   tests/fuzz/run.sh SECONDS [BUILD_DIR] [TARGET...]
# SECONDS is for each target; TARGET names (lrc, playlist, ...) pick some,
# all by default (tests/fuzz/CMakeLists.txt lists them).  New inputs go to
# BUILD_DIR/corpus/TARGET; tests/fuzz/corpus/TARGET seeds the run and is
# never written.  Installs what it needs first (scripts/install-deps.sh).
# Exit status 0 only when every target ran without a crash, a failed
# property, a hang, a leak or a sanitizer report.
set -eu
seconds=${1:?usage: run.sh SECONDS [BUILD_DIR] [TARGET...]}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${2:-$root/build/fuzz}
[ $# -ge 2 ] && shift 2 || shift $#
cc=${CC_FUZZ:-clang-14}
cxx=${CXX_FUZZ:-clang++-14}
jobs=${FUZZ_BUILD_JOBS:-3}
"$root/scripts/install-deps.sh"
targets=${*:-$(sed -n 's/^set(ORVIK_FUZZ_TARGETS \(.*\))$/\1/p' "$here/CMakeLists.txt")}

mkdir -p "$out"
# The sources with their literals as GBK bytes (see gbk_literals.cpp).
if [ ! -x "$out/gbk_literals" ] || [ "$here/gbk_literals.cpp" -nt "$out/gbk_literals" ]; then
  c++ -std=c++17 -O1 "$here/gbk_literals.cpp" -o "$out/gbk_literals"
fi
"$out/gbk_literals" "$root" "$out/src" CMakeLists.txt cmake player lyrics toolkit docking skin \
  tests/native/test_app.h tests/fuzz
[ -f "$out/build/build.ninja" ] ||
  cmake -S "$out/src" -B "$out/build" -G Ninja -DORVIK_FUZZ=ON -DCMAKE_BUILD_TYPE= \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build "$out/build" -j "$jobs" >"$out/build.log" 2>&1 || { tail -n 40 "$out/build.log"; exit 1; }

status=0
for t in $targets; do
  mkdir -p "$out/corpus/$t" "$out/artifacts"
  echo "== $t: $seconds s"
  if "$out/build/tests/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -max_len=8192 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/artifacts/$t-" \
      "$out/corpus/$t" "$here/corpus/$t" >"$out/$t.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|Done [0-9]+ runs' "$out/$t.log" | tail -n 1
  else
    status=1
    echo "$t FAILED (log: $out/$t.log)"
    tail -n 40 "$out/$t.log"
  fi
done
exit $status
