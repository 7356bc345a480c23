#!/usr/bin/env bash
# The XBoard loop listens while the engine thinks, timed through a pipe as a
# GUI talks: "?" ends a long search at once, "ping" waits for the move,
# analysis takes moves, undo, setboard, "." and exit as they come, quit and
# the end of input end an analysis at once, and "st" outlasts the "time"
# sent before a move. Bounds are generous; VORN_THREADS sets the full
# search's threads (1 by default). Usage: xboard_listening.sh VORN
set -u
# Every session runs twice: with the classic search, then with the full one.
if [ -z "${VORN_SEARCH:-}" ]; then
  VORN_SEARCH=classic bash "$0" "$@" || exit 1
  exec env VORN_SEARCH=full bash "$0" "$@"
fi
echo "--- the $VORN_SEARCH search"
source "$(dirname "$0")/lib/pipe_session.sh"
vorn=$(realpath "$1")

xboard_session() {
  start_session "$vorn"
  send xboard
  send "protover 2"
  wait_for '^feature ' || fail "no feature line"
  send "option Search=$VORN_SEARCH"
  send "cores ${VORN_THREADS:-1}"
}

# Move now during a search of 100 seconds; a ping sent during a search is
# answered after its move.
xboard_session
send post
send "st 100"
send go
wait_for '^3 ' || fail "no thinking line before move now"
send '?'
wait_for '^move ' 3 || fail "no move within 3 s of ?"
echo "move now: the move came $waited_ms ms after ?"
send force
send "st 1"
send go
send "ping 9"
wait_for '^pong 9$' 10 || fail "no pong during a search"
pong=$(grep -n -E '^pong 9$' "$session_dir/out" | cut -d: -f1)
last_move=$(grep -n -E '^move ' "$session_dir/out" | tail -n 1 | cut -d: -f1)
[ "$(count_lines '^move ')" -eq 2 ] && [ "$pong" -gt "$last_move" ] ||
  fail "ping answered before the move it waited for"
send quit
wait_exit 5 || fail "quit after a search did not end the program"

# Analysis: every line acts at once, and no move is ever played.
xboard_session
send new
send force
send post
send analyze
wait_for '^5 ' 20 || fail "analysis printed no depth 5"
send e2e4
wait_for_count '^1 ' 2 3 || fail "analysis did not start again after e2e4"
grep -q -E '^1 .* (e7e5|d7d5|g8f6|b8c6|e7e6|c7c5|d7d6|c7c6|b7b6|g7g6)( |$)' "$session_dir/out" ||
  fail "no analysis of the position after e2e4"
send undo
wait_for_count '^1 ' 3 3 || fail "analysis did not start again after undo"
send "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"
wait_for ' a1a8$' 3 || fail "no mate found after setboard"
send "setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
wait_for '^6 ' 30 || fail "no depth 6 after the second setboard"
send .
wait_for '^stat01: [0-9]+ [0-9]+ [0-9]+ [0-9]+ 48' 2 || fail "no stat01 line within 2 s"
send "ping 7"
wait_for '^pong 7$' 2 || fail "ping in analysis not answered at once"
send exit
send "ping 8"
wait_for '^pong 8$' 2 || fail "no pong after exit"
before=$(wc -l <"$session_dir/out")
sleep 0.5
[ "$(wc -l <"$session_dir/out")" -eq "$before" ] || fail "still thinking after exit"
grep -q -E '^(move|Error)' "$session_dir/out" && fail "a move or an error during analysis"
send quit
wait_exit 5 || fail "quit after analysis did not end the program"

# quit, and the end of input, end an analysis at once.
for ending in quit end_input; do
  xboard_session
  send analyze
  wait_for '^4 ' 10 || fail "analysis printed no depth 4 ($ending)"
  if [ $ending = quit ]; then send quit; else end_input; fi
  wait_exit 3 || fail "$ending during analysis did not end the program within 3 s"
  [ "$exit_status" = 0 ] || fail "exit status $exit_status after $ending during analysis"
  echo "$ending during analysis: the program ended after $waited_ms ms"
done

# A fixed time a move is not replaced by the clock sent before the move.
xboard_session
send new
send force
send "st 1"
send "time 100"
send "otim 100"
send go
started=$(now_ms)
wait_for '^move ' 10 || fail "no move with st 1"
took=$(($(now_ms) - started))
echo "st 1 then time 100: the move took $took ms"
[ $took -ge 800 ] || fail "st 1 then time 100 thought only $took ms"
send quit
wait_exit 5

finish_session
