// The benchmark's position tables and the arithmetic of its last line. The
// whole report, with its node count, is pinned by the bench transcripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// The tables are typed in by hand; the FEN is the position as published.
TEST(BenchPosition, TablesAreTheFenPosition) {
    init_hash_keys();
    ASSERT_EQ(load_fen("1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1"),
              nullptr);
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(bench_color[s], square_color[s]) << "square " << s;
        EXPECT_EQ(bench_piece[s], square_piece[s]) << "square " << s;
    }
    reset_board();
}

std::string rate_line(long long nodes, int best_ms, int has_ms) {
    int saved = clock_has_ms;
    clock_has_ms = has_ms;
    testing::internal::CaptureStdout();
    print_benchmark_rate(nodes, best_ms);
    std::fflush(stdout);
    clock_has_ms = saved;
    return testing::internal::GetCapturedStdout();
}

TEST(BenchRate, RateIsTruncatedAndScoredAgainstTheReference) {
    struct Case {
        long long nodes;
        int best_ms;
        const char *line;
    };
    const Case cases[] = {
        {243169, 1000, "Nodes per second: 243169 (Score: 1.000)\n"},
        {486338, 1000, "Nodes per second: 486338 (Score: 2.000)\n"},
        {1000, 3, "Nodes per second: 333333 (Score: 1.371)\n"},   // 333333.33 truncated
        {2000, 3, "Nodes per second: 666666 (Score: 2.742)\n"},   // .67 is not rounded up
        {550778, 601, "Nodes per second: 916435 (Score: 3.769)\n"},
        {550778, 0, "(invalid)\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rate_line(c.nodes, c.best_ms, 1), c.line) << c.nodes << " in " << c.best_ms;
}

// The notice replaces the rate whatever the time, even a best time of 0.
TEST(BenchRate, WholeSecondClockGivesTheNotice) {
    const std::string notice =
        "\n"
        "Your compiler's ftime() function is apparently only accurate\n"
        "to the second. Please change the get_ms() function in main\n"
        "to make it more accurate.\n"
        "\n";
    EXPECT_EQ(rate_line(550778, 1000, 0), notice);
    EXPECT_EQ(rate_line(550778, 0, 0), notice);
}

}  // namespace
