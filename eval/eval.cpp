// Material, piece-square tables, pawn structure from a per-file summary,
// rook files and king shelter that fades with the opponent's pieces. Fed by
// the board's masks and counts, and the cached pawn structure, rather than
// by a scan of the squares.
#include "eval.h"

#include "../board/board.h"
#include "pawns.h"

namespace {

constexpr int material_value[6] = {100, 300, 300, 500, 900, 0};

// Tables are from White's point of view, square 0 (a8) first.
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

int rook(const PawnStructure &ps, int s, int c) {
    int col = s % 8 + 1, v = 0;
    int own = ps.rear_pawn_row[c][col], enemy = ps.rear_pawn_row[c ^ 1][col];
    bool no_own = c == WHITE ? own == 0 : own == 7;
    bool no_enemy = c == WHITE ? enemy == 7 : enemy == 0;
    if (no_own) v += no_enemy ? 15 : 10;
    if (s / 8 == (c == WHITE ? 1 : 6)) v += 20;
    return v;
}

// Shelter of one file for a king of colour c, from the pawn summary.
int king_file_shelter(const PawnStructure &ps, int c, int file) {
    int own = ps.rear_pawn_row[c][file + 1], enemy = ps.rear_pawn_row[c ^ 1][file + 1];
    int home = c == WHITE ? 6 : 1, step = c == WHITE ? 5 : 2, none = c == WHITE ? 0 : 7;
    int v = own == home ? 0 : own == step ? -10 : own == none ? -25 : -20;
    int enemy_none = c == WHITE ? 7 : 0;
    int third = c == WHITE ? 5 : 2, fourth = c == WHITE ? 4 : 3;
    v += enemy == enemy_none ? -15 : enemy == third ? -10 : enemy == fourth ? -5 : 0;
    return v;
}

// m is the opponent's material other than pawns.
int king(const PawnStructure &ps, int s, int c, int m) {
    int idx = c == WHITE ? s : mirror(s);
    if (m <= 1200) return king_end_square_bonus[idx];
    int f = s % 8, t = king_middle_square_bonus[idx];
    if (f <= 2) {
        t += king_file_shelter(ps, c, 0) + king_file_shelter(ps, c, 1) +
             king_file_shelter(ps, c, 2) / 2;
    } else if (f >= 5) {
        t += king_file_shelter(ps, c, 7) + king_file_shelter(ps, c, 6) +
             king_file_shelter(ps, c, 5) / 2;
    } else {
        for (int col = f; col <= f + 2; ++col)
            if (ps.rear_pawn_row[WHITE][col] == 0 && ps.rear_pawn_row[BLACK][col] == 7) t -= 10;
    }
    return t * m / 3100;
}

int non_pawn_material(int c) {
    int m = 0;
    for (int p = KNIGHT; p <= QUEEN; ++p) m += piece_count[c][p] * material_value[p];
    return m;
}

int table_sum(const int (&table)[64], uint64_t men, int c) {
    int v = 0;
    for (; men != 0; men &= men - 1) {
        int s = __builtin_ctzll(men);
        v += table[c == WHITE ? s : mirror(s)];
    }
    return v;
}

// One colour's total: material, then the men's positional terms (a queen
// has none).
int side_total(const PawnStructure &ps, int c, int opponent_non_pawn) {
    const uint64_t *men = piece_bits[c];
    int v = non_pawn_material(c) + piece_count[c][PAWN] * material_value[PAWN] + ps.score[c];
    v += table_sum(knight_square_bonus, men[KNIGHT], c) + table_sum(bishop_square_bonus, men[BISHOP], c);
    for (uint64_t b = men[ROOK]; b != 0; b &= b - 1) v += rook(ps, __builtin_ctzll(b), c);
    for (uint64_t b = men[KING]; b != 0; b &= b - 1)
        v += king(ps, __builtin_ctzll(b), c, opponent_non_pawn);
    return v;
}

}  // namespace

int evaluate() {
    notice_square_writes();
    const PawnStructure &ps = pawn_structure();
    int white = side_total(ps, WHITE, non_pawn_material(BLACK));
    int black = side_total(ps, BLACK, non_pawn_material(WHITE));
    return side == WHITE ? white - black : black - white;
}
