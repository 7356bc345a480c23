// The full search's evaluation: colour symmetry, and pairs of positions
// that any player ranks the same way.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "board_fixture.h"
#include "eval/eval.h"

namespace {

int score_of(const std::string &fen) {
    init_hash_keys();
    const char *error = load_fen(fen.c_str());
    EXPECT_EQ(error, nullptr) << fen;
    return evaluate_full();
}

TEST(FullEvaluation, MirroredPositionScoresTheSame) {
    const char *positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
        "2kr3r/ppp2ppp/2n5/8/3q4/2N5/PPP2PPP/2KR3R b - - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "4k3/pp3p1p/2p3p1/8/2P5/1P2P3/P2P1PPP/4K3 b - - 0 1",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
        "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1",
        "8/8/4kb2/8/1B6/4K1P1/8/8 w - - 0 1",
        "6k1/1R6/8/8/8/8/4b3/6K1 b - - 0 1",
        "r2q1rk1/pP3ppp/2n5/3Np3/2B1n1b1/5N2/P4PPP/R2Q1RK1 w - - 0 14",
        "r1bq1rk1/pp1n1ppp/2n1p3/2ppP3/3P1P2/2PB1N2/PP4PP/R1BQK2R w KQ - 0 9",
        // pins to the king and the queen, a rook behind a man on the
        // queen's file, pawn pushes that would attack, a fork
        "r3k2r/ppp2ppp/2nq4/1B1n4/3P4/2N2N2/PPP2PPP/R2QR1K1 b kq - 0 1",
        "3q2k1/5ppp/2n1b3/8/1B1P4/4P3/5PPP/3R2K1 w - - 0 1",
        "4k3/3r4/2n2b2/8/2PPP3/8/6K1/8 b - - 0 1",
        "4k3/8/2n1b3/3P4/8/8/2K5/8 b - - 0 1",
        "8/8/8/4k3/3np3/8/8/3K4 w - - 0 1",
    };
    for (const char *fen : positions) {
        SCOPED_TRACE(fen);
        EXPECT_EQ(score_of(fen), score_of(mirrored_fen(fen)));
    }
}

// The first position of each pair is the better one for White, White to
// move in both; the reason is what a player would say.
struct Ranking {
    const char *better, *worse, *why;
};

constexpr Ranking rankings[] = {
    {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "a pawn up"},
    {"4k3/8/8/3PP3/8/8/8/4K3 w - - 0 1", "4k3/8/8/3P4/3P4/8/8/4K3 w - - 0 1",
     "side by side beats doubled"},
    {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/1P6/8/4K3 w - - 0 1",
     "a passed pawn is worth more near promotion"},
    {"6k1/q4ppp/8/8/8/8/5PPP/Q5K1 w - - 0 1", "6k1/q4ppp/8/8/8/6K1/5PPP/Q7 w - - 0 1",
     "with queens on, the king stays behind its pawns"},
    {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1",
     "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1", "a developed knight"},
    {"4k3/p7/8/3N4/8/8/P7/4K3 w - - 0 1", "4k3/p7/8/8/8/8/P7/N3K3 w - - 0 1",
     "a knight in the centre beats one in the corner"},
    {"4k3/8/8/8/8/8/8/RB2K3 w - - 0 1", "4k3/8/8/8/8/8/8/BN2K3 w - - 0 1",
     "rook and bishop beat two minor pieces"},
    {"2b1k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", "2b1k3/8/8/8/8/8/8/1NB1K3 w - - 0 1",
     "the bishop pair"},
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "6k1/5ppp/8/8/8/8/5PPP/3N2K1 w - - 0 1",
     "the exchange"},
    {"3k4/8/8/8/8/8/P7/4K3 w - - 0 1", "3k4/8/8/8/8/8/8/3BK3 w - - 0 1",
     "a lone bishop cannot win, a pawn can"},
    {"6k1/5ppp/8/8/8/8/P4PPP/3R2K1 w - - 0 1", "6k1/5ppp/8/8/8/8/P4PPP/R5K1 w - - 0 1",
     "a rook on the open file beats one behind its own pawn"},
    {"6k1/5ppp/8/3n4/8/8/5PPP/3R2K1 w - - 0 1", "6k1/5ppp/8/3n4/8/8/5PPP/2R3K1 w - - 0 1",
     "a rook attacking an unguarded knight"},
    {"6k1/5ppp/8/2b3N1/8/8/5PPP/3Q2K1 w - - 0 1", "6k1/5ppp/8/b5N1/8/8/5PPP/3Q2K1 w - - 0 1",
     "with a knight at the king, a queen check on d8 that nothing guards"},
    {"4k3/4n3/8/8/8/8/5PPP/4R1K1 w - - 0 1", "4k3/4n3/8/8/8/8/5PPP/3R2K1 w - - 0 1",
     "a knight pinned to its king"},
};

// Two pieces attacked at once count for more when their side is to move
// (it can save only one) than when the attacker is: each pair is the same
// position, White's view of it with White and with Black to move.
TEST(FullEvaluation, TwoThreatsWeighOnTheSideToMove) {
    const char *forks[] = {
        "2r1k3/8/3n1b2/4P3/8/8/5PPP/6K1",  // a pawn at a knight and a bishop
        "4k3/8/8/5b2/3N4/1r6/5PPP/6K1",    // a knight at a rook, a bishop that nothing guards
    };
    for (const char *board : forks) {
        SCOPED_TRACE(board);
        int white_to_move = score_of(std::string(board) + " w - - 0 1");
        int black_to_move = -score_of(std::string(board) + " b - - 0 1");
        EXPECT_GT(black_to_move - white_to_move, 20);
    }
}

