#!/usr/bin/env bash
# The hash table through UCI as a match runner drives it: a size resent at
# the size in force returns at once and allocates nothing, a new size never
# holds two tables at the peak (read from /proc), a 4 GB table is set up
# (every page written) and played with, and a size the process cannot have
# falls back to one it can, with a message, and the engine still plays.
# Usage: hash_table.sh VORN
set -u
source "$(dirname "$0")/lib/pipe_session.sh"
vorn=$(realpath "$1")
[ -r /proc/self/status ] || { echo "no /proc: skipped"; exit 77; }

peak_mb() { awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$engine_pid/status"; }

# ready_ms: sends isready and prints the milliseconds until its readyok;
# fails (status 1) when none comes within a minute.
ready_ms() {
  local before start
  before=$(count_lines '^readyok$')
  start=$(now_ms)
  send isready
  wait_for_count '^readyok$' $((before + 1)) 60 || return 1
  echo $(($(now_ms) - start))
}

# ASan's shadow of a touched table adds an eighth.
peak_limit_mb=1200
[ -n "${VORN_SANITIZED:-}" ] && peak_limit_mb=1450

start_session "$vorn"
send uci
wait_for '^uciok$' || fail "no uciok"
send "setoption name OwnBook value false"  # the book beside the program would answer
send "setoption name Hash value 1024"
send "setoption name Search value full"
send "go depth 1"
wait_for '^bestmove ' || fail "no bestmove"
send ucinewgame  # clears the used table: every page of it is now resident
ready_ms >/dev/null || fail "no readyok after the first clear"
# The median of three resends, so that one descheduling on a loaded
# machine does not decide.
times=()
for i in 1 2 3; do
  send "setoption name Hash value 1024"
  times+=("$(ready_ms || echo 999999)")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
echo "Hash 1024 resent three times: readyok after ${times[*]} ms"
[ "$median" -le $((200 * slow)) ] || fail "Hash 1024 resent took a median $median ms"
send "setoption name Hash value 512"
send "setoption name Hash value 1024"
send ucinewgame
ready_ms >/dev/null || fail "no readyok after the second clear"
peak=$(peak_mb)
echo "peak resident after 1024, 1024 x3, 512, 1024 and two clears: $peak MB"
[ "$peak" -lt "$peak_limit_mb" ] || fail "peak resident $peak MB (two tables held at once?)"
send "setoption name Hash value 4096"
ms=$(ready_ms) || fail "no readyok after Hash 4096"
echo "Hash 4096: readyok after $ms ms"
send "position startpos moves e2e4"
send "go depth 6"
wait_for_count '^bestmove ' 2 || fail "no bestmove with a 4 GB table"
send quit
wait_exit 10 || fail "no exit after quit"
finish_session || exit 1

# A process allowed 600 MB of address space cannot map 1 GB: the table
# falls back to a size it can have, says so, and the search plays.
if [ -z "${VORN_SANITIZED:-}" ]; then
  session_dir_saved=""
  start_session bash
  send "ulimit -v 600000 && exec '$vorn'"
  send uci
  wait_for '^uciok$' || fail "no uciok under ulimit"
  send "setoption name OwnBook value false"
  send "setoption name Hash value 1024"
  wait_for '^info string cannot allocate 1024 MB for the hash table; it has (512|256|128) MB$' ||
    fail "no fallback message"
  send "setoption name Search value full"
  send "position startpos"
  send "go depth 8"
  wait_for '^bestmove [a-h][1-8][a-h][1-8]' || fail "no bestmove after the fallback"
  send quit
  wait_exit 10 || fail "no exit after quit"
  finish_session || exit 1
fi
echo "the hash table is allocated once, at the size asked or the largest that can be had"
