#!/usr/bin/env bash
# Plays VORN against hoichess under xboard, headless, with VORN started as a
# user configures it: `xboard -fcp ./vorn -fd DIR`, DIR holding the binary
# and the opening book. The matches run side by side on one virtual
# display: an incremental clock, a fixed time a move (-st), a classical
# control (-tc with moves per session), games from a set-up position
# (setboard), a strength level set as xboard's engine option, pondering on
# (-ponderNextMove true), a depth limit (-depth), two seconds a move (-st
# 0:2), two analysis sessions, and VORN as a UCI engine through polyglot at a
# repeating control, with an increment, with pondering and at a strength
# level; after them fastchess's conformance check and a fastchess match
# of VORN against itself with Ponder on (fastchess.sh). Each has its own time-out; its
# PGN, xboard's debug log and xboard's own output stay in OUTDIR.
# Usage: play_games.sh VORN OUTDIR   (needs xboard, xvfb-run, hoichess, polyglot)
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
export PATH=$PATH:/usr/games

if [ -z "${VORN_GUI_DISPLAY:-}" ]; then
  # One X server for every match; it ends with this script.
  VORN_GUI_DISPLAY=1 exec xvfb-run -a bash "$0" "$@"
fi

vorn=$(realpath "$1")
out=$(mkdir -p "$2" && cd "$2" && pwd)
rm -f "$out"/*.pgn "$out"/*.debug "$out"/*.log
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The directory a user points xboard at: the binary and book.txt.
mkdir "$work/engine"
ln -s "$vorn" "$work/engine/vorn"
[ -f "$repo/book.txt" ] && cp "$repo/book.txt" "$work/engine/book.txt"
hoichess=$(command -v hoichess)

# match NAME SECONDS GAMES XBOARD_OPTIONS...: one match in the background
# of the caller; its exit status lands in $work/NAME.status. The opponent
# is hoichess, or with opponent=copy a second VORN from the same directory,
# named "Sparring" in the games so that the judge tells the two apart.
match() {
  local name=$1 seconds=$2 games=$3
  shift 3
  local second=(-scp "$hoichess" -sd "$work/$name/hoichess")
  [ "${opponent:-}" = copy ] && second=(-scp ./vorn -sd "$work/engine" -sn Sparring)
  # xboard reads and rewrites ~/.xboardrc: every match gets its own home.
  mkdir -p "$work/$name/home" "$work/$name/hoichess"
  (
    cd "$work/$name" || exit 1
    HOME=$work/$name/home setsid xboard -noGUI \
      -fcp ./vorn -fd "$work/engine" "${second[@]}" \
      -matchGames "$games" -matchPause 1000 \
      -saveGameFile "$out/$name.pgn" \
      -debugMode true -nameOfDebugFile "$out/$name.debug" \
      -popupExitMessage false -popupMoveErrors false -saveSettingsOnExit false \
      -soundProgram true -testClaims true -ponderNextMove false -xreuse2 \
      "$@" >"$out/$name.log" 2>&1 &
    local pid=$! waited=0
    # xboard does not notice an engine that has died; it would wait forever.
    # hoichess goes silent for good when a move reaches it after it has
    # claimed a draw, which xboard's relaying allows when VORN answers at
    # once: it never answers the ping that follows the result, and the
    # next game never starts. So xboard starts hoichess afresh for every
    # game (-xreuse2); VORN is reused, as a GUI reuses it.
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt "$seconds" ]; do
      sleep 1
      waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "$name: no end after $seconds s; stopping xboard (process group $pid)"
      # Who went silent: the processes still alive and xboard's last words.
      ps -o pid=,stat=,etime=,args= -s "$pid" 2>/dev/null | sed "s/^/$name: running: /"
      grep -v '^e[0-9]*\. p=' "$out/$name.debug" 2>/dev/null | tail -n 25 | sed "s/^/$name: debug: /"
      kill -TERM -- "-$pid" 2>/dev/null
      sleep 2
      kill -KILL -- "-$pid" 2>/dev/null
      echo 1 >"$work/$name.status"
      exit 1
    fi
    wait "$pid"
    echo $? >"$work/$name.status"
  ) &
}

# xboard flags a side whose clock has run out; with a fixed time a move
# hoichess always oversteps it by a few milliseconds, so there the judge
# times VORN's moves instead, and a draw after 60 moves keeps that match,
# at a second a move for hoichess, short.
fast="-tc 0:10 -inc 0.1 -autoCallFlag true"
match incremental 240 2 $fast
match search_time 180 1 -st 0:1 -adjudicateDrawMoves 60
match classical 180 1 -tc 0:10 -mps 20 -autoCallFlag true
match setboard 240 2 $fast -loadPositionFile "$here/setboard.fen"
# A strength level as a user sets it in xboard's engine settings.
match level 240 2 $fast -firstOptions "UCI_LimitStrength=1,UCI_Elo=1200"
# Pondering on (xboard sends "hard"), VORN as an XBoard engine and as a UCI
# engine through polyglot (which then sends "go ponder" and "ponderhit").
match ponder 240 2 $fast -ponderNextMove true

# --- Limits the GUI sets, and analysis --------------------------------
# Depth (-depth 5: "sd 5" once a game, "time" and "otim" before every
# move, the clock far from binding), a fixed time a move (-st 0:2, book
# moves aside) and analysis mode: a game xboard steps through move by move,
# and a set-up position that xboard asks "." about every two seconds.
# judge_limits.sh judges them from the debug logs, judge.sh the games;
# limits_judged, called with the other judges, runs both.
#
# analysis NAME SECONDS XBOARD_OPTIONS...: VORN alone under xboard in the
# background; after SECONDS xboard is stopped as a user would close it (it
# sends "exit" and "quit"); xboard ending sooner, or VORN outliving it, is
# a fault. The status lands in $work/NAME.status.
analysis() {
  local name=$1 seconds=$2
  shift 2
  mkdir -p "$work/$name/home"
  (
    cd "$work/$name" || exit 1
    HOME=$work/$name/home setsid xboard -noGUI -fcp ./vorn -fd "$work/engine" \
      -debugMode true -nameOfDebugFile "$out/$name.debug" \
      -popupExitMessage false -popupMoveErrors false -saveSettingsOnExit false \
      -soundProgram true -ponderNextMove false -showThinking true \
      "$@" >"$out/$name.log" 2>&1 &
    local pid=$! waited=0 status=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt "$seconds" ]; do
      sleep 1
      waited=$((waited + 1))
    done
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$name: xboard ended after $waited of $seconds s: $(tail -1 "$out/$name.log")"
      status=1
    else
      kill -TERM "$pid"
      waited=0
      while kill -0 -- "-$pid" 2>/dev/null && [ $waited -lt 5 ]; do
        sleep 1
        waited=$((waited + 1))
      done
      if kill -0 -- "-$pid" 2>/dev/null; then
        echo "$name: xboard or VORN still running 5 s after xboard was told to end; killing them"
        kill -KILL -- "-$pid" 2>/dev/null
        status=1
      fi
    fi
    echo $status >"$work/$name.status"
  ) &
}
match depth 120 2 -depth 5 -tc 5 -showThinking true
# hoichess spends the whole of its -st time on a move and on a busy machine
# oversteps it by a few milliseconds, so xboard flags it, often before VORN
# has searched enough moves to be timed: VORN's time a move is judged in a
# game against a copy of itself, which keeps its time as VORN must.
opponent=copy match move_time 150 1 -st 0:2 -adjudicateDrawMoves 25 -showThinking true
analysis analyse_game 16 -mode AnalyzeFile -loadGameFile "$here/analysis.pgn" -timeDelay 0.8
analysis analyse_position 10 -mode Analysis -loadPositionFile "$here/analysis.fen"
limits_judged() {
  local failed=0 name
  for name in depth move_time analyse_game analyse_position; do
    [ "$(cat "$work/$name.status" 2>/dev/null)" = 0 ] || {
      echo "$name: xboard ended with status $(cat "$work/$name.status" 2>/dev/null || echo none)"
      failed=1
    }
  done
  bash "$here/judge.sh" depth "$out/depth.pgn" "$out/depth.debug" 2 || failed=1
  bash "$here/judge_limits.sh" depth depth "$out/depth.debug" 5 || failed=1
  bash "$here/judge.sh" move_time "$out/move_time.pgn" "$out/move_time.debug" 1 || failed=1
  # Both sides are VORN there: a flag on either side is its fault.
  if grep -q 'wins on time' "$out/move_time.pgn" 2>/dev/null; then
    echo "move_time: a VORN lost on time under st 2"
    failed=1
  fi
  bash "$here/judge_limits.sh" move_time move_time "$out/move_time.debug" 2 || failed=1
  bash "$here/judge_limits.sh" analysis analyse_game "$out/analyse_game.debug" 12 || failed=1
  bash "$here/judge_limits.sh" analysis analyse_position "$out/analyse_position.debug" 0 || failed=1
  return $failed
}
# --- end of the limits and analysis ------------------------------------
# VORN as a UCI engine: xboard runs it through polyglot (-fUCI), whose log
# judge_uci.sh reads. Polyglot passes whole-second increments only.
uci_matches="uci_classical uci_incremental uci_ponder"
adapter() { echo "polyglot -noini -log true -lf $out/$1.polyglot.log -ec \"%fcp\" -ed \"%fd\""; }
# UCI starts with the full search; the classic one is chosen as a user
# chooses it, by xboard's -firstOptions passed on as a UCI option.
classic=(-firstOptions "Search=classic")
match uci_classical 420 1 -fUCI -adapterCommand "$(adapter uci_classical)" \
  -tc 0:20 -mps 40 -autoCallFlag true "${classic[@]}"
match uci_incremental 420 1 -fUCI -adapterCommand "$(adapter uci_incremental)" \
  -tc 0:05 -inc 1 -autoCallFlag true "${classic[@]}"
match uci_ponder 420 1 -fUCI -adapterCommand "$(adapter uci_ponder)" \
  -tc 0:05 -inc 1 -autoCallFlag true -ponderNextMove true
# The full search: chosen under XBoard by xboard's -firstOptions, sent to
# VORN itself; UCI's default, so polyglot sends no option for it.
uci_matches="$uci_matches uci_full"
match full_incremental 240 2 $fast -firstOptions "Search=full"
# The full search on four threads, as xboard's -smpCores sends "cores 4".
match full_threads 240 2 $fast -firstOptions "Search=full" -smpCores 4
match uci_full 420 1 -fUCI -adapterCommand "$(adapter uci_full)" \
  -tc 0:05 -inc 1 -autoCallFlag true
uci_matches="$uci_matches uci_level"
match uci_level 240 1 -fUCI -adapterCommand "$(adapter uci_level)" \
  -tc 0:10 -inc 1 -autoCallFlag true -firstOptions "UCI_LimitStrength=1,UCI_Elo=1600"
wait
# fastchess needs no display: its conformance check and a match with Ponder,
# run alone once the games above have ended, since pondering engines on a
# small machine crowded by a dozen other games overstep a 3-second clock.
bash "$here/fastchess.sh" "$vorn" "$out"; echo $? >"$work/fastchess.status"

failed=0
for name in incremental:2 search_time:1:1000 classical:1 setboard:2 level:2 ponder:2 \
  uci_classical:1 uci_incremental:1 uci_ponder:1 uci_level:1 full_incremental:2 full_threads:2 uci_full:1; do
  IFS=: read -r name games move_ms <<<"$name"
  status=$(cat "$work/$name.status" 2>/dev/null || echo none)
  if [ "$status" != 0 ]; then
    echo "$name: xboard ended with status $status"
    failed=1
  fi
  bash "$here/judge.sh" "$name" "$out/$name.pgn" "$out/$name.debug" "$games" $move_ms || failed=1
done
limits_judged || failed=1
# The full-search matches ran the full search: the option reached VORN.
grep -q 'option Search=full' "$out/full_incremental.debug" ||
  { echo "full_incremental: xboard never sent option Search=full"; failed=1; }
grep -q 'cores 4' "$out/full_threads.debug" ||
  { echo "full_threads: xboard never sent cores 4"; failed=1; }
grep -q 'Engine->Adapter: option name Search type combo default full' "$out/uci_full.polyglot.log" ||
  { echo "uci_full: VORN did not offer the full search as UCI's default"; failed=1; }
grep -q 'setoption name Search value classic' "$out/uci_classical.polyglot.log" ||
  { echo "uci_classical: polyglot never sent setoption name Search value classic"; failed=1; }
# The level reached VORN: xboard sent the options, polyglot passed them on.
grep -q '>first : option UCI_Elo=1200' "$out/level.debug" ||
  { echo "level: xboard never sent the UCI_Elo option"; failed=1; }
grep -q 'Adapter->Engine: setoption name UCI_Elo value 1600' "$out/uci_level.polyglot.log" ||
  { echo "uci_level: polyglot never set UCI_Elo"; failed=1; }
for name in $uci_matches; do
  bash "$here/judge_uci.sh" "$name" "$out/$name.polyglot.log" || failed=1
done
grep -q '^hard$\|>first *: hard' "$out/ponder.debug" || { echo "ponder: xboard sent no hard"; failed=1; }
grep -qE 'Adapter->Engine: go( .*)? ponder' "$out/uci_ponder.polyglot.log" ||
  { echo "uci_ponder: polyglot sent no go ponder"; failed=1; }
case $(cat "$work/fastchess.status" 2>/dev/null) in
  0 | 77) ;;
  *) failed=1 ;;
esac
if [ $failed -ne 0 ]; then
  echo "FAILED; PGN, debug logs and xboard output are in $out"
  exit 1
fi
echo "all games ended normally; PGN and debug logs are in $out"