TEST(FullEvaluation, RanksPositionsAsAPlayerWould) {
    for (const Ranking &r : rankings) {
        SCOPED_TRACE(r.why);
        EXPECT_GT(score_of(r.better), score_of(r.worse));
    }
}

// A position changed by moves scores the same read through the moves as
// read afresh from its FEN, so the cached pawn terms follow the board.
// The king shelter is kept with the pawn structure for the king's square:
// a king on another square behind the same pawns gets its own. The
// mirrored positions' pawns have an entry of their own, visited with the
// kings in the other order, so they are the reference.
TEST(FullEvaluation, KeptShelterFollowsTheKing) {
    const char *kings[] = {
        "r2q1rk1/1b3ppp/p1n5/1p6/3P4/P1N5/1P3PPP/R2Q1RK1 w - - 0 1",
        "r2q1rk1/1b3ppp/p1n5/1p6/3P4/P1N5/1P3PPP/RK1Q3R w - - 0 1",
        "1k1q3r/1b3ppp/p1n5/1p6/3P4/P1N5/1P3PPP/RK1Q3R w - - 0 1",
    };
    int scores[3];
    for (int i = 0; i < 3; ++i) scores[i] = score_of(kings[i]);
    for (int i = 2; i >= 0; --i) EXPECT_EQ(score_of(mirrored_fen(kings[i])), scores[i]) << kings[i];
    EXPECT_NE(scores[1], scores[0]);
    EXPECT_NE(scores[2], scores[1]);
    EXPECT_EQ(score_of(kings[0]), scores[0]);
}

TEST(FullEvaluation, CachedPawnTermsFollowTheMoves) {
    init_hash_keys();
    ASSERT_EQ(load_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1"),
              nullptr);
    const char *moves[] = {"d2d4", "e5d4", "f3d4"};
    for (const char *text : moves) ASSERT_TRUE(play(text)) << text;
    int through_moves = evaluate_full_unchecked();
    EXPECT_EQ(through_moves,
              score_of("r1bqkbnr/pppp1ppp/2n5/8/3NP3/8/PPP2PPP/RNBQKB1R b KQkq - 0 1"));
}

}  // namespace

// Random games from varied positions, each position and every capture from
// it scored, folded into one digest: a faster form of the evaluation, its
// caches included, must give the very same scores. The playouts prefer
// captures, so they reach the end games (mop-up, scaled-down and pawnless
// positions) as well as the crowded middle games. A deliberate change to
// the evaluation changes the digest: pin the new one then.
struct Playout {
    uint64_t digest = 0;
    int positions = 0;
    void fold(int score) {
        digest = (digest ^ uint64_t(uint32_t(score))) * 0x100000001B3ull;
        ++positions;
    }
};

uint32_t playout_random(uint32_t &state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

void score_position_and_captures(Playout &p) {
    p.fold(evaluate_full_unchecked());
    generate_moves();
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        if (!(move_stack[i].move.flags & MOVE_CAPTURE) || !make_move(move_stack[i].move)) continue;
        p.fold(evaluate_full_unchecked());
        unmake_move();
    }
}

void play_out(Playout &p, uint32_t &state, int plies) {
    for (int n = 0; n < plies; ++n) {
        ply = 0;
        make_room_for_game_move();
        score_position_and_captures(p);
        Move legal[MAX_PLY_MOVES], captures[MAX_PLY_MOVES];
        int count = 0, capture_count = 0;
        for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
            Move m = move_stack[i].move;
            if (!make_move(m)) continue;
            unmake_move();
            legal[count++] = m;
            if (m.flags & MOVE_CAPTURE) captures[capture_count++] = m;
        }
        if (count == 0) return;
        uint32_t r = playout_random(state);
        Move m = capture_count > 0 && r % 3 == 0 ? captures[(r >> 8) % capture_count]
                                                  : legal[(r >> 8) % count];
        ASSERT_TRUE(make_move(m));
        ply = 0;
    }
}

TEST(FullEvaluation, PlayoutScoresStayTheSame) {
    const char *starts[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 1",
        "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "2kr3r/ppp2ppp/2n5/2b1p3/4P1b1/2NP1N2/PPP2PPP/R1B1KB1R b KQ - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "4k3/8/8/3b4/8/8/3B4/4K3 w - - 0 1",
        "8/5pk1/6p1/8/3r4/8/5PPP/3R2K1 w - - 0 1",
        "r3k3/1q6/8/8/8/8/3Q4/4K2R w K - 0 1",
    };
    Playout p;
    uint32_t state = 0x9E3779B9u;
    for (const char *fen : starts) {
        for (int game = 0; game < 12; ++game) {
            ASSERT_TRUE(set_position(fen));
            play_out(p, state, 120);
        }
    }
    EXPECT_GT(p.positions, 10000);
    EXPECT_EQ(p.digest, 14115498392581768042ull) << p.positions << " positions";
}
