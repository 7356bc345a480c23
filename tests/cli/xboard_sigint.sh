#!/usr/bin/env bash
# SIGINT in XBoard mode: a GUI sends it before each of the opponent's moves.
# The engine ignores it, while waiting for a line and while searching, and
# goes on answering. Usage: xboard_sigint.sh VORN VORN_PERFT
set -u
vorn=$(realpath "$1")
failures=0
work=$(mktemp -d)
mkfifo "$work/in"
(cd "$work" && exec "$vorn" <"$work/in" >"$work/out" 2>"$work/err") &
pid=$!
exec 3>"$work/in"
trap 'exec 3>&-; kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A write to an engine that has gone fails instead of ending the script.
trap '' PIPE
send() { printf '%s\n' "$1" >&3 2>/dev/null; }

# wait_for PATTERN: up to 60 s for a line of the output to match.
wait_for() {
  for _ in $(seq 600); do
    grep -q -- "$1" "$work/out" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

interrupt() {
  kill -INT "$pid" 2>/dev/null || fail "the engine was gone before SIGINT ($1)"
  sleep 0.3
  kill -0 "$pid" 2>/dev/null || fail "SIGINT ended the engine ($1)"
}

send xboard
send "protover 2"
wait_for '^feature ' || fail "no feature line"
interrupt "waiting for a line"
# No book in the empty directory, so "go" searches its full 3 seconds.
send "st 3"
send go
sleep 0.5
interrupt "searching"
interrupt "searching"
wait_for '^move ' || fail "no move after SIGINT during the search"
send "ping 5"
wait_for '^pong 5$' || fail "no pong after the move"
send quit
exec 3>&-
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "exit status $status after quit"
[ -s "$work/err" ] && fail "standard error: $(head -n 20 "$work/err")"

[ $failures -eq 0 ] && echo "SIGINT ignored while waiting and while searching"
[ $failures -eq 0 ]
