// Polyglot books: keys against the format's published examples, moves and
// weights against polyglot's own dump of books nobody here wrote, the draw
// by weight, castling as the king taking its rook, and every kind of bad
// file refused with its reason while play goes on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "book/book.h"
#include "book/polyglot.h"

namespace {

// Plays a move in algebraic notation, as polyglot writes them.
bool play_san(const char *text) {
    ply = 0;
    generate_moves();
    int index = parse_san_move(text);
    if (index == -1 || !make_move(move_stack[index].move)) return false;
    ply = 0;
    generate_moves();
    return true;
}

// Plays moves written in coordinates from the initial position.
void play_line(const std::vector<const char *> &moves) {
    start_position();
    generate_moves();
    for (const char *m : moves) ASSERT_TRUE(play(m)) << m;
}

struct KeyCase {
    std::vector<const char *> moves;
    uint64_t key;
};

// The examples published with the format (the last two have an en-passant
// square that counts, and one that does not).
TEST(PolyglotKey, MatchesThePublishedExamples) {
    const KeyCase cases[] = {
        {{}, 0x463b96181691fc9cull},
        {{"e2e4"}, 0x823c9b50fd114196ull},
        {{"e2e4", "d7d5"}, 0x0756b94461c50fb0ull},
        {{"e2e4", "d7d5", "e4e5"}, 0x662fafb965db29d4ull},
        {{"e2e4", "d7d5", "e4e5", "f7f5"}, 0x22a48b5a8e47ff78ull},
        {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2"}, 0x652a607ca3f242c1ull},
        {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"}, 0x00fdd303c946bdd9ull},
        {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"}, 0x3c8123ea7b067637ull},
        {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4", "b4c3", "a1a3"}, 0x5c3f9b829b279560ull},
    };
    for (const KeyCase &c : cases) {
        play_line(c.moves);
        EXPECT_EQ(polyglot_key(), c.key) << c.moves.size() << " moves";
    }
}

// ---- books written here, one entry at a time ----

void put_big_endian(std::string &out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(char(v >> (8 * i) & 0xff));
}

// A move as the format writes it, from coordinate text ("e1h1" castles).
uint16_t encoded(const char *text) {
    auto square = [](const char *s) { return (s[1] - '1') * 8 + (s[0] - 'a'); };
    int promote = text[4] == 0 ? 0 : int(std::string("nbrq").find(text[4])) + 1;
    return uint16_t(promote << 12 | square(text) << 6 | square(text + 2));
}

struct Written {
    uint64_t key;
    const char *move;
    int weight;
};

class Polyglot : public testing::Test {
protected:
    std::string path = "/tmp/vorn_polyglot_XXXXXX";

    void SetUp() override {
        int fd = mkstemp(&path[0]);
        ASSERT_GE(fd, 0);
        close(fd);
        start_position();
        generate_moves();
    }
    void TearDown() override {
        open_polyglot_book("");
        book_best = 0;
        std::remove(path.c_str());
    }

    void write_bytes(const std::string &bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void write_book(const std::vector<Written> &entries) {
        std::string bytes;
        for (const Written &e : entries) {
            put_big_endian(bytes, e.key, 8);
            put_big_endian(bytes, e.move == nullptr ? 0 : encoded(e.move), 2);
            put_big_endian(bytes, uint64_t(e.weight), 2);
            put_big_endian(bytes, 0, 4);
        }
        write_bytes(bytes);
    }
    // The text of the book's move for the board, "" for none.
    std::string book_move() {
        generate_moves();
        int bits = probe_polyglot_book(book_best != 0);
        return bits == -1 ? "" : move_to_text(move_from_bits(uint32_t(bits)));
    }
};

constexpr uint64_t START = 0x463b96181691fc9cull;

TEST_F(Polyglot, MovesAreDrawnByWeightAndBestTakesTheHeaviest) {
    write_book({{START - 1, "a2a3", 9}, {START, "e2e4", 1}, {START, "d2d4", 3}, {START, "g1f3", 0},
                {START + 1, "h2h3", 9}});
    ASSERT_EQ(open_polyglot_book(path.c_str()), nullptr);
    seed_random(12345);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 4000; ++i) ++drawn[book_move()];
    EXPECT_EQ(drawn.size(), 2u);  // never the move of weight 0, nor a neighbour's
    EXPECT_NEAR(drawn["e2e4"], 1000, 120);
    EXPECT_NEAR(drawn["d2d4"], 3000, 120);
    book_best = 1;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(book_move(), "d2d4");
    // Out of the book: a position whose key no entry holds.
    ASSERT_TRUE(play("e2e4"));
    EXPECT_EQ(book_move(), "");
    EXPECT_TRUE(polyglot_book_open());
}

// The first and last keys of the file, and keys beyond both ends.
TEST_F(Polyglot, KeysAtAndBeyondTheEndsOfTheFileAreFoundOrMissed) {
    play_line({"e2e4"});
    uint64_t after_e4 = polyglot_key();
    write_book({{START, "e2e4", 1}, {after_e4, "e7e5", 1}});
    ASSERT_EQ(open_polyglot_book(path.c_str()), nullptr);
    start_position();
    EXPECT_EQ(book_move(), "e2e4");
    ASSERT_TRUE(play("e2e4"));
    EXPECT_EQ(book_move(), "e7e5");
    ASSERT_TRUE(play("e7e5"));
    EXPECT_EQ(book_move(), "");
    write_book({{1, "a2a3", 1}});
    ASSERT_EQ(open_polyglot_book(path.c_str()), nullptr);
    EXPECT_EQ(book_move(), "");
}

// The file writes castling as the king taking its rook; the move played
// is the engine's castling move.
TEST_F(Polyglot, CastlingIsTheKingTakingItsRook) {
    ASSERT_TRUE(set_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
    uint64_t white = polyglot_key();
    ASSERT_TRUE(set_position("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"));
    uint64_t black = polyglot_key();
    struct { uint64_t key; const char *file_move, *played; } cases[] = {
        {white, "e1h1", "e1g1"}, {white, "e1a1", "e1c1"},
        {black, "e8h8", "e8g8"}, {black, "e8a8", "e8c8"}};
    for (const auto &c : cases) {
        write_book({{c.key, c.file_move, 1}});
        ASSERT_EQ(open_polyglot_book(path.c_str()), nullptr);
        ASSERT_TRUE(set_position(c.key == white ? "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"
                                                : "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1"));
        generate_moves();
        int bits = probe_polyglot_book(false);
        ASSERT_NE(bits, -1) << c.file_move;
        Move m = move_from_bits(uint32_t(bits));
        EXPECT_EQ(std::string(move_to_text(m)), c.played);
        EXPECT_TRUE(m.flags & MOVE_CASTLE) << c.file_move;
    }
}

struct BadFile {
    const char *what;
    std::string bytes;
    const char *why;
};

// A file that is refused leaves the book open before it in place.
TEST_F(Polyglot, BadFilesAreRefusedWithTheirReason) {
    std::string entry;
    put_big_endian(entry, START, 8);
    put_big_endian(entry, encoded("e2e4"), 2);
    put_big_endian(entry, 1, 2);
    put_big_endian(entry, 0, 4);
    std::string lower;
    put_big_endian(lower, START - 1, 8);
    lower += entry.substr(8);
    std::string no_move = entry.substr(0, 8) + std::string("\x71\x1c", 2) + entry.substr(10);
    std::string same_square = entry.substr(0, 8) + std::string("\x07\x1c", 2) + entry.substr(10);
    const BadFile cases[] = {
        {"empty", "", "it holds no entries"},
        {"truncated", entry + entry.substr(0, 9), "its size is not a whole number of 16-byte entries"},
        {"text", "e2e4 e7e5\n", "its size is not a whole number of 16-byte entries"},
        {"keys out of order", entry + lower, "its keys are out of order (entry 2)"},
        {"promotion field 7", entry + no_move, "an entry names no move (entry 2)"},
        {"from and to the same", same_square, "an entry names no move (entry 1)"},
    };
    write_book({{START, "d2d4", 1}});
    ASSERT_EQ(open_polyglot_book(path.c_str()), nullptr);
    std::string good = path;
    std::string bad = path + ".bad";
    for (const BadFile &c : cases) {
        std::ofstream(bad, std::ios::binary) << c.bytes;
        const char *why = open_polyglot_book(bad.c_str());
        ASSERT_NE(why, nullptr) << c.what;
        EXPECT_EQ(std::string(why), bad + " is no usable Polyglot book: " + c.why) << c.what;
        EXPECT_EQ(book_move(), "d2d4") << c.what << ": the book before it stays";
    }
    std::remove(bad.c_str());
    const char *why = open_polyglot_book("/no/such/book.bin");
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(std::string(why), "/no/such/book.bin is no usable Polyglot book: it cannot be opened");
}

// A move the position does not allow (a key that collides, a damaged
// file) closes the book with a notice, once; the engine then searches.
TEST_F(Polyglot, AnIllegalMoveInPlayClosesTheBookWithANotice) {
    write_book({{START, "e2e4", 1}, {START, "e2e5", 1}});
    ASSERT_EQ(open_polyglot_book(path.c_str()), nullptr);
    EXPECT_EQ(book_move(), "");
    EXPECT_FALSE(polyglot_book_open());
    const char *why = polyglot_refusal();
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(std::string(why),
              path + " is no usable Polyglot book: a move of this position is not legal in it");
    EXPECT_EQ(polyglot_refusal(), nullptr);
}

// ---- books nobody here wrote, against polyglot's own dump of them ----

// One white or black line of `polyglot dump-book`: "1. e4{39%} a6 2. d4{100%}",
// the side dumped marked with its share of the position's weight.
struct DumpedMove {
    std::string san;
    int percent;  // -1 for the other side's moves
};

std::vector<DumpedMove> parse_dump_line(const std::string &line) {
    std::vector<DumpedMove> moves;
    std::istringstream in(line.substr(line.find(':') + 1));
    std::string word;
    while (in >> word) {
        if (word[0] == '{') break;  // "{trans: line=3, ply=7}" ends the line
        if (word.back() == '.') continue;  // a move number
        size_t brace = word.find('{');
        if (brace == std::string::npos) moves.push_back({word, -1});
        else moves.push_back({word.substr(0, brace), std::atoi(word.c_str() + brace + 1)});
    }
    return moves;
}

const char *polyglot_program() {
    for (const char *p : {"/usr/games/polyglot", "/usr/bin/polyglot"})
        if (access(p, X_OK) == 0) return p;
    return nullptr;
}

// Every position of the first `lines` lines of each colour's dump: the
// move is in VORN's reading of the book with the same share of the weight.
void check_against_dump(const std::string &book, int lines) {
    const char *polyglot = polyglot_program();
    if (polyglot == nullptr || access(book.c_str(), R_OK) != 0) GTEST_SKIP() << "polyglot or " << book << " missing";
    ASSERT_EQ(open_polyglot_book(book.c_str()), nullptr);
    int positions = 0;
    for (const char *colour : {"white", "black"}) {
        std::string out = "/tmp/vorn_polyglot_dump_" + std::to_string(getpid()) + colour;
        std::string command = std::string(polyglot) + " dump-book -bin " + book + " -color " + colour +
                              " -out " + out + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream dump(out);
        std::string line;
        std::getline(dump, line);  // the title
        for (int n = 0; n < lines && std::getline(dump, line); ++n) {
            start_position();
            generate_moves();
            for (const DumpedMove &m : parse_dump_line(line)) {
                if (m.percent >= 0) {
                    PolyglotEntry entries[64];
                    int count = polyglot_entries(entries, 64);
                    long total = 0, weight = -1;
                    int index = parse_san_move(m.san.c_str());
                    ASSERT_NE(index, -1) << line << ": " << m.san;
                    for (int i = 0; i < count; ++i) {
                        total += entries[i].weight;
                        if (polyglot_move(entries[i].move) == int(move_bits(move_stack[index].move)))
                            weight = entries[i].weight;
                    }
                    ASSERT_GE(weight, 0) << line << ": " << m.san << " not in the book";
                    // Polyglot prints the share as printf's %.0f does: halves to even.
                    EXPECT_EQ(int(std::nearbyint(100.0 * double(weight) / double(total))), m.percent) << line << ": " << m.san << " " << weight << "/" << total;
                    ++positions;
                }
                ASSERT_TRUE(play_san(m.san.c_str())) << line << ": " << m.san;
            }
        }
        std::remove(out.c_str());
    }
    EXPECT_GT(positions, lines);
}

// Debian's gnuchess-book (apt-get install gnuchess-book polyglot).
TEST_F(Polyglot, DebiansBookReadsAsPolyglotDumpsIt) {
    check_against_dump("/usr/share/games/gnuchess/book.bin", 400);
}

// tests/polyglot/vorn-games.bin: `polyglot make-book -max-ply 24 -min-game 1`
// (polyglot 2.0.4) of 80 games of VORN's full search against its classic
// one at 2 s + 0.02 s, under fastchess from the initial position, each side
// opening from book.txt; every line of it.
TEST_F(Polyglot, ABookOfVornsOwnGamesReadsAsPolyglotDumpsIt) {
    check_against_dump(VORN_SOURCE_DIR "/tests/polyglot/vorn-games.bin", 1000);
}

}  // namespace
