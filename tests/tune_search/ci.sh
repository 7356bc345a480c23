#!/usr/bin/env bash
# The tuning build (cmake -DVORN_TUNE_SEARCH=ON), where the full search's
# parameters are variables set by UCI options: at the table's values it
# searches the pinned benches' trees node for node, and check_options.py
# checks its options against the table as the tuner reads it.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$PWD/build-tune
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORN_TUNE_SEARCH=ON -DVORN_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vorn >/dev/null

for bench in bench_full bench_full_handwritten; do
  bash tests/run_transcript.sh "$build/vorn" "$PWD/tests/transcripts/$bench.in"
  echo "tuning build: $bench node for node"
done
python3 tests/tune_search/check_options.py "$build/vorn"
