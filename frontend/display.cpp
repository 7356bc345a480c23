// The text diagram of the position: ranks 8 to 1, White in upper case; in
// a Chess960 game the castling rights below it.
#include <cstdio>

#include "../board/board.h"
#include "frontend.h"

void display_board() {
    std::printf("\n8 ");
    for (int s = 0; s < 64; ++s) {
        if (square_color[s] == EMPTY)
            std::printf(" .");
        else
            std::printf(" %c", "PNBRQK"[square_piece[s]] + (square_color[s] == WHITE ? 0 : 32));
        if (s % 8 == 7 && s != 63) std::printf("\n%d ", 7 - s / 8);
    }
    std::printf("\n\n   a b c d e f g h\n\n");
    // In Chess960 the rooks that may still castle are not plain to see.
    if (chess960_game) std::printf("Castling: %s\n\n", castling_field(0));
}
