// The transposition table, internal to the search subsystem: what a
// search of a position found, by the position's 64-bit key, kept for the
// next visit of the same position (by another move order or the next
// iteration).
#pragma once

#include <cstdint>

#include "../board/types.h"

constexpr int BOUND_UPPER = 1;  // the score is at most this (every move failed low)
constexpr int BOUND_LOWER = 2;  // at least this (a move failed high)
constexpr int BOUND_EXACT = 3;

// One entry as a probe reads it; in the table it is two 64-bit words
// (see tt.cpp), four entries to a bucket of one cache line.
//   key    the whole 64-bit key, so a hit is a hit (another position
//          with the same key is a 1 in 2^64 chance a probe)
//   move   the packed best or refuting move, 0 for none
//   score  relative to the node (mates counted from it, see tt_score_in)
//   depth  the draft searched, 0 for the capture search
//   info   bits 0-1 the bound, bits 2-7 the search generation
struct TableEntry {
    uint64_t key;
    uint32_t move;
    int16_t score;
    int8_t depth;
    uint8_t info;
};
static_assert(sizeof(TableEntry) == 16, "four entries fill a cache line");

// The entry of the position, or nullptr: the thread's own copy of it,
// valid until its next probe. Several threads probe and store at once; an
// entry that another thread is writing meanwhile reads as a miss, never
// as a mixture of two.
const TableEntry *tt_probe(uint64_t key);
// Starts loading the key's bucket into the cache, ahead of its probe.
void tt_prefetch(uint64_t key);
void tt_store(uint64_t key, Move move, int score, int depth, int bound);
inline int tt_bound(const TableEntry &e) { return e.info & 3; }
// Whether the search under way stored the entry (and not an earlier one).
bool tt_current(const TableEntry &e);
// A new search: older entries give way first.
void tt_new_search();
// Thousandths of a sample of the table that this search has filled.
int tt_permille_full();

// Mate scores are stored as distances from the node, not from the root,
// so that they stay right when the position is met at another ply.
int tt_score_in(int score, int ply);   // root-relative -> node-relative
int tt_score_out(int score, int ply);  // node-relative -> root-relative
