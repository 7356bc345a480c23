#!/usr/bin/env bash
# Feeds a session to the real binary and compares its whole standard output
# with the expected file. Usage: run_transcript.sh VORN NAME.in
#
# The binary runs in an empty directory, so there is no book.txt and play is
# deterministic; NAME.book, when present, is copied in as book.txt. Times
# are masked on both sides with "*", and UCI's currmove lines (which a
# search that runs past a second prints) are left out. The Polyglot book
# polyglot/one-game.bin lies beside it, for the sessions that name it.
#
# With VORN_THREADS=N (N > 1) a UCI or XBoard session runs at N threads:
# "setoption name Threads value N" (or "cores N") follows the line that
# enters the protocol. The classic search ignores the count, so its output
# must be the same to the byte. The full search's lines then depend on how
# the threads ran (UCI's info lines with a seldepth; XBoard's thinking
# lines and stat01, in a session that chooses the full search): on both
# sides each search's lines become one line, the bestmove or move after
# them must be the first move of the last of them (of the best line, with
# several), and the node counts of
# depth-0 lines are masked. A session meant for this pass lets only its
# first search hear acting lines (isready, stop, ...): every line is
# pending from the start, and a later search that heard them would reach
# its first poll at a point the threads decide.
set -u
vorn=$1
input=$2
base=${input%.in}
expected=$base.out
threads=${VORN_THREADS:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -f "$base.book" ] && cp "$base.book" "$work/book.txt"
# A small Polyglot book any session may name: White's moves of one game.
cp "$(dirname "$0")/polyglot/one-game.bin" "$work/"

mask() {
  sed -E -e 's/^(Time|Best time): [0-9]+ ms$/\1: * ms/' \
         -e 's/^Nodes per second: .*/Nodes per second: */' \
         -e 's/^([0-9]+ -?[0-9]+) [0-9]+ ([0-9]+)/\1 * \2/' \
         -e 's/^stat01: [0-9]+ /stat01: * /' \
         -e 's/^(info .* )time [0-9]+ nps [0-9]+ /\1time * nps * /' \
         -e '/^info depth [0-9]+ currmove /d'
}

# The session at `threads` threads: the protocol's own setting right after
# the first line that enters UCI or XBoard (copied byte for byte).
session="$input"
full_xboard=0
if [ "$threads" -gt 1 ]; then
  entry=$(grep -a -n -x -m 1 -E 'uci|xboard' "$input" | cut -d: -f1)
  # A session that ends with that line has nothing to search.
  if [ -n "$entry" ] && [ "$entry" -lt "$(grep -a -c '' "$input")" ]; then
    word=$(sed -n "${entry}p" "$input")
    if [ "$word" = uci ]; then setting="setoption name Threads value $threads"; else setting="cores $threads"; fi
    session="$work/session.in"
    { head -n "$entry" "$input"; echo "$setting"; tail -n +"$((entry + 1))" "$input"; } >"$session"
  fi
  grep -a -q -i -E '^option +search=full' "$input" && full_xboard=1
fi

# What threads may change, as described above; with one thread, nothing.
# The full search's lines of one search (they may be interrupted by the
# lines it hears, such as readyok) become one line where the first of
# them stood; the move it plays must be the first of its last line.
mask_threads() {
  if [ "$threads" -le 1 ]; then cat; return; fi
  awk -v xboard="$full_xboard" '
    function first_pv_move(line,    f, i, n) {
      n = split(line, f, " ")
      if (f[1] != "info") return f[5]
      for (i = 1; i < n; ++i) if (f[i] == "pv") return f[i + 1]
      return ""
    }
    {
      if ($0 ~ /^info depth [0-9]+ seldepth / || (xboard && $0 ~ /^[0-9]+ -?[0-9]+ [0-9*]+ [0-9]+( |$)/)) {
        if (!searching) print "(the full search'"'"'s lines)"
        searching = 1
        if ($0 !~ / multipv / || $0 ~ / multipv 1 /) last = first_pv_move($0)
        next
      }
      if (searching && ($1 == "bestmove" || $1 == "move")) {
        searching = 0
        if ($2 == last) { print $1 " (the first move of the last line)"; next }
      }
      if (xboard && $0 ~ /^stat01: /) $0 = "stat01: (the full search'"'"'s progress)"
      if ($0 ~ /^info depth 0 /) sub(/ nodes [0-9]+ /, " nodes * ")
      print
    }'
}

(cd "$work" && timeout 120 "$vorn" <"$session" >"$work/actual.raw")
status=$?
if [ $status -ne 0 ]; then
  echo "vorn exited with status $status"
  exit 1
fi
if ! diff -u <(mask <"$expected" | mask_threads) <(mask <"$work/actual.raw" | mask_threads); then
  echo "transcript $input differs from $expected (- expected, + actual) at $threads thread(s)"
  exit 1
fi
