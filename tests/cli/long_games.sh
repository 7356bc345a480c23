#!/usr/bin/env bash
# A game longer than the undo stack (long_game.moves: 608 half-moves of
# knights shuffling, pawn moves and captures), sent through the XBoard loop
# in force mode and typed at the console. Then the engine searches and
# moves, more moves are taken back than the game keeps, and the engine
# still answers. Usage: long_games.sh VORN VORN_PERFT
set -u
vorn=$(realpath "$1")
moves=$PWD/tests/cli/long_game.moves
failures=0
work=$(mktemp -d)

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

undos() { for _ in $(seq 400); do echo undo; done; }

# run NAME: feeds $work/NAME.in to vorn in an empty directory; checks the
# exit status and that nothing reached standard error (sanitizer reports).
run() {
  (cd "$work" && timeout 600 "$vorn" <"$work/$1.in" >"$work/$1.out" 2>"$work/$1.err")
  local status=$?
  [ $status -eq 0 ] || fail "$1: exit status $status"
  [ -s "$work/$1.err" ] && fail "$1: standard error: $(head -n 20 "$work/$1.err")"
}

# XBoard through a live pipe, as a GUI sends it: the end of input or a
# "force" would end a search without its move, so each search's move is
# awaited before the next lines are sent.
source "$(dirname "$0")/lib/pipe_session.sh"
start_session "$vorn"
{
  printf 'xboard\nprotover 2\nforce\n'
  cat "$moves"
  printf 'sd 3\ngo\n'
} >&3
wait_for '^move ' 120 || fail "xboard: no move after the long game"
{
  printf 'ping 1\nforce\n'
  undos
  printf 'ping 2\ngo\n'
} >&3
wait_for_count '^move ' 2 120 || fail "xboard: no move after the undos"
send 'ping 3'
send quit
wait_exit 30 || fail "xboard: no exit after quit"
[ "${exit_status:-}" = 0 ] || fail "xboard: exit status ${exit_status:-none}"
grep '^Error' "$session_dir/out" && fail "xboard: a move of the game was refused"
replies=$(grep -E '^(move |pong )' "$session_dir/out" | sed 's/^move .*/move/' | tr '\n' ' ')
[ "$replies" = "move pong 1 pong 2 move pong 3 " ] ||
  fail "xboard: replies were '$replies', expected 'move pong 1 pong 2 move pong 3 '"
[ -s "$session_dir/err" ] && fail "xboard: standard error: $(head -n 20 "$session_dir/err")"

{
  cat "$moves"
  printf 'sd 3\non\nd\n'
  undos
  printf 'on\nbye\n'
} >"$work/console.in"
run console
grep 'Illegal move' "$work/console.out" && fail "console: a move of the game was refused"
engine_moves=$(grep -c "Computer's move: " "$work/console.out")
[ "$engine_moves" -eq 2 ] || fail "console: $engine_moves engine moves, expected 2"
[ "$(tail -n 1 "$work/console.out")" = "vorn> Share and enjoy!" ] ||
  fail "console: did not end with the farewell"

rm -rf "$work"
[ $failures -eq 0 ] && echo "long games: both loops played 608 half-moves and still answer"
[ $failures -eq 0 ]
