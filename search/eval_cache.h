// The full search's store of static evaluations, internal to the search
// subsystem: a position met again (a re-search with a wider window or at
// full depth, the next iteration, a transposition) reads its score back
// instead of evaluating it anew. The score is a function of the position
// alone, so a hit returns exactly what the evaluation would.
#pragma once

#include <cstdint>

// The full evaluation of the position whose key is `key`.
int cached_full_eval(uint64_t key);
// The network's score of it (see accumulators.h): the store holds the
// scores of one evaluation at a time, so it is emptied whenever the
// evaluation or the network changes.
int cached_network_eval(uint64_t key);
// Starts loading the key's slot into the cache, ahead of its look-up, and
// with it the evaluation's pawn terms for the pawns on the board.
void eval_cache_prefetch(uint64_t key);
// The slot alone, for the network, which has no pawn terms.
void eval_slot_prefetch(uint64_t key);
// Empties the store (a new game), so that a search's speed does not
// depend on what the one before it evaluated.
void clear_eval_cache();
