#!/usr/bin/env bash
# Judges, from xboard's debug log, how VORN obeyed the limits the GUI set
# and how it analysed; judge.sh still judges the games themselves.
#
#   judge_limits.sh depth NAME DEBUG N
#       xboard sent "sd N" (-depth N) and "time"/"otim" before every move:
#       no thinking line may go past depth N, and some must reach it.
#   judge_limits.sh move_time NAME DEBUG SECONDS
#       xboard sent "st SECONDS" (-st): the median time of VORN's searched
#       moves (those with thinking lines; book moves come at once) must lie
#       between 3/4 and 13/10 of SECONDS, and no move may take more than
#       7/4 of it. Timed by xboard's clock, from the last move or "go" sent
#       to VORN to its "move".
#   judge_limits.sh analysis NAME DEBUG MOVES
#       xboard started in analysis mode: VORN got "analyze", printed
#       thinking lines over several depths, never a move, no "Error" and no
#       refused position, and answered every "." sent during analysis with
#       "stat01:". MOVES is how many moves xboard played into the analysis
#       at least; after each one the analysis must start again at depth 1.
# Prints what it measured, one line per fault, and exits 1 when there is
# any.
set -u
check=$1 name=$2 debug=$3 arg=$4
faults=0

fault() {
  echo "$name: $*"
  faults=$((faults + 1))
}

if [ ! -s "$debug" ]; then
  echo "$name: no debug log $debug"
  exit 1
fi

# A line of xboard's log is "MS <first : TEXT" for what VORN printed and
# "MS >first : TEXT" for what xboard sent it (MS: xboard's clock). A
# thinking line is "DEPTH SCORE CENTISECONDS NODES PV".
thinking='$2 == "<first" && $4 ~ /^[0-9]+$/ && $5 ~ /^-?[0-9]+$/ && $6 ~ /^[0-9]+$/ && $7 ~ /^[0-9]+$/'
a_move='$4 ~ /^[a-h][1-8][a-h][1-8][qrbn]?$/'
sent_move='$2 == ">first" && '$a_move

case "$check" in
depth)
  depths=$(awk "$thinking"' { print $4 }' "$debug" | sort -n | uniq -c | awk '{ printf " %s@%s", $1, $2 }')
  deepest=$(awk "$thinking"' && $4 > most { most = $4 } END { print most + 0 }' "$debug")
  echo "$name: under sd $arg, thinking lines per depth (count@depth):$depths"
  grep -q ">first : sd $arg\$" "$debug" || fault "xboard never sent \"sd $arg\""
  grep -q '>first : time ' "$debug" || fault "xboard never sent \"time\""
  if [ "$deepest" -gt "$arg" ]; then
    fault "VORN searched to depth $deepest under sd $arg: $(awk "$thinking"' && $4 > '"$arg" "$debug" | head -2)"
  elif [ "$deepest" -lt "$arg" ]; then
    fault "VORN's thinking never reached depth $arg (deepest $deepest); no thinking output?"
  fi
  ;;

