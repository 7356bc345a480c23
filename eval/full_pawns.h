// The full evaluation's pawn structure, internal to eval/: each colour's
// pawn terms as middle- and end-game scores (with the pawns' material and
// squares), its passed pawns and the squares its pawns attack. They depend
// on the pawns alone, so they are kept in a fixed-size table under the two
// pawn masks.
#pragma once

#include <cstdint>

struct alignas(64) FullPawnStructure {
    uint64_t pawns[2];  // the key
    uint64_t passed[2];
    uint64_t attacks[2];
    int16_t mg[2], eg[2];
    bool filled;
    // The evaluation's own: each colour's king shelter, for the king's
    // square it was worked out for (-1 for none yet). It depends on the
    // pawns and that square alone, and a king seldom moves.
    int16_t shelter[2];
    int8_t shelter_king[2];
};
static_assert(sizeof(FullPawnStructure) == 64, "an entry fills one cache line");

FullPawnStructure &full_pawn_structure();

// The material and square-table score of colour c's pawns, which the
// full evaluation defines with its other square tables.
void add_pawn_men(int c, uint64_t pawns, int &mg, int &eg);
