#!/usr/bin/env bash
# Feeds a session to the real binary and compares its whole standard output
# with the expected file. Usage: run_transcript.sh VORN NAME.in
#
# The binary runs in an empty directory, so there is no book.txt and play is
# deterministic; NAME.book, when present, is copied in as book.txt. Times
# are masked on both sides with "*", and UCI's currmove lines (which a
# search that runs past a second prints) are left out. The Polyglot book
# polyglot/one-game.bin lies beside it, for the sessions that name it.
set -u
vorn=$1
input=$2
base=${input%.in}
expected=$base.out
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

(cd "$work" && timeout 120 "$vorn" <"$input" >"$work/actual.raw")
status=$?
if [ $status -ne 0 ]; then
  echo "vorn exited with status $status"
  exit 1
fi
if ! diff -u <(mask <"$expected") <(mask <"$work/actual.raw"); then
  echo "transcript $input differs from $expected (- expected, + actual)"
  exit 1
fi
