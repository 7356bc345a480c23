// The tree search: node counts, mate and draw scores, the check extension,
// move ordering and quiescence, each on a position that shows the rule.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
#include "search/search.h"

namespace {

constexpr const char *INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char *KIWIPETE =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

int sq(const char *name) { return (name[0] - 'a') + 8 * (8 - (name[1] - '0')); }

// What the driver does before a root call, without its time budget.
void start_search(const char *fen) {
    init_hash_keys();
    ASSERT_EQ(load_fen(fen), nullptr) << fen;
    start_search_clock(SearchLimits{}, SEARCH_CLASSIC);
    ply = 0;
    node_count = 0;
    following_pv = 1;
    std::memset(pv_table, 0, sizeof pv_table);
    std::memset(history_scores, 0, sizeof history_scores);
}

int root_search(int depth) { return alpha_beta(-10000, 10000, depth); }

// Plays a move at the top level, as a game move.
void play(const char *text) {
    ply = 0;
    generate_moves();
    int index = parse_move_text(text);
    ASSERT_NE(index, -1) << text;
    ASSERT_TRUE(make_move(move_stack[index].move)) << text;
    ply = 0;
}

TEST(Search, DepthOneFromTheInitialPositionVisitsTwentyOneNodes) {
    start_search(INITIAL);
    root_search(1);
    EXPECT_EQ(node_count, 21);
    EXPECT_EQ(pv_length[0], 1);
}

TEST(Search, DepthZeroIsQuiescenceCountedOnce) {
    for (int window : {10000, 30}) {
        SCOPED_TRACE(window);
        start_search(KIWIPETE);
        int via_alpha_beta = alpha_beta(-window, window, 0);
        int64_t nodes = node_count;
        start_search(KIWIPETE);
        EXPECT_EQ(quiescence(-window, window), via_alpha_beta);
        EXPECT_EQ(node_count, nodes);
    }
}

TEST(Search, MateInOneIsSeenFromDepthTwo) {
    const char *back_rank = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
    start_search(back_rank);
    EXPECT_LT(root_search(1), 9000) << "quiescence does not test for mate";
    for (int depth : {2, 3}) {
        start_search(back_rank);
        EXPECT_EQ(root_search(depth), 9999);
        EXPECT_STREQ(move_to_text(pv_table[0][0]), "a1a8");
    }
}

TEST(Search, RootWithoutLegalMovesScoresMateOrStalemateAndNoMove) {
    struct Case {
        const char *fen;
        int score;
    } cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", -10000},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0},
        // The fifty-move count does not turn mate into a draw.
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 120 3", -10000},
    };
    for (const Case &c : cases) {
        for (int depth : {1, 3}) {
            SCOPED_TRACE(std::string(c.fen) + " depth " + std::to_string(depth));
            start_search(c.fen);
            EXPECT_EQ(root_search(depth), c.score);
            EXPECT_TRUE(is_empty_move(pv_table[0][0]));
            EXPECT_EQ(pv_length[0], 0);
            EXPECT_EQ(node_count, 1);
        }
    }
}

TEST(Search, FiftyMoveCountDrawsANodeWithLegalMoves) {
    struct Case {
        int clock;
        int depth;
        bool drawn;
    } cases[] = {
        {99, 1, false},  // the children are quiescence nodes, which ignore the count
        {100, 1, true},
        {99, 2, true},  // every child reaches 100 after a quiet move
        {150, 2, true},
    };
    for (const Case &c : cases) {
        std::string fen = "4k3/8/8/8/8/8/8/3QK3 w - - " + std::to_string(c.clock) + " 80";
        SCOPED_TRACE(fen + " depth " + std::to_string(c.depth));
        start_search(fen.c_str());
        int score = root_search(c.depth);
        if (c.drawn)
            EXPECT_EQ(score, 0);
        else
            EXPECT_GT(score, 800);
        // The moves were still searched and the line kept.
        EXPECT_FALSE(is_empty_move(pv_table[0][0]));
    }
}

TEST(Search, RepetitionScoresZeroBelowTheRootOnly) {
    start_search(INITIAL);
    for (const char *m : {"g1f3", "g8f6", "f3g1", "f6g8"}) play(m);
    // The root repeats the initial position but is searched all the same.
    node_count = 0;
    EXPECT_NE(root_search(1), 0);
    EXPECT_EQ(node_count, 21);

    // After g1f3 the position of the first move is back on the board.
    generate_moves();
    ASSERT_TRUE(make_move(move_stack[parse_move_text("g1f3")].move));
    node_count = 0;
    EXPECT_EQ(alpha_beta(-10000, 10000, 3), 0);
    EXPECT_EQ(node_count, 1) << "scored at once, without searching its moves";
    EXPECT_EQ(pv_length[1], 1);
    // A quiescence node is not tested for repetitions.
    EXPECT_EQ(quiescence(-10000, 10000), evaluate());
    unmake_move();
}

