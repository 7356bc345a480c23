// The castling rules of the game under way: which rook each right belongs
// to, the squares that must be empty and safe, and the rights a move
// through a square takes away.
#include "board.h"

#include <utility>

#include "state.h"

CastlingRule castling_rules[4];
int castle_keep_mask[64];
int chess960_castling;

namespace {

// Standard chess, by right: the king's and the rook's start and end.
constexpr int standard_king_from[4] = {60, 60, 4, 4};
constexpr int king_to_square[4] = {62, 58, 6, 2};
constexpr int rook_to_square[4] = {61, 59, 5, 3};
constexpr int corner[4] = {63, 56, 7, 0};

// The squares of the row from a to b, both included.
uint64_t squares_between(int a, int b) {
    if (a > b) std::swap(a, b);
    uint64_t mask = 0;
    for (int s = a; s <= b; ++s) mask |= square_bit(s);
    return mask;
}

CastlingRule make_rule(int i, int king_from, int rook_from) {
    CastlingRule r;
    r.king_from = king_from;
    r.king_to = king_to_square[i];
    r.rook_from = rook_from;
    r.rook_to = rook_to_square[i];
    uint64_t men = square_bit(king_from) | square_bit(rook_from);
    r.must_be_empty =
        (squares_between(king_from, r.king_to) | squares_between(rook_from, r.rook_to)) & ~men;
    // The square the king leaves is the check test's, and the one it
    // reaches is tested once the move is made.
    r.king_passes = squares_between(king_from, r.king_to) & ~square_bit(king_from) &
                    ~square_bit(r.king_to);
    return r;
}

// `rights`: those whose squares take rights away when a man moves through
// them.
void set_rules(const int king_from[4], const int rook_from[4], int rights) {
    for (int s = 0; s < 64; ++s) castle_keep_mask[s] = 15;
    chess960_castling = 0;
    for (int i = 0; i < 4; ++i) {
        castling_rules[i] = make_rule(i, king_from[i], rook_from[i]);
        if (!((rights >> i) & 1)) continue;
        castle_keep_mask[king_from[i]] &= ~(i < 2 ? 3 : 12);
        castle_keep_mask[rook_from[i]] &= ~(1 << i);
        if (((castle_rights >> i) & 1) &&
            (king_from[i] != standard_king_from[i] || rook_from[i] != corner[i]))
            chess960_castling = 1;
    }
}

}  // namespace

// The standard squares take rights away whether or not they are held, so
// rights written in by hand after the position is installed still go.
void set_standard_castling() { set_rules(standard_king_from, corner, 15); }

void set_castling_rooks(const int rook_square[4]) {
    int king_from[4], rook_from[4];
    for (int i = 0; i < 4; ++i) {
        uint64_t king = piece_bits[i < 2 ? WHITE : BLACK][KING];
        // A right held needs its king on its first rank (the loader sees
        // to it); one not held keeps the standard squares.
        bool held = (castle_rights >> i) & 1;
        king_from[i] = held && king != 0 ? lowest_square(king) : standard_king_from[i];
        rook_from[i] = held && rook_square[i] >= 0 ? rook_square[i] : corner[i];
    }
    // A right not held never comes back, and its squares may be any man's
    // (a knight on e1): only the rights held are taken away by moves.
    set_rules(king_from, rook_from, castle_rights);
}
