// The FEN loader: what it installs, every fault it names, and that a refused
// FEN changes nothing.
#include "board_fixture.h"

namespace {

// Used twice: compared with the board that start_position() sets up, and loaded as the first of
// the good cases.
constexpr const char *INITIAL_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A row pairs the text given to load_fen() with the complete message expected back, prefix
// included, so rewording a message in the loader means changing its rows here too.
struct BadFen { const char *fen; const char *message; };

// The rows probe the limits just past their edge: nine white pawns, sixteen queens and a king for
// 17 men, a halfmove clock of seven digits where the good cases accept 999999, and a slash after
// the eighth rank, which already counts as a ninth. In the castling field the case of a letter
// gives the colour, so h cannot claim White's rook on h1. With White to move the en-passant square
// must lie on rank 6, with a black pawn just below it and both the square itself and the pawn's
// starting square empty.
const BadFen bad_fens[] = {
    {"", "FEN: empty"},
    {" \t ", "FEN: empty"},
    // Placement.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "FEN: the placement does not have 8 ranks"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w - - 0 1", "FEN: more than 8 ranks"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/ w - - 0 1", "FEN: more than 8 ranks"},
    {"rnbqkbnr/pppppppp/7/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", "FEN: a rank does not have 8 files"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w - - 0 1", "FEN: a rank does not have 8 files"},
    {"rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", "FEN: a rank has more than 8 files"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR1 w - - 0 1", "FEN: a rank has more than 8 files"},
    {"rnbqkbnr/pppppppp/44/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", "FEN: two digits in a row in a rank"},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w - - 0 1", "FEN: unknown letter in the placement"},
    {"rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", "FEN: unknown letter in the placement"},
    // Men.
    {"rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", "FEN: each side needs exactly one king"},
    {"4k3/8/8/8/8/8/8/4KK2 w - - 0 1", "FEN: each side needs exactly one king"},
    {"4k3/8/8/8/8/8/8/8 w - - 0 1", "FEN: each side needs exactly one king"},
    {"P3k3/8/8/8/8/8/8/4K3 w - - 0 1", "FEN: a pawn on the first or last rank"},
    {"4k3/8/8/8/8/8/8/p3K3 w - - 0 1", "FEN: a pawn on the first or last rank"},
    {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - - 0 1", "FEN: more than 8 pawns of one colour"},
    {"4k3/8/8/8/8/QQQQQQQQ/QQQQQQQQ/4K3 w - - 0 1", "FEN: more than 16 men of one colour"},
    // Side to move.
    {"4k3/8/8/8/8/8/8/4K3", "FEN: missing side to move"},
    {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "FEN: malformed side to move"},
    {"4k3/8/8/8/8/8/8/4K3 W - - 0 1", "FEN: malformed side to move"},
    {"4k3/8/8/8/8/8/8/4K3 wb - - 0 1", "FEN: malformed side to move"},
    // Castling.
    {"4k3/8/8/8/8/8/8/4K3 w", "FEN: missing castling field"},
    {"4k3/8/8/8/8/8/8/4K2R w X - 0 1", "FEN: malformed castling field"},
    {"4k3/8/8/8/8/8/8/4K2R w KK - 0 1", "FEN: malformed castling field"},
    {"4k3/8/8/8/8/8/8/4K2R w K- - 0 1", "FEN: malformed castling field"},
    {"4k3/8/8/8/8/8/8/4K2R w -K - 0 1", "FEN: malformed castling field"},
    {"4k3/8/8/8/8/8/8/4K3 w K - 0 1",
     "FEN: castling right without king and rook on their home squares"},
    {"4k3/8/8/8/8/8/8/4K2R w Q - 0 1",
     "FEN: castling right without king and rook on their home squares"},
    // Chess960 letters: a file must hold a rook of the side's first rank,
    // and each side of the king has one right at most.
    {"4k3/8/8/8/8/8/8/3K3R w B - 0 1",
     "FEN: castling right without king and rook on their home squares"},
    {"4k3/8/8/8/8/8/8/3K3R w D - 0 1",
     "FEN: castling right without king and rook on their home squares"},
    {"4k3/8/8/8/8/8/8/3K3R w h - 0 1",
     "FEN: castling right without king and rook on their home squares"},
    {"4k3/8/8/8/8/8/8/6KR w Q - 0 1",
     "FEN: castling right without king and rook on their home squares"},
    {"4k3/8/8/8/8/8/4K3/7R w K - 0 1",
     "FEN: castling right without king and rook on their home squares"},
    {"4k3/8/8/8/8/8/8/3K2RR w HG - 0 1", "FEN: two castling rights on one side of the king"},
    {"4k3/8/8/8/8/8/8/3K2RR w KG - 0 1", "FEN: two castling rights on one side of the king"},
    {"4k3/8/8/8/8/8/8/3K3R w KH - 0 1", "FEN: malformed castling field"},
    {"4k3/8/8/8/8/8/8/3K3R w KI - 0 1", "FEN: malformed castling field"},
    {"4k2R/8/8/8/8/8/8/4K3 w k - 0 1",
     "FEN: castling right without king and rook on their home squares"},
    // En passant.
    {"4k3/8/8/8/8/8/8/4K3 w -", "FEN: missing en-passant field"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", "FEN: en-passant square on the wrong rank"},
    {"4k3/8/8/8/3pP3/8/8/4K3 b - e6 0 1", "FEN: en-passant square on the wrong rank"},
    {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", "FEN: en-passant square without the pawn that skipped it"},
    {"4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1",
     "FEN: en-passant square without the pawn that skipped it"},
    {"4k3/8/8/8/3pP3/4N3/8/4K3 b - e3 0 1",
     "FEN: en-passant square without the pawn that skipped it"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - z6 0 1", "FEN: malformed en-passant square"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d9 0 1", "FEN: malformed en-passant square"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d66 0 1", "FEN: malformed en-passant square"},
    {"4k3/8/8/8/8/8/8/4K3 w - -- 0 1", "FEN: malformed en-passant square"},
    // Counters.
    {"4k3/8/8/8/8/8/8/4K3 w - - -1 1", "FEN: malformed halfmove clock"},
    {"4k3/8/8/8/8/8/8/4K3 w - - x 1", "FEN: malformed halfmove clock"},
    {"4k3/8/8/8/8/8/8/4K3 w - - 5x 1", "FEN: malformed halfmove clock"},
    {"4k3/8/8/8/8/8/8/4K3 w - - 1234567 1", "FEN: malformed halfmove clock"},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 0", "FEN: malformed fullmove number"},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 +1", "FEN: malformed fullmove number"},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 x", "FEN: unexpected text after the last field"},
    // A position that cannot arise: the side that just moved is in check.
    {"4k3/4Q3/8/8/8/8/8/4K3 w - - 0 1", "FEN: the side not to move is in check"},
    {"4k3/8/8/8/8/8/3p4/4K3 b - - 0 1", "FEN: the side not to move is in check"},
};

}  // namespace

// Two ways to the same position must leave the same state: the reset is photographed first, then
// the FEN is loaded over it and photographed again.
TEST(LoadFen, InitialPositionMatchesResetBoard) {
    start_position();
    Snapshot reset, loaded;
    take_snapshot(reset);
    ASSERT_EQ(load_fen(INITIAL_FEN), nullptr);
    take_snapshot(loaded);
    EXPECT_TRUE(same_snapshot(reset, loaded));
    // The literal catches what the comparison of snapshots cannot: a change to the hash keys or to
    // what is hashed that affects both ways of setting up alike. A deliberate change of that kind
    // needs a new value here and in the hash check after 1. e4.
    EXPECT_EQ(position_hash, 0x61E6B5F3u);
    EXPECT_EQ(history_from_start, 0);  // a loaded position has no known opening
}

// The expected numbers use the board's own encodings. Castling rights are bits: K is 1, Q is 2, k
// is 4 and q is 8, so "Kq" gives 1 + 8 = 9 and the order of the letters does not matter. Squares
// count from a8 along each rank, so e3 is 5 * 8 + 4 = 44 and d6 is 2 * 8 + 3 = 19; -1 means no
// en-passant square.
TEST(LoadFen, GoodFensInstallEveryField) {
    struct Case { const char *fen; int side, castle_rights, ep_square, halfmove_clock; };
    const Case cases[] = {
        {INITIAL_FEN, WHITE, 15, -1, 0},
        // The fullmove number may be left out.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0", WHITE, 15, -1, 0},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", BLACK, 15, 44, 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", WHITE, 0, 19, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 12 40", BLACK, 9, -1, 12},
        {"r3k2r/8/8/8/8/8/8/R3K2R w qkQK - 0 1", WHITE, 15, -1, 0},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", WHITE, 0, -1, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 999999 1", WHITE, 0, -1, 999999},
        // Blanks of any kind between fields, and a line end after them.
        {"  4k3/8/8/8/8/8/8/4K3\tw  -  -  7  1 \n", WHITE, 0, -1, 7},
        {"4k3/8/8/8/8/8/8/4K3 b - - 3\r\n", BLACK, 0, -1, 3},
        // So may both counters, as in EPD: a fresh count.
        {"4k3/8/8/8/8/8/8/4K2R w K -", WHITE, 1, -1, 0},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", WHITE, 0, 19, 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R b kq - \r\n", BLACK, 12, -1, 0},
        {"4k3/8/8/8/8/8/8/4K3 w - - 9", WHITE, 0, -1, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fen);
        // Each case replaces the same one-move game, so a field that the loader forgets cannot
        // pass by keeping the value the previous case left in it.
        start_position();
        ASSERT_TRUE(play("e2e4"));  // leave something to be replaced
        ASSERT_EQ(load_fen(c.fen), nullptr);
        EXPECT_EQ(side, c.side);
        // The loader has to set both variables, since the opponent is stored and not derived from
        // the side to move; the colours are 0 and 1, so flipping the low bit gives the other one.
        EXPECT_EQ(opponent, c.side ^ 1);
        EXPECT_EQ(castle_rights, c.castle_rights);
        EXPECT_EQ(ep_square, c.ep_square);
        EXPECT_EQ(halfmove_clock, c.halfmove_clock);
        EXPECT_EQ(ply, 0);
        // The e2e4 played above must be gone from the history, as a loaded position has no moves
        // before it.
        EXPECT_EQ(history_count, 0);
        // The moves of a ply lie between its own start and that of the next ply, so a zero here
        // makes the next generation begin at the bottom of the move stack.
        EXPECT_EQ(ply_move_start[0], 0);
        EXPECT_TRUE(board_is_ok());
    }
    // The position after 1. e4 hashes as when it is played.
    ASSERT_EQ(load_fen(cases[2].fen), nullptr);
    // The index relies on the order of the table: the row after 1. e4 has to stay third. It names
    // e3 as the en-passant square although no black pawn can capture there.
    EXPECT_EQ(position_hash, 0xFB0C23C7u);
}

// Checks the numbering of squares, which runs from a8 = 0 to h1 = 63. The white queen on f3, for
// example, is on 5 * 8 + 5 = 45. The position is not symmetrical, so reversed ranks or files show
// up: with the files reversed, square 45 would hold the knight from c3.
TEST(LoadFen, PlacementLandsOnTheRightSquares) {
    ASSERT_TRUE(set_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
    struct Case { int square, color, piece; };
    const Case cases[] = {
        {0, BLACK, ROOK},   {4, BLACK, KING},    {12, BLACK, QUEEN}, {14, BLACK, BISHOP},
        {17, BLACK, KNIGHT}, {27, WHITE, PAWN},  {28, WHITE, KNIGHT}, {33, BLACK, PAWN},
        {45, WHITE, QUEEN}, {47, BLACK, PAWN},   {60, WHITE, KING},  {63, WHITE, ROOK},
        {1, EMPTY, EMPTY},  {62, EMPTY, EMPTY},
    };
    // Colour and piece type are kept in separate arrays, and an empty square must read EMPTY in
    // both of them.
    for (const Case &c : cases) {
        EXPECT_EQ(square_color[c.square], c.color) << c.square;
        EXPECT_EQ(square_piece[c.square], c.piece) << c.square;
    }
}

// A null result means the FEN was accepted, which ends the test at that row. The messages are
// compared as text, because equal string literals need not share an address.
TEST(LoadFen, BadFensAreRefusedWithTheirFault) {
    for (const BadFen &b : bad_fens) {
        // Starting afresh keeps the rows independent: what one load does to the board cannot
        // affect the fault reported for the next.
        start_position();
        const char *fault = load_fen(b.fen);
        ASSERT_NE(fault, nullptr) << b.fen;
        EXPECT_STREQ(fault, b.message) << b.fen;
    }
}

// The game before the loads gives the loader something to spoil: four moves of history, a pawn
// that has just made a double step, and a generated move list.
TEST(LoadFen, ARefusedFenLeavesThePositionUntouched) {
    start_position();
    for (const char *m : {"e2e4", "c7c5", "g1f3", "d7d5"}) ASSERT_TRUE(play(m));
    generate_moves();
    Snapshot before, after;
    take_snapshot(before);
    // The move list is recorded apart from the snapshot, as texts together with the index where it
    // ends, so a loader that cleared or regenerated it before finding the fault would be noticed.
    std::vector<std::string> list = ply_list_texts();
    int list_end = ply_move_start[1];
    // The position is not set up again between rows, so damage done by one refused FEN stays
    // visible in the rows after it. The move list can therefore be compared just once, when the
    // loop is done.
    for (const BadFen &b : bad_fens) {
        ASSERT_NE(load_fen(b.fen), nullptr) << b.fen;
        take_snapshot(after);
        EXPECT_TRUE(same_snapshot(before, after)) << b.fen;
    }
    EXPECT_EQ(ply_move_start[1], list_end);
    EXPECT_EQ(ply_list_texts(), list);
    // A successful load sets this to 0, as the first test shows, so the 1 left from
    // start_position() proves that no refused FEN got as far as clearing it.
    EXPECT_EQ(history_from_start, 1);
}
