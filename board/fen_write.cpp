// The position writer: Forsyth-Edwards Notation of the board as it stands,
// the counterpart of load_fen.
#include <cstdio>

#include "board.h"

namespace {

// Writes FEN text by walking the squares row by row from a8, then adding side, castling, en
// passant and the two counters. fen_of takes all of this from its arguments, position_to_fen from
// the global position. Both return the same static buffer, so the next call of either replaces the
// earlier text.
const char *write_fen(const int color[64], const int piece[64], int to_move,
                      const char *castling, int en_passant, int halfmoves, int fullmove) {
    static char text[100];
    constexpr char letters[2][7] = {"PNBRQK", "pnbrqk"};
    char *p = text;
    for (int row = 0; row < 8; ++row) {
        int blanks = 0;
        for (int col = 0; col < 8; ++col) {
            int s = row * 8 + col;
            if (color[s] == EMPTY) {
                ++blanks;
                continue;
            }
            // A run of blanks is written before the man that ends it: four blanks, a White pawn
            // and three blanks give "4P3".
            if (blanks > 0) *p++ = char('0' + blanks), blanks = 0;
            *p++ = letters[color[s]][piece[s]];
        }
        if (blanks > 0) *p++ = char('0' + blanks);
        if (row < 7) *p++ = '/';
    }
    *p++ = ' ';
    *p++ = to_move == WHITE ? 'w' : 'b';
    *p++ = ' ';
    while (*castling != 0) *p++ = *castling++;
    *p++ = ' ';
    // Square 44 gives column 4 and row 5, hence "e3".
    if (en_passant == -1) {
        *p++ = '-';
    } else {
        *p++ = char('a' + en_passant % 8);
        *p++ = char('8' - en_passant / 8);
    }
    std::snprintf(p, sizeof text - (p - text), " %d %d", halfmoves, fullmove < 1 ? 1 : fullmove);
    return text;
}

// The rights by their letters, K, Q, k, q, in that order; "-" for none.
const char *standard_castling(int castling, char text[5]) {
    char *p = text;
    for (int i = 0; i < 4; ++i)
        if (castling & (1 << i)) *p++ = "KQkq"[i];
    if (p == text) *p++ = '-';
    *p = 0;
    return text;
}

}  // namespace

const char *fen_of(const int color[64], const int piece[64], int to_move, int castling,
                   int en_passant, int halfmoves, int fullmove) {
    char rights[5];
    return write_fen(color, piece, to_move, standard_castling(castling, rights), en_passant,
                     halfmoves, fullmove);
}

const char *position_to_fen(int fullmove) {
    return write_fen(square_color, square_piece, side, castling_field(0), ep_square,
                     halfmove_clock, fullmove);
}

const char *castling_field(int shredder) {
    // Separate from write_fen's buffer, which is being filled while this text is read.
    static char text[5];
    char *out = text;
    for (int i = 0; i < 4; ++i) {
        if (!(castle_rights & (1 << i))) continue;
        const CastlingRule &rule = castling_rules[i];
        // Clearing the column bits gives the row's first square: 63 & 56 is 56.
        int color = i < 2 ? WHITE : BLACK, row_start = rule.rook_from & 56;
        // X-FEN's K or Q stands for the outermost rook on its side of the
        // king; another rook there needs its file named.
        bool outermost = true;
        int step = rule.rook_from > rule.king_from ? 1 : -1;
        // Starts one square beyond the rook and walks away from the king, stopping at the row's
        // edge.
        for (int s = rule.rook_from + step; s >= row_start && s < row_start + 8; s += step)
            if (square_color[s] == color && square_piece[s] == ROOK) outermost = false;
        // Subtracting 32 makes White's letter upper case: a rook from 63 gives 'H'.
        char file = char('a' + (rule.rook_from & 7) - (color == WHITE ? 32 : 0));
        *out++ = (shredder || !outermost) ? file : "KQkq"[i];
    }
    if (out == text) *out++ = '-';
    *out = 0;
    return text;
}
