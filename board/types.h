// Codes, capacities and the plain records that every subsystem passes around.
#pragma once

#include <cstdint>

// Marks what every search thread has a copy of: the position and its
// stacks, and the search's own tables (see docs/developer.md, "Threads").
// Only plain variables without dynamic initialisation carry the mark.
// The engine is linked into programs, never into a shared library, so the
// programs' thread-local model serves: a variable is one offset from the
// thread's base, which costs no more than a global's address (on the
// bench, fewer instructions than the globals had).
#define PER_THREAD __thread __attribute__((tls_model("local-exec")))

// Squares run 0 (a8) .. 63 (h1), row by row from Black's side.
constexpr int WHITE = 0;
constexpr int BLACK = 1;
constexpr int EMPTY = 6;  // no colour and no piece on a square

constexpr int PAWN = 0;
constexpr int KNIGHT = 1;
constexpr int BISHOP = 2;
constexpr int ROOK = 3;
constexpr int QUEEN = 4;
constexpr int KING = 5;

constexpr int CASTLE_WHITE_KINGSIDE = 1;
constexpr int CASTLE_WHITE_QUEENSIDE = 2;
constexpr int CASTLE_BLACK_KINGSIDE = 4;
constexpr int CASTLE_BLACK_QUEENSIDE = 8;

// The classic search's ply cap: its per-ply tables hold plies 0..31, and
// it generates moves at plies 0..30 only. It is also the deepest depth a
// front end asks for.
constexpr int PLY_LIMIT = 32;
// The board's stacks hold lines this long, for the full search, which
// reaches deeper than the depth it asks for (extensions, captures).
constexpr int MAX_SEARCH_PLY = 64;

// A side has at most 16 men (the position loader refuses more): one king
// with 8 steps and 15 others with at most 27 each (a centralised queen),
// plus two castling and two en-passant entries. Every ply of a search line
// therefore fits, whatever position a game or a FEN can reach.
constexpr int MAX_PLY_MOVES = 8 + 15 * 27 + 2 + 2;
constexpr int MOVE_STACK_SIZE = MAX_PLY_MOVES * MAX_SEARCH_PLY;

constexpr int UNDO_STACK_SIZE = 432;

// A game keeps at most this many undo records (367), so that a whole
// search line (MAX_SEARCH_PLY moves) always fits on top of it; older
// records are dropped.
constexpr int GAME_HISTORY_LIMIT = UNDO_STACK_SIZE - MAX_SEARCH_PLY - 1;

// Move flag bits.
constexpr int MOVE_CAPTURE = 1;
constexpr int MOVE_CASTLE = 2;
constexpr int MOVE_EN_PASSANT = 4;
constexpr int MOVE_PAWN_DOUBLE = 8;
constexpr int MOVE_PAWN = 16;
constexpr int MOVE_PROMOTION = 32;

// A move is one 32-bit word:
//   bits  0- 7  from     origin square (signed byte)
//   bits  8-15  to       destination square; the king's square for castling
//   bits 16-23  promote  KNIGHT..QUEEN for a promotion, else 0
//   bits 24-31  flags    MOVE_* bits above
// All 32 bits 0 is the empty move: "no move".
struct Move {
    int8_t from;
    int8_t to;
    int8_t promote;
    uint8_t flags;
};
static_assert(sizeof(Move) == 4, "a Move is one 32-bit word");

// The packed word; moves are equal exactly when their words are.
inline uint32_t move_bits(Move m) {
    return uint32_t(uint8_t(m.from)) | uint32_t(uint8_t(m.to)) << 8 |
           uint32_t(uint8_t(m.promote)) << 16 | uint32_t(m.flags) << 24;
}

inline Move move_from_bits(uint32_t w) {
    Move m;
    m.from = int8_t(w & 0xff);
    m.to = int8_t((w >> 8) & 0xff);
    m.promote = int8_t((w >> 16) & 0xff);
    m.flags = uint8_t(w >> 24);
    return m;
}

inline bool same_move(Move a, Move b) { return move_bits(a) == move_bits(b); }
inline bool is_empty_move(Move m) { return move_bits(m) == 0; }

constexpr Move NO_MOVE = {0, 0, 0, 0};

struct MoveEntry {
    Move move;
    int score;  // ordering score: larger is searched first
};

struct UndoRecord {
    Move move;
    int captured_piece;  // EMPTY for quiet moves, castling and en passant
    int saved_castle_rights;
    int saved_ep_square;
    int saved_halfmove_clock;
    uint32_t saved_position_hash;
};

// What a null move (the side to move passes) changes, to put it back.
struct NullMoveRecord {
    int saved_ep_square;
    int saved_halfmove_clock;
    uint32_t saved_position_hash;
};
