// The XBoard loop's state behind its replies: the search limits its number
// commands set, the game record through side switches, the move list after
// "hint" and the position kept by a refused setboard. The replies
// themselves are pinned by the xboard_* transcripts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/board.h"
#include "book/book.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "session_fixture.h"

namespace {

// Runs the XBoard loop over `session` (one command a line) and returns what
// it printed, the empty line of its entry left out.
std::string run_session(const std::string &session) {
    return run_loop_session(run_xboard, session).substr(1);
}

struct LimitCase {
    const char *line;
    int time_ms, depth;  // afterwards
    const char *reply;
};

// Every case starts from the loop's start-up limits, no time and 4 plies,
// so a kept limit shows; the time is the classic search's budget.
constexpr LimitCase limit_cases[] = {
    {"st 10", 9950, 32, ""},  // 50 ms short, for the GUI's flag
    {"st 3000000", INT_MAX, 32, ""},  // 3e9 ms saturates
    {"st 99999999999", INT_MAX, 32, ""},
    {"st -3000000", INT_MIN, 32, ""},
    {"sd 6", INT_MAX, 6, ""},  // the time a move is left as it was
    {"sd 99999999999", INT_MAX, INT_MAX, ""},
    {"time 30000", 10000, 32, ""},
    {"time 100", 33, 32, ""},
    {"time 2", 0, 32, ""},
    {"time -100", -33, 32, ""},
    {"time 2147483647", 715827882, 32, ""},
    {"st", INT_MAX, 4, "Error (missing number): st\n"},
    {"st x", INT_MAX, 4, "Error (missing number): st\n"},
    {" st 5", INT_MAX, 4, "Error (missing number): st\n"},
    {"sd -", INT_MAX, 4, "Error (missing number): sd\n"},
    {"time", INT_MAX, 4, "Error (missing number): time\n"},
    {"time abc", INT_MAX, 4, "Error (missing number): time\n"},
};

template <size_t N>
void expect_limits(const LimitCase (&cases)[N]) {
    for (const LimitCase &c : cases) {
        EXPECT_EQ(run_session(std::string(c.line) + "\n"), c.reply) << c.line;
        EXPECT_EQ(plan_budget(xboard_limits(), SEARCH_CLASSIC).hard_ms, c.time_ms) << c.line;
        EXPECT_EQ(xboard_limits().depth, c.depth) << c.line;
    }
}

TEST(XboardLimits, NumberCommandsSetSaturateOrKeepTheLimits) { expect_limits(limit_cases); }

// A GUI sends "time" before every move whatever the user chose: a depth set
// by "sd" lasts until "new", a time set by "st" until "level".
constexpr LimitCase combined_limit_cases[] = {
    {"sd 3\nlevel 40 5 0\ntime 30000", 10000, 3, ""},
    {"sd 3\nst 2", 1950, 3, ""},
    {"st 1\ntime 100", 950, 32, ""},
    {"st 1\nsd 5\ntime 100", 950, 5, ""},
    {"st 1\nlevel 0 1 0\ntime 3000", 1000, 32, ""},
    {"st 1\nlevel 0 1 0\ntime 300", 100, 32, ""},
    {"sd 4\nnew", INT_MAX, 4, ""},  // the depth before sd comes back,
    {"sd 4\ntime 3000\nnew", 1000, 32, ""},  // the clock's if one came since
    {"time 3000\nsd 4\nsd 5\nnew", 1000, 32, ""},
    {"sd 4\nnew\ntime 3000", 1000, 32, ""},
    {"sd 4\nnew\nst 3", 2950, 32, ""},
    {"st 1\nnew\ntime 300", 950, 32, ""},
};

TEST(XboardLimits, DepthAndTimeFixedByTheGuiOutlastTheClock) {
    expect_limits(combined_limit_cases);
}

TEST(XboardSideSwitch, ASwitchThatStaysCutsTheRecord) {
    run_session("force\ne2e4\nwhite\nundo\n");
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(ep_square, -1);
    EXPECT_EQ(history_count, 0);
    EXPECT_EQ(history_from_start, 0);
    EXPECT_TRUE(board_is_ok());  // hash recomputed with the new side
    // "undo" had nothing to take back: the pawn is still on e4.
    EXPECT_EQ(square_piece[36], PAWN);
    EXPECT_EQ(square_color[52], EMPTY);
}

TEST(XboardSideSwitch, SwitchingStraightBackRestoresTheRecord) {
    run_session("force\ne2e4\ne7e5\nblack\ntime 100\notim 100\nwhite\n");
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(ep_square, 20);  // e6
    EXPECT_EQ(history_count, 2);
    EXPECT_EQ(history_from_start, 1);
    EXPECT_TRUE(board_is_ok());
}

TEST(XboardSideSwitch, AMoveTakenBackBeforeTheSwitchBackDoesNotSpoilTheRecord) {
    // g1f3 overwrites the first undo record; the switch back must still
    // restore the record of e2e4, so that the last undo reaches the start.
    run_session("force\ne2e4\nwhite\nforce\ng1f3\nundo\nblack\nforce\nundo\n");
    uint32_t reached = position_hash;
    reset_board();
    EXPECT_EQ(reached, position_hash);
    EXPECT_EQ(history_count, 0);
    EXPECT_EQ(side, WHITE);
}

TEST(XboardSideSwitch, AMoveLeftOnTheBoardMakesTheNextSwitchANewOne) {
    run_session("force\ne2e4\nwhite\nforce\ng1f3\nb8c6\nblack\nundo\n");
    EXPECT_EQ(side, BLACK);
    EXPECT_EQ(history_count, 0);
    EXPECT_EQ(square_piece[45], KNIGHT);  // f3
    EXPECT_EQ(square_piece[18], KNIGHT);  // c6
    EXPECT_TRUE(board_is_ok());
}

TEST(XboardHint, PromotionAfterAHintPlaysThePieceNamed) {
    // The hint's search reorders the ply-0 list; promotion parsing relies
    // on the generator's order N, B, R, Q.
    for (const char *promotion : {"e7e8q", "e7e8n", "e7e8b", "e7e8r"}) {
        run_session(std::string("setboard 7k/4P1pp/8/8/8/8/8/K7 w - - 0 1\nsd 3\nhint\n") +
                    promotion + "\n");
        int expected = promotion[4] == 'q' ? QUEEN
                       : promotion[4] == 'n' ? KNIGHT
                       : promotion[4] == 'b' ? BISHOP
                                             : ROOK;
        EXPECT_EQ(square_piece[4], expected) << promotion;
    }
}

// A GUI clears the engine's board with an empty one: refused without an
// error dialog. Any other refused position gets the dialog.
TEST(XboardSetboard, ARefusedPositionLeavesTheGameAsItWas) {
    struct {
        const char *fen, *reply;
    } cases[] = {
        {"8/8/8/8/8/8/8/8 w - - 0 1", "Error (illegal position): 8/8/8/8/8/8/8/8 w - - 0 1\n"},
        {"  8/8/8/8/8/8/8/8 b", "Error (illegal position): 8/8/8/8/8/8/8/8 b\n"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "tellusererror Illegal position\n"},
        {"4k3/8/8/8/8/8/8/4K2K w - - 0 1", "tellusererror Illegal position\n"},
        {"", "tellusererror Illegal position\n"},
    };
    for (const auto &c : cases) {
        std::string out = run_session(std::string("force\ne2e4\nsetboard ") + c.fen + "\ne7e5\n");
        EXPECT_EQ(out, std::string(c.reply) + "Illegal move: e7e5\n") << c.fen;
        EXPECT_EQ(history_count, 1);
        EXPECT_EQ(side, BLACK);
        EXPECT_EQ(ep_square, 44);  // e3
        EXPECT_TRUE(board_is_ok());
    }
}

TEST(XboardSetboard, AGoodPositionIsInstalledWithTheEngineInForce) {
    // "new" makes the engine play Black; after the setboard it must not
    // move for Black although Black is to move.
    std::string out = run_session("new\nsetboard 4k3/8/8/8/8/8/4P3/4K3 b - - 5 40\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(side, BLACK);
    EXPECT_EQ(halfmove_clock, 5);
    EXPECT_EQ(history_count, 0);
    EXPECT_EQ(history_from_start, 0);
}

// Each blank byte in every place of a line where blanks may stand: before
// the command, between it and its argument, between the fields of a FEN,
// before the line end.
TEST(XboardBlanks, EveryBlankByteIsABlankAnywhereInTheLine) {
    for (char b : std::string(" \t\v\f\r")) {
        std::string B(1, b), name = "blank " + std::to_string(int(b));
        EXPECT_EQ(run_session(B + "ping" + B + B + "7" + B + "\n"), "pong 7\n") << name;
        std::string fen = "4k3/8/8/8/8/8/4P3/4K3" + B + "b" + B + "-" + B + "-" + B + "5" + B + "40";
        EXPECT_EQ(run_session(B + "setboard" + B + fen + B + "\n"), "") << name;
        EXPECT_EQ(halfmove_clock, 5) << name;
        EXPECT_EQ(run_session("force\ne2e4" + B + "\nvariant" + B + "normal" + B + "\n"), "") << name;
        EXPECT_EQ(history_count, 1) << name;
        EXPECT_EQ(run_session("st" + B + "5" + B + "\n"), "") << name;
        EXPECT_EQ(plan_budget(xboard_limits(), SEARCH_CLASSIC).hard_ms, 4950) << name;
    }
}

// The half-moves after which the game announced a repetition: every move
// is followed by "ping N", so a result line stands before its pong.
std::vector<int> repetition_moves(const std::string &start, const char *const *moves, int count) {
    std::string session = start + "\n";
    for (int i = 0; i < count; ++i) session += std::string(moves[i]) + "\nping " + std::to_string(i + 1) + "\n";
    std::string out = run_session(session);
    std::vector<int> at;
    size_t p = 0;
    while ((p = out.find("1/2-1/2 {Draw by repetition}\n", p)) != std::string::npos) {
        size_t pong = out.find("pong ", p);
        at.push_back(pong == std::string::npos ? -1 : std::atoi(out.c_str() + pong + 5));
        ++p;
    }
    return at;
}

// The rook's trip to g1 and back costs White the right to castle short:
// the knights' positions before it and after it are not the same.
constexpr const char *rook_trip[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "h1g1",
                                     "f6g8", "g1h1", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6",
                                     "f3g1", "f6g8", "g1f3"};

TEST(XboardRepetition, CastlingRightsTakePart) {
    // From the initial position: Nf3 stands there after half-moves 1, 5
    // with all rights and 9, 13, 17 without White's short castling.
    EXPECT_EQ(repetition_moves("new\nforce", rook_trip, 17), std::vector<int>{});
    // Without that right from the start, the trip changes nothing: Nf3
    // stands there the fourth time after half-move 13, the initial
    // position after 16 (half-move 15 is the third occurrence only).
    EXPECT_EQ(repetition_moves("force\nsetboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Qkq - 0 1",
                               rook_trip, 17),
              (std::vector<int>{13, 14, 16}));
}

// The table's size and pondering follow memory and hard/easy only: the
// options that would set them are refused under XBoard.
TEST(XBoard, MemoryAndPonderingFollowTheirOwnCommands) {
    std::string out = run_session("memory 68\noption Hash=32\nhard\noption Ponder=0\n");
    EXPECT_EQ(hash_megabytes(), 68);
    EXPECT_EQ(ponder_allowed, 1);
    EXPECT_EQ(out,
              "Error (Hash is set by memory under XBoard): option Hash=32\n"
              "Error (Ponder is set by hard and easy under XBoard): option Ponder=0\n");
    out = run_session("easy\nmemory 3\n");
    EXPECT_EQ(hash_megabytes(), 3);
    EXPECT_EQ(ponder_allowed, 0);
    reset_engine_options();
}

// A level is for playing: its analysis is the full-strength search, past
// the level's depth and with no line of its drawing; in play the level's
// pick comes after the best line, marked.
TEST(XBoard, AnalysisAtALevelIsTheFullStrengthSearch) {
    const std::string level = "option UCI_LimitStrength=1\noption UCI_Elo=800\npost\n";
    std::string out = run_loop_session_open_until(run_xboard, level + "analyze\n", "\n7 ");
    EXPECT_NE(out.find("\n7 "), std::string::npos) << out;
    EXPECT_EQ(out.find("level plays"), std::string::npos) << out;
    // The same level in play stops near depth 3 (its node budget); a line
    // below the best that it draws comes after the best line, marked.
    int marked = 0;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        seed_random(seed);
        out = run_loop_session_open_until(run_xboard, level + "sd 6\ngo\n", "move ");
        EXPECT_EQ(out.find("\n6 "), std::string::npos) << out;
        size_t mark = out.find("# the 800 level plays ");
        if (mark == std::string::npos) continue;
        ++marked;
        std::string move = out.substr(mark + 22, 4);
        EXPECT_NE(out.find("\n1 "), std::string::npos) << out;  // the best line came first
        EXPECT_LT(out.find("\n1 "), mark);
        EXPECT_NE(out.find(" " + move, mark + 26), std::string::npos) << out;  // its line follows
        EXPECT_NE(out.find("move " + move, mark), std::string::npos) << out;
    }
    EXPECT_GT(marked, 0);
    reset_engine_options();
}

}  // namespace
