#!/usr/bin/env bash
# Builds everything and runs every test: the native tests on the headless
# layer, then the Windows tests on the real Win32 layer, the x86_64 build
# under wine64 and the i686 build (the release) under the 32-bit Wine.
# Installs what it needs first (scripts/install-deps.sh).
# Ends with one line: "N passed, M failed" (", K skipped" when some run
# could not take place on this machine), counting whatever ran.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh || { echo "the packages the tests need could not be installed"; echo "0 passed, 1 failed"; exit 1; }
log_dir="$root/build/test-logs"
mkdir -p "$log_dir"

passed=0
failed=0
skipped=0
problems=()
notes=()

count_gtest() {  # log name: adds the counts of a GoogleTest run
  local log="$1" name="$2" total p k f
  total=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log" | tail -n1)
  p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -n1)
  k=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?,.*/\1/p' "$log" | tail -n1)
  total=${total:-0}; p=${p:-0}; k=${k:-0}
  f=$((total - p - k))
  if [ "$total" = 0 ]; then
    problems+=("$name: no test result (crash or hang?)"); f=1
  fi
  passed=$((passed + p)); failed=$((failed + f))
  echo "$name: $p passed, $f failed, $k skipped"
}

show_failures() {  # log: each failure with the lines that say why, then the summary
  tr -d '\r' <"$1" | awk '/: Failure$/ { n = 7 } n > 0 { print; n-- }' | head -n 150
  tr -d '\r' <"$1" | grep -E '^\[  (FAILED|PASSED) ' | head -n 40
}

# The closing lines: the notes, the problems, then the counts.
finish() {
  for n in "${notes[@]}"; do echo "note: $n"; done
  for p in "${problems[@]}"; do echo "problem: $p"; done
  if [ "$skipped" = 0 ]; then
    echo "$passed passed, $failed failed"
  else
    echo "$passed passed, $failed failed, $skipped skipped"
  fi
  [ "$failed" = 0 ]
  exit
}

echo "== layout"
scripts/format.sh --check >"$log_dir/format.log" 2>&1
case $? in
  0) passed=$((passed + 1)); echo "layout: every source as .clang-format lays it out" ;;
  1)
    failed=$((failed + 1)); problems+=("layout: scripts/format.sh would change files (see $log_dir/format.log)")
    grep -m 20 'warning' "$log_dir/format.log"
    ;;
  *)
    # It could not look at the files: its own words say why.
    failed=$((failed + 1)); problems+=("layout: not checked: $(tail -n1 "$log_dir/format.log")")
    echo "layout: not checked"
    ;;
esac

echo "== build"
if ! scripts/build.sh all; then
  failed=$((failed + 1)); problems+=("build: scripts/build.sh all failed (its output above); nothing else ran")
  finish
fi

echo "== native tests"
build/native/tests/native_tests >"$log_dir/native.log" 2>&1
show_failures "$log_dir/native.log"
count_gtest "$log_dir/native.log" native

echo "== native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  build/asan/tests/native_tests >"$log_dir/asan.log" 2>&1
asan_status=$?
show_failures "$log_dir/asan.log"
count_gtest "$log_dir/asan.log" asan
if [ "$asan_status" != 0 ] || grep -qE '^==[0-9]+==ERROR|runtime error:' "$log_dir/asan.log"; then
  failed=$((failed + 1)); problems+=("sanitizer report: see $log_dir/asan.log")
  grep -E -A 12 '^==[0-9]+==ERROR|runtime error:' "$log_dir/asan.log" | head -n 60
fi

if [ -x winrelay/check_imports.sh ]; then
  echo "== winrelay.dll imports and exports"
  for t in win64:x86_64 win32:i686; do
    dll="build/${t%%:*}/winrelay/winrelay.dll"
    if winrelay/check_imports.sh "${t#*:}-w64-mingw32-objdump" "$dll"; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1)); problems+=("winrelay.dll (${t%%:*}) imports/exports")
    fi
  done
fi

