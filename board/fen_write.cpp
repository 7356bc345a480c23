// The position writer: Forsyth-Edwards Notation of the board as it stands,
// the counterpart of load_fen.
#include <cstdio>

#include "board.h"

const char *fen_of(const int color[64], const int piece[64], int to_move, int castling,
                   int en_passant, int halfmoves, int fullmove) {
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
            if (blanks > 0) *p++ = char('0' + blanks), blanks = 0;
            *p++ = letters[color[s]][piece[s]];
        }
        if (blanks > 0) *p++ = char('0' + blanks);
        if (row < 7) *p++ = '/';
    }
    *p++ = ' ';
    *p++ = to_move == WHITE ? 'w' : 'b';
    *p++ = ' ';
    const char *rights_start = p;
    if (castling & CASTLE_WHITE_KINGSIDE) *p++ = 'K';
    if (castling & CASTLE_WHITE_QUEENSIDE) *p++ = 'Q';
    if (castling & CASTLE_BLACK_KINGSIDE) *p++ = 'k';
    if (castling & CASTLE_BLACK_QUEENSIDE) *p++ = 'q';
    if (p == rights_start) *p++ = '-';
    *p++ = ' ';
    if (en_passant == -1) {
        *p++ = '-';
    } else {
        *p++ = char('a' + en_passant % 8);
        *p++ = char('8' - en_passant / 8);
    }
    std::snprintf(p, sizeof text - (p - text), " %d %d", halfmoves, fullmove < 1 ? 1 : fullmove);
    return text;
}

const char *position_to_fen(int fullmove) {
    return fen_of(square_color, square_piece, side, castle_rights, ep_square, halfmove_clock,
                  fullmove);
}
