// The board's own state and helpers, internal to the board subsystem:
// putting a man on a square and lifting it off (the two arrays, the
// board's copy of them and the masks change together; the counts change
// only where men are taken or promoted, and the callers see to them), and
// the check test that trusts the masks.
#pragma once

#include "bits.h"
#include "board.h"

// The arrays as the board last wrote or read them; a difference means
// someone wrote the arrays directly (see notice_square_writes).
extern PER_THREAD int known_color[64];
extern PER_THREAD int known_piece[64];

// Rebuilds the masks, counts and the copy from the arrays.
void rebuild_derived_state();

// The castling rules of standard chess (castling.cpp), for install_position.
void set_standard_castling();

// king_in_check without first looking for direct writes: for make_move,
// whose own writes keep the masks right.
int king_attacked(int color);

inline void put_man(int s, int color, int piece) {
    square_color[s] = known_color[s] = color;
    square_piece[s] = known_piece[s] = piece;
    color_bits[color] |= square_bit(s);
    piece_bits[color][piece] |= square_bit(s);
}

inline void lift_man(int s, int color, int piece) {
    square_color[s] = known_color[s] = EMPTY;
    square_piece[s] = known_piece[s] = EMPTY;
    color_bits[color] &= ~square_bit(s);
    piece_bits[color][piece] &= ~square_bit(s);
}

inline void shift_man(int from, int to, int color, int piece) {
    lift_man(from, color, piece);
    put_man(to, color, piece);
}