# The Windows suite, then the real player's exit status, for one build under
# its own Wine (win64: wine64; win32, the i686 release: the 32-bit Wine) in
# a prefix of its own.  Writes $log_dir/wine-ARCH.log (only when the Wine
# runs; why not in env-ARCH.log) and $log_dir/exit-ARCH.log (its last line
# "exit check: STATUS").
run_windows() {  # ARCH
  local arch=$1 build="$root/build/$1"
  (
    export ORVIK_WINE_ARCH="$arch"
    # shellcheck source=scripts/wine-env.sh
    . scripts/wine-env.sh 2>"$log_dir/env-$arch.log" || exit 1
    trap wine_cleanup EXIT
    media="$wine_tmp/media"
    mkdir -p "$media"
    if [ -x tests/win/make_media.sh ]; then tests/win/make_media.sh "$media" >/dev/null 2>&1; fi
    export ORVIK_TEST_MEDIA="$(wine_path "$media")"
    export ORVIK_PLAYER_EXE="$(wine_path "$build/dist/player.exe")"
    # The skin cases run in child processes of their own (a skin lasts for
    # the life of a process); their parent test starts them.
    (cd "$build/tests" && timeout 900 "$wine_loader" ./win_tests.exe --gtest_filter='-SkinEngineChild.*') \
      >"$log_dir/wine-$arch.log" 2>&1
    wine_loader="$wine_loader" tests/win/exit_status.sh "$build" "$wine_tmp" >"$log_dir/exit-$arch.log" 2>&1
    echo "exit check: $?" >>"$log_dir/exit-$arch.log"
  )
}

# One after the other: side by side, the load of one slows the other's
# songs, which play in real time.
for arch in win64 win32; do
  name="wine${arch#win}"
  echo "== Windows tests under $name (build/$arch)"
  rm -f "$log_dir/wine-$arch.log" "$log_dir/exit-$arch.log" "$log_dir/env-$arch.log"
  run_windows "$arch"
  if [ ! -e "$log_dir/wine-$arch.log" ]; then
    why=$(tail -n1 "$log_dir/env-$arch.log")
    if [ "$arch" = win32 ] && grep -q 'this kernel runs no 32-bit program' "$log_dir/env-$arch.log"; then
      # A kernel with its 32-bit emulation off runs no 32-bit program at all,
      # and the 32-bit Wine under qemu-user (scripts/qemu-wine32.sh install)
      # did not start either: the run is told as skipped, with the reason.
      skipped=$((skipped + 1)); notes+=("$name: skipped: $why")
      echo "$name: skipped (${why#*: })"
    else
      failed=$((failed + 1)); problems+=("$name: not run: $why")
      echo "$name: not run"
    fi
    continue
  fi
  # Each failure with the lines that say why (the log has Windows line ends).
  show_failures "$log_dir/wine-$arch.log"
  count_gtest "$log_dir/wine-$arch.log" "$name"
  echo "$name: the real player's exit status after a song ended"
  if [ "$(tail -n1 "$log_dir/exit-$arch.log")" = "exit check: 0" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); problems+=("$name player exit status: $(tail -n2 "$log_dir/exit-$arch.log" | head -n1)")
  fi
  tail -n2 "$log_dir/exit-$arch.log" | head -n1
done

if [ -x tests/fuzz/run.sh ] && [ "${ORVIK_FUZZ_SECONDS:-18}" != 0 ]; then
  # Every fuzz target briefly (seconds each; about 2.5 minutes in all).
  echo "== fuzz smoke runs"
  tests/fuzz/run.sh "${ORVIK_FUZZ_SECONDS:-18}" >"$log_dir/fuzz.log" 2>&1
  fuzz_status=$?
  grep -E '^== |executed_units| FAILED ' "$log_dir/fuzz.log"
  runs=$(grep -c '^== ' "$log_dir/fuzz.log"); bad=$(grep -c ' FAILED (log' "$log_dir/fuzz.log")
  passed=$((passed + runs - bad)); failed=$((failed + bad))
  if [ "$fuzz_status" != 0 ]; then
    [ "$bad" != 0 ] || failed=$((failed + 1))
    problems+=("fuzz run: see $log_dir/fuzz.log"); tail -n 40 "$log_dir/fuzz.log"
  fi
fi

finish
