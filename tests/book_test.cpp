// The opening book with small books written for each test: the weighted
// draw, which lines match the game, the horizon, unusable continuations,
// the full tally, a missing file and games that did not begin at the start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "book/book.h"

namespace {

// Runs each test in a fresh temporary directory, where the book looks for
// book.txt, and leaves the book closed and the old directory current.
class Book : public testing::Test {
protected:
    char old_dir[PATH_MAX];
    char dir[32] = "/tmp/vorn_book_XXXXXX";

    void SetUp() override {
        ASSERT_NE(getcwd(old_dir, sizeof old_dir), nullptr);
        ASSERT_NE(mkdtemp(dir), nullptr);
        ASSERT_EQ(chdir(dir), 0);
    }

    void TearDown() override {
        close_book_file();
        std::remove("book.txt");
        EXPECT_EQ(chdir(old_dir), 0);
        rmdir(dir);
    }

    // Writes book.txt and opens it; returns what opening printed.
    std::string open_book(const std::string &text) {
        std::FILE *f = std::fopen("book.txt", "w");
        EXPECT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
        testing::internal::CaptureStdout();
        open_book_file();
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

// Plays the moves from the initial position as a front end does and leaves
// the ply-0 list of the position generated, ready for a probe.
void reach(const std::vector<std::string> &moves) {
    start_position();
    for (const std::string &m : moves) ASSERT_TRUE(play(m.c_str())) << m;
    ply = 0;
    generate_moves();
}

std::vector<std::string> words(const std::string &line) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The probe's answer as text, "-1" when the book has nothing.
std::string probe_text() {
    int m = probe_book();
    return m == -1 ? "-1" : move_to_text(move_from_bits(uint32_t(m)));
}

// The probe with the generator at `seed`, and the number the probe draws.
std::string probe_with_seed(uint32_t seed, int *drawn) {
    seed_random(seed);
    *drawn = next_random();
    seed_random(seed);
    return probe_text();
}

TEST_F(Book, EachContinuationIsWeightedByItsLinesInFileOrder) {
    struct Case {
        const char *book;
        const char *by_r[4];  // the move for r = next_random() % 4
    } cases[] = {
        {"e2e4 e7e5\ne2e4 c7c5\nd2d4 d7d5\ne2e4 e7e6\n", {"e2e4", "e2e4", "e2e4", "d2d4"}},
        {"d2d4 d7d5\ne2e4 e7e5\ne2e4 c7c5\ne2e4 e7e6\n", {"d2d4", "e2e4", "e2e4", "e2e4"}},
        // A line that occurs twice counts twice.
        {"c2c4\ng1f3 d7d5\nc2c4\ne2e4\n", {"c2c4", "c2c4", "g1f3", "e2e4"}},
    };
    for (const Case &c : cases) {
        open_book(c.book);
        reach({});
        bool seen[4] = {};
        for (uint32_t seed = 0; seed < 200; ++seed) {
            int drawn;
            std::string got = probe_with_seed(seed, &drawn);
            EXPECT_EQ(got, c.by_r[drawn % 4]) << c.book << "seed " << seed;
            seen[drawn % 4] = true;
        }
        for (bool s : seen) EXPECT_TRUE(s) << "some r never drawn";
        close_book_file();
    }
}

TEST_F(Book, ProbeDrawsOneNumberAndLeavesThePositionAlone) {
    open_book("e2e4 e7e5 g1f3\ne2e4 c7c5 g1f3\n");
    reach({"e2e4"});
    Snapshot before, after;
    take_snapshot(before);
    std::vector<std::string> listed = ply_list_texts();
    seed_random(7);
    EXPECT_NE(probe_book(), -1);
    int next = next_random();
    seed_random(7);
    next_random();
    EXPECT_EQ(next, next_random());
    take_snapshot(after);
    EXPECT_TRUE(same_snapshot(before, after));
    EXPECT_EQ(ply_list_texts(), listed);
}

// Runners start a fresh process for each game, seconds apart: the first
// draws of nearby starts must be unrelated, not a few units apart.
TEST(BookSeed, NearbyStartsDrawUnrelatedFirstNumbers) {
    constexpr uint32_t start = 1700000000;  // a calendar time in seconds
    constexpr int starts = 1000;
    int close_neighbours = 0, bucket[8] = {};
    int previous = -1;
    for (uint32_t t = start; t < start + starts; ++t) {
        seed_random(book_seed(t, 4242));
        int drawn = next_random();
        if (previous != -1 && std::abs(drawn - previous) < 64) ++close_neighbours;
        ++bucket[drawn / 4096];
        previous = drawn;
    }
    EXPECT_LE(close_neighbours, 10);  // chance gives about 4
    for (int b : bucket) EXPECT_GE(b, starts / 8 / 2);
    // Two processes started in the same second draw apart too.
    seed_random(book_seed(start, 4242));
    int one = next_random();
    seed_random(book_seed(start, 4243));
    EXPECT_GE(std::abs(one - next_random()), 64);
}

TEST(BookLineMatches, ThePlayedTextMustBeAPrefixOfTheLine) {
    struct Case {
        const char *played, *line;
        int expected;
    } cases[] = {
        {"", "", 1},
        {"", "d2d4 d7d5\n", 1},
        {"e2e4 ", "e2e4 e7e5\n", 1},
        {"e2e4 ", "e2e4\n", 0},  // the line ends where the game is
        {"e2e4 ", "e2e4", 0},
        {"e2e4 ", "", 0},
        {"e2e4 ", "E2E4 e7e5\n", 0},
        {"e2e4 e7e5 ", "e2e4 e7e6 g1f3\n", 0},
        {"e2e4 e7e5 ", "e2e4  e7e5 g1f3\n", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(book_line_matches(c.played, c.line), c.expected)
            << '"' << c.played << "\" / \"" << c.line << '"';
}

TEST_F(Book, OnlyAMoveRightAfterThePlayedTextCounts) {
    struct Case {
        const char *book, *expected;
    } cases[] = {
        {"e2e4 e7e5 g1f3 b8c6\n", "g1f3"},
        {"e2e4 e7e5 g1f3junk\n", "g1f3"},       // whatever follows the move
        {"e2e4 e7e5\n", "-1"},                  // the game has played it all
        {"e2e4 e7e5", "-1"},                    // ... also without a line end
        {"e2e4 e7e5 \n", "-1"},
        {"e2e4 e7e5  g1f3\n", "-1"},            // two spaces end the usable part
        {"e2e4 e7e5 G1F3\n", "-1"},             // so do capitals
        {"E2E4 E7E5 G1F3\n", "-1"},
        {"e2e4 e7e6 g1f3\n", "-1"},             // another game
        {"e2e4 e7e5 g1g3\n", "-1"},             // no such move here
        {"e2e4 e7e5 i1f3\n", "-1"},
        {"e2e4 e7e5 g1f3\ne2e4 e7e5\n\ne2e4\n", "g1f3"},
    };
    for (const Case &c : cases) {
        open_book(c.book);
        reach({"e2e4", "e7e5"});
        EXPECT_EQ(probe_text(), c.expected) << c.book;
        close_book_file();
    }
}

TEST_F(Book, PromotionsMatchInLowerCaseAndParseAsTheyRead) {
    // White's pawn reaches b7 and promotes on a8 within nine half-moves.
    const std::string start = "e2e4 d7d5 e4d5 c7c6 d5c6 g8f6 c6b7 b8d7 ";
    struct Case {
        std::string book, expected;
    } cases[] = {
        {start + "b7a8q d7b6\n", "b7a8q"},
        {start + "b7a8n d7b6\n", "b7a8n"},
        {start + "b7a8b\n", "b7a8b"},
        {start + "b7a8r\n", "b7a8r"},
        {start + "b7a8Q\n", "b7a8q"},  // any other letter is the queen
        {start + "b7a8\n", "b7a8q"},
    };
    for (const Case &c : cases) {
        open_book(c.book);
        reach(words(start.substr(0, start.size() - 1)));
        EXPECT_EQ(probe_text(), c.expected) << c.book;
        close_book_file();
    }
    // As a move already played, only move_to_text's lower-case form matches.
    open_book(start + "b7a8Q d7b6\n" + start + "b7a8q d8a5\n");
    reach(words(start + "b7a8q"));
    EXPECT_EQ(probe_text(), "d8a5");
}

TEST_F(Book, AskedUpToTwentyFiveHalfMovesOnly) {
    // 30 half-moves of knights going out and back.
    std::string line;
    const char *cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (int i = 0; i < 30; ++i) line += std::string(i ? " " : "") + cycle[i % 4];
    open_book(line + "\n");
    std::vector<std::string> moves = words(line);
    for (int played : {0, 24, 25, 26, 27}) {
        reach(std::vector<std::string>(moves.begin(), moves.begin() + played));
        std::string expected = played <= 25 ? moves[played] : "-1";
        EXPECT_EQ(probe_text(), expected) << played << " half-moves played";
    }
}

TEST_F(Book, GeneratedButIllegalContinuationsNeverCount) {
    // After 1.d4 e5 2.Nc3 Bb4 the knight is pinned to its king.
    const char *pinned = "d2d4 e7e5 b1c3 f8b4 c3d5\n";
    struct Case {
        std::string book;
        std::vector<std::string> played;
        const char *expected;
    } cases[] = {
        {"e1g1 e8g8\n", {}, "-1"},  // castling across pieces
        {pinned, {"d2d4", "e7e5", "b1c3", "f8b4"}, "-1"},
        // Only the legal line counts toward the total, whatever the draw.
        {std::string(pinned) + pinned + "d2d4 e7e5 b1c3 f8b4 a2a3\n" + pinned,
         {"d2d4", "e7e5", "b1c3", "f8b4"}, "a2a3"},
        // Castling through f1, which the bishop on a6 attacks.
        {"g2g3 b7b6 f1g2 c8a6 g1f3 e7e6 e2e4 g8f6 e1g1\n"
         "g2g3 b7b6 f1g2 c8a6 g1f3 e7e6 e2e4 g8f6 d2d3\n",
         {"g2g3", "b7b6", "f1g2", "c8a6", "g1f3", "e7e6", "e2e4", "g8f6"}, "d2d3"},
    };
    for (const Case &c : cases) {
        open_book(c.book);
        reach(c.played);
        for (uint32_t seed = 0; seed < 20; ++seed) {
            seed_random(seed);
            EXPECT_EQ(probe_text(), c.expected) << c.book << "seed " << seed;
        }
        close_book_file();
    }
}

// A position with more legal moves than the tally holds, reached from the
// initial position within the horizon.
const char *const CROWDED =
    "g1f3 b7b6 d2d4 g8h6 d1d2 c8b7 a2a3 d7d5 d2a5 h6f5 e2e3 b8d7 f1d3 f5h6 e1e2 b7c8 "
    "c2c3 e7e6 a5d5 f8a3";

TEST_F(Book, MoreThanFiftyCandidatesKeepsTheFirstFiftyMet) {
    reach(words(CROWDED));
    std::vector<std::string> legal;
    for (int i = 0; i < ply_move_start[1]; ++i)
        if (make_move(move_stack[i].move)) {
            unmake_move();
            legal.push_back(move_to_text(move_stack[i].move));
        }
    ASSERT_GT(legal.size(), 50u);
    // Each legal move as one line, then the first move once more: the
    // moves met after the fiftieth are ignored, lines and all.
    std::string book;
    for (const std::string &m : legal) book += std::string(CROWDED) + " " + m + "\n";
    book += std::string(CROWDED) + " " + legal[0] + "\n";
    open_book(book);
    reach(words(CROWDED));
    for (uint32_t seed = 0; seed < 300; ++seed) {
        int drawn;
        std::string got = probe_with_seed(seed, &drawn);
        int r = drawn % 51;
        EXPECT_EQ(got, legal[r == 0 || r == 1 ? 0 : r - 1]) << "seed " << seed;
    }
}

TEST_F(Book, MissingFileIsReportedAndNeverProbed) {
    testing::internal::CaptureStdout();
    open_book_file();
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Opening book missing.\n");
    reach({});
    EXPECT_EQ(probe_book(), -1);
    EXPECT_EQ(open_book("e2e4 e7e5\n"), "");
    EXPECT_EQ(probe_text(), "e2e4");
    close_book_file();
    EXPECT_EQ(probe_book(), -1);
}

TEST_F(Book, NotConsultedForAGameSetUpFromAPosition) {
    open_book("e2e4 e7e5\n");
    start_position();
    ASSERT_EQ(load_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), nullptr);
    generate_moves();
    EXPECT_EQ(probe_book(), -1);
    reach({});
    EXPECT_EQ(probe_text(), "e2e4");
}

}  // namespace
