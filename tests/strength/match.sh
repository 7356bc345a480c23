#!/usr/bin/env bash
# Measures a strength level in games: VORN at UCI_Elo LEVEL against
# Stockfish limited to UCI_Elo OPPONENT (sf), or against VORN itself at
# UCI_Elo OPPONENT (vorn), at 10 s + 0.1 s a game, each opening played
# from both sides.
# Usage: match.sh VORN LEVEL sf|vorn OPPONENT GAMES CONCURRENCY PGN
# The tools come from the environment: FASTCHESS (the fastchess program;
# else fastchess on the PATH), VORN_OPENINGS (an EPD file of openings) and
# STOCKFISH (else /usr/games/stockfish). A missing one stops the script
# with status 2 and a message that names it.
# Prints fastchess's output; its last "Elo:" line is the result.
# A time margin of 100 ms keeps a busy machine's scheduling out of the
# result: a side is flagged only 100 ms after its clock runs out.
set -eu
usage="usage: match.sh VORN LEVEL sf|vorn OPPONENT GAMES CONCURRENCY PGN"
[ $# -eq 7 ] || { echo "$usage" >&2; exit 2; }
vorn=$(realpath "$1") level=$2 kind=$3 opponent=$4 games=$5 concurrency=$6 pgn=$7

missing() {
  echo "match.sh: $1" >&2
  exit 2
}
fastchess=${FASTCHESS:-$(command -v fastchess || true)}
[ -n "$fastchess" ] && [ -x "$fastchess" ] ||
  missing "fastchess not found: set FASTCHESS=/path/to/fastchess or put fastchess on the PATH"
openings=${VORN_OPENINGS:-}
[ -n "$openings" ] && [ -f "$openings" ] ||
  missing "no openings: set VORN_OPENINGS=/path/to/openings.epd (EPD, one position a line)"
case $kind in
  sf)
    stockfish=${STOCKFISH:-/usr/games/stockfish}
    [ -x "$stockfish" ] ||
      missing "Stockfish not found at $stockfish: set STOCKFISH=/path/to/stockfish (Debian: apt-get install stockfish)"
    other="cmd=$stockfish name=sf$opponent" ;;
  vorn) other="cmd=$vorn name=vorn$opponent" ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
exec "$fastchess" \
  -engine cmd="$vorn" name="vorn$level" option.UCI_LimitStrength=true option.UCI_Elo="$level" \
  -engine $other option.UCI_LimitStrength=true option.UCI_Elo="$opponent" \
  -each tc=10+0.1 timemargin=100 \
  -openings file="$(realpath "$openings")" format=epd order=random \
  -rounds $((games / 2)) -games 2 -repeat -concurrency "$concurrency" -pgnout file="$pgn"
