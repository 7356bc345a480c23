#!/usr/bin/env bash
# Started with standard input, output or error closed, as a careless parent
# can: the missing descriptor is the null device, never the book file that
# the engine opens next. With input closed the program ends as at the end
# of input; the book is never written. Usage: closed_descriptors.sh VORN VORN_PERFT
set -u
vorn=$(realpath "$1")
book=$PWD/book.txt
failures=0
work=$(mktemp -d)
pid=""
trap 'exec 3>&- 2>/dev/null; [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cp "$book" "$work/book.txt"
cd "$work"

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

book_unchanged() { cmp -s book.txt "$book" || fail "$1: book.txt changed"; }

# Standard input closed: the banner, one prompt, status 0, like </dev/null.
"$vorn" </dev/null >expected 2>&1
"$vorn" <&- >out 2>err
status=$?
[ $status -eq 0 ] || fail "input closed: exit status $status"
cmp -s out expected || fail "input closed: $(grep -c 'Illegal move' out) 'Illegal move.' lines; output $(head -c 300 out)"
[ -s err ] && fail "input closed: standard error: $(head -c 300 err)"
book_unchanged "input closed"

# Output or error closed: while the engine runs, the descriptor is the null
# device and the book is open on another; "bye" then ends it with status 0.
for fd in 1 2; do
  rm -f in && mkfifo in
  if [ $fd -eq 1 ]; then "$vorn" <in >&- 2>err & else "$vorn" <in >out 2>&- & fi
  pid=$!
  exec 3>in
  printf 'd\n' >&3
  book_fd=""
  for _ in $(seq 500); do
    for f in /proc/$pid/fd/*; do
      [ "$(readlink "$f")" = "$work/book.txt" ] && book_fd=${f##*/}
    done
    [ -n "$book_fd" ] && break
    sleep 0.01
  done
  [ -n "$book_fd" ] || fail "descriptor $fd closed: the book was never opened"
  target=$(readlink "/proc/$pid/fd/$fd")
  [ "$target" = /dev/null ] || fail "descriptor $fd closed: it became '$target', not /dev/null"
  [ "$book_fd" = "$fd" ] && fail "descriptor $fd closed: the book took its place"
  printf 'e2e4\non\nbye\n' >&3
  exec 3>&-
  wait "$pid"
  status=$?
  pid=""
  [ $status -eq 0 ] || fail "descriptor $fd closed: exit status $status"
  [ $fd -eq 1 ] && [ -s err ] && fail "output closed: standard error: $(head -c 300 err)"
  [ $fd -eq 2 ] && ! grep -q "Computer's move" out && fail "error closed: no move in the output"
  book_unchanged "descriptor $fd closed"
done

[ $failures -eq 0 ]
