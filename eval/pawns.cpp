// Pawn structure from the per-file summary: square bonus, doubled,
// isolated and backward pawns, passed pawns, and what the pawns mean for
// rooks and kings; cached by the pawn masks.
#include "pawns.h"

#include "../board/board.h"

namespace {

// From White's point of view, square 0 (a8) first.
constexpr int pawn_square_bonus[64] = {
    0,  0,  0,  0,   0,   0,  0,  0,
    5,  10, 15, 20,  20,  15, 10, 5,
    4,  8,  12, 16,  16,  12, 8,  4,
    3,  6,  9,  12,  12,  9,  6,  3,
    2,  4,  6,  8,   8,   6,  4,  2,
    1,  2,  3,  -10, -10, 3,  2,  1,
    0,  0,  0,  -40, -40, 0,  0,  0,
    0,  0,  0,  0,   0,   0,  0,  0};

constexpr uint64_t file_a = 0x0101010101010101ull;

// A power of two, so that the index is the top bits of a product.
constexpr int TABLE_BITS = 13;
PawnStructure table[1 << TABLE_BITS];

void summarise(PawnStructure &e) {
    for (int f = 0; f < 10; ++f) {
        e.rear_pawn_row[WHITE][f] = 0;
        e.rear_pawn_row[BLACK][f] = 7;
    }
    // White's least advanced pawn has the highest row, Black's the lowest.
    for (int f = 0; f < 8; ++f) {
        uint64_t white = e.pawns[WHITE] & (file_a << f), black = e.pawns[BLACK] & (file_a << f);
        if (white) e.rear_pawn_row[WHITE][f + 1] = int8_t((63 - __builtin_clzll(white)) / 8);
        if (black) e.rear_pawn_row[BLACK][f + 1] = int8_t(__builtin_ctzll(black) / 8);
    }
}

int white_pawn(const PawnStructure &e, int s) {
    const int8_t *W = e.rear_pawn_row[WHITE], *B = e.rear_pawn_row[BLACK];
    int r = s / 8, f = s % 8, v = pawn_square_bonus[s];
    if (r < W[f + 1]) v -= 10;
    if (W[f] == 0 && W[f + 2] == 0)
        v -= 20;
    else if (W[f] < r && W[f + 2] < r)
        v -= 8;
    if (r <= B[f] && r <= B[f + 1] && r <= B[f + 2]) v += 20 * (7 - r);
    return v;
}

int black_pawn(const PawnStructure &e, int s) {
    const int8_t *W = e.rear_pawn_row[WHITE], *B = e.rear_pawn_row[BLACK];
    int r = s / 8, f = s % 8, v = pawn_square_bonus[mirror(s)];
    if (r > B[f + 1]) v -= 10;
    if (B[f] == 7 && B[f + 2] == 7)
        v -= 20;
    else if (B[f] > r && B[f + 2] > r)
        v -= 8;
    if (r >= W[f] && r >= W[f + 1] && r >= W[f + 2]) v += 20 * r;
    return v;
}

void score(PawnStructure &e) {
    e.score[WHITE] = e.score[BLACK] = 0;
    for (uint64_t b = e.pawns[WHITE]; b != 0; b &= b - 1)
        e.score[WHITE] += white_pawn(e, __builtin_ctzll(b));
    for (uint64_t b = e.pawns[BLACK]; b != 0; b &= b - 1)
        e.score[BLACK] += black_pawn(e, __builtin_ctzll(b));
}

int rook_file(const PawnStructure &e, int c, int col) {
    int own = e.rear_pawn_row[c][col], enemy = e.rear_pawn_row[c ^ 1][col];
    bool no_own = c == WHITE ? own == 0 : own == 7;
    bool no_enemy = c == WHITE ? enemy == 7 : enemy == 0;
    return no_own ? (no_enemy ? 15 : 10) : 0;
}

// Shelter of one file for a king of colour c.
int king_file_shelter(const PawnStructure &e, int c, int file) {
    int own = e.rear_pawn_row[c][file + 1], enemy = e.rear_pawn_row[c ^ 1][file + 1];
    int home = c == WHITE ? 6 : 1, step = c == WHITE ? 5 : 2, none = c == WHITE ? 0 : 7;
    int v = own == home ? 0 : own == step ? -10 : own == none ? -25 : -20;
    int enemy_none = c == WHITE ? 7 : 0;
    int third = c == WHITE ? 5 : 2, fourth = c == WHITE ? 4 : 3;
    v += enemy == enemy_none ? -15 : enemy == third ? -10 : enemy == fourth ? -5 : 0;
    return v;
}

// A king in the centre loses 10 for each file next to it (its own
// included) that has no pawn at all.
int open_files_near(const PawnStructure &e, int f) {
    int v = 0;
    for (int col = f; col <= f + 2; ++col)
        if (e.rear_pawn_row[WHITE][col] == 0 && e.rear_pawn_row[BLACK][col] == 7) v -= 10;
    return v;
}

void king_and_rook_terms(PawnStructure &e) {
    for (int c = WHITE; c <= BLACK; ++c) {
        for (int f = 0; f < 8; ++f) e.rook_file[c][f] = int8_t(rook_file(e, c, f + 1));
        e.shelter[c][0] = king_file_shelter(e, c, 0) + king_file_shelter(e, c, 1) +
                          king_file_shelter(e, c, 2) / 2;
        e.shelter[c][1] = open_files_near(e, 3);
        e.shelter[c][2] = open_files_near(e, 4);
        e.shelter[c][3] = king_file_shelter(e, c, 7) + king_file_shelter(e, c, 6) +
                          king_file_shelter(e, c, 5) / 2;
    }
}

}  // namespace

const PawnStructure &pawn_structure() {
    uint64_t white = piece_bits[WHITE][PAWN], black = piece_bits[BLACK][PAWN];
    uint64_t mix = white * 0x9E3779B97F4A7C15ull ^ black * 0xC2B2AE3D27D4EB4Full;
    PawnStructure &e = table[mix >> (64 - TABLE_BITS)];
    if (e.filled && e.pawns[WHITE] == white && e.pawns[BLACK] == black) return e;
    e.pawns[WHITE] = white;
    e.pawns[BLACK] = black;
    e.filled = true;
    summarise(e);
    score(e);
    king_and_rook_terms(e);
    return e;
}
