#!/usr/bin/env bash
# `make build` and `make play` need cmake, make and g++ only: on a machine
# without GoogleTest they build the engine and vorn-perft, and no test, in
# a fresh build directory. Where the system lets us make a private mount
# namespace, GoogleTest's headers, libraries and CMake files are covered
# with empty folders, so the build runs as on a machine that never had
# them; elsewhere CMake is only told not to look for GoogleTest.
# Run from the repository root. Usage: build_without_gtest.sh VORN VORN_PERFT
set -u
source "$(dirname "$0")/lib/checks.sh"

# Everything GoogleTest installs that a build could find.
gtest_places=()
for place in /usr/include/gtest /usr/include/gmock /usr/local/include/gtest \
  /usr/local/include/gmock /usr/src/googletest /usr/src/gtest /usr/src/gmock \
  /usr/lib/cmake/GTest /usr/lib/*/cmake/GTest /usr/local/lib/cmake/GTest \
  /usr/lib/libgtest* /usr/lib/libgmock* /usr/lib/*/libgtest* /usr/lib/*/libgmock* \
  /usr/local/lib/libgtest* /usr/local/lib/libgmock*; do
  [ -e "$place" ] && gtest_places+=("$place")
done

# The commands, run where GoogleTest cannot be seen: make build, then make
# play with a short game typed in.
cat >"$work/steps.sh" <<'EOF'
set -u
work=$1 hint=$2
shift 2
for place in "$@"; do
  [ -e "$place" ] || continue  # inside a folder covered already
  if [ -d "$place" ]; then mount -t tmpfs none "$place" || exit 3
  else mount --bind /dev/null "$place" || exit 3; fi
done
[ -e /usr/include/gtest/gtest.h ] && exit 3
make --no-print-directory build BUILD="$work/build" JOBS=2 ${hint:+"$hint"} \
  >"$work/make.log" 2>&1 || exit 4
printf 'e4\nquit\n' | make --no-print-directory play BUILD="$work/build" JOBS=2 \
  ${hint:+"$hint"} >"$work/play.out" 2>&1
exit 0
EOF
if unshare -rm true 2>/dev/null; then
  how="GoogleTest hidden"
  unshare -rm bash "$work/steps.sh" "$work" "" "${gtest_places[@]}"
else
  how="GoogleTest not looked for"
  bash "$work/steps.sh" "$work" "CMAKE_ARGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE"
fi
case $? in
  3) fail "GoogleTest could not be hidden" ;;
  4) fail "make build failed: $(tail -n 30 "$work/make.log")" ;;
esac

for program in vorn vorn-perft; do
  [ -x "$work/build/$program" ] || fail "make build made no $program"
done
[ -e "$work/build/tests" ] && fail "make build configured the tests without GoogleTest"
grep -q 'VORN_TESTS:BOOL=OFF' "$work/build/CMakeCache.txt" ||
  fail "the tests are not switched off without GoogleTest"
# make play starts the console on the build just made.
grep -q 'Share and enjoy!' "$work/play.out" 2>/dev/null ||
  fail "make play: $(tail -n 20 "$work/play.out" 2>/dev/null)"
[ "$("$work/build/vorn-perft" "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -" 2)" = 400 ] ||
  fail "vorn-perft does not count"

finish "the engine builds and plays without GoogleTest ($how)" "$how"
