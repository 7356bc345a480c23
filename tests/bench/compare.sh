#!/usr/bin/env bash
# Side-by-side speed of the working tree against another commit.
#
#   tests/bench/compare.sh REF [RUNS]
#
# Builds REF in a temporary git worktree and the working tree in
# build-compare/, both Release with the same flags, then runs the two
# builds' bench and `vorn-perft` (initial position, depth 5) in turn, RUNS
# times each (default 7, at least 5), and prints each median and the
# ratios. Alternating the runs spreads the load of a shared machine over
# both sides alike. The bench runs from a directory without book.txt.
set -euo pipefail

ref=${1:?usage: compare.sh REF [RUNS]}
runs=${2:-7}
if [ "$runs" -lt 5 ]; then
  echo "compare.sh: at least 5 runs" >&2
  exit 2
fi
root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
jobs=${JOBS:-6}
work=$(mktemp -d)
cleanup() {
  git -C "$root" worktree remove --force "$work/ref" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

build() {  # build SOURCE_DIR BUILD_DIR
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$2" -j "$jobs" --target vorn vorn-perft >/dev/null
}

git -C "$root" worktree add --detach "$work/ref" "$ref" >/dev/null 2>&1
build "$work/ref" "$work/ref-build"
build "$root" "$root/build-compare"
mkdir "$work/run"

initial="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

bench_rate() {  # bench_rate VORN: the bench's nodes per second
  (cd "$work/run" && printf 'bench\nbye\n' | "$1") |
    sed -n 's/^Nodes per second: \([0-9]*\).*/\1/p'
}

perft_ms() {  # perft_ms VORN_PERFT: milliseconds of a depth-5 perft
  local start end
  start=$(date +%s%N)
  "$1" "$initial" 5 >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() {
  sort -n | awk '{v[NR] = $1}
    END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

: >"$work/bench.ref" >"$work/bench.new" >"$work/perft.ref" >"$work/perft.new"
for ((i = 0; i < runs; i++)); do
  bench_rate "$work/ref-build/vorn" >>"$work/bench.ref"
  bench_rate "$root/build-compare/vorn" >>"$work/bench.new"
  perft_ms "$work/ref-build/vorn-perft" >>"$work/perft.ref"
  perft_ms "$root/build-compare/vorn-perft" >>"$work/perft.new"
done

bench_ref=$(median <"$work/bench.ref")
bench_new=$(median <"$work/bench.new")
perft_ref=$(median <"$work/perft.ref")
perft_new=$(median <"$work/perft.new")
head=$(git -C "$root" rev-parse --short HEAD)
[ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ] && head="$head+changes"

echo "medians of $runs alternating runs; $ref against the working tree ($head)"
printf '%-28s %12s %12s %7s\n' "" "$ref" "working" "ratio"
printf '%-28s %12s %12s %7s\n' "bench, nodes per second" "$bench_ref" "$bench_new" \
  "$(awk -v a="$bench_new" -v b="$bench_ref" 'BEGIN {printf "%.2f", a / b}')"
printf '%-28s %12s %12s %7s\n' "perft initial 5, ms" "$perft_ref" "$perft_new" \
  "$(awk -v a="$perft_ref" -v b="$perft_new" 'BEGIN {printf "%.2f", a / b}')"
