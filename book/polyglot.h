// Opening books in the Polyglot format, the one engines and GUIs share: a
// file of 16-byte big-endian entries (key, move, weight, learning data)
// sorted by the position's key. A book is checked whole when it is opened,
// and each position's moves again when they are looked up.
#pragma once

#include <cstdint>

constexpr int POLYGLOT_KEYS = 781;
extern const uint64_t polyglot_random[POLYGLOT_KEYS];

// The format's key of the position on the board.
uint64_t polyglot_key();

// Opens `path` as the book to play from, in place of the one open (if
// any); "" closes it. nullptr when done, else why the file was refused
// (it cannot be opened, its size is not a whole number of entries, it
// holds none, its keys are out of order, an entry names no move); the
// book open before then stays.
const char *open_polyglot_book(const char *path);
bool polyglot_book_open();
// The packed Move (see types.h) of a book move for the position on the
// board, or -1. With `best`, the heaviest entry's move; otherwise one
// drawn by weight (entries of weight 0 are never drawn). An entry whose
// move is not legal here closes the book: polyglot_refusal() then says so.
// Needs the ply-0 move list of the current position.
int probe_polyglot_book(bool best);
// Why the book was closed during play, once; nullptr when it was not.
const char *polyglot_refusal();

// One entry as the file holds it (for tests and tools).
struct PolyglotEntry {
    uint64_t key;
    uint16_t move, weight;
    uint32_t learn;
};
// Up to `room` entries of the position on the board, in file order; the
// count found. 0 when no book is open.
int polyglot_entries(PolyglotEntry *entries, int room);
// The packed Move that an entry's move stands for in the position on the
// board, or -1 when it is no legal move here (castling is written as the
// king taking its rook).
int polyglot_move(uint16_t move);
