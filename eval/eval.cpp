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

// m is the opponent's material other than pawns.
int king(const PawnStructure &ps, int s, int c, int m) {
    int idx = c == WHITE ? s : mirror(s);
    if (m <= 1200) return king_end_square_bonus[idx];
    int t = king_middle_square_bonus[idx] + ps.shelter[c][shelter_group(s % 8)];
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
    v += table_sum(knight_square_bonus, men[KNIGHT], c);
    v += table_sum(bishop_square_bonus, men[BISHOP], c);
    int seventh_row = c == WHITE ? 1 : 6;
    for (uint64_t b = men[ROOK]; b != 0; b &= b - 1) {
        int s = __builtin_ctzll(b);
        v += ps.rook_file[c][s % 8] + (s / 8 == seventh_row ? 20 : 0);
    }
    for (uint64_t b = men[KING]; b != 0; b &= b - 1)
        v += king(ps, __builtin_ctzll(b), c, opponent_non_pawn);
    return v;
}

}  // namespace

int evaluate() {
    notice_square_writes();
    return evaluate_unchecked();
}

int evaluate_unchecked() {
    const PawnStructure &ps = pawn_structure();
    int white = side_total(ps, WHITE, non_pawn_material(BLACK));
    int black = side_total(ps, BLACK, non_pawn_material(WHITE));
    return within_static_limit(side == WHITE ? white - black : black - white);
}
