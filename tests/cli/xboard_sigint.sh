#!/usr/bin/env bash
# SIGINT in XBoard mode: a GUI sends it before each of the opponent's moves.
# The engine ignores it, while waiting for a line and while searching, and
# goes on answering. Usage: xboard_sigint.sh VORN VORN_PERFT
set -u
source "$(dirname "$0")/lib/pipe_session.sh"
start_session "$(realpath "$1")"

interrupt() {
  kill -INT "$engine_pid" 2>/dev/null || fail "the engine was gone before SIGINT ($1)"
  sleep 0.3
  kill -0 "$engine_pid" 2>/dev/null || fail "SIGINT ended the engine ($1)"
}

send xboard
send "protover 2"
wait_for '^feature ' 60 || fail "no feature line"
interrupt "waiting for a line"
# No book in the empty directory, so "go" searches its full 3 seconds.
send "st 3"
send go
sleep 0.5
interrupt "searching"
interrupt "searching"
wait_for '^move ' 60 || fail "no move after SIGINT during the search"
send "ping 5"
wait_for '^pong 5$' 60 || fail "no pong after the move"
send quit
end_input
wait_exit 60 || fail "no end after quit"
[ "$exit_status" = 0 ] || fail "exit status $exit_status after quit"

[ $failures -eq 0 ] && echo "SIGINT ignored while waiting and while searching"
finish_session
