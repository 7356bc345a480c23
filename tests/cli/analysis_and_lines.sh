#!/usr/bin/env bash
# Analysis is endless whatever clock came before it, and a new number of
# lines starts it again; several lines keep to the clock of one. Both
# protocols, both searches, through a pipe as a GUI talks. The move times
# are checked against the hard limit of the clock rule; bounds are
# generous; VORN_THREADS sets the full search's threads (1 by default),
# VORN_SEARCH the one search to run (both by default).
# Usage: analysis_and_lines.sh VORN
set -u
source "$(dirname "$0")/lib/pipe_session.sh"
vorn=$(realpath "$1")
middle_game="r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9"
mate_in_two="6k1/5ppp/8/8/8/8/5PPP/2R3K1 w - - 0 1"

xboard_session() {
  start_session "$vorn"
  send xboard
  send "protover 2"
  wait_for 'done=1' 10 || fail "no feature line"
  send "option Search=$1"
  send "option OwnBook=0"
  send "cores ${VORN_THREADS:-1}"
}

uci_session() {
  start_session "$vorn"
  send uci
  wait_for '^uciok$' 10 || fail "no uciok"
  send "setoption name Search value $1"
  send "setoption name OwnBook value false"
  send "setoption name Threads value ${VORN_THREADS:-1}"
}

# The first number of the last line matching RE.
last_number() { grep -E -- "$1" "$session_dir/out" | tail -n 1 | sed -E "s/$2/\\1/"; }

for search in ${VORN_SEARCH:-classic full}; do
  echo "--- the $search search"

  # XBoard: a game clock of 3 s, then analysis: after 2.5 s the status
  # still counts the time of a search under way.
  xboard_session $search
  send new
  send post
  send "time 300"
  send "otim 300"
  send analyze
  wait_for '^1 ' 10 || fail "$search: analysis printed no depth 1"
  sleep $((3 * slow))
  send .
  wait_for '^stat01: ' 5 || fail "$search: no status in analysis"
  elapsed=$(last_number '^stat01: ' '^stat01: ([0-9]+) .*')
  [ "$elapsed" -ge 250 ] && echo "$search: analysis after time 300 still searching at ${elapsed} cs" ||
    fail "$search: analysis after a clock stopped at $elapsed cs"
  send exit

  # XBoard: an analysis that ended by itself at a mate starts again with
  # three lines when MultiPV changes.
  send "setboard $mate_in_two"
  send analyze
  wait_for '^[0-9]+ 99' 10 || fail "$search: no mate score in analysis"
  sleep 1
  firsts=$(count_lines '^1 ')
  send "option MultiPV=3"
  wait_for_count '^1 ' $((firsts + 3)) 10 && echo "$search: MultiPV=3 restarted the analysis" ||
    fail "$search: a MultiPV change did not restart the analysis"
  send exit
  send quit
  wait_exit 5 || fail "$search: quit after analysis"
  finish_session || exit 1
  failures=0

  # UCI: go infinite after a clocked go searches on past the clock's
  # budget; a MultiPV change starts it again with three lines.
  uci_session $search
  send "go wtime 3000 btime 3000"
  wait_for '^bestmove ' 10 || fail "$search: no bestmove on the clock"
  send "position fen $middle_game"
  send "go infinite"
  wait_for '^info depth .* time ([0-9]{4,})' 30 &&
    echo "$search: go infinite after a clocked go: a depth after $(last_number '^info depth ' '.* time ([0-9]+) .*') ms" ||
    fail "$search: go infinite after a clocked go stopped within a second"
  send "setoption name MultiPV value 3"
  wait_for ' multipv 3 ' 10 || fail "$search: a MultiPV change did not restart go infinite"
  [ "$(count_lines '^bestmove ')" -eq 1 ] || fail "$search: a bestmove before stop"
  send stop
  wait_for_count '^bestmove ' 2 5 || fail "$search: no bestmove after stop"
  send quit
  wait_exit 5 || fail "$search: quit"
  finish_session || exit 1
  failures=0
done

# One move from the middle game under 10 s + 0.1 s at 1, 3 and 6 lines:
# none takes longer than the rule's hard limit (the full search's 2092 ms;
# the classic search's thirtieth, 333 ms in XBoard, 433 ms with the
# increment in UCI), with room for the pipe and a loaded machine.
slack=$((300 * slow))
for search in ${VORN_SEARCH:-classic full}; do
  for lines in 1 3 6; do
    hard=2092
    [ $search = classic ] && hard=433
    uci_session $search
    send "setoption name MultiPV value $lines"
    send "position fen $middle_game"
    send isready
    wait_for '^readyok$' 10 || fail "no readyok"
    send "go wtime 10000 btime 10000 winc 100 binc 100"
    wait_for '^bestmove ' 10 || fail "uci $search $lines lines: no bestmove"
    echo "uci $search, $lines lines: $waited_ms ms (hard limit $hard ms)"
    [ $waited_ms -le $((hard + slack)) ] || fail "uci $search $lines lines: $waited_ms ms"
    send quit
    wait_exit 5 || fail "quit"
    finish_session || exit 1

    [ $search = classic ] && hard=333
    xboard_session $search
    send "option MultiPV=$lines"
    send "setboard $middle_game"
    send "level 0 0:10 0.1"
    send "time 1000"
    send "otim 1000"
    send "ping 1"
    wait_for '^pong 1$' 10 || fail "no pong"
    send go
    wait_for '^move ' 10 || fail "xboard $search $lines lines: no move"
    echo "xboard $search, $lines lines: $waited_ms ms (hard limit $hard ms)"
    [ $waited_ms -le $((hard + slack)) ] || fail "xboard $search $lines lines: $waited_ms ms"
    send quit
    wait_exit 5 || fail "quit"
    finish_session || exit 1
  done
done
