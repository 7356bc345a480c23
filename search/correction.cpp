// A table by side to move and a hash of the two pawn masks, each entry a
// running average of (result - evaluation) in 1/256ths of a centipawn.
// A deeper search moves the average further; the entries are bounded so
// that no one structure can shift the score by more than a small margin.
#include "correction.h"

#include <cstdint>
#include <cstring>

#include "../board/board.h"

namespace {

constexpr int TABLE_BITS = 14;
constexpr int GRAIN = 256;
constexpr int LIMIT = 64 * GRAIN;     // the most an entry corrects: 64 centipawns
constexpr int WEIGHT_TOTAL = 256;
constexpr int WEIGHT_MAX = 16;        // the share of the deepest results
constexpr int SCORE_BOUND = 8999;     // corrected scores stay below the mate scores

int table[2][1 << TABLE_BITS];

int &entry() {
    uint64_t h = piece_bits[WHITE][PAWN] * 0x9e3779b97f4a7c15ull ^
                 piece_bits[BLACK][PAWN] * 0xc2b2ae3d27d4eb4full;
    return table[side][h >> (64 - TABLE_BITS)];
}

}  // namespace

int corrected_score(int raw) {
    int s = raw + entry() / GRAIN;
    return s > SCORE_BOUND ? SCORE_BOUND : s < -SCORE_BOUND ? -SCORE_BOUND : s;
}

void record_correction(int raw, int result, int depth) {
    int weight = depth + 1 < WEIGHT_MAX ? depth + 1 : WEIGHT_MAX;
    int &e = entry();
    int64_t target = int64_t(result - raw) * GRAIN;
    int64_t v = (int64_t(e) * (WEIGHT_TOTAL - weight) + target * weight) / WEIGHT_TOTAL;
    e = int(v > LIMIT ? LIMIT : v < -LIMIT ? -LIMIT : v);
}

void clear_correction() { std::memset(table, 0, sizeof table); }
