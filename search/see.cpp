// The exchange on one square, played out on a mask of the men still
// standing: each capture lifts its man off the mask, which uncovers the
// slider behind it.
#include "see.h"

#include "../board/board.h"

namespace {

constexpr int exchange_piece_value[6] = {100, 300, 300, 500, 900, 20000};

// The least valuable man of `color` among `attackers`, or -1.
int cheapest(uint64_t attackers, int color, int *piece) {
    for (int p = PAWN; p <= KING; ++p) {
        uint64_t b = attackers & piece_bits[color][p];
        if (b != 0) {
            *piece = p;
            return __builtin_ctzll(b);
        }
    }
    return -1;
}

}  // namespace

int exchange_value(Move m) {
    int to = m.to, from = m.from;
    uint64_t occupied = color_bits[WHITE] | color_bits[BLACK];
    int victim = square_piece[to];
    if (m.flags & MOVE_EN_PASSANT) {
        victim = PAWN;
        occupied &= ~(uint64_t(1) << (side == WHITE ? to + 8 : to - 8));
    }
    // gain[d]: what the side making capture d has won if the exchange
    // stops after it.
    int gain[40];
    int d = 0;
    gain[0] = victim == EMPTY ? 0 : exchange_piece_value[victim];
    int on_square = square_piece[from];
    if (m.flags & MOVE_PROMOTION) {
        gain[0] += exchange_piece_value[int(m.promote)] - exchange_piece_value[PAWN];
        on_square = m.promote;
    }
    occupied &= ~(uint64_t(1) << from);
    int mover = side ^ 1;
    uint64_t attackers = attackers_of(to, occupied);
    while (d < 38) {
        int piece;
        int s = cheapest(attackers & color_bits[mover], mover, &piece);
        if (s < 0) break;
        // A king takes only what is no longer defended.
        if (piece == KING && (attackers & color_bits[mover ^ 1]) != 0) break;
        ++d;
        gain[d] = exchange_piece_value[on_square] - gain[d - 1];
        on_square = piece;
        occupied &= ~(uint64_t(1) << s);
        attackers = attackers_of(to, occupied);
        mover ^= 1;
    }
    // Each side takes only when taking pays.
    while (d > 0) {
        gain[d - 1] = -(-gain[d - 1] > gain[d] ? -gain[d - 1] : gain[d]);
        --d;
    }
    return gain[0];
}
