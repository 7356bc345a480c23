// The packed move word and coordinate notation in both directions.
#include "board_fixture.h"

namespace {

Move make(int from, int to, int promote, int flags) {
    Move m;
    m.from = int8_t(from);
    m.to = int8_t(to);
    m.promote = int8_t(promote);
    m.flags = uint8_t(flags);
    return m;
}

// White pawn on e7, a Black rook on f8, d8 and e8 empty: its eight
// promotions come first in the list (e7f8 N B R Q, then e7e8 N B R Q).
constexpr const char *PROMOTION_FEN = "5r1k/4P3/8/8/8/8/8/4K3 w - - 0 1";

}  // namespace

TEST(MoveWord, FieldsArePackedLowestByteFirst) {
    Move m = make(52, 36, 0, MOVE_PAWN | MOVE_PAWN_DOUBLE);
    EXPECT_EQ(move_bits(m), 52u | 36u << 8 | 24u << 24);
    Move p = make(12, 4, QUEEN, 0xff);  // every flag bit, top byte unsigned
    EXPECT_EQ(move_bits(p), 12u | 4u << 8 | 4u << 16 | 0xffu << 24);
    EXPECT_TRUE(same_move(move_from_bits(move_bits(p)), p));
    EXPECT_FALSE(same_move(m, p));
    EXPECT_TRUE(is_empty_move(NO_MOVE));
    EXPECT_FALSE(is_empty_move(make(0, 1, 0, 0)));
}

TEST(MoveToText, CoordinateTextOfEveryKindOfMove) {
    struct Case { Move move; const char *text; };
    const Case cases[] = {
        {make(52, 36, 0, MOVE_PAWN | MOVE_PAWN_DOUBLE), "e2e4"},
        {make(0, 63, 0, 0), "a8h1"},
        {make(60, 62, 0, MOVE_CASTLE), "e1g1"},
        {make(4, 2, 0, MOVE_CASTLE), "e8c8"},
        {make(27, 20, 0, MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT), "d5e6"},
        {make(12, 4, KNIGHT, MOVE_PAWN | MOVE_PROMOTION), "e7e8n"},
        {make(12, 4, BISHOP, MOVE_PAWN | MOVE_PROMOTION), "e7e8b"},
        {make(12, 5, ROOK, MOVE_PAWN | MOVE_PROMOTION | MOVE_CAPTURE), "e7f8r"},
        {make(12, 4, QUEEN, MOVE_PAWN | MOVE_PROMOTION), "e7e8q"},
        {make(49, 56, QUEEN, MOVE_PAWN | MOVE_PROMOTION), "b2a1q"},
        // Any other promotion code is written as a queen.
        {make(12, 4, 0, MOVE_PAWN | MOVE_PROMOTION), "e7e8q"},
        // A promotion code without the flag is not written.
        {make(12, 4, QUEEN, MOVE_PAWN), "e7e8"},
    };
    for (const Case &c : cases) EXPECT_STREQ(move_to_text(c.move), c.text);
}

TEST(ParseMoveText, TextsInTheInitialPosition) {
    start_position();
    generate_moves();
    struct Case { const char *text; int index; };
    const Case cases[] = {
        {"a2a3", 0},   {"e2e4", 9},     {"e2e4xyz", 9}, {"h2h4", 15},  {"b1a3", 16},
        {"g1h3", 19},
        // Castling is in the list (make_move refuses it here).
        {"e1g1", 20},  {"e1c1", 21},
        {"E2E4", -1},  {"e2E4", -1},    {"e2e", -1},    {"e", -1},     {"", -1},
        {"i2i4", -1},  {"e9e8", -1},    {"e0e1", -1},   {"e2-e4", -1},
        // Not in the list: too far, onto its own piece, from an empty square,
        // a Black move with White to move.
        {"e2e5", -1},  {"e1e2", -1},    {"e3e4", -1},   {"e7e5", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(parse_move_text(c.text), c.index) << c.text;
}

TEST(ParseMoveText, PromotionLetters) {
    ASSERT_TRUE(set_position(PROMOTION_FEN));
    generate_moves();
    struct Case { const char *text; int index; };
    const Case cases[] = {
        {"e7f8n", 0}, {"e7f8b", 1}, {"e7f8r", 2}, {"e7f8q", 3}, {"e7f8", 3},
        {"e7e8n", 4}, {"e7e8b", 5}, {"e7e8r", 6}, {"e7e8q", 7},
        // Anything but lower-case n, b or r is a queen.
        {"e7e8", 7},  {"e7e8Q", 7}, {"e7e8k", 7}, {"e7e8N", 7}, {"e7e8R", 7},
        // Only the fifth character counts.
        {"e7e8nq", 4}, {"e7e8 b", 7},
        {"e7d8", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(parse_move_text(c.text), c.index) << c.text;
    EXPECT_EQ(move_stack[parse_move_text("e7e8")].move.promote, QUEEN);
}

TEST(ParseTypedMove, PromotionLettersInEitherCase) {
    ASSERT_TRUE(set_position(PROMOTION_FEN));
    generate_moves();
    struct Case { const char *text; int index; };
    const Case cases[] = {
        {"e7e8N", 4}, {"e7e8B", 5}, {"e7e8R", 6}, {"e7e8Q", 7},
        {"e7e8n", 4}, {"e7e8b", 5}, {"e7e8r", 6}, {"e7e8q", 7},
        {"e7f8N", 0}, {"e7e8", 7}, {"e7e8K", 7}, {"e7e8N\n", 4},
        // The rest of the text still counts for nothing, and the squares
        // stay lower case.
        {"e7e8Nxyz", 4}, {"E7E8N", -1}, {"e7d8N", -1}, {"", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(parse_typed_move(c.text), c.index) << c.text;
    // A non-promotion is found whatever follows it.
    start_position();
    generate_moves();
    EXPECT_EQ(parse_typed_move("e2e4N"), parse_move_text("e2e4"));
}

TEST(ParseMoveText, FindsPseudoLegalMovesThatMakeMoveRefuses) {
    // The bishop on e2 is pinned against its king.
    ASSERT_TRUE(set_position("4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1"));
    generate_moves();
    int index = parse_move_text("e2d3");
    ASSERT_GE(index, 0);
    EXPECT_EQ(make_move(move_stack[index].move), 0);
}

TEST(ParseMoveText, ReadsOnlyThePlyZeroList) {
    start_position();
    generate_moves();
    ASSERT_TRUE(make_move(move_stack[parse_move_text("e2e4")].move));
    generate_moves();  // Black's list, at ply 1
    EXPECT_EQ(parse_move_text("e7e5"), -1);
    EXPECT_EQ(parse_move_text("d2d4"), 7);

    ply_move_start[1] = 0;  // an empty ply-0 list
    EXPECT_EQ(parse_move_text("d2d4"), -1);
    EXPECT_EQ(parse_move_text("a2a3"), -1);
}