move_time)
  ms=$((arg * 1000))
  # One line per move: its time and whether VORN searched (printed a
  # thinking line) for it.
  times=$(awk '$2 == ">first" && ($4 == "go" || '"$a_move"') { since = $1; searched = 0 }
               '"$thinking"' { searched = 1 }
               $2 == "<first" && $4 == "move" { print $1 - since, searched }' "$debug")
  searched=$(echo "$times" | awk '$2 == 1 { print $1 }' | sort -n)
  count=$(echo "$searched" | grep -c .)
  book=$(echo "$times" | awk '$2 == 0' | grep -c .)
  if [ "$count" -lt 5 ]; then
    fault "only $count searched moves ($book without thinking) to time"
  else
    median=$(echo "$searched" | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : int((t[NR / 2] + t[NR / 2 + 1]) / 2) }')
    slowest=$(echo "$searched" | tail -1)
    fastest=$(echo "$searched" | head -1)
    echo "$name: under st $arg, $count searched moves took $fastest to $slowest ms, median $median ms ($book moves without thinking)"
    [ "$median" -ge $((ms * 3 / 4)) ] || fault "median $median ms a searched move: st $arg not used (xboard's \"time\" obeyed instead?)"
    [ "$median" -le $((ms * 13 / 10)) ] || fault "median $median ms a searched move, more than st $arg allows"
    [ "$slowest" -le $((ms * 7 / 4)) ] || fault "a move took $slowest ms under st $arg"
  fi
  ;;

analysis)
  grep -q '>first : analyze$' "$debug" || fault "xboard never sent \"analyze\""
  depths=$(awk "$thinking"' { print $4 }' "$debug" | sort -n | uniq -c | awk '{ printf " %s@%s", $1, $2 }')
  deepest=$(awk "$thinking"' && $4 > most { most = $4 } END { print most + 0 }' "$debug")
  echo "$name: thinking lines per depth (count@depth):$depths"
  [ "$deepest" -ge 4 ] || fault "analysis went no deeper than depth $deepest"
  moved=$(grep -E '<first : move ' "$debug" | head -2)
  [ -n "$moved" ] && fault "VORN played in analysis: $moved"
  refused=$(grep '<first : tellusererror' "$debug" | head -1)
  [ -n "$refused" ] && fault "VORN refused a position: $refused"
  # xboard's "." timer may tick once more after it sent "exit"; outside
  # analysis VORN calls "." unknown, which is no fault.
  errors=$(awk '$2 == ">first" && $4 == "exit" { out = 1 }
                $2 == ">first" && $4 == "analyze" { out = 0 }
                $2 == "<first" && $4 == "Error" && !(out && $0 ~ /: \.$/)' "$debug" | head -3)
  [ -n "$errors" ] && fault "error reply: $errors"
  # "." asked during analysis, "stat01:" answered; the last "." may meet
  # xboard's own "exit" or "quit".
  read -r asked answered < <(awk '$2 == ">first" && $4 == "analyze" { on = 1 }
                                  $2 == ">first" && ($4 == "exit" || $4 == "quit") { on = 0 }
                                  on && $2 == ">first" && $4 == "." { asked++ }
                                  $2 == "<first" && $4 == "stat01:" { answered++ }
                                  END { print asked + 0, answered + 0 }' "$debug")
  echo "$name: $asked status requests (\".\") in analysis, $answered stat01 answers"
  if [ "$answered" -lt $((asked - 1)) ] || { [ "$asked" -gt 0 ] && [ "$answered" -eq 0 ]; }; then
    fault "only $answered of $asked \".\" answered with stat01"
  fi
  # Each move sent during analysis: the next thinking line is depth 1 of
  # the new position, and some follow before the next move. A depth the
  # old search completed just as the move arrived (within 100 ms of xboard
  # sending it) may come first.
  report=$(awk 'function done() { if (on && moves) { if (lines == 0) idle++; printf " %s:%d", move, deepest } }
                $2 == ">first" && $4 == "analyze" { on = 1; next }
                $2 == ">first" && ($4 == "exit" || $4 == "quit") { done(); on = 0; moves_total += moves; moves = 0 }
                on && '"$sent_move"' { done(); moves++; move = $4; sent = $1; lines = 0; deepest = 0; next }
                on && moves && '"$thinking"' && lines == 0 && $4 != 1 && $1 - sent <= 100 { next }
                on && moves && '"$thinking"' { if (lines == 0 && $4 != 1) late = late " " move "->" $4; lines++; if ($4 > deepest) deepest = $4 }
                END { done(); printf "|%d|%d|%s\n", moves_total + moves, idle, late }' "$debug")
  IFS="|" read -r per_move moves idle late <<<"$report"
  [ "$moves" -eq 0 ] || echo "$name: $moves moves played into the analysis (move:deepest depth):$per_move"
  [ "$moves" -ge "$arg" ] || fault "$moves moves reached the analysis, fewer than $arg"
  [ "$idle" -eq 0 ] || fault "after $idle moves the analysis did not start again"
  [ -z "$late" ] || fault "analysis did not start again at depth 1 after:$late"
  ;;

*)
  echo "judge_limits.sh: unknown check $check" >&2
  exit 2
  ;;
esac

[ $faults -eq 0 ]
