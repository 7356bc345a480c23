#!/usr/bin/env bash
# The engine as its users build and install it: `make build` leaves the
# book beside the program, `make install` puts the programs and the book
# under PREFIX (and DESTDIR), `make uninstall` takes them away again, and
# the program finds the book in the working directory, beside itself, or
# in the installed data folder, in that order. `make EXE=path` leaves the
# engine at that path. Run from the repository root, in a build folder of
# its own. Usage: install.sh VORN VORN_PERFT
set -u
source "$(dirname "$0")/lib/checks.sh"
build=$work/build prefix=$work/prefix
run_make() { make --no-print-directory BUILD="$build" JOBS=4 "$@" >"$work/make.log" 2>&1 ||
  fail "make $*: $(tail -n 20 "$work/make.log")"; }

run_make build PREFIX="$prefix"
cmp -s book.txt "$build/book.txt" || fail "make build left no copy of book.txt beside $build/vorn"
run_make install PREFIX="$prefix"
for file in bin/vorn bin/vorn-perft share/vorn/book.txt; do
  [ -f "$prefix/$file" ] || fail "make install put no $file under PREFIX"
done
"$prefix/bin/vorn" --help | grep -qx "$prefix/share/vorn" ||
  fail "the installed program does not name its data folder: $("$prefix/bin/vorn" --help)"

# ---- where the book is found. One line each, so the engine's first move
# tells which book it read.
mkdir -p "$work/here" "$work/links"
ln -s "$prefix/bin/vorn" "$work/links/vorn"
echo "e2e4 e7e5" >"$work/here.book"
echo "d2d4 d7d5" >"$work/beside.book"
echo "c2c4 c7c5" >"$work/installed.book"

# first_move DIR PROGRAM...: the engine's first move, started in DIR.
first_move() {
  local dir=$1
  shift
  (cd "$dir" && printf 'sd 1\non\nbye\n' | "$@") >"$work/session" 2>&1
  grep -q '^Opening book missing\.$' "$work/session" && echo missing
  # The prompts stand before the move on its line.
  sed -n "s/.*Computer's move: //p" "$work/session"
}

while IFS='|' read -r here beside installed program expected; do
  rm -f "$work/here/book.txt" "$prefix/bin/book.txt" "$prefix/share/vorn/book.txt"
  [ "$here" = yes ] && cp "$work/here.book" "$work/here/book.txt"
  [ "$beside" = yes ] && cp "$work/beside.book" "$prefix/bin/book.txt"
  [ "$installed" = yes ] && cp "$work/installed.book" "$prefix/share/vorn/book.txt"
  case $program in
    path) got=$(first_move "$work/here" "$prefix/bin/vorn") ;;
    link) got=$(first_move "$work/here" "$work/links/vorn") ;;
    search) got=$(PATH="$prefix/bin:$PATH" first_move "$work/here" vorn) ;;
  esac
  got=$(echo $got)
  case $expected in
    missing) [[ $got == missing\ * ]] || fail "book here=$here beside=$beside installed=$installed ($program): '$got', expected the missing-book notice" ;;
    *) [ "$got" = "$expected" ] || fail "book here=$here beside=$beside installed=$installed ($program): first move '$got', expected $expected" ;;
  esac
done <<'EOF'
yes|yes|yes|path|e2e4
yes|no|no|path|e2e4
no|yes|yes|path|d2d4
no|yes|no|link|d2d4
no|yes|no|search|d2d4
no|no|yes|path|c2c4
no|no|yes|link|c2c4
no|no|yes|search|c2c4
no|no|no|path|missing
no|no|no|search|missing
EOF

# ---- a staged install, as a package is made: DESTDIR before PREFIX, and
# the program still looks in PREFIX's folder. Then uninstall.
stage=$work/stage
run_make install PREFIX=/usr DESTDIR="$stage"
for file in bin/vorn bin/vorn-perft share/vorn/book.txt; do
  [ -f "$stage/usr/$file" ] || fail "make install DESTDIR=... PREFIX=/usr put no $file under DESTDIR/usr"
done
"$stage/usr/bin/vorn" --help | grep -qx "/usr/share/vorn" ||
  fail "the staged program does not look in /usr/share/vorn"
run_make uninstall PREFIX=/usr DESTDIR="$stage"
left=$(find "$stage" -type f)
[ -z "$left" ] || fail "make uninstall left $left"

# ---- OpenBench's build: the engine at the path it names, by the compiler
# CXX names (in a build folder of its own: a new compiler starts afresh).
mkdir -p "$work/ob"
compiler=$(command -v g++)
build=$work/ob-build run_make EXE="$work/ob/vorn-candidate" CXX="$compiler"
[ -x "$work/ob/vorn-candidate" ] && [ "$("$work/ob/vorn-candidate" --version)" = "VORN 1.81a" ] ||
  fail "make EXE=path left no engine at the path"
grep -qx "CMAKE_CXX_COMPILER:STRING=$compiler" "$work/ob-build/CMakeCache.txt" ||
  fail "make CXX=$compiler built with $(grep CMAKE_CXX_COMPILER: "$work/ob-build/CMakeCache.txt")"

finish "build, install, uninstall and the book's places: all checks passed"
