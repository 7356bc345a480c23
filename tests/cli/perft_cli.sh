#!/usr/bin/env bash
# The vorn-perft program as a user runs it: counts, the --divide listing,
# and a one-line message with exit status 2 for bad arguments and refused
# positions; and UCI's "go perft N", root move by root move the same as
# vorn-perft's listing. Usage: perft_cli.sh VORN VORN_PERFT
set -u
vorn=$(realpath "$1") perft=$2
source "$(dirname "$0")/lib/checks.sh"

initial="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
kiwipete="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
endgame="8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"

# expect_count EXPECTED ARGS...: the count alone on standard output.
expect_count() {
  local expected=$1
  shift
  local out
  out=$("$perft" "$@" 2>"$work/err")
  local status=$?
  [ $status -eq 0 ] || fail "$* exited with $status"
  [ "$out" = "$expected" ] || fail "$*: printed '$out', expected $expected"
  [ -s "$work/err" ] && fail "$*: wrote to standard error: $(cat "$work/err")"
}

# expect_refusal MESSAGE ARGS...: status 2, nothing on standard output, one
# line on standard error that starts with "vorn-perft: " and contains
# MESSAGE.
expect_refusal() {
  local message=$1
  shift
  "$perft" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ $status -eq 2 ] || fail "$*: exit status $status, expected 2"
  [ -s "$work/out" ] && fail "$*: printed on standard output: $(cat "$work/out")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$*: standard error is not one line: $(cat "$work/err")"
  grep -q "^vorn-perft: .*$message" "$work/err" || fail "$*: message '$(cat "$work/err")' lacks '$message'"
}

expect_count 1 "$initial" 0
expect_count 8902 "$initial" 3
expect_count 97862 "$kiwipete" 3
expect_count 43238 "$endgame" 4
# Without the two counters, as EPD records and many tools write positions.
expect_count 97862 "${kiwipete% 0 1}" 3
expect_count 43238 "${endgame% 0 1}" 4

expect_refusal "a FEN and a depth are needed"
expect_refusal "a FEN and a depth are needed" "$initial"
expect_refusal "a FEN and a depth are needed" --divide "$initial"
expect_refusal "too many arguments" "$initial" 3 4
for depth in x -1 31 3x "" 99999999999999999999; do
  expect_refusal "the depth must be a whole number from 0 to 30" "$initial" "$depth"
done
expect_refusal "FEN: each side needs exactly one king" "8/8/8/8/8/8/8/8 w - - 0 1" 1
expect_refusal "FEN: the side not to move is in check" "4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1" 1
expect_refusal "FEN: missing side to move" "4k3/8/8/8/8/8/8/4K3" 1
expect_refusal "FEN: missing en-passant field" "4k3/8/8/8/8/8/8/4K3 w -" 1
expect_refusal "FEN: malformed halfmove clock" "4k3/8/8/8/8/8/8/4K3 w - - 1x" 1
expect_refusal "FEN: empty" "" 1

# --divide, before or after the other arguments: each legal root move in
# generation order with its count (the refused castling moves are left
# out), an empty line, the total.
{
  for m in a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 \
           b1a3 b1c3 g1f3 g1h3; do
    echo "$m 20"
  done
  echo
  echo 400
} >"$work/divide.expected"
for args in "first" "last"; do
  if [ $args = first ]; then
    "$perft" --divide "$initial" 2 >"$work/divide.out" 2>&1
  else
    "$perft" "$initial" 2 --divide >"$work/divide.out" 2>&1
  fi
  [ $? -eq 0 ] || fail "--divide ($args) exited with an error"
  diff -u "$work/divide.expected" "$work/divide.out" || fail "--divide ($args) listing differs"
done

# The root counts add up to the total, and the total is the plain count.
"$perft" "$kiwipete" 2 --divide >"$work/kiwi.out"
lines=$(grep -c ' ' "$work/kiwi.out")
sum=$(awk 'NF == 2 { s += $2 } END { print s }' "$work/kiwi.out")
total=$(tail -n 1 "$work/kiwi.out")
[ "$lines" -eq 48 ] || fail "kiwipete --divide lists $lines root moves, expected 48"
[ "$sum" = 2039 ] && [ "$total" = 2039 ] || fail "kiwipete --divide: sum $sum, total $total, expected 2039"
head -n 2 "$work/kiwi.out" | tr "\n" " " | grep -qx "d5e6 46 d5d6 41 " || fail "kiwipete --divide does not start with d5e6 46, d5d6 41"

# UCI's go perft: the same moves and counts as vorn-perft --divide, in the
# same order, and the published totals.
while IFS='|' read -r fen depth total; do
  "$perft" "$fen" "$depth" --divide | awk 'NF == 2 { print $1 ": " $2 }' >"$work/divide"
  printf 'uci\nposition fen %s\ngo perft %s\n' "$fen" "$depth" | (cd "$work" && "$vorn") |
    sed -n '/^uciok$/,$p' | sed '1d' >"$work/uci"
  grep '^[a-h][1-8][a-h][1-8][nbrq]*: ' "$work/uci" | cmp -s - "$work/divide" ||
    fail "go perft $depth ($fen) lists other moves or counts than vorn-perft --divide"
  tail -n 1 "$work/uci" | grep -qx "Nodes searched: $total" ||
    fail "go perft $depth ($fen): '$(tail -n 1 "$work/uci")', expected $total"
done <<EOF
$initial|4|197281
$kiwipete|3|97862
$endgame|5|674624
r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1|4|422333
rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8|3|62379
EOF

finish "vorn-perft: all checks passed"
