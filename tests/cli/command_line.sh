#!/usr/bin/env bash
# The program as a shell starts it: its arguments, and where it finds
# book.txt. Usage: command_line.sh VORN VORN_PERFT
set -u
vorn=$(realpath "$1")
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# ---- arguments: status, what standard output starts with, what standard
# error says. No argument at all is the console (every other test).
while IFS=';' read -r args status out err; do
  # shellcheck disable=SC2086
  "$vorn" $args </dev/null >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" = "$status" ] || fail "vorn $args: status $got, expected $status"
  if [ -n "$out" ]; then
    head -n 1 "$work/out" | grep -qx -- "$out" || fail "vorn $args: output starts '$(head -n 1 "$work/out")'"
  else
    [ -s "$work/out" ] && fail "vorn $args: printed on standard output: $(head -n 3 "$work/out")"
  fi
  if [ -n "$err" ]; then
    grep -q -- "$err" "$work/err" || fail "vorn $args: standard error '$(cat "$work/err")' lacks '$err'"
  else
    [ -s "$work/err" ] && fail "vorn $args: wrote to standard error: $(cat "$work/err")"
  fi
done <<'EOF'
--version;0;VORN 1.81a;
--help;0;Usage: vorn \[--help | --version\];
-h;2;;^vorn: unknown argument: -h$
--versions;2;;^vorn: unknown argument: --versions$
xboard;2;;^vorn: unknown argument: xboard$
--help --version;2;;^vorn: one argument at most: --version$
EOF
"$vorn" --version >"$work/out"
[ "$(cat "$work/out")" = "VORN 1.81a" ] || fail "--version prints more than its line: $(cat "$work/out")"
"$vorn" --help >"$work/out"
for word in xboard uci book.txt README.md; do
  grep -q "$word" "$work/out" || fail "--help does not mention $word"
done

# ---- the book: the working directory's, else the one beside the program.
# One line each, so the engine's first move tells which book it read.
mkdir -p "$work/bin" "$work/here" "$work/links"
cp "$vorn" "$work/bin/vorn"
ln -s "$work/bin/vorn" "$work/links/vorn"
echo "d2d4 d7d5" >"$work/beside.book"
echo "e2e4 e7e5" >"$work/here.book"

# first_move DIR PROGRAM...: the engine's first move, started in DIR.
first_move() {
  local dir=$1
  shift
  (cd "$dir" && printf 'sd 1\non\nbye\n' | "$@") >"$work/session" 2>&1
  grep -q '^Opening book missing\.$' "$work/session" && echo missing
  # The prompts stand before the move on its line.
  sed -n "s/.*Computer's move: //p" "$work/session"
}

while IFS='|' read -r here beside program expected; do
  rm -f "$work/here/book.txt" "$work/bin/book.txt"
  [ "$here" = yes ] && cp "$work/here.book" "$work/here/book.txt"
  [ "$beside" = yes ] && cp "$work/beside.book" "$work/bin/book.txt"
  case $program in
    path) got=$(first_move "$work/here" "$work/bin/vorn") ;;
    link) got=$(first_move "$work/here" "$work/links/vorn") ;;
    search) got=$(PATH="$work/bin:$PATH" first_move "$work/here" vorn) ;;
  esac
  got=$(echo $got)
  case $expected in
    missing) [[ $got == missing\ * ]] || fail "book here=$here beside=$beside ($program): '$got', expected the missing-book notice" ;;
    *) [ "$got" = "$expected" ] || fail "book here=$here beside=$beside ($program): first move '$got', expected $expected" ;;
  esac
done <<'EOF'
yes|yes|path|e2e4
yes|no|path|e2e4
no|yes|path|d2d4
no|yes|link|d2d4
no|yes|search|d2d4
no|no|path|missing
no|no|search|missing
EOF

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "arguments and the book's places: all checks passed"
