// Chess960 on the board: the start positions by number, castling with any
// king and rook files, its notation, and leaf counts against another
// engine's (tests/chess960_perft.txt, from Stockfish).
#include <fstream>
#include <sstream>

#include "board_fixture.h"

namespace {

struct PerftLine {
    std::string name, fen;
    int depth;
    long long leaves;
};

std::vector<PerftLine> perft_lines(bool starts) {
    std::ifstream in(std::string(VORN_SOURCE_DIR) + "/tests/chess960_perft.txt");
    std::vector<PerftLine> lines;
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::stringstream fields(text);
        PerftLine l;
        std::string depth, leaves;
        std::getline(fields, l.name, ';');
        std::getline(fields, l.fen, ';');
        std::getline(fields, depth, ';');
        std::getline(fields, leaves, ';');
        l.depth = std::stoi(depth);
        l.leaves = std::stoll(leaves);
        if ((l.name.rfind("start ", 0) == 0) == starts) lines.push_back(l);
    }
    return lines;
}

// The sanitizer run is many times slower: it takes the depth-3 lines.
void expect_reference_counts(const std::vector<PerftLine> &lines) {
    ASSERT_FALSE(lines.empty());
    int counted = 0;
    for (const PerftLine &l : lines) {
        if (sanitized_run() && l.depth > 3) continue;
        ASSERT_TRUE(set_position(l.fen.c_str())) << l.name;
        EXPECT_EQ(perft(l.depth), l.leaves) << l.name << ": " << l.fen << " depth " << l.depth;
        ++counted;
    }
    EXPECT_GT(counted, 0);
}

// The generated castling move of the side to move towards `file` (6 or 2).
const MoveEntry *castling_entry(int king_file) {
    generate_moves();
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        Move m = move_stack[i].move;
        if ((m.flags & MOVE_CASTLE) && m.to % 8 == king_file) return &move_stack[i];
    }
    return nullptr;
}

}  // namespace

TEST(Chess960Perft, EveryStartPositionAgreesWithTheReference) {
    std::vector<PerftLine> lines = perft_lines(true);
    EXPECT_EQ(lines.size(), 2u * CHESS960_STARTS);  // depths 3 and 4
    for (const PerftLine &l : lines) {
        int number = std::stoi(l.name.substr(6));
        ASSERT_NE(chess960_start_fen(number), nullptr);
        EXPECT_EQ(l.fen, chess960_start_fen(number)) << l.name;
    }
    expect_reference_counts(lines);
}

TEST(Chess960Perft, PublishedBuiltAndPlayedPositionsAgreeWithTheReference) {
    expect_reference_counts(perft_lines(false));
}

