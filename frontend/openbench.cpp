// The command line's bench (`vorn bench [DEPTH]`), the form distributed
// testers such as OpenBench run: UCI's default search over a set of
// positions, each to a fixed depth from an empty table, so the node count
// is the same on every machine and every run; the last line gives the
// nodes and the rate as "NODES nodes NPS nps".
#include <cstdio>
#include <string>

#include "../board/board.h"
#include "../search/search.h"
#include "frontend.h"

namespace {

// Long enough for a steady rate (about 1 to 5 s on a current machine).
constexpr int DEFAULT_DEPTH = 15;

// Openings, middle games and endings, quiet and sharp.
constexpr const char *positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/5N2/PP2PPPP/RNBQKB1R w KQkq - 0 4",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2Q1RK1 w - - 0 9",
    "2r2rk1/1bqnbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 14",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "8/5pk1/6p1/1R5p/7P/r5P1/5PK1/8 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4k3/pp3ppp/2n5/8/3B4/8/PPP2PPP/4K3 w - - 0 1",
};

}  // namespace

int command_line_bench_depth() { return DEFAULT_DEPTH; }

int run_command_line_bench(int depth, int threads, int hash_mb) {
    init_hash_keys();
    reset_engine_options();
    adopt_uci_defaults();
    own_book = 0;
    std::string why;
    // The threads first: a large table is then cleared by all of them.
    set_engine_option("Threads", std::to_string(threads), &why);
    set_engine_option("Hash", std::to_string(hash_mb), &why);
    SearchLimits limits;
    limits.depth = depth;
    long long nodes = 0, ms = 0;
    int n = 0;
    for (const char *fen : positions) {
        if (const char *fault = load_fen(fen)) {
            std::fprintf(stderr, "vorn: bench position %s refused: %s\n", fen, fault);
            return 1;
        }
        generate_moves();
        search_new_game();
        int start = get_ms();
        choose_engine_move(limits, POST_NONE);
        long long took = ms_between(start, get_ms());
        std::printf("position %2d: %lld nodes, %lld ms, best move %s\n", ++n,
                    (long long)search_nodes(), took, move_to_text(pv_table[0][0]));
        nodes += search_nodes();
        ms += took;
    }
    std::printf("%lld nodes %lld nps\n", nodes, ms > 0 ? nodes * 1000 / ms : 0);
    return 0;
}
