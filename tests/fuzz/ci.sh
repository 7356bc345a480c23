#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), replays every kept regression input, then
# fuzzes each target for a bounded time. Fails on any finding; a crashing
# input is left in build-fuzz/findings/. What the fuzzer learns is kept in
# build-fuzz/corpus/, so a later, longer run goes on from there.
#
#   bash tests/fuzz/ci.sh [SECONDS]    # SECONDS per target, 60 by default
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
seconds=${1:-60}
targets="console xboard uci fen book"

have_libfuzzer() {
  command -v clang++ >/dev/null &&
    compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null
}
need=()
have_libfuzzer || need+=(clang libclang-rt-14-dev)
command -v cmake >/dev/null || need+=(cmake)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}"
fi

build=$root/build-fuzz
cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)"

findings=$build/findings
logs=$build/logs
mkdir -p "$findings" "$logs"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The targets change their working directory (the book target writes
# book.txt there), so every path handed to them is absolute.
for target in $targets; do
  binary=$build/fuzz_$target
  regressions=$root/tests/fuzz/regressions/$target
  if compgen -G "$regressions/*" >/dev/null; then
    echo "== fuzz_$target: replaying the kept regressions"
    if ! "$binary" "$regressions"/* >"$logs/$target-replay.log" 2>&1; then
      tail -n 60 "$logs/$target-replay.log"
      echo "fuzz_$target: a kept regression input fails again"
      exit 1
    fi
  fi
  echo "== fuzz_$target: $seconds s"
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  seeds=("$root/tests/fuzz/corpus/$target")
  [ -d "$regressions" ] && seeds+=("$regressions")
  if ! "$binary" -max_total_time="$seconds" -timeout=20 -max_len=4096 \
      -dict="$root/tests/fuzz/dict/$target.dict" \
      -artifact_prefix="$findings/$target-" -print_final_stats=1 \
      "$corpus" "${seeds[@]}" >"$logs/$target.log" 2>&1; then
    tail -n 60 "$logs/$target.log"
    echo "fuzz_$target found a fault; the input is in $findings/"
    echo "(keep it in tests/fuzz/regressions/$target/ once it is fixed)"
    exit 1
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$logs/$target.log" || true
done
echo "fuzzing: no findings"
