// The result line after a game move: mate for either side, stalemate before
// every draw, the fourth occurrence of a position, the fifty-move rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "frontend/frontend.h"

namespace {

// Plays a move as the loops do (through play_game_move) and returns what
// was printed: the result line or nothing.
std::string play_and_announce(const char *text) {
    ply = 0;
    generate_moves();
    int index = parse_move_text(text);
    EXPECT_NE(index, -1) << text;
    if (index == -1) return "?";
    testing::internal::CaptureStdout();
    int played = play_game_move(move_stack[index].move);
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(played, 1) << text;
    return out;
}

std::string announce_here() {
    ply = 0;
    generate_moves();
    testing::internal::CaptureStdout();
    announce_result();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(Result, MateIsAnnouncedForTheWinner) {
    struct Case {
        std::vector<const char *> moves;
        const char *line;
    } cases[] = {
        {{"f2f3", "e7e5", "g2g4", "d8h4"}, "0-1 {Black mates}\n"},
        {{"e2e4", "e7e5", "f1c4", "b8c6", "d1h5", "g8f6", "h5f7"}, "1-0 {White mates}\n"},
    };
    for (const Case &c : cases) {
        start_position();
        for (size_t i = 0; i < c.moves.size(); ++i) {
            std::string out = play_and_announce(c.moves[i]);
            EXPECT_EQ(out, i + 1 == c.moves.size() ? c.line : "") << c.moves[i];
        }
    }
}

TEST(Result, TryingEveryMoveLeavesTheGameAsItWas) {
    start_position();
    for (const char *m : {"f2f3", "e7e5", "g2g4", "d8h4"}) play(m);
    ply = 0;
    generate_moves();
    int listed = ply_move_start[1];
    Snapshot before, after;
    take_snapshot(before);
    announce_here();
    take_snapshot(after);
    EXPECT_TRUE(same_snapshot(before, after));
    EXPECT_EQ(ply_move_start[1], listed);
}

TEST(Result, StalemateComesBeforeTheFiftyMoveRule) {
    struct Case {
        const char *fen, *move;
    } cases[] = {
        {"7k/8/6K1/8/8/8/8/5Q2 w - - 0 60", "f1f7"},
        {"7k/8/6K1/8/8/8/8/5Q2 w - - 99 60", "f1f7"},  // the clock reaches 100
        {"7k/8/6K1/8/8/8/8/5Q2 w - - 150 90", "f1f7"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(set_position(c.fen));
        EXPECT_EQ(play_and_announce(c.move), "1/2-1/2 {Stalemate}\n") << c.fen;
    }
}

// Knights out and back from the initial position: the position after
// half-move n was on the board before at n - 4, n - 8, ...; the draw is
// announced at the fourth occurrence only.
TEST(Result, RepetitionAtExactlyThreeEarlierOccurrences) {
    start_position();
    const char *cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int n = 1; n <= 24; ++n) {
        std::string expected = n >= 12 && n <= 15 ? "1/2-1/2 {Draw by repetition}\n" : "";
        EXPECT_EQ(play_and_announce(cycle[(n - 1) % 4]), expected) << "half-move " << n;
    }
}

TEST(Result, FiftyMoveRuleFromAHundredHalfMovesOn) {
    ASSERT_TRUE(set_position("4k3/8/8/8/8/8/8/4K2R w - - 98 70"));
    const char *moves[] = {"h1h2", "e8d8", "h2h3", "d8e8"};
    const char *expected[] = {"", "1/2-1/2 {Draw by fifty move rule}\n",
                              "1/2-1/2 {Draw by fifty move rule}\n",
                              "1/2-1/2 {Draw by fifty move rule}\n"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(play_and_announce(moves[i]), expected[i]) << moves[i];
}

// With the clock past 100 a shuffle repeats the position: the repetition
// line replaces the fifty-move line while the count is exactly 3.
TEST(Result, RepetitionBeforeTheFiftyMoveRule) {
    ASSERT_TRUE(set_position("4k3/8/8/8/8/8/8/4K2R w - - 100 70"));
    const char *cycle[] = {"h1h2", "e8d8", "h2h1", "d8e8"};
    for (int n = 1; n <= 17; ++n) {
        std::string expected = n >= 12 && n <= 15 ? "1/2-1/2 {Draw by repetition}\n"
                                                  : "1/2-1/2 {Draw by fifty move rule}\n";
        EXPECT_EQ(play_and_announce(cycle[(n - 1) % 4]), expected) << "half-move " << n;
    }
}

TEST(Result, NothingForAnOrdinaryPosition) {
    start_position();
    EXPECT_EQ(announce_here(), "");
    ASSERT_TRUE(set_position("4k3/8/8/8/8/8/8/4K2R b - - 99 70"));
    EXPECT_EQ(announce_here(), "");
}

}  // namespace
