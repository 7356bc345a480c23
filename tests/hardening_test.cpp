// Hardening: a game longer than the undo stack, and the positions with the
// most moves searched until their lines reach the ply limit. Nothing may be
// written past a stack (the sanitizer build checks every access) and the
// engine must still answer with a legal move.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "search_fixture.h"
#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// 608 half-moves: knights shuffling, with a pawn move or a capture for each
// side every 34 half-moves (the file the long-game script feeds the binary).
std::vector<std::string> long_game() {
    std::ifstream in(VORN_SOURCE_DIR "/tests/cli/long_game.moves");
    std::vector<std::string> moves;
    for (std::string m; in >> m;) moves.push_back(m);
    return moves;
}

// Plays the first `count` half-moves from the initial position, as typed.
void play_long_game(const std::vector<std::string> &moves, size_t count) {
    start_position();
    generate_moves();
    for (size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(play_typed_move(moves[i].c_str())) << "half-move " << i + 1;
        ASSERT_LE(history_count, GAME_HISTORY_LIMIT) << "half-move " << i + 1;
        ASSERT_TRUE(board_is_ok()) << "half-move " << i + 1;
    }
}

TEST(LongGame, KeepsTheNewestRecordsAndTheEngineStillAnswers) {
    std::vector<std::string> moves = long_game();
    ASSERT_GT(moves.size(), size_t(UNDO_STACK_SIZE) + 100);
    testing::internal::CaptureStdout();  // the repetition lines
    play_long_game(moves, moves.size());
    EXPECT_EQ(history_count, GAME_HISTORY_LIMIT);
    EXPECT_EQ(history_from_start, 0);  // the book no longer knows the game
    EXPECT_STREQ(move_to_text(undo_stack[0].move),
                 moves[moves.size() - GAME_HISTORY_LIMIT].c_str());

    Snapshot before, after;
    take_snapshot(before);
    choose_engine_move(depth_limits(3), POST_NONE);
    take_snapshot(after);
    EXPECT_TRUE(same_snapshot(before, after));
    ASSERT_TRUE(play_game_move(pv_table[0][0])) << "the engine's move is legal";
    EXPECT_EQ(history_count, GAME_HISTORY_LIMIT);

    // Every kept move comes back, and they lead to the position that many
    // half-moves before the end; the dropped ones are gone.
    int kept = history_count;
    for (int i = 0; i < kept; ++i) ASSERT_TRUE(take_back_moves(1)) << i;
    EXPECT_FALSE(take_back_moves(1));
    int color[64], piece[64];
    std::memcpy(color, square_color, sizeof color);
    std::memcpy(piece, square_piece, sizeof piece);
    uint32_t hash = position_hash;
    play_long_game(moves, moves.size() + 1 - kept);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(position_hash, hash);
    EXPECT_EQ(std::memcmp(color, square_color, sizeof color), 0);
    EXPECT_EQ(std::memcmp(piece, square_piece, sizeof piece), 0);
}

// Marks the generation bounds of plies 1..PLY_LIMIT unused, so that after
// a search they show how deep it generated.
void clear_generation_bounds() {
    for (int p = 1; p <= PLY_LIMIT; ++p) ply_move_start[p] = 0;
}

// Every bound a search left is inside the move stack, and every ply's list
// within the most one position can give.
void expect_bounds_within_the_stack() {
    for (int p = 0; p <= PLY_LIMIT; ++p) {
        EXPECT_LE(ply_move_start[p], MOVE_STACK_SIZE) << "ply " << p;
        if (p > 0 && ply_move_start[p] != 0) {
            EXPECT_LE(ply_move_start[p] - ply_move_start[p - 1], MAX_PLY_MOVES) << "ply " << p;
        }
    }
}

void expect_legal_choice() {
    Move m = pv_table[0][0];
    ASSERT_FALSE(is_empty_move(m));
    generate_moves();
    EXPECT_EQ(make_move(m), 1) << move_to_text(m);
    unmake_move();
}

// One move choice from fresh generation bounds; the position comes back
// exactly as it was.
void choose_and_expect_position_kept(const SearchLimits &limits) {
    clear_generation_bounds();
    Snapshot before, after;
    take_snapshot(before);
    choose_engine_move(limits, POST_NONE);
    take_snapshot(after);
    EXPECT_TRUE(same_snapshot(before, after));
}

// The most pseudo-legal moves found for one side to move (by a search over
// queen placements): fifteen queens and a king against a walled-in king.
// White's material lead, above the mate bound, ends the deepening after
// the first iteration.
TEST(MostMoves, TheRichestPositionFitsAndIsSearched) {
    ASSERT_TRUE(set_position("3QqK1k/Q4Qqq/2Q4Q/4Q3/1Q4Q1/3Q4/Q6Q/Q1Q1QQ1q w - - 0 1"));
    generate_moves();
    EXPECT_EQ(ply_move_start[1], 237);
    choose_and_expect_position_kept(depth_limits(4));
    expect_bounds_within_the_stack();
    expect_legal_choice();
}

// Thirty queens, 190 moves for each side and captures everywhere: the
// capture search runs its lines down to the ply limit, the deepest lists
// the move stack ever holds.
TEST(MostMoves, ThirtyQueensReachThePlyLimitWithinTheStack) {
    ASSERT_TRUE(set_position("qQqQqQqk/q1Q3qq/Qq5Q/q6Q/Q6q/q6Q/QQ5q/KQqqQqQQ w - - 0 1"));
    generate_moves();
    EXPECT_EQ(ply_move_start[1], 190);
    SearchLimits one_second;
    one_second.move_time_ms = 1000;
    choose_and_expect_position_kept(one_second);
    EXPECT_GT(ply_move_start[PLY_LIMIT - 1], 0) << "moves generated at ply 30";
    EXPECT_EQ(ply_move_start[PLY_LIMIT], 0) << "never at ply 31";
    expect_bounds_within_the_stack();
    expect_legal_choice();
}

}  // namespace
