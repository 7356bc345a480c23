// The full evaluation's pawn structure: passed, isolated, doubled,
// backward and connected pawns as middle- and end-game scores, with the
// passed pawns' squares kept for the terms that also need the pieces.
// Cached under the two pawn masks like the plain evaluation's table.
#include "full_pawns.h"

#include "../board/board.h"
#include "masks.h"
#include "tunable.h"

namespace {

// By the pawn's rank counted from its own side (0 = first rank).
TUNABLE int passed_mg[8] = {0, -38, -29, -24, -4, 71, 129, 0};
TUNABLE int passed_eg[8] = {0, 37, 26, 25, 38, 44, 74, 0};
TUNABLE int connected_bonus[8] = {0, 0, 3, -1, 6, 35, 96, 0};
TUNABLE int ISOLATED_MG = 3, ISOLATED_EG = 8;
TUNABLE int DOUBLED_MG = 23, DOUBLED_EG = 29;
TUNABLE int BACKWARD_MG = 2, BACKWARD_EG = 15;

constexpr int TABLE_BITS = 14;
PER_THREAD FullPawnStructure table[1 << TABLE_BITS];

void work_out_colour(FullPawnStructure &e, int c) {
    uint64_t own = e.pawns[c], enemy = e.pawns[c ^ 1];
    uint64_t enemy_attacks = pawn_attacks(c ^ 1, enemy);
    int mg = 0, eg = 0;
    uint64_t passed = 0;
    for (uint64_t b = own; b != 0; b &= b - 1) {
        int s = __builtin_ctzll(b), f = s % 8, rank = relative_rank(c, s);
        uint64_t neighbours = adjacent_files[f] & own;
        bool isolated = neighbours == 0;
        bool doubled = (front_span[c][s] & own) != 0;
        bool is_passed = (passed_span[c][s] & enemy) == 0 && !doubled;
        // Beside it or guarding it: a pawn of its own on the neighbouring
        // files, on its rank or the rank behind.
        uint64_t phalanx = neighbours & row_mask[s / 8];
        uint64_t support = neighbours & row_mask[s / 8 + (c == WHITE ? 1 : -1)];
        if (isolated) {
            mg -= ISOLATED_MG;
            eg -= ISOLATED_EG;
        } else if ((neighbours & support_span[c][s]) == 0 &&
                   (enemy_attacks & square_bit(stop_square(c, s))) != 0) {
            mg -= BACKWARD_MG;
            eg -= BACKWARD_EG;
        }
        if (doubled) {
            mg -= DOUBLED_MG;
            eg -= DOUBLED_EG;
        }
        if (phalanx | support) {
            int v = connected_bonus[rank] * (phalanx ? 2 : 1);
            mg += v;
            eg += v;
        }
        if (is_passed) {
            passed |= square_bit(s);
            mg += passed_mg[rank];
            eg += passed_eg[rank];
        }
    }
    add_pawn_men(c, own, mg, eg);
    e.mg[c] = int16_t(mg);
    e.eg[c] = int16_t(eg);
    e.passed[c] = passed;
    e.attacks[c] = pawn_attacks(c, own);
}

FullPawnStructure &entry_of(uint64_t white, uint64_t black) {
    uint64_t mix = white * 0xD6E8FEB86659FD93ull ^ black * 0x9E3779B97F4A7C15ull;
    return table[mix >> (64 - TABLE_BITS)];
}

}  // namespace

void full_pawn_prefetch() {
    __builtin_prefetch(&entry_of(piece_bits[WHITE][PAWN], piece_bits[BLACK][PAWN]));
}

FullPawnStructure &full_pawn_structure() {
    uint64_t white = piece_bits[WHITE][PAWN], black = piece_bits[BLACK][PAWN];
    FullPawnStructure &e = entry_of(white, black);
    if (e.filled && e.pawns[WHITE] == white && e.pawns[BLACK] == black) return e;
    e.pawns[WHITE] = white;
    e.pawns[BLACK] = black;
    e.filled = true;
    e.shelter_king[WHITE] = e.shelter_king[BLACK] = -1;
    work_out_colour(e, WHITE);
    work_out_colour(e, BLACK);
    return e;
}
