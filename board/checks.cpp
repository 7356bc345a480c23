// The quiet moves that check the other king directly: the man lands on a
// square from which a man of its kind attacks the king. Captures,
// promotions, castling and discovered checks are left to other lists; the
// full capture search wants just these few without generating every move.
#include "board.h"

#include "sliders.h"
#include "state.h"

static void push_each(int from, uint64_t targets, int flags) {
    for (; targets != 0; targets &= targets - 1) push_move(from, lowest_square(targets), flags);
}

// A pawn's single and double steps onto the squares that check; a step to
// the last row is a promotion and is not quiet.
static void pawn_checks(uint64_t targets, uint64_t empty) {
    constexpr uint64_t last_rows = 0xffull | (0xffull << 56);
    targets &= ~last_rows;
    int forward = side == WHITE ? -8 : 8;
    for (uint64_t pawns = piece_bits[side][PAWN]; pawns != 0; pawns &= pawns - 1) {
        int i = lowest_square(pawns), one = i + forward;
        if (!(empty & square_bit(one))) continue;
        push_each(i, targets & square_bit(one), MOVE_PAWN);
        bool on_start_row = side == WHITE ? i >= 48 : i <= 15;
        int two = one + forward;
        if (on_start_row && (empty & square_bit(two)))
            push_each(i, targets & square_bit(two), MOVE_PAWN | MOVE_PAWN_DOUBLE);
    }
}

void generate_quiet_checks() {
    ply_move_start[ply + 1] = ply_move_start[ply];
    uint64_t king = piece_bits[opponent][KING];
    if (king == 0) return;
    int k = lowest_square(king);
    uint64_t occupied = color_bits[WHITE] | color_bits[BLACK], empty = ~occupied;
    uint64_t diagonal = bishop_attacks(k, occupied) & empty;
    uint64_t straight = rook_attacks(k, occupied) & empty;
    uint64_t knight = square_masks.knight[k] & empty;
    pawn_checks(square_masks.pawn_attackers[side][k] & empty, empty);
    for (uint64_t men = piece_bits[side][KNIGHT]; men != 0; men &= men - 1) {
        int i = lowest_square(men);
        push_each(i, square_masks.knight[i] & knight, 0);
    }
    for (uint64_t men = piece_bits[side][BISHOP]; men != 0; men &= men - 1) {
        int i = lowest_square(men);
        push_each(i, bishop_attacks(i, occupied) & diagonal, 0);
    }
    for (uint64_t men = piece_bits[side][ROOK]; men != 0; men &= men - 1) {
        int i = lowest_square(men);
        push_each(i, rook_attacks(i, occupied) & straight, 0);
    }
    for (uint64_t men = piece_bits[side][QUEEN]; men != 0; men &= men - 1) {
        int i = lowest_square(men);
        uint64_t reach = (bishop_attacks(i, occupied) & diagonal) | (rook_attacks(i, occupied) & straight);
        push_each(i, reach, 0);
    }
}
