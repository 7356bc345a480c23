// Several best root moves a depth: the lines are distinct root moves, best
// first, each with the exact score of its move; the first is the one-line
// search's; the root restriction narrows them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/board.h"
#include "board_fixture.h"
#include "search/search.h"

namespace {

constexpr const char *POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1",
    "6k1/5ppp/8/8/8/2n5/5PPP/R5K1 w - - 0 1",  // a mate in one among quiet moves
};

int depth_reached;
void note_depth(int depth, int) { depth_reached = depth; }
const SearchListener silent = {nullptr, note_depth, nullptr};

struct Result {
    int score;
    Move move;
};

// A fixed-depth search of the position with `lines` lines wanted.
Result search_lines(const char *fen, int depth, int lines, const Move *only = nullptr,
                    int only_count = 0) {
    EXPECT_TRUE(set_position(fen));
    SearchLimits limits;
    limits.depth = depth;
    limits.lines = lines;
    limits.root_move_count = only_count;
    for (int i = 0; i < only_count; ++i) limits.root_moves[i] = only[i];
    search_engine_move(limits, silent);
    return {root_lines[0].score, pv_table[0][0]};
}

Move move_named(const char *fen, const char *text) {
    EXPECT_TRUE(set_position(fen));
    generate_moves();
    int index = parse_move_text(text);
    EXPECT_NE(index, -1) << text;
    return index == -1 ? Move{} : move_stack[index].move;
}

TEST(MultiPv, LinesAreDistinctExactAndBestFirst) {
    const int depth = sanitized_run() ? 2 : 3;
    for (const char *fen : POSITIONS) {
        SCOPED_TRACE(fen);
        Result one = search_lines(fen, depth, 1);
        Result four = search_lines(fen, depth, 4);
        ASSERT_EQ(root_line_count, 4);
        RootLine lines[4];
        for (int k = 0; k < 4; ++k) lines[k] = root_lines[k];

        // The best line is the one-line search's, and it names the move.
        EXPECT_EQ(four.score, one.score);
        EXPECT_TRUE(same_move(four.move, lines[0].moves[0]));
        std::set<std::string> firsts;
        for (int k = 0; k < 4; ++k) {
            ASSERT_GT(lines[k].length, 0);
            firsts.insert(move_to_text(lines[k].moves[0]));
            if (k > 0) {
                EXPECT_LE(lines[k].score, lines[k - 1].score);
            }
        }
        // Each score is its move's own value at the depth reached (a mate
        // ends the deepening early).
        int reached = depth_reached;
        for (const RootLine &line : lines) {
            Move m = line.moves[0];
            EXPECT_EQ(search_lines(fen, reached, 1, &m, 1).score, line.score)
                << move_to_text(m);
        }
        EXPECT_EQ(firsts.size(), 4u);
    }
}

TEST(MultiPv, AtMostOneLinePerLegalMoveAndTheRestrictionNarrowsThem) {
    // In check from the rook, the king has four moves off the g-file.
    const char *cornered = "6k1/8/8/8/8/8/8/K5R1 b - - 0 1";
    search_lines(cornered, 3, 16);
    EXPECT_EQ(root_line_count, 4);

    const char *initial = POSITIONS[0];
    Move two[] = {move_named(initial, "g1f3"), move_named(initial, "a2a3")};
    search_lines(initial, 3, 5, two, 2);
    ASSERT_EQ(root_line_count, 2);
    std::set<std::string> firsts = {move_to_text(root_lines[0].moves[0]),
                                    move_to_text(root_lines[1].moves[0])};
    EXPECT_EQ(firsts, (std::set<std::string>{"g1f3", "a2a3"}));
    EXPECT_EQ(move_to_text(root_lines[0].moves[0]), std::string("g1f3"));
}

TEST(MultiPv, OneLineIsThePlainSearchNodeForNode) {
    // The fixed-depth signatures pin the one-line tree; here the several-line
    // search leaves the one-line search after it unchanged.
    Result before = search_lines(POSITIONS[1], 3, 1);
    int64_t nodes = node_count;
    search_lines(POSITIONS[1], 3, 6);
    EXPECT_GT(node_count, nodes);
    Result after = search_lines(POSITIONS[1], 3, 1);
    EXPECT_EQ(node_count, nodes);
    EXPECT_TRUE(same_move(before.move, after.move));
}

// The full search, with its table and pruning, keeps the lines apart and
// in order, and the restriction narrows them as in the classic search.
TEST(MultiPv, TheFullSearchGivesDistinctLinesBestFirst) {
    search_mode = SEARCH_FULL;
    const int depth = sanitized_run() ? 3 : 6;
    for (const char *fen : POSITIONS) {
        SCOPED_TRACE(fen);
        search_new_game();
        Result three = search_lines(fen, depth, 3);
        ASSERT_EQ(root_line_count, 3);
        EXPECT_TRUE(same_move(three.move, root_lines[0].moves[0]));
        std::set<std::string> firsts;
        for (int k = 0; k < 3; ++k) {
            ASSERT_GT(root_lines[k].length, 0);
            firsts.insert(move_to_text(root_lines[k].moves[0]));
            if (k > 0) {
                EXPECT_LE(root_lines[k].score, root_lines[k - 1].score);
            }
        }
        EXPECT_EQ(firsts.size(), 3u);
    }
    const char *initial = POSITIONS[0];
    Move two[] = {move_named(initial, "b1c3"), move_named(initial, "h2h3")};
    search_new_game();
    search_lines(initial, depth, 8, two, 2);
    ASSERT_EQ(root_line_count, 2);
    EXPECT_EQ(move_to_text(root_lines[0].moves[0]), std::string("b1c3"));
    EXPECT_EQ(move_to_text(root_lines[1].moves[0]), std::string("h2h3"));
    search_mode = SEARCH_CLASSIC;
}

TEST(MultiPv, NoLegalMoveStillReportsOneLine) {
    Result r = search_lines("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 2, 4);
    EXPECT_EQ(root_line_count, 1);
    EXPECT_EQ(r.score, 0);
    EXPECT_TRUE(is_empty_move(r.move));
}

// A mate in the first line leaves the other lines to deepen, in both
// searches, to the depth asked (an endless analysis: until stopped).
TEST(MultiPv, TheOtherLinesDeepenPastAMate) {
    const char *mate_in_one = POSITIONS[3];
    for (int mode : {SEARCH_CLASSIC, SEARCH_FULL}) {
        search_mode = mode;
        const int depth = mode == SEARCH_FULL ? (sanitized_run() ? 9 : 14) : (sanitized_run() ? 4 : 6);
        clear_hash_table();
        search_lines(mate_in_one, depth, 3);
        EXPECT_EQ(depth_reached, depth) << mode;
        ASSERT_EQ(root_line_count, 3);
        EXPECT_EQ(root_lines[0].score, 9999) << mode;
        EXPECT_LT(root_lines[1].score, 9000) << mode;
        // Once every line is a mate the deepening ends.
        search_lines("k7/8/1K6/8/8/8/8/6R1 w - - 0 1", 10, 2);
        EXPECT_LT(depth_reached, 10) << mode;
    }
    search_mode = SEARCH_CLASSIC;
}

}  // namespace
