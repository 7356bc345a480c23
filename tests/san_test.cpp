// Standard algebraic notation: reading what people type, writing the
// engine's own moves, and the two agreeing on every legal move.
#include "board_fixture.h"

namespace {

constexpr const char *START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Knights on b1 and f3 both reach d2; rooks on e1 and e3 both reach e2;
// b5xa6 en passant is on, and the pawn on g7 promotes straight or by
// taking h8.
constexpr const char *RICH_FEN = "k6r/6P1/8/pP6/8/4RN2/8/RN2R1K1 w - a6 0 1";
// The knight on d2 is pinned, so f3 is the other knight's alone; the rook
// on c8 keeps the king off the c-file.
constexpr const char *PINNED_FEN = "2rr3k/8/8/8/8/8/3N4/3K2N1 w - - 0 1";
// Queens on a4, h4 and a1: d1, e1 and d4 need a file, a rank or both.
constexpr const char *QUEENS_FEN = "6k1/8/8/8/Q6Q/8/7K/Q7 w - - 0 1";
// c7-c8 mates as a queen or a rook.
constexpr const char *MATE_FEN = "k7/2P5/1K6/8/8/8/8/8 w - - 0 1";
constexpr const char *CASTLING_FEN = "r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R w KQkq - 0 1";

// The coordinate text of the move a SAN text names, "-" when it names none.
std::string read(const char *san) {
    ply = 0;
    generate_moves();
    int index = parse_san_move(san);
    return index < 0 ? "-" : move_to_text(move_stack[index].move);
}

struct Case { const char *fen, *san, *move; };

}  // namespace

TEST(ParseSan, NamesTheMoveAPlayerMeans) {
    const Case cases[] = {
        {START_FEN, "e4", "e2e4"},
        {START_FEN, "e3", "e2e3"},
        {START_FEN, "Nf3", "g1f3"},
        {START_FEN, "Nc3!?", "b1c3"},
        {START_FEN, "Ngf3", "g1f3"},  // more than needed is still clear
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "exd5", "e4d5"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "ed5", "e4d5"},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "Bb5+", "f1b5"},
        // Both castlings, with O or zero, and Black's.
        {CASTLING_FEN, "O-O", "e1g1"},
        {CASTLING_FEN, "0-0", "e1g1"},
        {CASTLING_FEN, "O-O-O", "e1c1"},
        {CASTLING_FEN, "0-0-0+", "e1c1"},
        {"r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/R3K2R b KQkq - 0 1", "O-O-O", "e8c8"},
        // En passant, and the disambiguations.
        {RICH_FEN, "bxa6", "b5a6"},
        {RICH_FEN, "ba6", "b5a6"},
        {RICH_FEN, "Nbd2", "b1d2"},
        {RICH_FEN, "Nfd2", "f3d2"},
        {RICH_FEN, "N3d2", "f3d2"},
        {RICH_FEN, "Nf3d2", "f3d2"},
        {RICH_FEN, "R1e2", "e1e2"},
        {RICH_FEN, "R3e2", "e3e2"},
        {RICH_FEN, "Rxa5", "a1a5"},
        {RICH_FEN, "Ra5", "a1a5"},  // a capture without its mark
        {RICH_FEN, "Kg2", "g1g2"},
        // Promotions: with or without "=", the letter in either case, and a
        // queen when none is named, as with coordinates.
        {RICH_FEN, "g8=Q", "g7g8q"},
        {RICH_FEN, "g8Q", "g7g8q"},
        {RICH_FEN, "g8=N", "g7g8n"},
        {RICH_FEN, "g8r", "g7g8r"},
        {RICH_FEN, "g8=b", "g7g8b"},
        {RICH_FEN, "g8", "g7g8q"},
        {RICH_FEN, "gxh8=Q#", "g7h8q"},
        {RICH_FEN, "gxh8N??", "g7h8n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.san);
        ASSERT_TRUE(set_position(c.fen));
        EXPECT_EQ(read(c.san), c.move);
    }
}

