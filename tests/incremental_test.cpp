// What make_move and unmake_move keep up to date instead of recomputing
// (the hash, the masks and counts of the men, the evaluation's inputs) must
// equal a fresh recomputation everywhere: checked by board_is_ok() after
// every make and unmake over whole move trees, and by comparing the
// evaluation with a plain full-scan evaluation at every node.
#include <cstdint>

#include "board_fixture.h"
#include "eval/eval.h"
#include "reference_eval.h"

namespace {

// Positions with promotions, castling both ways, en passant (also one that
// gives check), checks and pins, kings behind and away from their pawns,
// and material on both sides of the king's endgame switch.
struct WalkCase {
    const char *fen;
    int depth;
};

const WalkCase walk_cases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
    {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 3},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3},
    {"r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 3},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
    {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4},
    {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 4},
    {"rnbqkb1r/pp1p1ppp/5n2/2pPp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6 0 4", 3},
    {"r2q1rk1/pp3ppp/2n5/3p4/3P4/2N5/PP3PPP/R2Q1RK1 w - - 0 1", 3},
    {"4k3/pp3p1p/2p3p1/8/2P5/1P2P3/P2P1PPP/4K3 b - - 0 1", 4},
    {"qqqqqqqq/rnbqkbnr/8/8/8/8/8/5K2 w - - 0 1", 2},
};

// Walks the tree; fatal failures stop the walk at the first fault, with
// the moves that led there in the trace.
void walk(int depth) {
    ASSERT_TRUE(board_is_ok());
    ASSERT_EQ(evaluate_unchecked(), within_static_limit(reference::evaluate()));
    if (depth == 0) return;
    generate_moves();
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        Move m = move_stack[i].move;
        SCOPED_TRACE(move_to_text(m));
        if (!make_move(m)) {
            ASSERT_TRUE(board_is_ok()) << "after a refused move";
            continue;
        }
        walk(depth - 1);
        if (::testing::Test::HasFatalFailure()) return;
        unmake_move();
        ASSERT_TRUE(board_is_ok()) << "after unmake";
    }
}

TEST(IncrementalState, EqualsAFreshRecomputationAfterEveryMakeAndUnmake) {
    for (const WalkCase &c : walk_cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(set_position(c.fen));
        walk(sanitized_run() ? c.depth - 1 : c.depth);
        if (HasFatalFailure()) return;
        EXPECT_EQ(ply, 0);
    }
}

// The same over a game's moves, each one played as a front end plays it.
TEST(IncrementalState, HoldsAlongAGameAndItsTakeBack) {
    start_position();
    // En passant, both castlings, captures, and a promotion that captures.
    const char *moves[] = {"e2e4", "g8f6", "e4e5", "d7d5", "e5d6", "e7d6", "g1f3", "f8e7",
                           "f1c4", "e8g8", "e1g1", "b8c6", "d2d4", "c6d4", "f3d4", "c7c5",
                           "b2b4", "c5b4", "a2a3", "b4a3", "c1d2", "a3a2", "d2c3", "a2b1q",
                           "a1b1", "f6e4"};
    for (const char *m : moves) {
        SCOPED_TRACE(m);
        ASSERT_TRUE(play(m));
        ASSERT_TRUE(board_is_ok());
        ASSERT_EQ(evaluate_unchecked(), within_static_limit(reference::evaluate()));
    }
    while (history_count > 0) {
        ++ply;
        unmake_move();
        ply = 0;
        ASSERT_TRUE(board_is_ok());
        ASSERT_EQ(evaluate_unchecked(), within_static_limit(reference::evaluate()));
    }
}

// board_is_ok() must notice each kept quantity going wrong on its own,
// else the walks above would prove nothing about it.
TEST(IncrementalState, BoardIsOkNoticesEachKeptQuantityGoingWrong) {
    ASSERT_TRUE(
        set_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
    ASSERT_TRUE(board_is_ok());
    struct Fault {
        uint64_t *mask;
        int *count;
        const char *what;
    };
    const Fault faults[] = {
        {&color_bits[WHITE], nullptr, "White's men"},
        {&color_bits[BLACK], nullptr, "Black's men"},
        {&piece_bits[WHITE][PAWN], nullptr, "White's pawns"},
        {&piece_bits[BLACK][KNIGHT], nullptr, "Black's knights"},
        {&piece_bits[WHITE][KING], nullptr, "White's king"},
        {nullptr, &piece_count[BLACK][QUEEN], "Black's queen count"},
        {nullptr, &piece_count[WHITE][PAWN], "White's pawn count"},
    };
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.what);
        if (f.mask) *f.mask ^= uint64_t(1) << 36;
        if (f.count) ++*f.count;
        EXPECT_FALSE(board_is_ok());
        if (f.mask) *f.mask ^= uint64_t(1) << 36;
        if (f.count) --*f.count;
        EXPECT_TRUE(board_is_ok());
    }
}

// A man written straight into the arrays: evaluate and king_in_check take
// it in by themselves, board_is_ok() notices it, and the recomputation the
// writer calls afterwards makes the whole board right again.
TEST(IncrementalState, DirectWritesAreTakenIn) {
    ASSERT_TRUE(set_position("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
    square_color[28] = WHITE;  // a queen on e5, checking along the e-file
    square_piece[28] = QUEEN;
    EXPECT_FALSE(board_is_ok());
    EXPECT_EQ(evaluate(), within_static_limit(reference::evaluate()));
    EXPECT_EQ(king_in_check(BLACK), 1);
    compute_position_hash();
    EXPECT_TRUE(board_is_ok());
    EXPECT_EQ(is_attacked(2, WHITE), 0);  // c8: off the queen's lines
    EXPECT_EQ(is_attacked(56, WHITE), 1);  // a1, along the long diagonal
    generate_moves();
    EXPECT_NE(find_entry("e5a1"), nullptr);
}

}  // namespace
