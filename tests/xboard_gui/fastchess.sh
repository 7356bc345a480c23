#!/usr/bin/env bash
# VORN under fastchess, the tournament runner: its UCI conformance check
# (run where book.txt is found, so a book move is among what it checks),
# then a short match of VORN against itself with Ponder on, judged from
# fastchess's output (no warning, illegal move, lost connection or loss on
# time). Usage: fastchess.sh VORN OUTDIR. Exit status 77 when no fastchess
# is found ($FASTCHESS, ../shared/tools/fastchess/fastchess beside the
# repository, or fastchess on the PATH).
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
vorn=$(realpath "$1")
out=$(mkdir -p "$2" && cd "$2" && pwd)
fastchess=${FASTCHESS:-}
for candidate in "$repo/../shared/tools/fastchess/fastchess" "$(command -v fastchess)"; do
  [ -z "$fastchess" ] && [ -n "$candidate" ] && [ -x "$candidate" ] && fastchess=$candidate
done
if [ -z "$fastchess" ]; then
  echo "fastchess: skipped, not found"
  exit 77
fi
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -f "$repo/book.txt" ] && cp "$repo/book.txt" "$work/"

(cd "$work" && timeout 300 "$fastchess" --compliance "$vorn") >"$out/fastchess_compliance.log" 2>&1
if grep -q 'Engine passed all compliance checks' "$out/fastchess_compliance.log"; then
  echo "fastchess: compliance passed"
else
  echo "fastchess: compliance failed: $(grep -i -m 3 -A 3 failed "$out/fastchess_compliance.log")"
  failed=1
fi

openings=()
[ -f "$repo/../shared/tools/openings.epd" ] &&
  openings=(-openings "file=$repo/../shared/tools/openings.epd" format=epd order=random)
# With "ponder" among the -each options fastchess ponders (go ponder,
# ponderhit); a fastchess without it refuses the word, and the match then
# checks the ponder replies after bestmove only.
ponder_match() {
  (cd "$work" && timeout 600 "$fastchess" \
    -engine cmd="$vorn" dir="$work" name=vorn_a -engine cmd="$vorn" dir="$work" name=vorn_b \
    -each tc=3+0.05 option.Ponder=true "$@" "${openings[@]}" -rounds 2 -games 2 -concurrency 1 \
    -pgnout file="$out/fastchess_ponder.pgn") >"$out/fastchess_ponder.log" 2>&1
}
ponder_match ponder
status=$?
if grep -q 'Error while reading option "-each"' "$out/fastchess_ponder.log"; then
  echo "fastchess: this fastchess does not ponder; the match checks bestmove ... ponder only"
  ponder_match
  status=$?
fi
games=$(grep -c '^Finished game' "$out/fastchess_ponder.log")
faults=$(grep -i -E 'warn|illegal|disconnect|loses on time|timeout|does not match|stall' \
  "$out/fastchess_ponder.log")
if [ $status -ne 0 ] || [ "$games" -ne 4 ] || [ -n "$faults" ]; then
  echo "fastchess: the match with Ponder on was not clean (status $status, $games games): $faults"
  failed=1
else
  echo "fastchess: 4 games of VORN against itself with Ponder on, clean"
fi
# Two games from a Polyglot book (a book made by polyglot from VORN's own
# games), one side drawing by weight, the other playing the heaviest move:
# each game opens with book moves (fastchess marks them depth 0) and the
# match is clean.
book="$repo/tests/polyglot/vorn-games.bin"
rm -f "$out/fastchess_book.pgn"  # fastchess adds to a PGN that is there
(cd "$work" && timeout 300 "$fastchess" \
  -engine cmd="$vorn" name=vorn_book option.BookFile="$book" \
  -engine cmd="$vorn" name=vorn_best option.BookFile="$book" option.BookBest=true \
  -each tc=3+0.05 -rounds 1 -games 2 -concurrency 1 \
  -pgnout file="$out/fastchess_book.pgn") >"$out/fastchess_book.log" 2>&1
status=$?
games=$(grep -c '^Finished game' "$out/fastchess_book.log")
opened=$(grep -c '^1\. [^ ]* {[-+0-9.]*/0 ' "$out/fastchess_book.pgn")
# Without -openings fastchess warns that the games start from the initial
# position, which is the point here.
faults=$(grep -i -E 'warn|illegal|disconnect|loses on time|timeout|stall' "$out/fastchess_book.log" |
  grep -v -e 'No opening book specified' -e 'Unknown opening format')
if [ $status -ne 0 ] || [ "$games" -ne 2 ] || [ "$opened" -ne 2 ] || [ -n "$faults" ]; then
  echo "fastchess: the games from a Polyglot book were not clean (status $status, $games games, $opened opened from the book): $faults"
  failed=1
else
  echo "fastchess: 2 games from a Polyglot book, both opened from it, clean"
fi
exit $failed
