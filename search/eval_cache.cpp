// A direct-mapped table of 8-byte slots: the key's low bits choose the
// slot, and the slot keeps the key's other 48 bits with the score in the
// low 16, so the whole key is compared on a hit.
#include "eval_cache.h"

#include <cstring>

#include "../board/types.h"
#include "../eval/eval.h"
#include "accumulators.h"

namespace {

constexpr int SLOT_BITS = 16;  // 512 KB, within the second-level cache
static_assert(SLOT_BITS >= 16, "the slot's key part must cover what the index leaves out");
constexpr uint64_t SCORE_PART = 0xffff;

PER_THREAD uint64_t slots[1 << SLOT_BITS];

uint64_t &slot_of(uint64_t key) { return slots[key & ((1u << SLOT_BITS) - 1)]; }

template <typename Evaluate>
int cached(uint64_t key, Evaluate evaluate) {
    uint64_t &slot = slot_of(key);
    if (((slot ^ key) & ~SCORE_PART) == 0) return int16_t(slot & SCORE_PART);
    int score = evaluate();
    if (score == int16_t(score)) slot = (key & ~SCORE_PART) | uint16_t(score);
    return score;
}

}  // namespace

int cached_full_eval(uint64_t key) { return cached(key, evaluate_full_unchecked); }

int cached_network_eval(uint64_t key, int (*network_score)()) {
    return cached(key ^ network_key, network_score);
}

void eval_cache_prefetch(uint64_t key) {
    __builtin_prefetch(&slot_of(key));
    full_pawn_prefetch();
}

void network_slot_prefetch(uint64_t key) { __builtin_prefetch(&slot_of(key ^ network_key)); }

void clear_eval_cache() { std::memset(slots, 0, sizeof slots); }
