// The benchmark: a fixed middle-game position searched three times, to
// depth 5 by the classic search, deeper by the full search (each time from
// an empty transposition table); the node count is the signature of the
// search in force.
#include <cstdio>

#include "../board/board.h"
#include "../book/book.h"
#include "../search/search.h"
#include "frontend.h"

constexpr double REFERENCE_NPS = 243169.0;  // the rate that scores 1.000
constexpr int CLASSIC_BENCH_DEPTH = 5;
constexpr int FULL_BENCH_DEPTH = 12;

// 1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - -
constexpr int bench_color[64] = {
    6, 1, 1, 6, 6, 1, 1, 6,
    1, 6, 6, 6, 6, 1, 1, 1,
    6, 1, 6, 1, 1, 6, 1, 6,
    6, 6, 6, 1, 6, 6, 0, 6,
    6, 6, 1, 0, 6, 6, 6, 6,
    6, 6, 0, 6, 6, 6, 0, 6,
    0, 0, 0, 6, 6, 0, 0, 0,
    0, 6, 0, 6, 0, 6, 0, 6};

// Piece codes, 0 pawn to 5 king with 6 for an empty square, matched index by index with
// bench_color. Index 1 (b8) holds 1 there and 3 here, a black rook.
constexpr int bench_piece[64] = {
    6, 3, 2, 6, 6, 3, 5, 6,
    0, 6, 6, 6, 6, 0, 0, 0,
    6, 0, 6, 4, 0, 6, 1, 6,
    6, 6, 6, 1, 6, 6, 1, 6,
    6, 6, 0, 0, 6, 6, 6, 6,
    6, 6, 0, 6, 6, 6, 0, 6,
    0, 0, 4, 6, 6, 0, 2, 0,
    3, 6, 2, 6, 3, 6, 5, 6};

// Nodes per millisecond times 1000: 1000000 nodes in 2000 ms print 500000 and a score of 2.056.
void print_benchmark_rate(long long nodes, int best_ms) {
    if (!clock_has_ms) {
        std::printf("\n");
        std::printf("Your compiler's ftime() function is apparently only accurate\n");
        std::printf("to the second. Please change the get_ms() function in main\n");
        std::printf("to make it more accurate.\n");
        std::printf("\n");
    } else if (best_ms == 0) {
        // A best time of 0 ms would make the rate below a division by zero.
        std::printf("(invalid)\n");
    } else {
        double rate = double(nodes) / double(best_ms) * 1000.0;
        float rate_single = float(rate);
        std::printf("Nodes per second: %d (Score: %.3f)\n", int(rate),
                    double(rate_single) / REFERENCE_NPS);
    }
}

// Returns the limits it searched with; the console's bench command keeps them, so they replace
// what "st" or "sd" set.
SearchLimits run_benchmark() {
    close_book_file();
    install_position(bench_color, bench_piece, WHITE, 0, -1, 0);
    display_board();
    bool full = search_mode == SEARCH_FULL;
    SearchLimits limits;
    limits.depth = full ? FULL_BENCH_DEPTH : CLASSIC_BENCH_DEPTH;
    int best_ms = 0;
    for (int run = 0; run < 3; ++run) {
        if (full) search_new_game();
        choose_engine_move(limits, POST_CONSOLE);
        int t = search_elapsed_ms();
        std::printf("Time: %d ms\n", t);
        // The first run must seed best_ms, since no time is below its initial 0. Times of 120, 95
        // and 101 leave 95.
        if (run == 0 || t < best_ms) best_ms = t;
    }
    std::printf("\n");
    std::printf("Nodes: %lld\n", (long long)search_nodes());
    std::printf("Best time: %d ms\n", best_ms);
    print_benchmark_rate(search_nodes(), best_ms);
    // The game in progress is not restored: the board goes back to the start, and the move list is
    // rebuilt to match it.
    reset_board();
    open_book_file();
    generate_moves();
    return limits;
}
