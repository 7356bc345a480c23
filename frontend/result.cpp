// The result line after a game move: mate, stalemate, repetition, fifty
// moves, tested in that order.
#include <cstdio>

#include "../board/board.h"
#include "frontend.h"

const char *game_result() {
    if (!has_legal_move()) {
        if (!king_in_check(side)) return "1/2-1/2 {Stalemate}";
        return side == WHITE ? "0-1 {Black mates}" : "1-0 {White mates}";
    }
    // Exactly three earlier occurrences: the fourth time on the board.
    if (count_repetitions() == 3) return "1/2-1/2 {Draw by repetition}";
    if (halfmove_clock >= 100) return "1/2-1/2 {Draw by fifty move rule}";
    return nullptr;
}

void announce_result() {
    if (const char *result = game_result()) std::printf("%s\n", result);
}
