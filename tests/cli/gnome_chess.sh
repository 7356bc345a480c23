#!/usr/bin/env bash
# The GNOME Chess engines-file section of docs/xboard.md, read from there
# and sent as GNOME Chess sends it (xboard, random, the difficulty's lines,
# go; no clock and no depth): every line is taken without an error, each
# difficulty moves, and Hard thinks past the start-up 4 plies for more
# than a second. Usage: gnome_chess.sh VORN
set -u
source "$(dirname "$0")/lib/pipe_session.sh"
vorn=$(realpath "$1")
section=$(awk '/^    \[VORN\]$/ { on = 1 } on && /^$/ { exit } on { sub(/^    /, ""); print }' docs/xboard.md)
[ -n "$section" ] || { echo "FAIL: no [VORN] section in docs/xboard.md"; exit 1; }
for difficulty in easy normal hard; do
  lines=$(printf '%s\n' "$section" | sed -n "s/^option-$difficulty-[0-9]*=//p")
  [ -n "$lines" ] || fail "no lines for $difficulty"
  start_session "$vorn"
  send xboard
  send random
  while IFS= read -r l; do send "$l"; done <<<"$lines"
  # Not GNOME Chess's: the book beside the program would answer the
  # first move, and the thinking lines show the depth.
  send "option OwnBook=0"
  send post
  start=$(now_ms)
  send go
  wait_for '^move ' 60 || fail "$difficulty: no move"
  took=$(($(now_ms) - start))
  deepest=$(grep -E '^[0-9]+ ' "$session_dir/out" | awk '{ d = $1 } END { print d + 0 }')
  echo "$difficulty ($(echo $lines | tr '\n' ',')): a move in $took ms, depth $deepest"
  grep -q '^Error' "$session_dir/out" && fail "$difficulty: $(grep '^Error' "$session_dir/out")"
  if [ "$difficulty" = hard ]; then
    [ "$deepest" -gt 4 ] || fail "hard searched only $deepest plies"
    [ "$took" -ge 1000 ] || fail "hard moved in $took ms"
  fi
  send quit
  wait_exit 10 || fail "$difficulty: no exit after quit"
  finish_session || exit 1
done
echo "the GNOME Chess section of docs/xboard.md is accepted as written"
