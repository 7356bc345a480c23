#!/usr/bin/env bash
# Every pending line is heard during a search, through a pipe as a GUI
# sends them: UCI's stop and isready act behind lines that wait; XBoard's
# "?" acts behind a waiting ping; the lines that change the game, quit and
# the end of input end an XBoard search of 1000 s at once without a move;
# a client's analysis session leaves no process behind; pondering in both
# protocols waits for the GUI and then keeps to the clock. Bounds are
# generous; VORN_THREADS sets the threads the full search runs on (1 by
# default), VORN_SEARCH the one search to run (by default UCI's sessions
# run the full search, XBoard's the classic one, and pondering both).
# Usage: stop_when_told.sh VORN
set -u
source "$(dirname "$0")/lib/pipe_session.sh"
vorn=$(realpath "$1")
prompt=$((1 * slow))  # seconds an answer "at once" may take

uci_session() {
  start_session "$vorn"
  send uci
  wait_for '^uciok$' 10 || fail "no uciok"
  send "setoption name Search value ${VORN_SEARCH:-full}"
  send "setoption name Threads value ${VORN_THREADS:-1}"
}

xboard_session() {
  start_session "$vorn"
  send xboard
  send "protover 2"
  wait_for 'done=1' 10 || fail "no feature line"
  send "option Search=${VORN_SEARCH:-classic}"
  send "cores ${VORN_THREADS:-1}"
}

# UCI: stop behind a line that waits, and a flood of junk, during go infinite.
uci_session
send "go infinite"
wait_for '^info depth 3 ' 10 || fail "go infinite printed no depth 3"
send "debug on"
send "$(head -c 1500000 /dev/zero | tr '\0' 'x')"
send stop
wait_for '^bestmove ' $prompt && echo "stop behind debug on and a 1.5 MB line: bestmove after $waited_ms ms" ||
  fail "no bestmove within $prompt s of stop behind debug on"
send quit
wait_exit 5 || fail "quit after stop"

# UCI: a flood of waiting lines, more than the reader holds, ends an
# infinite search as the forgotten stop; the lines are then carried out.
uci_session
send "go infinite"
wait_for '^info depth 3 ' 10 || fail "go infinite printed no depth 3"
yes "position startpos moves e2e4 e7e5" 2>/dev/null | head -n 80000 >&3
send isready
wait_for '^readyok$' $((10 * slow)) && echo "80000 position lines during go infinite: readyok after $waited_ms ms" ||
  fail "no readyok after a flood of position lines"
[ "$(count_lines '^bestmove ')" -eq 1 ] || fail "not one bestmove after the flood"
send quit
wait_exit 5 || fail "quit after the flood"

# UCI: isready behind position; the position is set once the search is over.
uci_session
send "position startpos moves e2e4"
send "go infinite"
wait_for '^info depth 3 ' 10 || fail "go infinite printed no depth 3"
send "position startpos"
send isready
wait_for '^readyok$' $prompt && echo "isready behind position: readyok after $waited_ms ms" ||
  fail "no readyok within $prompt s behind position"
[ "$(count_lines '^bestmove')" -eq 0 ] || fail "bestmove before stop"
send stop
wait_for '^bestmove [a-h][78][a-h][56]' $prompt || fail "no Black move after stop"
send "go depth 2"
wait_for_count '^bestmove ' 2 10 || fail "no bestmove for go depth 2"
grep '^bestmove' "$session_dir/out" | tail -n 1 | grep -q -E '^bestmove [a-h][12][a-h][34]' ||
  fail "the position sent during the search was not set after it"
send quit
wait_exit 5 || fail "quit"

# XBoard: "?" behind a waiting ping plays at once, then the pong.
xboard_session
send new
send "st 1000"
send go
wait_for '^move ' $prompt && fail "moved before being told"
send "ping 1"
send '?'
wait_for '^pong 1$' $prompt && echo "? behind ping 1: move and pong after $waited_ms ms" ||
  fail "no pong within $prompt s of ? behind ping"
[ "$(grep -n -E '^(move |pong )' "$session_dir/out" | cut -d' ' -f1 | tr '\n' ' ')" != "" ] &&
  grep -E '^(move |pong )' "$session_dir/out" | head -n 1 | grep -q '^move ' ||
  fail "the pong came before the move"
send quit
wait_exit 5 || fail "quit"

# XBoard: these lines end a search of 1000 s at once, without a move.
for ending in force new "result 1-0 {White mates}" quit end_of_input; do
  xboard_session
  send "st 1000"
  send post
  send go
  wait_for '^3 ' 10 || fail "no thinking before $ending"
  if [ "$ending" = end_of_input ]; then end_input; else send "$ending"; fi
  if [ "$ending" = quit ] || [ "$ending" = end_of_input ]; then
    wait_exit $prompt && echo "$ending during st 1000: ended after $waited_ms ms" ||
      fail "$ending did not end the program within $prompt s"
  else
    send "ping 5"
    wait_for '^pong 5$' $prompt && echo "$ending during st 1000: idle after $waited_ms ms" ||
      fail "$ending did not end the search within $prompt s"
    send quit
    wait_exit 5 || fail "quit after $ending"
  fi
  [ "$(count_lines '^move ')" -eq 0 ] || fail "a move after $ending"
