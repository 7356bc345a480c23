#!/usr/bin/env bash
# The trainer on a tiny data set of the generator's: the training loss
# falls over a few epochs, the network written loads in the program's
# arithmetic, and a run resumed from its checkpoint ends where a straight
# run does. Usage: trainer_smoke.sh VORN_DATAGEN VORN_DATA VORN_TRAIN
datagen=$1 train=$3
source "$(dirname "$0")/lib/common.sh"
"$datagen" "$work/data" --workers 2 --nodes 300 --positions 4000 --report 1000 >/dev/null || fail "datagen"
common=(--batch 512 --threads 2 --lr 0.002 --validation-permille 100)
"$train" "$work/net.nnue" "$work/data" --epochs 4 "${common[@]}" >"$work/log" || fail "training: $(cat "$work/log")"
# The training loss, epoch 1 to the last: on 4000 positions of a few games
# the validation loss rises or falls by the luck of the games (it fell by a
# tenth for 2 of 5 generator seeds on the same code), the training loss
# falls for every seed.
first=$(awk -F, 'NR == 3 {print $2}' "$work/net.nnue.csv")
last=$(awk -F, 'END {print $2}' "$work/net.nnue.csv")
awk -v a="$first" -v b="$last" 'BEGIN {exit !(b < 0.9 * a)}' ||
  fail "the training loss did not fall: $first to $last"
grep -q "mean |difference|" "$work/log" || fail "the written network was not read back: $(cat "$work/log")"

"$train" "$work/part.nnue" "$work/data" --epochs 4 --stop-after 2 "${common[@]}" >/dev/null || fail "first part"
"$train" "$work/part.nnue" "$work/data" --epochs 4 --resume "${common[@]}" >/dev/null || fail "resume"
cmp -s "$work/net.nnue" "$work/part.nnue" || fail "the resumed run ended elsewhere"
exit $((failures > 0))
