#!/usr/bin/env bash
# Rebuilds the network built into the program from nothing: the games, the
# training, and the copy into eval/network.nnue. Every step is seeded and
# resumable: run it again after a stop and it goes on where it was.
#
#   tools/trainer/rebuild-network.sh DATA_FOLDER [BUILD_FOLDER]
#
# DATA_FOLDER receives the games (gen0/) and the networks trained on them;
# it needs about 32 bytes a position (7.8 million positions: 250 MB, twice
# that with the cut copies). The generator runs 10 workers whatever the
# machine (the workers' count is part of which games a run plays); on fewer
# cores they take longer. Times on the development machine are in
# docs/nnue.md.
set -euo pipefail
data=${1:?usage: rebuild-network.sh DATA_FOLDER [BUILD_FOLDER]}
build=${2:-build}
here=$(cd "$(dirname "$0")/../.." && pwd)
datagen=$build/tools/vorn-datagen
train=$build/tools/vorn-train
for tool in "$datagen" "$train"; do
  [ -x "$tool" ] || { echo "rebuild-network.sh: $tool is missing (make build first)" >&2; exit 1; }
done
mkdir -p "$data"

# keep_first FROM TO COUNT...: worker w's file in TO is the first COUNT[w]
# records of its file in FROM. A worker's games are the same however far a
# run goes, so a shorter run is a prefix of a longer one; the counts are
# where the development run stood (at the end of a game) when its network
# was trained.
keep_first() {
  local from=$1 to=$2 w=0
  shift 2
  mkdir -p "$to"
  for count in "$@"; do
    local have=$(($(stat -c %s "$from/worker-$w.bin") / 32))
    [ "$have" -ge "$count" ] || { echo "rebuild-network.sh: $from/worker-$w.bin holds $have records, $count needed" >&2; exit 1; }
    head -c $((count * 32)) "$from/worker-$w.bin" >"$to/worker-$w.bin"
    w=$((w + 1))
  done
}

# Generation 0: the full search with the hand-written evaluation, 5000
# nodes a move; a target past what the network was trained on.
"$datagen" "$data/gen0" --workers 10 --seed 1 --nodes 5000 --positions 6400000 --report 600
# The network was trained on the first 6,240,873 positions (each worker's
# first 6364 to 6438 games).
keep_first "$data/gen0" "$data/gen0-6.2M" \
  621557 628355 625055 623307 624067 625193 625875 624877 622537 620050
# The network: 512 hidden (the program's default build), 18 epochs. A
# checkpoint left by a stopped run is gone on from; a finished run's
# checkpoint makes this a no-op.
resume() { [ -f "$1.ckpt" ] && echo --resume || true; }
"$train" "$data/net0.nnue" "$data/gen0-6.2M" --epochs 18 --seed 1 $(resume "$data/net0.nnue")

cp "$data/net0.nnue" "$here/eval/network.nnue"
md5sum "$here/eval/network.nnue"
echo "eval/network.nnue rebuilt; rebuild the program to build it in"
