// Dead draws by material: the side ahead on the board cannot force mate,
// so its score is worth nothing. Each test reads piece counts and a few
// squares; a position with a rook or a queen, or a pawn off the rook
// files, leaves at once.
#include "draws.h"

#include "../board/board.h"
#include "masks.h"

namespace {

int minors(int c) { return piece_count[c][KNIGHT] + piece_count[c][BISHOP]; }
bool has_major(int c) { return piece_count[c][ROOK] + piece_count[c][QUEEN] != 0; }
bool bare(int c) { return piece_count[c][PAWN] == 0 && minors(c) == 0 && !has_major(c); }

// Squares run from a8 (0) row by row; a square is light when its file and
// row have the same parity.
bool light(int s) { return (s % 8 + s / 8) % 2 == 0; }
bool on_one_colour(uint64_t bishops, bool is_light) {
    for (; bishops != 0; bishops &= bishops - 1)
        if (light(__builtin_ctzll(bishops)) != is_light) return false;
    return true;
}

// Pieces alone, without pawns, that cannot mate: nothing, one minor, two
// knights or bishops of one colour against a bare king.
bool pieces_cannot_mate(int strong, int weak) {
    if (piece_count[strong][PAWN] != 0 || has_major(strong)) return false;
    if (minors(strong) <= 1) return true;
    if (!bare(weak)) return false;
    if (piece_count[strong][BISHOP] == 0) return piece_count[strong][KNIGHT] == 2;
    return piece_count[strong][KNIGHT] == 0 &&
           (on_one_colour(piece_bits[strong][BISHOP], true) ||
            on_one_colour(piece_bits[strong][BISHOP], false));
}

// Pawns all on one rook file, no piece but bishops of the colour the
// promotion square is not, and the defending king next to that square
// or on it: the corner holds.
bool rook_pawns_held(int strong, int weak) {
    uint64_t pawns = piece_bits[strong][PAWN];
    if (pawns == 0 || has_major(strong) || piece_count[strong][KNIGHT] != 0) return false;
    constexpr uint64_t a_file = 0x0101010101010101ull, h_file = a_file << 7;
    bool on_a = (pawns & ~a_file) == 0, on_h = (pawns & ~h_file) == 0;
    if (!on_a && !on_h) return false;
    int corner = (strong == WHITE ? 0 : 56) + (on_a ? 0 : 7);
    if (!on_one_colour(piece_bits[strong][BISHOP], !light(corner))) return false;
    uint64_t weak_king = piece_bits[weak][KING];
    return weak_king != 0 && distance(__builtin_ctzll(weak_king), corner) <= 1;
}

}  // namespace

int draw_scale(int strong) {
    int weak = strong ^ 1;
    if (pieces_cannot_mate(strong, weak) || rook_pawns_held(strong, weak)) return 0;
    return DRAW_SCALE_FULL;
}

int scale_toward_draw(int score) {
    int strong = score >= 0 ? side : side ^ 1;
    return score * draw_scale(strong) / DRAW_SCALE_FULL;
}
