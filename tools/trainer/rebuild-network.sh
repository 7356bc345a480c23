#!/usr/bin/env bash
# Rebuilds the network built into the program from nothing: the games, the
# training, and the copy into eval/network.nnue. Every step is seeded and
# resumable: run it again after a stop and it goes on where it was.
#
#   tools/trainer/rebuild-network.sh DATA_FOLDER [BUILD_FOLDER]
#
# DATA_FOLDER receives the games (gen0/ to gen6/) and the networks trained
# on them; it needs 32 bytes a position (41 million positions: about
# 1.3 GB, twice that with the cut copies). The generators run 10, 4, 5,
# 14, 12, 12 and 14 workers whatever the machine (the workers' count is part of
# which games a run plays); on fewer cores they take longer. Times on the
# development machine are in docs/nnue.md.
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
# nodes a move; a target past every worker's count below.
"$datagen" "$data/gen0" --workers 10 --seed 1 --nodes 5000 --positions 7790000 --report 600
# Network 0 was trained on the first 6,240,873 positions (each worker's
# first 6364 to 6438 games), network 1 on all 7,748,839 the run had when
# it was stopped (79,611 games).
keep_first "$data/gen0" "$data/gen0-6.2M" \
  621557 628355 625055 623307 624067 625193 625875 624877 622537 620050
keep_first "$data/gen0" "$data/gen0-7.7M" \
  768810 775971 775344 773939 775366 778109 778079 776233 774729 772259
# A network: 512 hidden (the program's default build), 18 epochs of the
# trainer's defaults. A checkpoint left by a stopped run is gone on from;
# a finished run's checkpoint makes this a no-op.
train_network() {
  local out=$1
  shift
  local resume=
  [ -f "$out.ckpt" ] && resume=--resume
  "$train" "$out" "$@" --epochs 18 --seed 1 $resume
}
train_network "$data/net0.nnue" "$data/gen0-6.2M"

# Generation 1: the full search with network 0, 4 workers, seed 2; it was
# stopped at 1,218,779 positions (12,548 games).
"$datagen" "$data/gen1" --workers 4 --seed 2 --nodes 5000 --positions 1240000 \
  --network "$data/net0.nnue" --report 600
keep_first "$data/gen1" "$data/gen1-1.2M" 304610 303914 303999 306256
train_network "$data/net1.nnue" "$data/gen0-7.7M" "$data/gen1-1.2M"

# Generation 2: the full search with network 1, 5 workers, seed 3; it was
# stopped at 3,255,988 positions (33,732 games).
"$datagen" "$data/gen2" --workers 5 --seed 3 --nodes 5000 --positions 3300000 \
  --network "$data/net1.nnue" --report 600
keep_first "$data/gen2" "$data/gen2-3.3M" 652574 651958 653606 649538 648312
train_network "$data/net2.nnue" "$data/gen0-7.7M" "$data/gen1-1.2M" "$data/gen2-3.3M"

# Generation 3: the full search with network 2, 14 workers, seed 4; net3
# saw the 2,917,306 positions it had when it was first stopped (30,701
# games), net4 all 3,677,777 it had when it was stopped again.
"$datagen" "$data/gen3" --workers 14 --seed 4 --nodes 5000 --positions 3730000 \
  --network "$data/net2.nnue" --report 600
keep_first "$data/gen3" "$data/gen3-2.9M" 211489 206144 208181 206737 208970 209817 208244 \
  209547 208488 207697 209439 207867 206711 207975
keep_first "$data/gen3" "$data/gen3-3.7M" 265940 259865 262290 261749 263840 264870 260767 \
  263551 262013 262297 264210 262172 261444 262769
train_network "$data/net3.nnue" "$data/gen0-7.7M" "$data/gen1-1.2M" "$data/gen2-3.3M" "$data/gen3-2.9M"

# Generation 4: the full search with network 3, 12 workers, seed 5; it was
# stopped at 6,473,706 positions (68,707 games).
"$datagen" "$data/gen4" --workers 12 --seed 5 --nodes 5000 --positions 6570000 \
  --network "$data/net3.nnue" --report 600
keep_first "$data/gen4" "$data/gen4-6.5M" 542925 544587 537159 541097 543877 539212 540348 \
  541687 534749 540574 520308 547183
train_network "$data/net4.nnue" "$data/gen0-7.7M" "$data/gen1-1.2M" "$data/gen2-3.3M" "$data/gen3-3.7M" \
  "$data/gen4-6.5M"

# Generation 5: the full search with network 4, 12 workers, seed 6; it was
# stopped at 6,761,879 positions (72,046 games).
"$datagen" "$data/gen5" --workers 12 --seed 6 --nodes 5000 --positions 6810000 \
  --network "$data/net4.nnue" --report 600
keep_first "$data/gen5" "$data/gen5-6.8M" 562465 564158 566431 566938 564073 565747 559969 \
  559980 564499 562304 561169 564146
train_network "$data/net5.nnue" "$data/gen0-7.7M" "$data/gen1-1.2M" "$data/gen2-3.3M" "$data/gen3-3.7M" \
  "$data/gen4-6.5M" "$data/gen5-6.8M"

# Generation 6: the full search with network 5, 14 workers, seed 7; it was
# stopped at 12,158,645 positions (129,872 games). Network 7 learns from
# every generation, with 15% of its target the game's result.
"$datagen" "$data/gen6" --workers 14 --seed 7 --nodes 5000 --positions 12230000 \
  --network "$data/net5.nnue" --report 600
keep_first "$data/gen6" "$data/gen6-12.2M" 868360 870337 871276 868370 867211 863764 869933 \
  867435 863594 870909 868248 868078 867931 873199
train_network "$data/net7.nnue" "$data/gen0-7.7M" "$data/gen1-1.2M" "$data/gen2-3.3M" "$data/gen3-3.7M" \
  "$data/gen4-6.5M" "$data/gen5-6.8M" "$data/gen6-12.2M" --lambda 0.85

cp "$data/net7.nnue" "$here/eval/network.nnue"
md5sum "$data/net0.nnue" "$data/net1.nnue" "$data/net2.nnue" "$data/net3.nnue" "$data/net4.nnue" \
  "$data/net5.nnue" "$here/eval/network.nnue"
echo "eval/network.nnue rebuilt; rebuild the program to build it in"
