// The pawn structure, internal to the evaluation: each colour's pawn terms
// and what the pawns mean for rooks and kings. They depend on the pawns
// alone, so they are kept in a fixed-size table under the two pawn masks.
#pragma once

#include <cstdint>

// One table entry, a cache line.
struct alignas(64) PawnStructure {
    // The key: the squares of White's and of Black's pawns.
    uint64_t pawns[2];
    // Each colour's pawn terms: square bonus, doubled, isolated or
    // backward, and passed (the pawns' material is not included).
    int16_t score[2];
    // What the pawns add to a middle-game king of each colour, by the
    // king's file group (see shelter_group), before the scaling by the
    // opponent's material.
    int16_t shelter[2][4];
    // What the pawns give a rook of each colour on each file: open or
    // half-open.
    int8_t rook_file[2][8];
    bool filled;
};

// The king's file group: the queenside files a to c, d, e, or the kingside
// files f to h.
inline int shelter_group(int file) { return file <= 2 ? 0 : file >= 5 ? 3 : file - 2; }

// The structure of the pawns on the board, from the table when it holds
// them, else worked out and stored.
const PawnStructure &pawn_structure();

// The square of the other colour's point of view: the same file, the
// mirrored row.
inline int mirror(int s) { return s ^ 56; }
