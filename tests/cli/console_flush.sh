#!/usr/bin/env bash
# The console shows everything it has written before it waits: at a
# terminal the prompt appears before anything is typed, and a program
# reading through a pipe gets the engine's move while its input is still
# open. Usage: console_flush.sh VORN VORN_PERFT
set -u
source "$(dirname "$0")/lib/pipe_session.sh"
vorn=$(realpath "$1")

# start_with COMMAND: like start_session, with the engine started by
# COMMAND (run in the session directory, reading "in", writing "out").
start_with() {
  session_dir=$(mktemp -d)
  mkfifo "$session_dir/in"
  (cd "$session_dir" && eval "$1") &
  engine_pid=$!
  exec 3>"$session_dir/in"
  trap 'exec 3>&- 2>/dev/null; kill "$engine_pid" 2>/dev/null; rm -rf "$session_dir"' EXIT
}

stop() {
  send quit
  end_input
  wait_exit 30 || fail "$1: no end after quit"
  [ $failures -eq 0 ] || { echo "---- $1 output"; cat -A "$session_dir/out" | tail -n 20; }
  rm -rf "$session_dir"
}

# At a terminal (a pseudo-terminal from script).
if command -v script >/dev/null; then
  start_with 'exec script -qfec "$vorn" /dev/null <in >out 2>err'
  wait_for 'vorn> $' 30 || fail "terminal: no prompt before any input"
  send "e2e4"
  wait_for '^vorn> e2e4.$' 30 && wait_for '^vorn> $' 30 ||
    fail "terminal: no prompt after a move"
  stop terminal
else
  echo "script (bsdutils) is missing: the terminal case is skipped"
fi

# Through pipes, both ways.
start_with 'exec "$vorn" <in 2>err | cat >out'
wait_for 'vorn> $' 30 || fail "pipe: no prompt before any input"
send "sd 1"
send "on"
wait_for "^Computer's move: [a-h][1-8][a-h][1-8]$" 30 ||
  fail "pipe: no move while the input is open"
grep -q 'vorn> $' "$session_dir/out" || fail "pipe: no prompt after the move"
stop pipe

[ $failures -eq 0 ] && echo "the prompt and the moves arrive before the engine waits"
[ $failures -eq 0 ]
