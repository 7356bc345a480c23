// The network in the full search: the accumulators along the search's line,
// made lazily, score every position as a fresh evaluation does, through
// moves, null moves and take-backs; the options switch the evaluation and
// refuse a bad network file with one message.
#include <gtest/gtest.h>

#include <string>

#include "board/board.h"
#include "board_fixture.h"
#include "eval/nnue.h"
#include "frontend/frontend.h"
#include "search/accumulators.h"
#include "search/search.h"
#include "session_fixture.h"

namespace {

// Walks at random down and up from each start, and at about a third of the steps compares the
// score from the lazily kept entries with one computed afresh from the board.
TEST(NetworkInTheSearch, LazyAccumulatorsScoreAsAFreshEvaluationAlongRandomLines) {
    const char *starts[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbqkb1r/pp1p1ppp/5n2/2pPp3/8/8/PPP1PPPP/RNBQKBNR w KQkq c6 0 4",
    };
    uint64_t state = 99;
    // The fixed seed makes every run take the same walk. The low 33 bits are dropped because the
    // low bits of a generator modulo a power of two repeat after short periods.
    auto draw = [&](uint64_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % n;
    };
    int checked = 0;
    struct Ply {
        NetworkPly network;
    };
    static Ply line[MAX_SEARCH_PLY + 1];
    for (const char *fen : starts) {
        ASSERT_TRUE(set_position(fen));
        network_at_root(line[0].network);
        NullMoveRecord nulls[MAX_SEARCH_PLY + 1];
        // Indexed by the ply a step arrives at: tells whether a pass or a move led there, and so
        // which undo matches.
        bool null_at[MAX_SEARCH_PLY + 1] = {};
        for (int step = 0; step < 3000; ++step) {
            // Down by a move or a pass, or back up; evaluated only now and
            // then, as the search skips positions cut by the table.
            int choice = int(draw(10));
            // Draws 0 to 2 step back, 3 passes and the rest move. At ply 0 the low draws move
            // instead, as does a 3 when in check; from ply 30 on, the walk must go back.
            if (ply > 0 && (choice < 3 || ply >= 30)) {
                if (null_at[ply])
                    unmake_null_move(nulls[ply]);
                else
                    unmake_move();
            } else if (choice == 3 && !king_in_check(side)) {
                // The record's slot is chosen while ply is still the parent's; the call then
                // raises ply, so null_at[ply] below marks the same slot.
                make_null_move(&nulls[ply + 1]);
                null_at[ply] = true;
                network_after_null_move(line[ply].network);
            } else {
                generate_moves();
                int n = ply_move_start[ply + 1] - ply_move_start[ply];
                // The list may hold moves that leave the king in check. make_move refuses those,
                // and the step ends with ply unchanged.
                if (n == 0 || !make_move(move_stack[ply_move_start[ply] + int(draw(n))].move)) continue;
                null_at[ply] = false;
                network_after_move(line[ply].network);
            }
            if (draw(3) == 0) {
                int lazy = network_score(line, ply);
                ASSERT_EQ(lazy, nnue_evaluate_position()) << fen << " step " << step;
                ++checked;
            }
        }
        while (ply > 0) null_at[ply] ? unmake_null_move(nulls[ply]) : unmake_move();
    }
    EXPECT_GT(checked, 1000);
}

TEST(NetworkInTheSearch, UciOffersTheOptionsAndRefusesABadFileWithOneMessage) {
    std::string bad = testing::TempDir() + "bad.nnue";
    std::FILE *f = std::fopen(bad.c_str(), "w");
    std::fputs("not a network", f);
    std::fclose(f);
    std::string out = run_loop_session(run_uci, "uci\nsetoption name EvalFile value " + bad +
                                  "\nsetoption name UseNNUE value false\nisready\nquit\n");
    EXPECT_NE(out.find("option name UseNNUE type check default true\n"), std::string::npos) << out;
    EXPECT_NE(out.find("option name EvalFile type string default <empty>\n"), std::string::npos) << out;
    EXPECT_NE(out.find("info string the network file \"" + bad +
                       "\" is refused (not a network file of this program); the network in use stays\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(use_network);
    // With the file gone, the XBoard session below must report that it cannot be opened, not that
    // it is no network.
    std::remove(bad.c_str());
    // And XBoard's option command, with the same message.
    out = run_loop_session(run_xboard, "xboard\nprotover 2\noption EvalFile=" + bad + "\nquit\n");
    EXPECT_NE(out.find("feature option=\"EvalFile -file \"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Error (the network file \"" + bad + "\" is refused (the file cannot be opened); "
                       "the network in use stays): option EvalFile=" + bad),
              std::string::npos)
        << out;
    // The options are globals that outlive a session, so the false set over UCI would otherwise
    // reach later tests.
    reset_engine_options();
    EXPECT_TRUE(use_network);
}

TEST(NetworkInTheSearch, TheLevelsKeepTheHandWrittenEvaluation) {
    init_hash_keys();
    reset_engine_options();
    set_network_evaluation(true);
    set_playing_strength(2200);
    // Has to follow each change of a setting, since it weighs the option against the strength: at
    // 2200 the network stays off although the option is on.
    decide_evaluation();
    EXPECT_FALSE(network_in_use);
    set_playing_strength(0);
    decide_evaluation();
    EXPECT_TRUE(network_in_use);
    set_network_evaluation(true);  // the default
}

}  // namespace