TEST(Search, CheckExtendsTheNodeAndItsHistoryCredit) {
    // Ra1 checks the king; Rf1 is the only legal answer.
    start_search("7k/8/8/8/8/5R2/6PP/r6K w - - 0 1");
    root_search(1);
    EXPECT_STREQ(move_to_text(pv_table[0][0]), "f3f1");
    EXPECT_EQ(history_scores[sq("f3")][sq("f1")], 2);
    // The replies were searched by alpha_beta at depth 1, not by
    // quiescence (which keeps no history): Black's best reply got credit.
    EXPECT_GE(history_scores[sq("a1")][sq("f1")], 1);
}

// A search of many hours can raise an entry past the 32-bit range; the
// entries stop below it, with room for the PV bonus on top.
TEST(Search, HistoryScoresSaturateBelowTheIntegerRange) {
    start_search("7k/8/8/8/8/5R2/6PP/r6K w - - 0 1");
    const int limit = INT_MAX - 10000000;
    for (auto &row : history_scores)
        for (int &h : row) h = limit - 1;
    root_search(3);
    EXPECT_STREQ(move_to_text(pv_table[0][0]), "f3f1");
    EXPECT_EQ(history_scores[sq("f3")][sq("f1")], limit);
    for (auto &row : history_scores)
        for (int h : row) EXPECT_LE(h, limit);
}

TEST(Search, EqualScoresAreTakenNearestTheFront) {
    const Move a = {8, 16, 0, 0}, b = {9, 17, 0, 0}, c = {10, 18, 0, 0}, d = {11, 19, 0, 0};
    ply = 0;
    ply_move_start[0] = 0;
    ply_move_start[1] = 4;
    move_stack[0] = {a, 5};
    move_stack[1] = {b, 5};
    move_stack[2] = {c, 9};
    move_stack[3] = {d, 5};
    std::vector<std::string> tried;
    for (int i = 0; i < 4; ++i) {
        pick_next_move(i);
        tried.push_back(move_to_text(move_stack[i].move));
    }
    std::vector<std::string> expected = {move_to_text(c), move_to_text(b), move_to_text(a),
                                         move_to_text(d)};
    EXPECT_EQ(tried, expected);
}

TEST(Search, PvMoveGetsTheBonusOnlyWhileTheLineIsFollowed) {
    const Move a = {8, 16, 0, 0}, b = {9, 17, 0, 0};
    for (bool line_has_move : {true, false}) {
        SCOPED_TRACE(line_has_move);
        ply = 1;
        ply_move_start[1] = 10;
        ply_move_start[2] = 12;
        move_stack[10] = {a, 7};
        move_stack[11] = {b, 3};
        std::memset(pv_table, 0, sizeof pv_table);
        if (line_has_move) pv_table[0][1] = b;
        following_pv = 1;
        order_pv_move();
        EXPECT_EQ(following_pv, line_has_move ? 1 : 0);
        EXPECT_EQ(move_stack[10].score, 7);
        EXPECT_EQ(move_stack[11].score, line_has_move ? 10000003 : 3);
    }
    ply = 0;
}

TEST(Search, QuiescenceStandsPat) {
    // Stand pat at or above beta returns beta and searches no capture.
    start_search(KIWIPETE);
    int stand_pat = evaluate();
    EXPECT_EQ(quiescence(stand_pat - 200, stand_pat - 50), stand_pat - 50);
    EXPECT_EQ(node_count, 1);

    // Without a capture that can be made, the greater of alpha and stand pat:
    // the initial position has none, and the pinned bishop's capture of f3
    // is refused.
    for (const char *fen : {INITIAL, "4k3/4r3/8/8/8/5p2/4B3/4K3 w - - 0 1"}) {
        SCOPED_TRACE(fen);
        start_search(fen);
        int e = evaluate();
        EXPECT_EQ(quiescence(-10000, 10000), e);
        EXPECT_EQ(quiescence(e + 10, e + 40), e + 10);
        EXPECT_EQ(node_count, 2);
        EXPECT_EQ(pv_length[0], 0);
    }
}

}  // namespace
