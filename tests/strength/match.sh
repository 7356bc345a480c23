#!/usr/bin/env bash
# Measures a strength level in games: VORN at UCI_Elo LEVEL against
# Stockfish limited to UCI_Elo OPPONENT (sf), or against VORN itself at
# UCI_Elo OPPONENT (vorn), at 10 s + 0.1 s a game, with the openings of
# ../shared/tools/openings.epd played from both sides.
# Usage: match.sh VORN LEVEL sf|vorn OPPONENT GAMES CONCURRENCY PGN
# VORN_TOOLS names another tools folder.
# Prints fastchess's output; its last "Elo:" line is the result.
# A time margin of 100 ms keeps a busy machine's scheduling out of the
# result: a side is flagged only 100 ms after its clock runs out.
set -eu
vorn=$(realpath "$1") level=$2 kind=$3 opponent=$4 games=$5 concurrency=$6 pgn=$7
here=$(cd "$(dirname "$0")" && pwd)
tools=${VORN_TOOLS:-$(cd "$here/../../../shared/tools" && pwd)}
case $kind in
  sf) other="cmd=/usr/games/stockfish name=sf$opponent" ;;
  vorn) other="cmd=$vorn name=vorn$opponent" ;;
  *) echo "usage: match.sh VORN LEVEL sf|vorn OPPONENT GAMES CONCURRENCY PGN" >&2; exit 2 ;;
esac
exec "$tools/fastchess/fastchess" \
  -engine cmd="$vorn" name="vorn$level" option.UCI_LimitStrength=true option.UCI_Elo="$level" \
  -engine $other option.UCI_LimitStrength=true option.UCI_Elo="$opponent" \
  -each tc=10+0.1 timemargin=100 \
  -openings file="$tools/openings.epd" format=epd order=random \
  -rounds $((games / 2)) -games 2 -repeat -concurrency "$concurrency" -pgnout file="$pgn"
