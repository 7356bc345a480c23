// Playing at a chosen strength: the limit off changes nothing; a fixed seed
// gives the same move; lower levels stray from the best move more often;
// what each level does with a mate in one, a hanging queen and a recapture.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "board_fixture.h"
#include "book/book.h"
#include "frontend/frontend.h"
#include "search/full.h"
#include "search/search.h"
#include "search_fixture.h"
#include "search/strength.h"

namespace {

const SearchListener silent = {nullptr, nullptr, nullptr};

constexpr int LEVELS[] = {WEAKEST_ELO, 1000, 1200, 1400, 1600, 1800, 1900, 2000, 2100, 2200, STRONGEST_ELO};

// Positions of a quiet middle game, where several moves are close.
constexpr const char *QUIET[] = {
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "r1bq1rk1/ppp1bppp/2np1n2/4p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
    "rnbqk2r/ppp1bppp/4pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R w KQkq - 2 5",
    "r2qkbnr/ppp2ppp/2np4/4p3/2B1P1b1/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 5",
};

// Seeds mixed as the book mixes them: raw neighbouring seeds start the
// generator at neighbouring numbers.
void seed(int n) { seed_random(book_seed(uint32_t(n), 0)); }

// The engine's move at `elo` (0: full strength) with the generator at
// `seed_n`, under a time limit generous enough never to bind, with the
// full search's table (of the engine's default size, as in play: without
// one the full search's tree is another) and move-order history empty, so
// that the result does not depend on the searches before.
Move move_at(const char *fen, int elo, int seed_n) {
    EXPECT_TRUE(set_position(fen));
    if (hash_megabytes() != HASH_DEFAULT_MB) {
        EXPECT_TRUE(set_hash_megabytes(HASH_DEFAULT_MB));
    }
    search_new_game();
    set_playing_strength(elo);
    SearchLimits limits = depth_limits(sanitized_run() ? 4 : 5);
    limits.move_time_ms = 60000;
    seed(seed_n);
    search_engine_move(limits, silent);
    set_playing_strength(0);
    return pv_table[0][0];
}

bool legal_here(const char *fen, Move m) {
    EXPECT_TRUE(set_position(fen));
    if (is_empty_move(m) || !make_move(m)) return false;
    unmake_move();
    return true;
}

std::string text(Move m) { return move_to_text(m); }

TEST(Strength, TheLimitOffIsTheFullSearchWhateverTheEloSet) {
    reset_engine_options();
    ASSERT_TRUE(set_position(QUIET[2]));
    search_to_depth(4, silent);
    int64_t nodes = node_count;
    Move best = pv_table[0][0];

    std::string why;
    ASSERT_TRUE(set_engine_option("UCI_Elo", "900", &why));
    EXPECT_EQ(playing_elo, 0);
    ASSERT_TRUE(set_position(QUIET[2]));
    search_to_depth(4, silent);
    EXPECT_EQ(node_count, nodes);
    EXPECT_TRUE(same_move(pv_table[0][0], best));
    EXPECT_EQ(line_played, 0);

    ASSERT_TRUE(set_engine_option("UCI_LimitStrength", "true", &why));
    EXPECT_EQ(playing_elo, 900);
    ASSERT_TRUE(set_engine_option("UCI_Elo", "1300", &why));
    EXPECT_EQ(playing_elo, 1300);
    ASSERT_TRUE(set_engine_option("UCI_LimitStrength", "false", &why));
    EXPECT_EQ(playing_elo, 0);
    reset_engine_options();
}

TEST(Strength, AFixedSeedPlaysTheSameMove) {
    for (int elo : {WEAKEST_ELO, 1300}) {
        for (int n : {1, 77}) {
            Move first = move_at(QUIET[0], elo, n);
            int64_t nodes = node_count;
            Move again = move_at(QUIET[0], elo, n);
            EXPECT_TRUE(same_move(first, again)) << elo << " " << n;
            EXPECT_EQ(node_count, nodes);
        }
    }
}

// The share of draws that play the best line, over many seeds, at each
// level, and the centipawns a draw gives up on average (by the level's own
// scores); the search of a position at a level does not depend on the seed.
// Two lines of about the same score make the share fall without any loss,
// so the order of the levels is checked on the loss.
TEST(Strength, LowerLevelsStrayFromTheBestMoveMoreOften) {
    constexpr int DRAWS = 400;
    constexpr int COUNT = int(sizeof LEVELS / sizeof LEVELS[0]);
    double share[COUNT], loss[COUNT];
    for (int l = 0; l < COUNT; ++l) {
        int best = 0;
        long long lost = 0;
        for (const char *fen : QUIET) {
            move_at(fen, LEVELS[l], 1);
            set_playing_strength(LEVELS[l]);
            for (int seed_n = 0; seed_n < DRAWS; ++seed_n) {
                seed(seed_n);
                int k = choose_line(root_lines, root_line_count, strength_spread());
                best += k == 0;
                lost += root_lines[0].score - root_lines[k].score;
            }
            set_playing_strength(0);
        }
        share[l] = double(best) / (DRAWS * 5);
        loss[l] = double(lost) / (DRAWS * 5);
        std::printf("level %4d: best move in %5.1f%% of draws, %5.1f cp given up a move\n",
                    LEVELS[l], 100 * share[l], loss[l]);
    }
    // Each level gives up at most a little more than the one below it, and
    // the steps add up: the weakest plays the best move a minority of the
    // time, the strongest always.
    for (int l = 1; l < COUNT; ++l) EXPECT_GE(loss[l - 1] + 2, loss[l]) << LEVELS[l];
    EXPECT_GT(loss[0], 5 * loss[COUNT - 2] + 10);
    EXPECT_LT(share[0], 0.4);
    EXPECT_LT(share[0] + 0.2, share[COUNT - 2]);
    EXPECT_EQ(share[COUNT - 1], 1.0);
}

TEST(Strength, TheDrawFavoursSmallerLossesAndAlwaysPlaysAMate) {
    RootLine lines[3] = {};
    lines[0].score = 50, lines[1].score = 40, lines[2].score = -250;
    int count[3] = {};
    for (int n = 0; n < 3000; ++n) {
        seed(n);
        ++count[choose_line(lines, 3, 60)];
    }
    EXPECT_GT(count[0], count[1]);
    EXPECT_GT(count[1], 10 * count[2]);
    EXPECT_GT(count[2], 0);
    lines[0].score = 9999;  // a mate in one
    for (int n = 0; n < 200; ++n) {
        seed(n);
        EXPECT_EQ(choose_line(lines, 3, 1000), 0);
    }
}

// What each level plays, over several seeds: `always_from` is the lowest
// level that plays `move` at every seed; below it the move may be missed,
// but whatever is played is legal.
struct Tactic {
    const char *what, *fen, *move;
    int always_from;
};

TEST(Strength, MateHangingQueenAndRecaptureByLevel) {
    const Tactic tactics[] = {
        {"mate in one", "6k1/5ppp/8/8/8/2n5/5PPP/R5K1 w - - 0 1", "a1a8", WEAKEST_ELO},
        {"mate in one, among threats", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
         "h5f7", WEAKEST_ELO},
        {"hanging queen", "rnb1kbnr/pppp1ppp/8/4p1q1/3P4/2N5/PPP1PPPP/R1BQKBNR w KQkq - 0 3",
         "c1g5", WEAKEST_ELO},
        {"recapture", "r1bqkbnr/pppp1ppp/8/8/3nP3/8/PPP2PPP/RNBQKB1R w KQkq - 0 5", "d1d4",
         1200},
    };
    const int seeds = sanitized_run() ? 3 : 12;
    for (const Tactic &t : tactics) {
        for (int elo : LEVELS) {
            int played = 0;
            for (int n = 0; n < seeds; ++n) {
                Move m = move_at(t.fen, elo, n);
                ASSERT_TRUE(legal_here(t.fen, m)) << t.what << " at " << elo;
                played += text(m) == t.move;
            }
            std::printf(" %4d:%3d/%d", elo, played, seeds);
            if (elo >= t.always_from) {
                EXPECT_EQ(played, seeds) << t.what << " at " << elo;
            }
        }
        std::printf("  %s %s\n", t.what, t.move);
    }
}

}  // namespace
