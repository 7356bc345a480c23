// The result line after a game move: mate, stalemate, repetition, fifty
// moves, tested in that order.
#include <cstdio>

#include "../board/board.h"
#include "frontend.h"

void announce_result() {
    if (!has_legal_move()) {
        if (!king_in_check(side))
            std::printf("1/2-1/2 {Stalemate}\n");
        else if (side == WHITE)
            std::printf("0-1 {Black mates}\n");
        else
            std::printf("1-0 {White mates}\n");
        return;
    }
    // Exactly three earlier occurrences: the fourth time on the board.
    if (count_repetitions() == 3)
        std::printf("1/2-1/2 {Draw by repetition}\n");
    else if (halfmove_clock >= 100)
        std::printf("1/2-1/2 {Draw by fifty move rule}\n");
}
