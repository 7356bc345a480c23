// Scores that mean what they say: however much material one side has, no
// static score reads as a mate, the side far ahead does not stalemate, and
// the full evaluation knows the dead draws; in both searches where the
// search is concerned.
#include <gtest/gtest.h>

#include "board/board.h"
#include "board_fixture.h"
#include "eval/draws.h"
#include "eval/eval.h"
#include "search/search.h"

namespace {

const SearchListener silent = {nullptr, nullptr, nullptr};

// Whether the move leaves the side to move after it without a move and
// not in check.
bool stalemates(Move m) {
    if (!make_move(m)) return false;
    bool stalemate = !king_in_check(side);
    generate_moves();
    for (int i = ply_move_start[ply]; stalemate && i < ply_move_start[ply + 1]; ++i)
        if (make_move(move_stack[i].move)) {
            unmake_move();
            stalemate = false;
        }
    unmake_move();
    return stalemate;
}

struct Searched {
    int score;
    Move move;
};

Searched search_fen(const char *fen, int mode, int depth) {
    EXPECT_TRUE(set_position(fen));
    search_mode = mode;
    clear_hash_table();
    SearchLimits limits;
    limits.depth = depth;
    SearchResult r = search_engine_move(limits, silent);
    search_mode = SEARCH_CLASSIC;
    ply = 0;
    generate_moves();
    return {r.score, r.move};
}

// A real mate found at a small depth is a few plies away; a static score
// mistaken for one was hundreds away.
bool fake_mate(int score) {
    int magnitude = score < 0 ? -score : score;
    return magnitude > MATE_BOUND && MATE_SCORE - magnitude > 30;
}

struct HugeCase {
    const char *fen;
    bool stalemate_on_board;  // the side to move, far ahead, has a stalemating move
};

constexpr HugeCase huge_cases[] = {
    // Ten queens; Qb1, Kc7 and others stalemate, Qd8 mates.
    {"k7/p7/P1K5/8/8/4PPPP/3QQQQQ/3QQQQQ w - - 0 1", true},
    // The same army without the mate: the king walled in on h8, White's
    // queens behind their pawns.
    {"7k/7p/5K1P/8/8/PPPP4/QQQQ4/QQQQ4 w - - 0 1", true},
    // The 218-move position.
    {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", false},
    // Sixteen men against a king, the other way round.
    {"qqqqqqqq/rnbqkbnr/8/8/8/8/8/5K2 b - - 0 1", false},
};

TEST(ScoreClass, HugeMaterialIsNoMateAndNoStalemate) {
    for (const HugeCase &c : huge_cases) {
        for (int mode : {SEARCH_CLASSIC, SEARCH_FULL}) {
            for (int depth : {1, 3}) {
                SCOPED_TRACE(std::string(c.fen) + (mode == SEARCH_FULL ? " full" : " classic") +
                             " depth " + std::to_string(depth));
                ASSERT_TRUE(set_position(c.fen));
                EXPECT_LE(evaluate(), STATIC_SCORE_LIMIT);
                EXPECT_GE(evaluate(), -STATIC_SCORE_LIMIT);
                Searched r = search_fen(c.fen, mode, depth);
                EXPECT_FALSE(fake_mate(r.score)) << r.score;
                EXPECT_GT(r.score, 0);
                // The classic search learns of a stalemate one ply deeper.
                if (c.stalemate_on_board && (mode == SEARCH_FULL || depth > 1)) {
                    EXPECT_FALSE(stalemates(r.move)) << move_to_text(r.move);
                }
            }
        }
    }
}

struct DrawCase {
    const char *fen;
    bool dead;  // the full evaluation scores it 0
};

constexpr DrawCase draw_cases[] = {
    {"8/8/8/4k3/8/8/8/2B1K3 w - - 0 1", true},     // K+B v K
    {"8/8/8/4k3/8/8/8/1N2K3 b - - 0 1", true},     // K+N v K
    {"8/8/8/4k3/8/8/8/1N2KN2 w - - 0 1", true},    // K+N+N v K
    {"8/8/8/4k3/8/4B3/8/2B1K3 w - - 0 1", true},   // two bishops on dark squares
    {"8/8/8/4k3/8/8/8/1n2K3 w - - 0 1", true},     // K v K+N, the other side's
    {"8/7p/8/4k3/8/8/8/1N2K3 w - - 0 1", true},    // K+N v K+P: the knight cannot win
    {"k7/8/8/8/8/8/P7/4K3 w - - 0 1", true},       // a rook pawn, the king in the corner
    {"1k6/8/8/8/8/P7/P7/2B1K3 b - - 0 1", true},   // rook pawns and the wrong bishop
    {"8/8/8/8/8/7p/6k1/K7 w - - 0 1", false},      // Black's h-pawn, White's king far away
    {"1k6/8/8/8/8/P7/8/3BK3 w - - 0 1", false},    // the right bishop wins
    {"8/8/8/4k3/8/8/P7/4K3 w - - 0 1", false},     // the king far from the corner
    {"8/8/8/4k3/8/8/1P6/4K3 w - - 0 1", false},    // a knight pawn
    {"8/8/8/4k3/8/4B3/8/3BK3 w - - 0 1", false},   // bishops of both colours
    {"8/8/8/4k3/8/8/8/1NB1K3 w - - 0 1", false},   // bishop and knight
    {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", false},     // K+R v K
};

TEST(ScoreClass, DeadDrawsScoreZeroInTheFullEvaluation) {
    for (const DrawCase &c : draw_cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(set_position(c.fen));
        int score = evaluate_full();
        if (c.dead)
            EXPECT_EQ(score, 0);
        else
            EXPECT_GT(score < 0 ? -score : score, 100);
    }
}

TEST(ScoreClass, TheFullSearchKeepsDeadDrawsNearZero) {
    const int depth = sanitized_run() ? 4 : 8;
    for (const DrawCase &c : draw_cases) {
        if (!c.dead) continue;
        SCOPED_TRACE(c.fen);
        Searched r = search_fen(c.fen, SEARCH_FULL, depth);
        EXPECT_LE(r.score < 0 ? -r.score : r.score, 10);
    }
}

}  // namespace
