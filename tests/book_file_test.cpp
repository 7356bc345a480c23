// The shipped book.txt: every line is a legal game from the initial
// position, written exactly as the engine writes moves, and the book as a
// whole leads the engine through varied openings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "book/book.h"

namespace {

std::vector<std::string> book_lines() {
    std::ifstream in(VORN_SOURCE_DIR "/book.txt");
    EXPECT_TRUE(in.good()) << "cannot read " VORN_SOURCE_DIR "/book.txt";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> split_moves(const std::string &line) {
    std::vector<std::string> moves;
    std::istringstream words(line);
    for (std::string w; words >> w;) moves.push_back(w);
    return moves;
}

TEST(BookFile, EveryLineIsALegalGameInTheEnginesNotation) {
    std::vector<std::string> lines = book_lines();
    EXPECT_GE(lines.size(), 300u);
    EXPECT_LE(lines.size(), 600u);
    std::set<std::string> distinct;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string &line = lines[n];
        const std::string where = "book.txt line " + std::to_string(n + 1);
        // The reader takes a line in pieces of 255 characters.
        EXPECT_LT(line.size(), 255u) << where;
        EXPECT_TRUE(distinct.insert(line).second) << where << " repeats an earlier line";
        std::vector<std::string> moves = split_moves(line);
        EXPECT_GE(moves.size(), 8u) << where;
        EXPECT_LE(moves.size(), 20u) << where;
        start_position();
        std::string rebuilt;
        for (size_t i = 0; i < moves.size(); ++i) {
            ply = 0;
            generate_moves();
            int index = parse_move_text(moves[i].c_str());
            bool legal = index != -1 && make_move(move_stack[index].move);
            ASSERT_TRUE(legal) << where << ": move " << i + 1 << " " << moves[i]
                               << " is not legal";
            ply = 0;
            rebuilt += std::string(i ? " " : "") + move_to_text(undo_stack[i].move);
        }
        // Byte-exact matching needs single spaces and the engine's own text.
        EXPECT_EQ(rebuilt, line) << where;
    }
}

TEST(BookFile, OffersSeveralRepliesAtTheMainBranches) {
    std::vector<std::string> lines = book_lines();
    std::set<std::string> first, after_e4, after_d4;
    for (const std::string &line : lines) {
        std::vector<std::string> moves = split_moves(line);
        if (moves.size() < 2) continue;
        first.insert(moves[0]);
        if (moves[0] == "e2e4") after_e4.insert(moves[1]);
        if (moves[0] == "d2d4") after_d4.insert(moves[1]);
    }
    EXPECT_GE(first.size(), 4u);
    EXPECT_GE(after_e4.size(), 6u);
    EXPECT_GE(after_d4.size(), 4u);
}

// The book read by the engine itself: from the start, every probe answers a
// legal move until the game leaves the book, and different draws lead into
// different openings.
TEST(BookFile, ProbesFollowTheBookIntoDifferentOpenings) {
    char old_dir[PATH_MAX];
    ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
    ASSERT_EQ(chdir(VORN_SOURCE_DIR), 0);
    open_book_file();
    ASSERT_EQ(chdir(old_dir), 0);
    std::set<std::string> games;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        start_position();
        generate_moves();
        seed_random(seed);
        std::string game;
        int book_moves = 0;
        for (int m; (m = probe_book()) != -1; ++book_moves) {
            Move move = move_from_bits(uint32_t(m));
            game += std::string(book_moves ? " " : "") + move_to_text(move);
            ASSERT_TRUE(make_move(move)) << game;
            ply = 0;
            generate_moves();
        }
        EXPECT_GE(book_moves, 8) << game;
        games.insert(game);
    }
    close_book_file();
    EXPECT_GE(games.size(), 30u);
}

}  // namespace
