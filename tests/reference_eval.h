// The evaluation as a plain full scan of the board: every square read,
// the pawn summary rebuilt from scratch. It is kept here, apart from the
// engine, as the reference that the engine's incrementally fed evaluation
// must equal on every position.
#pragma once

#include "board/board.h"

namespace reference {

// Indexed by piece code. A king counts 0, so it never adds to the non-pawn material that king()
// uses to tell the middle game from the ending.
constexpr int material_value[6] = {100, 300, 300, 500, 900, 0};

// Tables are from White's point of view, square 0 (a8) first.
constexpr int pawn_square_bonus[64] = {
    0,  0,  0,  0,   0,   0,  0,  0,
    5,  10, 15, 20,  20,  15, 10, 5,
    4,  8,  12, 16,  16,  12, 8,  4,
    3,  6,  9,  12,  12,  9,  6,  3,
    2,  4,  6,  8,   8,   6,  4,  2,
    1,  2,  3,  -10, -10, 3,  2,  1,
    0,  0,  0,  -40, -40, 0,  0,  0,
    0,  0,  0,  0,   0,   0,  0,  0};

// The last row is White's home row: the two -30 entries are b1 and g1, so a knight gains by
// leaving its first square.
constexpr int knight_square_bonus[64] = {
    -10, -10, -10, -10, -10, -10, -10, -10,
    -10, 0,   0,   0,   0,   0,   0,   -10,
    -10, 0,   5,   5,   5,   5,   0,   -10,
    -10, 0,   5,   10,  10,  5,   0,   -10,
    -10, 0,   5,   10,  10,  5,   0,   -10,
    -10, 0,   5,   5,   5,   5,   0,   -10,
    -10, 0,   0,   0,   0,   0,   0,   -10,
    -10, -30, -10, -10, -10, -10, -30, -10};

constexpr int bishop_square_bonus[64] = {
    -10, -10, -10, -10, -10, -10, -10, -10,
    -10, 0,   0,   0,   0,   0,   0,   -10,
    -10, 0,   5,   5,   5,   5,   0,   -10,
    -10, 0,   5,   10,  10,  5,   0,   -10,
    -10, 0,   5,   10,  10,  5,   0,   -10,
    -10, 0,   5,   5,   5,   5,   0,   -10,
    -10, 0,   0,   0,   0,   0,   0,   -10,
    -10, -10, -20, -10, -10, -20, -10, -10};

// Favours c1 and g1 (40 each) over the centre. king() scales this table by enemy material, while
// the end table is used as it stands.
constexpr int king_middle_square_bonus[64] = {
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -20, -20, -20, -20, -20, -20, -20, -20,
    0,   20,  40,  -20, 0,   -20, 40,  20};

constexpr int king_end_square_bonus[64] = {
    0,  10, 20, 30, 30, 20, 10, 0,
    10, 20, 30, 40, 40, 30, 20, 10,
    20, 30, 40, 50, 50, 40, 30, 20,
    30, 40, 50, 60, 60, 50, 40, 30,
    30, 40, 50, 60, 60, 50, 40, 30,
    20, 30, 40, 50, 50, 40, 30, 20,
    10, 20, 30, 40, 40, 30, 20, 10,
    0,  10, 20, 30, 30, 20, 10, 0};

// Flips the row and keeps the file, so 12 (e7) becomes 52 (e2) and Black can share White's tables.
constexpr int mirror_square[64] = {
    56, 57, 58, 59, 60, 61, 62, 63,
    48, 49, 50, 51, 52, 53, 54, 55,
    40, 41, 42, 43, 44, 45, 46, 47,
    32, 33, 34, 35, 36, 37, 38, 39,
    24, 25, 26, 27, 28, 29, 30, 31,
    16, 17, 18, 19, 20, 21, 22, 23,
    8,  9,  10, 11, 12, 13, 14, 15,
    0,  1,  2,  3,  4,  5,  6,  7};

// Per colour and file (columns 1..8, with sentinels 0 and 9): the row of
// the least advanced pawn; 0 for White and 7 for Black where there is none,
// rows a pawn of that colour never stands on.
inline int rear_pawn_row[2][10];
// Like the pawn rows, these totals are rebuilt by each evaluate() call, and the scoring functions
// below read them rather than the board.
inline int non_pawn_material[2];
inline int pawn_material[2];

// Must run before any square is scored, since pawn, rook and king terms depend on the finished
// summary of both colours.
inline void summarise_pawns_and_material() {
    for (int f = 0; f < 10; ++f) {
        rear_pawn_row[WHITE][f] = 0;
        rear_pawn_row[BLACK][f] = 7;
    }
    non_pawn_material[WHITE] = non_pawn_material[BLACK] = 0;
    pawn_material[WHITE] = pawn_material[BLACK] = 0;
    for (int s = 0; s < 64; ++s) {
        int c = square_color[s];
        if (c == EMPTY) continue;
        if (square_piece[s] != PAWN) {
            non_pawn_material[c] += material_value[square_piece[s]];
            continue;
        }
        pawn_material[c] += material_value[PAWN];
        int &rear = rear_pawn_row[c][s % 8 + 1];
        int row = s / 8;
        // Row 0 is the eighth rank, so White's rear pawn has the largest row and Black's the
        // smallest. White pawns on e4 (row 4) and e2 (row 6) leave 6.
        if (c == WHITE ? row > rear : row < rear) rear = row;
    }
}

// With columns shifted by one, W[f + 1] is the pawn's own file and W[f] and W[f + 2] its
// neighbours; the sentinels make the a- and h-files need no bounds check.
inline int white_pawn(int s) {
    const int *W = rear_pawn_row[WHITE], *B = rear_pawn_row[BLACK];
    int r = s / 8, f = s % 8, v = pawn_square_bonus[s];
    // Charged to a pawn with a friend behind it on its file: with pawns on e4 and e2, the one on
    // e4 loses 10 and the one on e2 nothing.
    if (r < W[f + 1]) v -= 10;
    // No friend on either neighbouring file costs 20. Otherwise 8 is lost when both neighbours'
    // rear pawns are further advanced; a file without one holds 0 and counts as advanced.
    if (W[f] == 0 && W[f + 2] == 0)
        v -= 20;
    else if (W[f] < r && W[f + 2] < r)
        v -= 8;
    // No Black pawn stands ahead on these three files if even the smallest Black row is not below
    // r. An empty file holds 7 and passes. The bonus grows from 20 on row 6 to 120 on row 1.
    if (r <= B[f] && r <= B[f + 1] && r <= B[f + 2]) v += 20 * (7 - r);
    return v;
}

// White's rules with the rows reversed: 7 means no pawn, comparisons turn round, and the passed
// pawn bonus runs from 20 on row 1 to 120 on row 6.
inline int black_pawn(int s) {
    const int *W = rear_pawn_row[WHITE], *B = rear_pawn_row[BLACK];
    int r = s / 8, f = s % 8, v = pawn_square_bonus[mirror_square[s]];
    if (r > B[f + 1]) v -= 10;
    if (B[f] == 7 && B[f + 2] == 7)
        v -= 20;
    else if (B[f] > r && B[f + 2] > r)
        v -= 8;
    if (r >= W[f] && r >= W[f + 1] && r >= W[f + 2]) v += 20 * r;
    return v;
}

inline int rook(int s, int c) {
    int col = s % 8 + 1, v = 0;
    int own = rear_pawn_row[c][col], enemy = rear_pawn_row[c ^ 1][col];
    // The "no pawn" value depends on the pawn's colour, so own and enemy are tested against
    // opposite ends.
    bool no_own = c == WHITE ? own == 0 : own == 7;
    bool no_enemy = c == WHITE ? enemy == 7 : enemy == 0;
    // A file without enemy pawns earns nothing while an own pawn is still on it.
    if (no_own) v += no_enemy ? 15 : 10;
    // Row 1 is the seventh rank for White, row 6 the second for Black. On a file without pawns the
    // total reaches 35.
    if (s / 8 == (c == WHITE ? 1 : 6)) v += 20;
    return v;
}

// Shelter of one file for a king of colour c, from the pawn summary.
inline int king_file_shelter(int c, int file) {
    int own = rear_pawn_row[c][file + 1], enemy = rear_pawn_row[c ^ 1][file + 1];
    int home = c == WHITE ? 6 : 1, step = c == WHITE ? 5 : 2, none = c == WHITE ? 0 : 7;
    // A pawn still at home costs nothing, one step forward 10, further 20, and none at all 25.
    int v = own == home ? 0 : own == step ? -10 : own == none ? -25 : -20;
    int enemy_none = c == WHITE ? 7 : 0;
    int third = c == WHITE ? 5 : 2, fourth = c == WHITE ? 4 : 3;
    // The enemy row is that of its least advanced pawn, so for a White king Black pawns on g3 and
    // g7 give row 1 and no penalty.
    v += enemy == enemy_none ? -15 : enemy == third ? -10 : enemy == fourth ? -5 : 0;
    return v;
}

inline int king(int s, int c) {
    int idx = c == WHITE ? s : mirror_square[s];
    // The opponent's pieces decide how exposed this king is, so the two kings can be scored from
    // different tables.
    int m = non_pawn_material[c ^ 1];
    if (m <= 1200) return king_end_square_bonus[idx];
    int f = s % 8, t = king_middle_square_bonus[idx];
    if (f <= 2) {
        // The file furthest from the edge counts half; the division drops the fraction, so -25
        // gives -12.
        t += king_file_shelter(c, 0) + king_file_shelter(c, 1) + king_file_shelter(c, 2) / 2;
    } else if (f >= 5) {
        t += king_file_shelter(c, 7) + king_file_shelter(c, 6) + king_file_shelter(c, 5) / 2;
    } else {
        // For a king on the d- or e-file, columns f to f + 2 are its own file and both neighbours;
        // each one without pawns of either colour costs 10.
        for (int col = f; col <= f + 2; ++col)
            if (rear_pawn_row[WHITE][col] == 0 && rear_pawn_row[BLACK][col] == 7) t -= 10;
    }
    // 3100 is a full set without pawns: a queen, two rooks and four minor pieces. Multiplying
    // first keeps precision: 40 against 1900 gives 76000 / 3100 = 24.
    return t * m / 3100;
}

// Expects an occupied square. A queen falls to the default and is worth its material alone.
inline int positional_value(int s) {
    int c = square_color[s];
    int idx = c == WHITE ? s : mirror_square[s];
    switch (square_piece[s]) {
    case PAWN: return c == WHITE ? white_pawn(s) : black_pawn(s);
    case KNIGHT: return knight_square_bonus[idx];
    case BISHOP: return bishop_square_bonus[idx];
    case ROOK: return rook(s, c);
    case KING: return king(s, c);
    default: return 0;
    }
}

inline int evaluate() {
    summarise_pawns_and_material();
    int total[2];
    for (int c = WHITE; c <= BLACK; ++c) total[c] = non_pawn_material[c] + pawn_material[c];
    for (int s = 0; s < 64; ++s)
        if (square_color[s] != EMPTY) total[square_color[s]] += positional_value(s);
    // The score is from the side to move, so the same board changes sign when the turn passes.
    return side == WHITE ? total[WHITE] - total[BLACK] : total[BLACK] - total[WHITE];
}

}  // namespace reference
