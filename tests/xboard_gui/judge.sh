#!/usr/bin/env bash
# Judges one match that xboard played with VORN as its first engine.
# Usage: judge.sh NAME PGN DEBUG_LOG GAMES [MOVE_MS]
# Prints each game's result and one line per fault, and exits 1 when there
# is any: fewer games than expected, a game without a result or ended
# other than by the rules, a claim, xboard's adjudication or a resignation
# (so an illegal move, VORN's flag falling, a false claim or a lost engine
# are faults), an illegal-move claim by either engine, a refused set-up
# position, or an "Error" reply from VORN to a command it knows or to a
# move. MOVE_MS, for a fixed time a move, is the most VORN may take for a
# move, timed by xboard's log, give or take a quarter of a second for the
# pipes and a busy machine; xboard does not flag that match itself.
set -u
name=$1 pgn=$2 debug=$3 games=$4 move_ms=${5:-}
faults=0

fault() {
  echo "$name: $*"
  faults=$((faults + 1))
}

# The words VORN's XBoard loop carries out; an error reply to any of them,
# or to a move, is a fault. Others (result, draw, ...) it does not know.
known=" xboard new quit force white black st sd time protover variant ping told
 whispered heardkibitz heardshout heardsshout ics otim accepted rejected
 computer hard easy name random level go hint undo remove post nopost setboard
 option "
known=$(echo $known)

# One line per game: the colour VORN played, a tab, the movetext ending
# "{comment} RESULT".
games_of() {
  awk '/^\[Event / { if (text != "") print colour "\t" text; text = ""; next }
       /^\[White ".*VORN/ { colour = "White" }
       /^\[Black ".*VORN/ { colour = "Black" }
       /^\[/ { next }
       { text = text " " $0 }
       END { if (text != "") print colour "\t" text }' "$1"
}

# The ways a game may end: by the rules, by a claim xboard accepted, by
# its adjudication, or by resignation.
normal_end='mate|stalemate|repetition|50.move|fifty.move|insufficient|bare king|trivial draw|long game|resign'

if [ ! -s "$pgn" ]; then
  fault "no games saved in $pgn"
else
  played=0
  while IFS=$'\t' read -r vorn_colour text; do
    played=$((played + 1))
    result=$(echo "$text" | grep -oE '(1-0|0-1|1/2-1/2|\*) *$' | tr -d ' ')
    comment=$(echo "$text" | grep -oE '\{[^}]*\} *(1-0|0-1|1/2-1/2|\*) *$' | sed -E 's/^\{([^}]*)\}.*/\1/')
    echo "$name game $played: VORN $vorn_colour, $result {$comment}"
    case "$result" in
      1-0 | 0-1 | 1/2-1/2) ;;
      *) fault "game $played has no result ($result)" ;;
    esac
    if echo "$comment" | grep -qiE "^$vorn_colour wins on time"; then
      # hoichess can overstep its own clock on a busy machine; that says
      # nothing about VORN.
      echo "$name game $played: the opponent lost on time"
    elif ! echo "$comment" | grep -qiE "$normal_end"; then
      fault "game $played ended abnormally: {$comment} $result"
    fi
  done < <(games_of "$pgn")
  [ "$played" -ge "$games" ] || fault "$played of $games games played"
fi

if [ ! -s "$debug" ]; then
  fault "no debug log $debug"
else
  grep -q '<first : move ' "$debug" || fault "VORN never moved"
  # hoichess answers "Illegal move (game over)" to a move that reaches it
  # after it has claimed the game itself (a threefold repetition, say):
  # not a claim against VORN's move.
  claims=$(grep -E '<(first |second): *[Ii]llegal move' "$debug" | grep -v '<second: *Illegal move (game over)')
  [ -n "$claims" ] && fault "illegal-move claim: $(echo "$claims" | head -3)"
  grep -q '<first : tellusererror' "$debug" && fault "VORN refused a position: $(grep '<first : tellusererror' "$debug" | head -1)"
  while IFS= read -r word; do
    if [[ " $known " == *" $word "* ]] || [[ $word =~ ^[a-h][1-8][a-h][1-8][qrbn]?$ ]]; then
      fault "VORN answered \"$word\" with an error"
    fi
  done < <(sed -nE 's/^[0-9]+ <first : Error \([^)]*\): ([^ ]*).*/\1/p' "$debug" | sort -u)
fi

# The log's first column is xboard's clock in milliseconds; VORN's time for
# a move runs from the last move or "go" sent to it.
if [ -n "$move_ms" ] && [ -s "$debug" ]; then
  slowest=$(awk '$2 == ">first" && ($4 == "go" || $4 ~ /^[a-h][1-8][a-h][1-8]/) { since = $1 }
                 $2 == "<first" && $4 == "move" && $1 - since > most { most = $1 - since }
                 END { print most + 0 }' "$debug")
  [ "$slowest" -le $((move_ms + 250)) ] || fault "VORN took $slowest ms for a move, more than $move_ms"
fi

[ $faults -eq 0 ]