TEST(Chess960Starts, NumberingFollowsTheUsualScheme) {
    EXPECT_STREQ(chess960_start_fen(518), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_STREQ(chess960_start_fen(0), "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1");
    EXPECT_STREQ(chess960_start_fen(959), "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w KQkq - 0 1");
    EXPECT_EQ(chess960_start_fen(-1), nullptr);
    EXPECT_EQ(chess960_start_fen(960), nullptr);
    // Loading the standard start by number is standard chess.
    ASSERT_TRUE(set_position(chess960_start_fen(518)));
    EXPECT_EQ(chess960_castling, 0);
    ASSERT_TRUE(set_position(chess960_start_fen(0)));
    EXPECT_EQ(chess960_castling, 1);
}

// Both notations in, each written back; X-FEN names a rook's file only
// when another rook stands further out on its side of the king.
TEST(Chess960Fen, CastlingFieldsRoundTripInBothNotations) {
    struct Case { const char *fen, *xfen, *shredder; };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "KQkq", "HAha"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", "KQkq", "HAha"},
        {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", "KQkq", "HFhf"},
        {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", "KQkq", "HFhf"},
        {"rr2k3/8/8/8/8/8/8/RR2K3 w Bb - 0 1", "Bb", "Bb"},
        {"rr2k3/8/8/8/8/8/8/RR2K3 w Qq - 0 1", "Qq", "Aa"},
        {"1r2k1r1/8/8/8/8/8/8/R2K2R1 w AGbg - 0 1", "KQkq", "GAgb"},
        {"4k3/8/8/8/8/8/8/3K3R w K - 0 1", "K", "H"},
        {"4k3/8/8/8/8/8/8/4K1RR w G - 0 1", "G", "G"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "-", "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(set_position(c.fen));
        EXPECT_STREQ(castling_field(0), c.xfen);
        EXPECT_STREQ(castling_field(1), c.shredder);
    }
}

// The men end on the g and f (or c and d) files whatever they start on,
// and the move comes back square for square.
TEST(Chess960Castling, MenEndOnTheUsualFilesAndComeBack) {
    struct Case { const char *fen; int king_file; int king_to, rook_to, emptied; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K1R1 w G - 0 1", 6, 62, 61, 60},  // the rook on the king's goal
        {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", 6, 62, 61, -1},   // king and rook change places
        {"4k3/8/8/8/8/8/8/R5KR w A - 0 1", 2, 58, 59, 56},   // a long way for the king
        {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", 2, 58, 59, 56},
        {"2k4r/8/8/8/8/8/8/4K3 b h - 0 1", 6, 6, 5, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(set_position(c.fen));
        Snapshot before, after;
        take_snapshot(before);
        const MoveEntry *e = castling_entry(c.king_file);
        ASSERT_NE(e, nullptr);
        int mover = side;
        ASSERT_TRUE(make_move(e->move));
        EXPECT_TRUE(board_is_ok());
        EXPECT_EQ(square_piece[c.king_to], KING);
        EXPECT_EQ(square_color[c.king_to], mover);
        EXPECT_EQ(square_piece[c.rook_to], ROOK);
        if (c.emptied >= 0) {
            EXPECT_EQ(square_color[c.emptied], EMPTY);
        }
        EXPECT_EQ(castle_rights, 0);
        unmake_move();
        take_snapshot(after);
        EXPECT_TRUE(same_snapshot(before, after));
    }
}

// Refused: a man on the path, the king in check or crossing an attacked
// square, or arriving in check once the rook has left (the rook shielded
// it). The men that castle do not block each other.
TEST(Chess960Castling, RefusedWhereTheRulesForbidIt) {
    struct Case { const char *fen; int king_file; bool legal; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/1R2K3 w B - 0 1", 2, true},
        {"4k3/8/8/8/8/8/8/1RN1K3 w B - 0 1", 2, false},   // a knight on c1
        {"4k3/8/8/8/8/8/8/NR2K3 w B - 0 1", 2, true},     // a1 is not on the path
        {"4k3/8/8/8/8/8/8/1R1NK3 w B - 0 1", 2, false},   // d1, the rook's goal
        {"3rk3/8/8/8/8/8/8/1R2K3 w B - 0 1", 2, false},   // d1 attacked, crossed
        {"2r1k3/8/8/8/8/8/8/1R2K3 w B - 0 1", 2, false},  // c1 attacked, the goal
        {"1r2k3/8/8/8/8/8/8/1R2K3 w B - 0 1", 2, true},   // only the rook is attacked
        {"4k3/8/8/8/8/8/8/qRK5 w B - 0 1", 2, false},     // the rook shielded the king
        {"4k3/8/8/8/8/8/8/5KRr w G - 0 1", 6, false},     // the king goes into check
        {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", 6, true},
        {"4k3/8/8/8/8/8/5q2/4K2R w K - 0 1", 6, false},   // the king in check
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fen);
        ASSERT_TRUE(set_position(c.fen));
        const MoveEntry *e = castling_entry(c.king_file);
        ASSERT_NE(e, nullptr);
        Snapshot before, after;
        take_snapshot(before);
        bool made = make_move(e->move);
        EXPECT_EQ(made, c.legal);
        if (made) unmake_move();
        take_snapshot(after);
        EXPECT_TRUE(same_snapshot(before, after));
    }
}

// King takes rook (e1h1) when asked, else the king's goal; both are read
// either way, and a plain king step to the goal is the step.
TEST(Chess960Notation, CastlingWrittenAsAskedAndReadInBothForms) {
    ASSERT_TRUE(set_position("4k3/8/8/8/8/8/8/R4K1R w HA - 0 1"));
    generate_moves();
    const MoveEntry *king_side = castling_entry(6), *queen_side = castling_entry(2);
    ASSERT_NE(king_side, nullptr);
    ASSERT_NE(queen_side, nullptr);
    EXPECT_STREQ(move_to_text(king_side->move), "f1g1");
    castle_as_king_takes_rook = 1;
    EXPECT_STREQ(move_to_text(king_side->move), "f1h1");
    EXPECT_STREQ(move_to_text(queen_side->move), "f1a1");
    castle_as_king_takes_rook = 0;
    int index = parse_move_text("f1h1");
    ASSERT_GE(index, 0);
    EXPECT_TRUE(move_stack[index].move.flags & MOVE_CASTLE);
    index = parse_move_text("f1g1");  // the king's step comes first
    ASSERT_GE(index, 0);
    EXPECT_FALSE(move_stack[index].move.flags & MOVE_CASTLE);
    index = parse_move_text("f1c1");
    ASSERT_GE(index, 0);
    EXPECT_TRUE(move_stack[index].move.flags & MOVE_CASTLE);
    index = parse_san_move("O-O");
    ASSERT_GE(index, 0);
    EXPECT_STREQ(move_to_san(move_stack[index].move), "O-O");
    index = parse_san_move("O-O-O");
    ASSERT_GE(index, 0);
    EXPECT_STREQ(move_to_san(move_stack[index].move), "O-O-O");
}
