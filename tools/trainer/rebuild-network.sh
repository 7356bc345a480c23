#!/usr/bin/env bash
# Rebuilds the network built into the program from nothing: the games of
# each generation, the training, and the copy into eval/network.nnue. Every
# step is seeded and resumable: run it again after a stop and it goes on.
#
#   tools/trainer/rebuild-network.sh DATA_FOLDER [BUILD_FOLDER]
#
# DATA_FOLDER holds the games (gen0/, ...) and the networks trained on
# them; it needs about 32 bytes a position (10 million positions: 320 MB).
# The generator runs 10 workers whatever the machine (the workers' count
# is part of which games a run plays); on fewer cores they take longer.
# Times on the development machine are in docs/nnue.md.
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

# Generation 0: the full search with the hand-written evaluation.
"$datagen" "$data/gen0" --workers 10 --seed 1 --nodes 5000 --positions 10000000 --report 600
# The network trained on it.
# (A checkpoint left by a stopped run is gone on from; a finished run's
# checkpoint makes this a no-op.)
resume() { [ -f "$1.ckpt" ] && echo --resume || true; }
"$train" "$data/net0.nnue" "$data/gen0" --epochs 18 --seed 1 --lambda 1.0 --scale 300 $(resume "$data/net0.nnue")

cp "$data/net0.nnue" "$here/eval/network.nnue"
echo "eval/network.nnue rebuilt; rebuild the program to build it in"
