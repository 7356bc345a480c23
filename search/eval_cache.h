// The full search's store of static evaluations, internal to the search
// subsystem: a position met again (a re-search with a wider window or at
// full depth, the next iteration, a transposition) reads its score back
// instead of evaluating it anew. The score is a function of the position
// alone, so a hit returns exactly what the evaluation would.
#pragma once

#include <cstdint>

// The full evaluation of the position whose key is `key`.
int cached_full_eval(uint64_t key);
// The network's score of it, from `network_score` on a miss; the key is
// mixed with network_key (see accumulators.h), so the two evaluations'
// scores, and those of two networks, never answer for each other.
int cached_network_eval(uint64_t key, int (*network_score)());
// Starts loading the key's slot into the cache, ahead of its look-up, and
// with it the evaluation's pawn terms for the pawns on the board.
void eval_cache_prefetch(uint64_t key);
// The slot of the network's score alone (the network has no pawn terms).
void network_slot_prefetch(uint64_t key);
// Empties the store (a new game), so that a search's speed does not
// depend on what the one before it evaluated.
void clear_eval_cache();
