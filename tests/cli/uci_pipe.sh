#!/usr/bin/env bash
# UCI through a pipe, as a GUI drives it: the engine answers isready and
# stop while it searches, keeps to movetime and to a one-second clock, and
# ends at once on quit or end of input in the middle of "go infinite".
# VORN_THREADS sets the threads the full search runs on (1 by default).
# The bounds are generous (responsiveness, not speed); under the sanitizers
# they are wider still. Usage: uci_pipe.sh VORN VORN_PERFT
set -u
# Every session runs twice: with the classic search, then with the full one.
if [ -z "${VORN_SEARCH:-}" ]; then
  VORN_SEARCH=classic bash "$0" "$@" || exit 1
  exec env VORN_SEARCH=full bash "$0" "$@"
fi
echo "--- the $VORN_SEARCH search"
vorn=$(realpath "$1")
failures=0
work=$(mktemp -d)
pid=""
trap 'exec 3>&- 2>/dev/null; [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
trap '' PIPE
# Milliseconds the engine may take to answer at once, and the most a
# one-second sudden-death move may take.
prompt_ms=500 clock_move_ms=500
if [ -n "${VORN_SANITIZED:-}" ]; then prompt_ms=2000 clock_move_ms=900; fi

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

now_ms() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }

# start: a fresh engine in UCI mode in an empty directory (no book).
start() {
  rm -f "$work/in" "$work/out"
  mkfifo "$work/in"
  # The engine's redirection opens out only once the fifo has a writer;
  # made here, the first look at it never finds it missing.
  : >"$work/out"
  (cd "$work" && exec "$vorn" <"$work/in" >"$work/out" 2>"$work/err") &
  pid=$!
  exec 3>"$work/in"
  ask uci '^uciok$' 10000 >/dev/null || fail "no uciok"
  send "setoption name Search value $VORN_SEARCH"
  send "setoption name Threads value ${VORN_THREADS:-1}"
}

send() { printf '%s\n' "$1" >&3 2>/dev/null; }

# ask LINE PATTERN MS: sends LINE and prints the milliseconds until one
# more line of the output matches PATTERN; fails after MS.
ask() {
  local seen start_ms
  seen=$(grep -c -- "$2" "$work/out")
  start_ms=$(now_ms)
  send "$1"
  while [ "$(( $(now_ms) - start_ms ))" -le "$3" ]; do
    if [ "$(grep -c -- "$2" "$work/out")" -gt "$seen" ]; then
      echo $(( $(now_ms) - start_ms ))
      return 0
    fi
    sleep 0.01
  done
  return 1
}

# ended_within MS: the engine has exited within MS milliseconds, status 0.
ended_within() {
  local start_ms
  start_ms=$(now_ms)
  while kill -0 "$pid" 2>/dev/null; do
    [ "$(( $(now_ms) - start_ms ))" -le "$1" ] || return 1
    sleep 0.01
  done
  wait "$pid"
  local status=$?
  pid=""
  [ $status -eq 0 ]
}

finish() {
  send quit
  exec 3>&-
  ended_within 5000 || fail "no clean exit after quit ($1)"
  [ -s "$work/err" ] && fail "standard error ($1): $(head -n 5 "$work/err")"
  [ "$(grep -c '^bestmove ' "$work/out")" -eq "$2" ] || fail "$1: not $2 bestmove lines"
}

# isready and stop during "go infinite": answered at once; the search
# goes on after isready (more depths follow) and nothing comes before stop.
start
send "position startpos moves e2e4"
send "go infinite"
sleep 1
ms=$(ask isready '^readyok$' "$prompt_ms") && echo "readyok during go infinite after $ms ms" ||
  fail "no readyok within $prompt_ms ms during go infinite"
depths=$(grep -c '^info depth' "$work/out")
sleep 0.5
grep -q '^bestmove' "$work/out" && fail "bestmove before stop"
ms=$(ask stop '^bestmove [a-h][1-8][a-h][1-8]$' "$prompt_ms") && echo "bestmove after stop in $ms ms" ||
  fail "no bestmove within $prompt_ms ms of stop"
ask isready '^readyok$' "$prompt_ms" >/dev/null || fail "no readyok after the search"
finish "go infinite, isready, stop" 1
[ "$depths" -ge 1 ] || fail "no info line before isready"
# Past its first second the search names the root move it is on, and its
# number among Black's 20 moves.
currmoves=$(grep -c '^info depth [0-9]* currmove ' "$work/out")
[ "$currmoves" -ge 1 ] || fail "no currmove line in a search of 1.5 s"
grep '^info depth [0-9]* currmove ' "$work/out" |
  grep -vqE '^info depth [0-9]+ currmove [a-h][1-8][a-h][1-8] currmovenumber ([1-9]|1[0-9]|20)$' &&
  fail "a currmove line out of shape: $(grep -m 1 currmove "$work/out")"

# movetime 700: about 0.7 s.
start
send "position startpos"
ms=$(ask "go movetime 700" '^bestmove ' 5000) || fail "no bestmove for go movetime 700"
echo "go movetime 700 answered in ${ms:-?} ms"
if [ -n "${ms:-}" ] && { [ "$ms" -lt 650 ] || [ "$ms" -gt $((700 + 2 * prompt_ms)) ]; }; then
  fail "go movetime 700 took $ms ms"
fi
finish "movetime" 1

# A one-second sudden-death clock, with the other side's time running too.
start
send "position startpos moves d2d4"
ms=$(ask "go wtime 1000 btime 1000" '^bestmove ' 5000) || fail "no bestmove on a one-second clock"
echo "go wtime 1000 btime 1000 answered in ${ms:-?} ms"
[ -n "${ms:-}" ] && [ "$ms" -gt "$clock_move_ms" ] && fail "a one-second clock move took $ms ms"
finish "one-second clock" 1

# quit and end of input in the middle of "go infinite" end the program.
start
send "go infinite"
sleep 0.5
send quit
exec 3>&-
ended_within "$prompt_ms" && echo "quit during go infinite ended the program" ||
  fail "quit during go infinite did not end the program within $prompt_ms ms"

start
send "go infinite"
sleep 0.5
exec 3>&-
ended_within "$prompt_ms" && echo "end of input during go infinite ended the program" ||
  fail "end of input during go infinite did not end the program within $prompt_ms ms"
grep -q '^bestmove ' "$work/out" || fail "no bestmove at end of input"

[ $failures -eq 0 ] && echo "UCI answers through a pipe as a GUI expects"
[ $failures -eq 0 ]
