// The full search's 64-bit position key, internal to the search
// subsystem: pieces by square, the side to move, the castling rights and
// the en-passant square, each with a key of its own. The board's own hash
// is 32 bits and leaves out the castling rights; a transposition table
// needs more.
#pragma once

#include <cstdint>

// The key of the position, from scratch.
uint64_t position_key();
// The key after the move just made (the last undo record), from the key
// before it.
uint64_t key_after_move(uint64_t before);
// The key after a null move made from a position whose en-passant square
// was `ep_square_before`.
uint64_t key_after_null_move(uint64_t before, int ep_square_before);
