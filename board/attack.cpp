// The attack and check tests, from the target square outward: the pawn,
// knight and king masks, then along each line to its first man.
#include "board.h"

#include "sliders.h"
#include "state.h"

// Whether the first man on one of the rays holds a bit of `attackers`.
static bool ray_hits(const int (&rays)[4], int square, uint64_t occupied, uint64_t attackers) {
    for (int d : rays) {
        int s = first_on_ray(d, square, occupied);
        if (s != -1 && (attackers & square_bit(s))) return true;
    }
    return false;
}

int is_attacked(int square, int color) {
    const uint64_t *men = piece_bits[color];
    if ((square_masks.pawn_attackers[color][square] & men[PAWN]) ||
        (square_masks.knight[square] & men[KNIGHT]) || (square_masks.king[square] & men[KING]))
        return 1;
    uint64_t occupied = color_bits[WHITE] | color_bits[BLACK];
    uint64_t straight = men[ROOK] | men[QUEEN], diagonal = men[BISHOP] | men[QUEEN];
    if ((square_masks.straight[square] & straight) &&
        ray_hits(straight_rays, square, occupied, straight))
        return 1;
    if ((square_masks.diagonal[square] & diagonal) &&
        ray_hits(diagonal_rays, square, occupied, diagonal))
        return 1;
    return 0;
}

uint64_t attackers_of(int square, uint64_t occupied) {
    uint64_t found = (square_masks.pawn_attackers[WHITE][square] & piece_bits[WHITE][PAWN]) |
                     (square_masks.pawn_attackers[BLACK][square] & piece_bits[BLACK][PAWN]) |
                     (square_masks.knight[square] &
                      (piece_bits[WHITE][KNIGHT] | piece_bits[BLACK][KNIGHT])) |
                     (square_masks.king[square] & (piece_bits[WHITE][KING] | piece_bits[BLACK][KING]));
    uint64_t straight = piece_bits[WHITE][ROOK] | piece_bits[WHITE][QUEEN] |
                        piece_bits[BLACK][ROOK] | piece_bits[BLACK][QUEEN];
    uint64_t diagonal = piece_bits[WHITE][BISHOP] | piece_bits[WHITE][QUEEN] |
                        piece_bits[BLACK][BISHOP] | piece_bits[BLACK][QUEEN];
    // Each line's reach ends on its first man, the attacker when it is a
    // slider of the line's kind.
    found |= rook_attacks(square, occupied) & straight;
    found |= bishop_attacks(square, occupied) & diagonal;
    return found & occupied;
}

// A colour without a king counts as in check; with more than one (no
// legal position has that) the first in square order is the one tested.
int king_attacked(int color) {
    uint64_t king = piece_bits[color][KING];
    if (king == 0) return 1;
    return is_attacked(lowest_square(king), color ^ 1);
}

int king_in_check(int color) {
    notice_square_writes();
    return king_attacked(color);
}

// The men of `color` that attack the square, the lines drawn through
// `occupied`, from the masks of each kind given.
static uint64_t attacks_on(int square, int color, uint64_t occupied, const uint64_t (&men)[6]) {
    uint64_t straight = men[ROOK] | men[QUEEN], diagonal = men[BISHOP] | men[QUEEN];
    return (square_masks.pawn_attackers[color][square] & men[PAWN]) |
           (square_masks.knight[square] & men[KNIGHT]) | (square_masks.king[square] & men[KING]) |
           (rook_attacks(square, occupied) & straight) |
           (bishop_attacks(square, occupied) & diagonal);
}

// The quiet move leaves the other colour's men where they are; only the
// mover's man goes from one square to an empty one.
static uint64_t occupied_after(Move move) {
    return (color_bits[WHITE] | color_bits[BLACK]) ^ square_bit(move.from) ^ square_bit(move.to);
}

int quiet_move_is_legal(Move move) {
    uint64_t kings = piece_bits[side][KING];
    if (square_piece[int(move.from)] == KING) kings ^= square_bit(move.from) | square_bit(move.to);
    if (kings == 0) return 0;
    return attacks_on(lowest_square(kings), opponent, occupied_after(move), piece_bits[opponent]) == 0;
}

int quiet_move_gives_check(Move move) {
    uint64_t king = piece_bits[opponent][KING];
    if (king == 0) return 1;
    uint64_t men[6];
    for (int p = PAWN; p <= KING; ++p) men[p] = piece_bits[side][p];
    men[square_piece[int(move.from)]] ^= square_bit(move.from) | square_bit(move.to);
    return attacks_on(lowest_square(king), side, occupied_after(move), men) != 0;
}
