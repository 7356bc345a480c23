// Leaf counts of the legal move tree against published figures, and a walk
// of whole trees checking that every make_move / unmake_move pair restores
// the position bit for bit.
#include "board_fixture.h"

namespace {

struct PerftCase {
    const char *name;
    const char *fen;
    int depth;
    long long leaves;
    // The sanitizer run is many times slower: a shallower published count,
    // or 0 to leave the position to the ordinary run.
    int quick_depth;
    long long quick_leaves;
};

const PerftCase perft_cases[] = {
    {"Initial", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609, 4, 197281},
    {"Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 4,
     4085603, 3, 97862},
    {"RookEndgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624, 4, 43238},
    {"Promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333,
     3, 9467},
    {"PromotionsMirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4,
     422333, 3, 9467},
    {"DiscoveredChecks", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487,
     3, 62379},
    {"Middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4,
     3894594, 3, 89890},
    // Positions built to catch particular faults.
    {"IllegalEnPassantPinned", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888, 0, 0},
    {"EnPassantGivesCheck", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467, 0, 0},
    {"ShortCastlingGivesCheck", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072, 0, 0},
    {"LongCastlingGivesCheck", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711, 0, 0},
    {"CastlingRights", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206, 0, 0},
    {"CastlingPrevented", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476, 0, 0},
    {"PromoteOutOfCheck", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001, 0, 0},
    {"DiscoveredCheck", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658, 0, 0},
    {"PromoteToGiveCheck", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342, 6, 217342},
    {"UnderpromoteToGiveCheck", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683, 6, 92683},
    {"SelfStalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217, 6, 2217},
    {"StalemateAndCheckmate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584, 7, 567584},
    {"StalemateAndCheckmateBlack", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527, 4, 23527},
};

// Test names and failure messages show the position's name, not its bytes.
void PrintTo(const PerftCase &c, std::ostream *os) { *os << c.name; }

class Perft : public ::testing::TestWithParam<PerftCase> {};

// Walks the tree below the position; after every make_move the position
// must be sound, and after the matching unmake_move (or a refusal) every
// field must be exactly as before.
void walk(int depth, long long &leaves) {
    if (depth == 0) {
        ++leaves;
        return;
    }
    generate_moves();
    Snapshot before, after;
    take_snapshot(before);
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        Move m = move_stack[i].move;
        if (make_move(m)) {
            ASSERT_TRUE(board_is_ok()) << move_to_text(m);
            ASSERT_EQ(ply, before.ply + 1);
            ASSERT_EQ(history_count, before.history_count + 1);
            ASSERT_TRUE(same_move(undo_stack[history_count - 1].move, m));
            walk(depth - 1, leaves);
            if (::testing::Test::HasFatalFailure()) return;
            unmake_move();
        }
        take_snapshot(after);
        ASSERT_TRUE(same_snapshot(before, after)) << "after " << move_to_text(m);
    }
}

}  // namespace

TEST_P(Perft, LeafCountMatchesPublishedFigure) {
    const PerftCase &c = GetParam();
    int depth = c.depth;
    long long leaves = c.leaves;
    if (sanitized_run()) {
        if (c.quick_depth == 0) GTEST_SKIP() << "left to the unsanitized run";
        depth = c.quick_depth;
        leaves = c.quick_leaves;
    }
    ASSERT_TRUE(set_position(c.fen));
    EXPECT_EQ(perft(depth), leaves);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(history_count, 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, Perft, ::testing::ValuesIn(perft_cases),
                         [](const ::testing::TestParamInfo<PerftCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(PerftWalk, MakeAndUnmakeRestoreEveryFieldBitForBit) {
    struct Case { const char *fen; int depth; long long leaves; };
    const Case cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(set_position(c.fen));
        int depth = sanitized_run() ? c.depth - 1 : c.depth;
        long long leaves = 0;
        walk(depth, leaves);
        if (HasFatalFailure()) return;
        if (!sanitized_run()) {
            EXPECT_EQ(leaves, c.leaves);
        }
    }
}

// The walk also runs on top of a game, where the undo records below
// the search line must stay untouched.
TEST(PerftWalk, OnTopOfAGameHistory) {
    start_position();
    for (const char *m : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1", "f8c5"})
        ASSERT_TRUE(play(m)) << m;
    long long leaves = 0;
    walk(sanitized_run() ? 2 : 3, leaves);
    EXPECT_EQ(history_count, 8);
}
