#!/usr/bin/env bash
# `make build` and `make play` need cmake, make and g++ only: with
# GoogleTest hidden from CMake they build the engine and vorn-perft, and
# no test, in a fresh build directory. Run from the repository root.
# Usage: build_without_gtest.sh VORN VORN_PERFT
set -u
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

hide="CMAKE_ARGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE"
make --no-print-directory build BUILD="$work/build" JOBS=2 "$hide" >"$work/make.log" 2>&1 ||
  fail "make build failed: $(tail -n 30 "$work/make.log")"
for program in vorn vorn-perft; do
  [ -x "$work/build/$program" ] || fail "make build made no $program"
done
[ -e "$work/build/tests" ] && fail "make build configured the tests without GoogleTest"
grep -q 'VORN_TESTS:BOOL=OFF' "$work/build/CMakeCache.txt" ||
  fail "the tests are not switched off without GoogleTest"

# make play starts the console on the build just made.
printf 'e4\nquit\n' | make --no-print-directory play BUILD="$work/build" JOBS=2 "$hide" \
  >"$work/play.out" 2>&1
grep -q 'Share and enjoy!' "$work/play.out" || fail "make play: $(tail -n 20 "$work/play.out")"
[ "$("$work/build/vorn-perft" "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -" 2)" = 400 ] || fail "vorn-perft does not count"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "the engine builds and plays without GoogleTest"