TEST(ParseSan, RefusesWhatNamesNoMoveOrSeveral) {
    const Case cases[] = {
        {RICH_FEN, "Nd2", "-"},     // two knights reach d2
        {RICH_FEN, "Re2", "-"},     // two rooks reach e2
        {RICH_FEN, "Nxd2", "-"},    // strict: a capture mark on a quiet move
        {RICH_FEN, "gxg8", "-"},
        {RICH_FEN, "g8=K", "-"},    // no promotion to a king
        {RICH_FEN, "g8=", "-"},
        {RICH_FEN, "b6=Q", "-"},    // a promotion off the last row
        {RICH_FEN, "Kf1g1", "-"},
        {START_FEN, "e5", "-"},   // too far
        {START_FEN, "Nf6", "-"},  // Black's move, White to move
        {START_FEN, "nf3", "-"},  // piece letters are capitals
        {START_FEN, "Pe4", "-"},
        {START_FEN, "O-O", "-"},  // not yet allowed
        {START_FEN, "Be2", "-"},  // blocked
        {START_FEN, "e2e4", "-"},  // coordinates are read elsewhere
        {START_FEN, "e2-e4", "-"},
        {START_FEN, "Nf3xyz", "-"},
        {START_FEN, "", "-"},
        {START_FEN, "+", "-"},
        {START_FEN, "x", "-"},
        {START_FEN, "Nf3+++++++++++++++", "-"},  // longer than any move
        {CASTLING_FEN, "O-O-O-O", "-"},
        {CASTLING_FEN, "Kg1", "-"},  // castling is written O-O
        // Only legal moves count, for clarity too.
        {PINNED_FEN, "Nf3", "g1f3"},
        {PINNED_FEN, "Ndf3", "-"},
        {PINNED_FEN, "Kc2", "-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.san);
        ASSERT_TRUE(set_position(c.fen));
        EXPECT_EQ(read(c.san), c.move);
    }
}

TEST(MoveToSan, WritesTheShortestClearText) {
    const Case cases[] = {
        {START_FEN, "Nf3", "g1f3"},
        {START_FEN, "e4", "e2e4"},
        {CASTLING_FEN, "O-O", "e1g1"},
        {CASTLING_FEN, "O-O-O", "e1c1"},
        {CASTLING_FEN, "Qxd7+", "d2d7"},
        {RICH_FEN, "bxa6", "b5a6"},
        {RICH_FEN, "Nbd2", "b1d2"},
        {RICH_FEN, "R1e2", "e1e2"},
        {RICH_FEN, "Rxa5+", "a1a5"},
        {RICH_FEN, "g8=Q+", "g7g8q"},
        {RICH_FEN, "gxh8=N", "g7h8n"},
        {MATE_FEN, "c8=Q#", "c7c8q"},
        {MATE_FEN, "c8=R#", "c7c8r"},
        {MATE_FEN, "c8=B", "c7c8b"},
        {QUEENS_FEN, "Q4d1", "a4d1"},
        {QUEENS_FEN, "Qhe1", "h4e1"},
        {QUEENS_FEN, "Qa4d4", "a4d4"},
        {QUEENS_FEN, "Qhd4", "h4d4"},
        {QUEENS_FEN, "Q1d4", "a1d4"},
        {PINNED_FEN, "Nf3", "g1f3"},  // the pinned knight is no rival
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        ASSERT_TRUE(set_position(c.fen));
        generate_moves();
        const MoveEntry *e = find_entry(c.move);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(move_to_san(e->move), c.san);
    }
}

TEST(MoveToSan, EveryLegalMoveReadsBackAsItself) {
    const char *fens[] = {
        START_FEN, RICH_FEN, CASTLING_FEN, PINNED_FEN, QUEENS_FEN, MATE_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/1P2k3/8/8/8/8/1p2K3/8 b - - 0 1",
    };
    for (const char *fen : fens) {
        ASSERT_TRUE(set_position(fen));
        generate_moves();
        Snapshot before, after;
        take_snapshot(before);
        for (int i = 0; i < ply_move_start[1]; ++i) {
            Move m = move_stack[i].move;
            if (!make_move(m)) continue;
            unmake_move();
            std::string san = move_to_san(m);
            SCOPED_TRACE(std::string(fen) + " " + move_to_text(m) + " " + san);
            int back = parse_san_move(san.c_str());
            ASSERT_GE(back, 0);
            EXPECT_TRUE(same_move(move_stack[back].move, m));
        }
        take_snapshot(after);
        EXPECT_TRUE(same_snapshot(before, after));
        EXPECT_TRUE(board_is_ok());
    }
}
