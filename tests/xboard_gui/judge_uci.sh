#!/usr/bin/env bash
# Judges the UCI side of a match that xboard played with VORN through
# polyglot, from polyglot's log of what it sent VORN and what VORN
# answered. Usage: judge_uci.sh NAME POLYGLOT_LOG
# Faults: no handshake, a go not answered by exactly one bestmove before
# the next position, a bestmove without a move, or an "info string" from
# VORN other than its book notice and a level's mark of the line it plays
# (it refused a position or a move the GUI sent). Prints VORN's time a move, from each go to its bestmove, as polyglot
# saw it.
set -u
name=$1 log=$2
faults=0

fault() {
  echo "$name: $*"
  faults=$((faults + 1))
}

if [ ! -s "$log" ]; then
  fault "no polyglot log $log"
  exit 1
fi
grep -q 'Engine->Adapter: uciok$' "$log" || fault "no uciok"
refusals=$(grep "Engine->Adapter: info string" "$log" | grep -v "info string book move$" |
  grep -vE "info string the [0-9]+ level plays [a-h][1-8][a-h][1-8][nbrq]? \(line [0-9]+\)$")
[ -n "$refusals" ] && fault "VORN refused what it was sent: $(echo "$refusals" | head -3)"
grep -qE 'Engine->Adapter: bestmove (0000|\(none\))' "$log" && fault "a bestmove without a move"

# The first field is polyglot's clock in seconds. Polyglot sends the next
# position right after a "stop" (a ponder miss) without waiting for the
# bestmove, so the gos are matched with the bestmoves in order: a go or a
# position while a go is open is a fault unless a stop was sent since.
# The times count the gos that were not ponder searches.
summary=$(awk '
  / Adapter->Engine: go/ {
      if (open > stopped) bad++
      since[open++] = $1; ponder[open - 1] = / ponder( |$)/; goes++ }
  / Adapter->Engine: stop$/ { stopped = open }
  / Adapter->Engine: position/ { if (open > stopped) bad++ }
  / Engine->Adapter: bestmove/ {
      if (!open) { bad++; next }
      ms = ($1 - since[0]) * 1000; timed = !ponder[0]
      for (i = 1; i < open; i++) { since[i - 1] = since[i]; ponder[i - 1] = ponder[i] }
      open--; if (stopped > 0) stopped--
      moves++
      if (timed) { total += ms; timed_moves++; if (ms > most) most = ms } }
  END { printf "%d %d %d %.0f %.0f\n", goes, moves, bad, timed_moves ? total / timed_moves : 0, most }' "$log")
read -r goes moves bad mean most <<<"$summary"
[ "$bad" -eq 0 ] || fault "$bad go commands without exactly one bestmove"
echo "$name: $moves bestmoves for $goes go commands, $mean ms a timed move on average, at most $most ms"
[ $faults -eq 0 ]
