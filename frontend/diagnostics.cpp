// What engine users and testers type to look inside the engine under UCI:
// "d" (the position), "eval" (its static evaluation by the search in
// force, and the network's beside the full search's) and "go perft N" (the
// move tree counted by root move).
#include <cstdio>

#include "../board/board.h"
#include "../book/polyglot.h"
#include "../eval/eval.h"
#include "../eval/nnue.h"
#include "../search/key.h"
#include "../search/search.h"
#include "frontend.h"

namespace {

const char *square_name(int s) {
    static char name[3];
    name[0] = char('a' + s % 8);
    name[1] = char('8' - s / 8);
    name[2] = 0;
    return name;
}

// Centipawns as pawns with two decimals: in a column, or in a sentence.
void print_pawns(int centipawns) { std::printf("%+7.2f", centipawns / 100.0); }
void say_pawns(int centipawns) { std::printf("%+.2f", centipawns / 100.0); }

void print_root_move(Move m, long long leaves) { std::printf("%s: %lld\n", move_to_text(m), leaves); }

}  // namespace

void print_position_report() {
    notice_square_writes();
    display_board();
    // The board keeps no move number: the moves since the game's start
    // (or since the position given) stand in for it.
    std::printf("Fen: %s\n", position_to_fen(1 + history_count / 2));
    std::printf("Key: %016llx (Polyglot: %016llx)\n", (unsigned long long)position_key(),
                (unsigned long long)polyglot_key());
    std::printf("Side to move: %s\n", side == WHITE ? "White" : "Black");
    std::printf("Castling: %s\n", castling_field(0));
    std::printf("En passant: %s\n", ep_square < 0 ? "-" : square_name(ep_square));
    std::printf("In check: %s\n", king_in_check(side) ? "yes" : "no");
    std::fflush(stdout);
}

void print_evaluation_report() {
    int white = side == WHITE ? 1 : -1;
    if (search_mode_in_force() == SEARCH_CLASSIC) {
        std::printf("Classic evaluation: ");
        say_pawns(white * evaluate());
        std::printf(" (White's view)\n");
        std::fflush(stdout);
        return;
    }
    FullEvaluationReport r;
    explain_full_evaluation(&r);
    std::printf("Full evaluation, in pawns (middle game, end game):\n");
    std::printf("%-14s %-16s %-16s %s\n", "term", "White", "Black", "White less Black");
    for (int p = 0; p < FULL_REPORT_PARTS; ++p) {
        std::printf("%-14s", r.name[p]);
        for (int c = WHITE; c <= BLACK; ++c) {
            print_pawns(r.mg[p][c]);
            print_pawns(r.eg[p][c]);
            std::printf("  ");
        }
        print_pawns(r.mg[p][WHITE] - r.mg[p][BLACK]);
        print_pawns(r.eg[p][WHITE] - r.eg[p][BLACK]);
        std::printf("\n");
    }
    std::printf("Phase: %d of %d (%d the middle game); the end game's total kept: %d/64; mop-up: ",
                r.phase, r.full_phase, r.full_phase, r.scale);
    say_pawns(r.mop_up);
    std::printf("; to move: ");
    say_pawns(r.tempo);
    std::printf("\nFull evaluation: ");
    say_pawns(white * r.total);
    std::printf(" (White's view)\n");
    // The network's score beside it, and which of the two the full search
    // plays with (a level always plays with the hand-written one).
    notice_square_writes();
    std::printf("Network evaluation: ");
    say_pawns(white * nnue_evaluate_position());
    std::printf(" (White's view); the full search evaluates with the %s\n",
                network_in_force() ? "network" : "hand-written terms");
    std::fflush(stdout);
}

void print_perft_divide(int depth) {
    long long total = perft_divide(depth, print_root_move);
    std::printf("\nNodes searched: %lld\n", total);
    std::fflush(stdout);
}