done

# A client's analysis, by clock and depth rather than analyze; then it
# closes the window: force, exit, quit, the end of input. No process stays.
xboard_session
for line in new force "setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3" \
            white "st 120000" "sd 50" post go; do
  send "$line"
done
wait_for '^5 ' 20 || fail "no depth 5 in the analysis by clock"
sleep 1
send force
send exit
send quit
end_input
wait_exit $prompt && echo "force, exit, quit after st 120000: ended after $waited_ms ms" ||
  fail "the engine still ran $prompt s after force, exit, quit"
[ "$(count_lines '^move ')" -eq 0 ] || fail "a move after force"

# UCI pondering, in both searches: no bestmove before ponderhit; after it,
# the go's time counted from the ponderhit (the classic search: a thirtieth
# of 30 s; the full search: its own budget from the clock, at most its hard
# limit of some 5 s); stop after a miss answers at once.
for search in ${VORN_SEARCH:-classic full}; do
  uci_session
  send "setoption name Ponder value true"
  send "setoption name Search value $search"
  send "position startpos moves e2e4 e7e5"
  send "go ponder wtime 30000 btime 30000"
  sleep 1.5
  [ "$(count_lines '^bestmove')" -eq 0 ] || fail "$search: bestmove while pondering"
  hit=$(now_ms)
  send ponderhit
  wait_for '^bestmove ' 10 || fail "$search: no bestmove after ponderhit"
  took=$(($(now_ms) - hit))
  echo "$search: ponderhit with 30 s left: bestmove after $took ms"
  if [ $search = classic ]; then least=800 most=$((1000 + 1000 * slow)); else least=250 most=$((5300 + 1000 * slow)); fi
  [ $took -ge $least ] && [ $took -le $most ] || fail "$search: ponderhit answered after $took ms"
  send "go ponder wtime 30000 btime 30000"
  sleep 0.5
  stopped=$(now_ms)
  send stop
  wait_for_count '^bestmove ' 2 $prompt && echo "$search: stop after a miss: bestmove after $(($(now_ms) - stopped)) ms" ||
    fail "$search: no bestmove within $prompt s of stop while pondering"
  send quit
  wait_exit 5 || fail "quit"
done

# XBoard pondering: the expected reply carries the search on the clock
# (the limits sent while pondering count); no move before the GUI's; a
# line that changes the game ends the pondering.
xboard_session
send new
send hard
send post
send "sd 2"
send e2e4
wait_for '^move ' 10 || fail "no first move"
expected=$(grep -B1 '^move ' "$session_dir/out" | head -n 1 | awk '{print $6}')
[ -n "$expected" ] || fail "no expected reply in the thinking line"
sleep 1.5
[ "$(count_lines '^move ')" -eq 1 ] || fail "moved while pondering"
send "sd 50"
send "st 1"
send "time 100000"
send "otim 100000"
hit=$(now_ms)
hit_move=$expected
send "$expected"
wait_for_count '^move ' 2 10 || fail "no move after the expected reply $expected"
took=$(($(now_ms) - hit))
echo "XBoard ponder hit ($expected): move after $took ms with st 1"
[ $took -ge 800 ] && [ $took -le $((1000 + 1000 * slow)) ] || fail "ponder hit answered after $took ms"
# A move other than the expected reply ends the pondering at once: the
# engine answers it with a fresh search of st 1: a pawn's step that
# White's second move left legal and the engine did not expect.
sleep 0.5
expected=$(grep -B1 '^move ' "$session_dir/out" | tail -n 2 | head -n 1 | awk '{print $6}')
for reply in a2a3 h2h3 g2g3; do
  [ "$reply" != "$expected" ] && [ "${hit_move:0:2}" != "${reply:0:2}" ] &&
    [ "${hit_move:2:2}" != "${reply:2:2}" ] && break
done
start=$(now_ms)
send "$reply"
wait_for_count '^move ' 3 10 || fail "no move after the unexpected $reply"
took=$(($(now_ms) - start))
echo "XBoard ponder miss ($reply): move after $took ms with st 1"
[ $took -ge 800 ] && [ $took -le $((1000 + 1000 * slow)) ] || fail "ponder miss answered after $took ms"
sleep 0.5
send force
send "ping 7"
wait_for '^pong 7$' $prompt || fail "force did not end the pondering"
grep -q '^Error\|^Illegal' "$session_dir/out" && fail "an error reply while pondering"
send quit
wait_exit 5 || fail "quit"

finish_session
