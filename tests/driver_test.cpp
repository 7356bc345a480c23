// The move choice: limits, the wrapping clock, thinking output, the
// abandoned search, the move played when the search finds none, and a
// signature of fixed searches that pins the shape of the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

#include "board/board.h"
#include "board_fixture.h"
#include "search_fixture.h"
#include "search/abort.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "search/timeman.h"

namespace {

constexpr const char *INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char *KIWIPETE =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char *FOOLS_MATE =
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
constexpr const char *BACK_RANK_MATE = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
constexpr const char *STALEMATE = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

void load(const char *fen) {
    init_hash_keys();
    ASSERT_EQ(load_fen(fen), nullptr) << fen;
}

// The limits of the next move choice.
SearchLimits next_limits = depth_limits(4);
void set_depth(int depth) { next_limits = depth_limits(depth); }
SearchResult last_result;

// The thinking output of one move choice.
std::string think(int post_mode) {
    testing::internal::CaptureStdout();
    last_result = choose_engine_move(next_limits, post_mode);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The elapsed-time field of XBoard thinking lines is not reproducible.
std::string mask_times(const std::string &lines) {
    return std::regex_replace(lines, std::regex("(^|\n)(\\d+ -?\\d+) \\d+ "), "$1$2 * ");
}

bool legal_here(Move m) {
    if (is_empty_move(m) || !make_move(m)) return false;
    unmake_move();
    return true;
}

std::string root_line() {
    std::string line;
    for (int j = 0; j < pv_length[0]; ++j) {
        if (j > 0) line += " ";
        line += move_to_text(pv_table[0][j]);
    }
    return line;
}

SearchLimits timed_limits(TimeRules rules, int move_time_ms, const GameClock &clock) {
    SearchLimits limits;
    limits.rules = rules;
    limits.move_time_ms = move_time_ms;
    limits.clock = clock;
    return limits;
}

std::string trace_of(const SearchLimits &l) {
    return std::to_string(int(l.rules)) + " " + std::to_string(l.move_time_ms) + " " +
           std::to_string(l.clock.left_ms);
}

// Each protocol's rule for the time a move, in both searches: the hard
// limit (the soft one, where there is one, is checked by the full search
// after each depth).
TEST(TimeRules, EachProtocolsRuleGivesTheBudget) {
    constexpr int NONE = NO_TIME_LIMIT_MS;
    struct Case {
        TimeRules rules;
        int move_time_ms;
        bool clock;
        long long left_ms;
        int increment_ms, moves_to_go;
        bool infinite;
        int classic_ms, full_ms;
        bool full_soft;
    } cases[] = {
        {TimeRules::Console, 5000, false, 0, 0, 0, false, 5000, 5000, false},
        {TimeRules::Console, -3000, false, 0, 0, 0, false, -3000, -3000, false},
        {TimeRules::Console, NONE, false, 0, 0, 0, false, NONE, NONE, false},
        // XBoard's st ends 50 ms short of the GUI's flag, unless that leaves little.
        {TimeRules::XBoard, 10000, false, 0, 0, 0, false, 9950, 9950, false},
        {TimeRules::XBoard, 100, false, 0, 0, 0, false, 100, 100, false},
        {TimeRules::XBoard, 101, false, 0, 0, 0, false, 51, 51, false},
        {TimeRules::XBoard, INT_MIN, false, 0, 0, 0, false, INT_MIN, INT_MIN, false},
        // A thirtieth of XBoard's clock, truncated toward zero; the full
        // search shares a minute over 22 moves, at most 4 times that.
        {TimeRules::XBoard, NONE, true, 30000, 0, 0, false, 1000, 5392, true},
        {TimeRules::XBoard, NONE, true, 290, 0, 0, false, 9, 44, true},
        {TimeRules::XBoard, NONE, true, -290, 0, 0, false, -9, 0, true},
        {TimeRules::XBoard, NONE, true, 21474836470LL, 0, 0, false, 715827882, 386547048, true},
        {TimeRules::XBoard, NONE, true, 60000, 0, 0, false, 2000, 10792, true},
        {TimeRules::XBoard, NONE, true, 60000, 1000, 9, false, 2000, 19790, true},
        // UCI: a thirtieth plus the increment, within movetime.
        {TimeRules::Uci, NONE, true, 60000, 1000, 0, false, 3000, 13792, true},
        {TimeRules::Uci, 500, true, 60000, 0, 0, false, 500, 500, false},
        {TimeRules::Uci, 5000, true, 3000, 0, 0, false, 100, 100, false},
        // Analysis knows no clock, whatever was given.
        {TimeRules::Uci, NONE, true, 60000, 1000, 0, true, NONE, NONE, false},
        {TimeRules::XBoard, 3000, true, 60000, 0, 0, true, NONE, NONE, false},
    };
    for (const Case &c : cases) {
        SearchLimits limits = timed_limits(c.rules, c.move_time_ms,
                                           GameClock{c.clock, c.left_ms, c.increment_ms, c.moves_to_go});
        SCOPED_TRACE(trace_of(limits));
        limits.infinite = c.infinite;
        EXPECT_EQ(plan_budget(limits, SEARCH_CLASSIC).hard_ms, c.classic_ms);
        EXPECT_FALSE(plan_budget(limits, SEARCH_CLASSIC).soft);
        TimeBudget full = plan_budget(limits, SEARCH_FULL);
        EXPECT_EQ(full.hard_ms, c.full_ms);
        EXPECT_EQ(full.soft, c.full_soft);
        EXPECT_LE(full.soft_ms, full.hard_ms);
        limits.infinite = false;
        limits.ponder = true;  // no clock until the ponder hit
        EXPECT_EQ(plan_budget(limits, SEARCH_FULL).hard_ms, NONE);
    }
}

// Move Overhead keeps that much more in hand on every time a GUI enforces
// (its clock and its fixed time a move, both protocols, both searches),
// and none on the console's; at its default every budget is as above.
TEST(TimeRules, MoveOverheadComesOffEveryGuisTime) {
    struct Case {
        TimeRules rules;
        int move_time_ms;
        bool clock;
        long long left_ms;
        int increment_ms;
        int classic_ms, full_ms;
    } cases[] = {
        {TimeRules::XBoard, 10000, false, 0, 0, 9750, 9750},
        {TimeRules::XBoard, NO_TIME_LIMIT_MS, true, 30000, 0, 993, 5356},
        {TimeRules::Uci, NO_TIME_LIMIT_MS, true, 60000, 1000, 2993, 13756},
        {TimeRules::Uci, 500, false, 0, 0, 300, 300},
        {TimeRules::Uci, 150, false, 0, 0, -50, -50},  // nothing left: the first poll ends it
        {TimeRules::Console, 5000, false, 0, 0, 5000, 5000},
    };
    std::string why;
    ASSERT_TRUE(set_engine_option("move overhead", "200", &why)) << why;
    for (const Case &c : cases) {
        SearchLimits limits = timed_limits(c.rules, c.move_time_ms, GameClock{c.clock, c.left_ms, c.increment_ms, 0});
        SCOPED_TRACE(trace_of(limits));
        EXPECT_EQ(plan_budget(limits, SEARCH_CLASSIC).hard_ms, c.classic_ms);
        EXPECT_EQ(plan_budget(limits, SEARCH_FULL).hard_ms, c.full_ms);
    }
    EXPECT_FALSE(set_engine_option("Move Overhead", "5001", &why));
    reset_engine_options();
    EXPECT_EQ(plan_budget(timed_limits(TimeRules::XBoard, 10000, GameClock{}), SEARCH_CLASSIC).hard_ms, 9950);
}

TEST(Clock, ElapsedTimeSurvivesTheWrap) {
    EXPECT_EQ(ms_between(100, 350), 250u);
    EXPECT_EQ(ms_between(INT_MAX, INT_MIN), 1u);
    EXPECT_EQ(ms_between(INT_MAX - 15, INT_MIN + 16), 32u);
    EXPECT_EQ(ms_between(-1, 0), 1u);
}

// 10 ms ago, against budgets on both sides of it. With the largest budget
// the sum start + budget leaves the 32-bit range, which a raw comparison
// with a deadline would take as long past.
TEST(Clock, CheckTimeComparesElapsedTimeWithTheBudget) {
    struct Case {
        int budget;
        bool abandons;
    } cases[] = {{5, true}, {0, true}, {-1000, true}, {60000, false},
                 {NO_TIME_LIMIT_MS, false}, {INT_MAX, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.budget);
        SearchLimits limits;
        limits.move_time_ms = c.budget;
        start_search_clock(limits, SEARCH_CLASSIC);
        set_search_clock_start(int(uint32_t(get_ms()) - 10u));
        volatile bool abandoned = true;
        if (setjmp(search_abort_point) == 0) {
            check_time();
            abandoned = false;
        }
        EXPECT_EQ(abandoned, c.abandons);
        EXPECT_EQ(hard_time_is_up(), c.abandons);
    }
}

// A ponder search put on the clock after 10 s of pondering: the budget
// runs from that moment, in the classic search (a fixed budget) and in the
// full one (its soft and hard limits planned from the game clock).
TEST(Clock, APonderSearchPutOnTheClockCountsTimeFromThen) {
    int saved_mode = search_mode;
    SearchLimits pondering;
    pondering.ponder = true;
    start_search_clock(pondering, SEARCH_CLASSIC);
    set_search_clock_start(int(uint32_t(get_ms()) - 10000u));
    search_depth = 3;
    SearchLimits on_clock = depth_limits(9);
    on_clock.move_time_ms = 1000;
    EXPECT_FALSE(put_search_on_clock(on_clock));  // depth 3 of 9: go on
    EXPECT_GE(search_budget().hard_ms, 11000);
    EXPECT_LE(search_budget().hard_ms, 11100);
    EXPECT_EQ(search_limits().depth, 9);
    on_clock.depth = 2;
    EXPECT_TRUE(put_search_on_clock(on_clock));  // deeper than asked already

    // A minute left: a soft limit of about 2.7 s, a hard one of about 10.8 s.
    search_mode = SEARCH_FULL;
    SearchLimits clock;
    clock.rules = TimeRules::XBoard;
    clock.clock = GameClock{true, 60000, 0, 0};
    put_search_on_clock(clock);
    EXPECT_GE(search_budget().hard_ms, 10000 + 10000);
    EXPECT_LE(search_budget().hard_ms, 10000 + 11000);
    EXPECT_FALSE(soft_time_is_up(3, 0, 700));  // the 10 s pondered do not count
    set_search_clock_start(int(uint32_t(get_ms()) - 12500u));
    EXPECT_TRUE(soft_time_is_up(3, 0, 700));  // 2.5 s on the clock: past the soft limit
    search_mode = saved_mode;
}

// Whether the full search starts another depth after one that ended
// `elapsed_ms` into the move, on a minute's clock (a soft limit of about
// 2.7 s): later while the best move keeps changing, the score falls or
// the best move took few of the depth's nodes; sooner once one move has
// held for many depths or took nearly all of them.
TEST(Clock, TheFullSearchStartsAnotherDepthByStabilityScoreAndNodes) {
    struct Case {
        int stable, previous_score, score, best_share, elapsed_ms;
        bool up;
    } cases[] = {
        {0, 20, 20, 700, 3000, false},  // the move just changed: over 1.2 soft limits
        {0, 20, 20, 700, 3600, true},
        {3, 20, 20, 700, 1700, true},   // held for three depths: 0.6
        {1, 20, 20, 700, 1700, false},
        {6, 20, 20, 700, 1300, true},   // held for six: under half of it
        {3, 70, 20, 700, 1700, false},  // the score fell by half a pawn: half as much again
        {3, 120, -80, 700, 3000, false},  // by two pawns: twice as much, no more
        {3, 120, -80, 700, 3400, true},
        {3, 20, 70, 700, 1700, true},   // a score that rises earns nothing
        {3, 20, 20, 200, 1700, false},  // the best move took a fifth of the nodes: 1.5 times
        {3, 20, 20, 950, 1300, true},   // nearly all of them: 0.75 times
    };
    SearchLimits clock;
    clock.rules = TimeRules::Uci;
    clock.clock = GameClock{true, 60000, 0, 0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.elapsed_ms);
        start_search_clock(clock, SEARCH_FULL);
        EXPECT_FALSE(soft_time_is_up(c.stable, 0, c.best_share));
        set_search_clock_start(int(uint32_t(get_ms()) - uint32_t(c.elapsed_ms)));
        EXPECT_EQ(soft_time_is_up(c.stable, c.previous_score - c.score, c.best_share), c.up);
    }
}

TEST(Thinking, ConsoleTable) {
    load(INITIAL);
    set_depth(3);
    EXPECT_EQ(think(POST_CONSOLE),
              "ply      nodes  score  pv\n"
              "  1         21     48  d2d4\n"
              "  2         84      0  d2d4 d7d5\n"
              "  3        800     35  d2d4 d7d5 b1c3\n");
}

TEST(Thinking, XboardLines) {
    load(INITIAL);
    set_depth(3);
    EXPECT_EQ(mask_times(think(POST_XBOARD)),
              "1 48 * 21 d2d4\n"
              "2 0 * 84 d2d4 d7d5\n"
              "3 35 * 800 d2d4 d7d5 b1c3\n");
}

TEST(Thinking, NothingWithoutAMode) {
    load(INITIAL);
    set_depth(3);
    EXPECT_EQ(think(POST_NONE), "");
    EXPECT_STREQ(move_to_text(pv_table[0][0]), "d2d4");
}

TEST(Thinking, CheckmatedRootWidensTheScoreAndStops) {
    load(FOOLS_MATE);
    set_depth(4);
    EXPECT_EQ(think(POST_CONSOLE),
              "ply      nodes  score  pv\n"
              "  1          1  -10000 \n");
    EXPECT_TRUE(is_empty_move(pv_table[0][0]));
    load(FOOLS_MATE);
    EXPECT_EQ(mask_times(think(POST_XBOARD)), "1 -10000 * 1\n");
}

TEST(Driver, StalemateRunsEveryIterationAndFindsNoMove) {
    load(STALEMATE);
    set_depth(3);
    EXPECT_EQ(think(POST_CONSOLE),
              "ply      nodes  score  pv\n"
              "  1          1      0 \n"
              "  2          2      0 \n"
              "  3          3      0 \n");
    EXPECT_TRUE(is_empty_move(pv_table[0][0]));
}

TEST(Driver, MateScoreEndsTheDeepening) {
    load(BACK_RANK_MATE);
    set_depth(10);
    std::string out = think(POST_CONSOLE);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
    EXPECT_NE(out.find("   9999  a1a8\n"), std::string::npos) << out;
    EXPECT_STREQ(move_to_text(pv_table[0][0]), "a1a8");
}

TEST(Driver, DepthLimitBelowOneStillSearchesOnePly) {
    for (int depth : {0, -3}) {
        SCOPED_TRACE(depth);
        load(INITIAL);
        set_depth(depth);
        EXPECT_EQ(think(POST_CONSOLE),
                  "ply      nodes  score  pv\n"
                  "  1         21     48  d2d4\n");
        EXPECT_STREQ(move_to_text(pv_table[0][0]), "d2d4");
    }
}

// Sixteen queens and more against a king: the static score stops short of
// a mate score, so the search goes on deepening and plays a legal move.
TEST(Driver, AHugeMaterialDeficitIsNoMate) {
    load("qqqqqqqq/rnbqkbnr/8/8/8/8/8/5K2 w - - 0 1");
    set_depth(3);
    EXPECT_EQ(think(POST_CONSOLE),
              "ply      nodes  score  pv\n"
              "  1          6  -8999  f1e2\n"
              "  2         64  -8999  f1e2 a7a6\n"
              "  3        966  -8999  f1e2 a7a6 e2e3\n");
    EXPECT_TRUE(legal_here(pv_table[0][0])) << move_to_text(pv_table[0][0]);
}

void expect_unchanged(const Snapshot &before) {
    Snapshot after;
    take_snapshot(after);
    EXPECT_TRUE(board_is_ok());
    EXPECT_EQ(ply, 0);
    EXPECT_TRUE(same_snapshot(before, after));
}

// The budget ends a search that could never finish; the board is back as
// it was, moves played before the search included, and a move is chosen.
TEST(Driver, AbandonedSearchRestoresTheBoard) {
    for (int budget : {1, 0}) {
        SCOPED_TRACE(budget);
        load(KIWIPETE);
        for (const char *text : {"e1g1", "a6b5"}) {
            ply = 0;
            generate_moves();
            ASSERT_TRUE(make_move(move_stack[parse_move_text(text)].move));
        }
        ply = 0;
        Snapshot before;
        take_snapshot(before);
        next_limits = SearchLimits{};
        next_limits.move_time_ms = budget;
        std::string out = think(POST_CONSOLE);
        EXPECT_TRUE(last_result.aborted);
        expect_unchanged(before);
        EXPECT_TRUE(legal_here(pv_table[0][0])) << move_to_text(pv_table[0][0]);
        if (budget == 0) {
            // The first poll, at node 1024, ends it inside depth 1.
            EXPECT_EQ(node_count, 1024);
            EXPECT_EQ(out, "ply      nodes  score  pv\n");
        }
    }
}

// Node counts and lines of fixed searches. Any change to generation order,
// ordering scores, the evaluation or the search's rules shows up here.
TEST(Driver, NodeCountSignature) {
    struct Case {
        const char *fen;
        int depth;
        int64_t nodes;
        const char *line;
    } cases[] = {
        {INITIAL, 4, 4219, "e2e4 d7d5 f1b5 c8d7 b5d3"},
        {INITIAL, 5, 22461, "e2e4 e7e5 d2d4 d7d5 g1f3"},
        {KIWIPETE, 4, 65193, "d5e6 e7e6 e2a6 e6e5"},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 31990,
         "e2e3 h4g3 e3f4 d6d5 b5b6 c7b6 a5b6 g3g2"},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6, 181664,
         "b4c4 h5h7 e2e3 h4g3 e3f4 g3g2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " depth " + std::to_string(c.depth));
        load(c.fen);
        choose_engine_move(depth_limits(c.depth), POST_NONE);
        EXPECT_EQ(node_count, c.nodes);
        EXPECT_EQ(root_line(), c.line);
    }
}

}  // namespace
