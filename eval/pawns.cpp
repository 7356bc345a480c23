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

// A power of two, so that the index is the top bits of a product. 16384
// entries of 64 bytes: the bench meets some tens of thousands of pawn
// structures, and a larger table gained little more.
constexpr int TABLE_BITS = 14;
PER_THREAD PawnStructure table[1 << TABLE_BITS];

// Per colour and file (columns 1..8, with sentinels 0 and 9): the row of
// the least advanced pawn; 0 for White and 7 for Black where there is none,
// rows a pawn of that colour never stands on.
struct FileSummary {
    int rear_pawn_row[2][10];
};

void summarise(const uint64_t (&pawns)[2], FileSummary &e) {
    for (int f = 0; f < 10; ++f) {
        e.rear_pawn_row[WHITE][f] = 0;
        e.rear_pawn_row[BLACK][f] = 7;
    }
    // White's least advanced pawn has the highest row, Black's the lowest.
    for (int f = 0; f < 8; ++f) {
        uint64_t white = pawns[WHITE] & (file_a << f), black = pawns[BLACK] & (file_a << f);
        if (white) e.rear_pawn_row[WHITE][f + 1] = (63 - __builtin_clzll(white)) / 8;
        if (black) e.rear_pawn_row[BLACK][f + 1] = __builtin_ctzll(black) / 8;
    }
}

int white_pawn(const FileSummary &e, int s) {
    const int *W = e.rear_pawn_row[WHITE], *B = e.rear_pawn_row[BLACK];
    int r = s / 8, f = s % 8, v = pawn_square_bonus[s];
    if (r < W[f + 1]) v -= 10;
    if (W[f] == 0 && W[f + 2] == 0)
        v -= 20;
    else if (W[f] < r && W[f + 2] < r)
        v -= 8;
    if (r <= B[f] && r <= B[f + 1] && r <= B[f + 2]) v += 20 * (7 - r);
    return v;
}

int black_pawn(const FileSummary &e, int s) {
    const int *W = e.rear_pawn_row[WHITE], *B = e.rear_pawn_row[BLACK];
    int r = s / 8, f = s % 8, v = pawn_square_bonus[mirror(s)];
    if (r > B[f + 1]) v -= 10;
    if (B[f] == 7 && B[f + 2] == 7)
        v -= 20;
    else if (B[f] > r && B[f + 2] > r)
        v -= 8;
    if (r >= W[f] && r >= W[f + 1] && r >= W[f + 2]) v += 20 * r;
    return v;
}

int pawn_terms(const FileSummary &e, uint64_t pawns, int (*term)(const FileSummary &, int)) {
    int v = 0;
    for (; pawns != 0; pawns &= pawns - 1) v += term(e, __builtin_ctzll(pawns));
    return v;
}

int rook_file(const FileSummary &e, int c, int col) {
    int own = e.rear_pawn_row[c][col], enemy = e.rear_pawn_row[c ^ 1][col];
    bool no_own = c == WHITE ? own == 0 : own == 7;
    bool no_enemy = c == WHITE ? enemy == 7 : enemy == 0;
    return no_own ? (no_enemy ? 15 : 10) : 0;
}

// Shelter of one file for a king of colour c.
int king_file_shelter(const FileSummary &e, int c, int file) {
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
int open_files_near(const FileSummary &e, int f) {
    int v = 0;
    for (int col = f; col <= f + 2; ++col)
        if (e.rear_pawn_row[WHITE][col] == 0 && e.rear_pawn_row[BLACK][col] == 7) v -= 10;
    return v;
}

void work_out(PawnStructure &ps) {
    FileSummary e;
    summarise(ps.pawns, e);
    ps.score[WHITE] = int16_t(pawn_terms(e, ps.pawns[WHITE], white_pawn));
    ps.score[BLACK] = int16_t(pawn_terms(e, ps.pawns[BLACK], black_pawn));
    for (int c = WHITE; c <= BLACK; ++c) {
        for (int f = 0; f < 8; ++f) ps.rook_file[c][f] = int8_t(rook_file(e, c, f + 1));
        ps.shelter[c][0] = int16_t(king_file_shelter(e, c, 0) + king_file_shelter(e, c, 1) +
                                   king_file_shelter(e, c, 2) / 2);
        ps.shelter[c][1] = int16_t(open_files_near(e, 3));
        ps.shelter[c][2] = int16_t(open_files_near(e, 4));
        ps.shelter[c][3] = int16_t(king_file_shelter(e, c, 7) + king_file_shelter(e, c, 6) +
                                   king_file_shelter(e, c, 5) / 2);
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
    work_out(e);
    return e;
}
