#!/usr/bin/env bash
# The program as a shell starts it: its arguments (the book's places are
# install.sh's). Usage: command_line.sh VORN VORN_PERFT
set -u
vorn=$(realpath "$1")
source "$(dirname "$0")/lib/checks.sh"

# ---- arguments: status, what standard output starts with, what standard
# error says. No argument at all is the console (every other test).
while IFS=';' read -r args status out err; do
  # shellcheck disable=SC2086
  "$vorn" $args </dev/null >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" = "$status" ] || fail "vorn $args: status $got, expected $status"
  if [ -n "$out" ]; then
    head -n 1 "$work/out" | grep -qx -- "$out" || fail "vorn $args: output starts '$(head -n 1 "$work/out")'"
  else
    [ -s "$work/out" ] && fail "vorn $args: printed on standard output: $(head -n 3 "$work/out")"
  fi
  if [ -n "$err" ]; then
    grep -q -- "$err" "$work/err" || fail "vorn $args: standard error '$(cat "$work/err")' lacks '$err'"
  else
    [ -s "$work/err" ] && fail "vorn $args: wrote to standard error: $(cat "$work/err")"
  fi
done <<'EOF'
--version;0;VORN 1.81a;
--help;0;Usage: vorn \[bench \[DEPTH \[THREADS \[HASH\]\]\] | --help | --version\];
-h;2;;^vorn: unknown argument: -h$
--versions;2;;^vorn: unknown argument: --versions$
xboard;2;;^vorn: unknown argument: xboard$
--help --version;2;;^vorn: one argument at most: --version$
bench 0;2;;^vorn: bench takes a depth from 1 to 32: 0$
bench 33;2;;^vorn: bench takes a depth from 1 to 32: 33$
bench 6x;2;;^vorn: bench takes a depth from 1 to 32: 6x$
bench 6 0;2;;^vorn: bench takes threads from 1 to 256: 0$
bench 6 257;2;;^vorn: bench takes threads from 1 to 256: 257$
bench 1 2 1;0;position  1: [0-9]* nodes, [0-9]* ms, best move [a-h][1-8][a-h][1-8];
bench 6 2 0;2;;^vorn: bench takes a table of 1 to 4096 MB: 0$
bench 6 2 4097;2;;^vorn: bench takes a table of 1 to 4096 MB: 4097$
bench 6 2 64 3;2;;^vorn: bench takes a depth, a thread count and a table size at most: 3$
EOF
"$vorn" --version >"$work/out"
[ "$(cat "$work/out")" = "VORN 1.81a" ] || fail "--version prints more than its line: $(cat "$work/out")"
"$vorn" --help >"$work/out"
for word in xboard uci book.txt README.md; do
  grep -q "$word" "$work/out" || fail "--help does not mention $word"
done

# ---- the command line's bench, as OpenBench runs it: status 0, the last
# line "NODES nodes NPS nps", the same nodes every run. Its signatures are
# pinned: a change of UCI's default search pins them anew. The default
# depth is left out under the sanitizers, where it would take minutes.
bench_signature() {
  local depth=$1 expected=$2
  (cd "$work" && "$vorn" bench $depth) >"$work/bench" 2>"$work/err"
  local status=$?
  [ $status -eq 0 ] || fail "vorn bench $depth: status $status: $(cat "$work/err")"
  last=$(tail -n 1 "$work/bench")
  [[ $last =~ ^([0-9]+)\ nodes\ ([0-9]+)\ nps$ ]] || { fail "vorn bench $depth: last line '$last'"; return; }
  [ "${BASH_REMATCH[1]}" = "$expected" ] ||
    fail "vorn bench $depth: ${BASH_REMATCH[1]} nodes, pinned $expected"
}
bench_signature 6 39136
sed -E 's/, [0-9]+ ms,/,/; $d' "$work/bench" >"$work/bench.first"
bench_signature 6 39136
sed -E 's/, [0-9]+ ms,/,/; $d' "$work/bench" | cmp -s - "$work/bench.first" ||
  fail "vorn bench 6 differs from run to run"
[ -z "${VORN_SANITIZED:-}" ] && bench_signature "" 3462107

finish "arguments: all checks passed"
