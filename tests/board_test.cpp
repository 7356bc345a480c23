// The bit counts and slider reach of the masks, the position, its Zobrist
// keys and hash, reset_board, and the trimming of a game's undo history.
#include "board/bits.h"
#include "board/sliders.h"
#include "board_fixture.h"

// The processor's count and the inline sum of bit fields agree.
TEST(Bits, CountBitsOfMasks) {
    const struct {
        uint64_t mask;
        int men;
    } cases[] = {{0, 0}, {1, 1}, {1ull << 63, 1}, {~0ull, 64}, {0x5555555555555555ull, 32},
                 {0xff000000000000ffull, 16}, {0x8000000000000001ull, 2}, {0x0123456789abcdefull, 32}};
    for (const auto &c : cases) {
        EXPECT_EQ(count_bits(c.mask), c.men) << std::hex << c.mask;
        EXPECT_EQ(sum_bit_fields(c.mask), c.men) << std::hex << c.mask;
    }
}

namespace {

// The squares reached from s stepping (dr, dc) up to and including the
// first man, square by square.
uint64_t walk(int s, int dr, int dc, uint64_t occupied) {
    uint64_t reached = 0;
    for (int r = s / 8 + dr, c = s % 8 + dc; r >= 0 && r < 8 && c >= 0 && c < 8; r += dr, c += dc) {
        reached |= uint64_t(1) << (r * 8 + c);
        if (occupied & (uint64_t(1) << (r * 8 + c))) break;
    }
    return reached;
}

}  // namespace

// Every square, with boards empty, full, and of random men (the piece's
// own square set or not).
TEST(Bits, SliderAttacksEqualAWalkAlongTheRays) {
    uint64_t state = 0x9e3779b97f4a7c15ull;
    for (int trial = 0; trial < 400; ++trial) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        uint64_t occupied = trial == 0 ? 0 : trial == 1 ? ~0ull : state & (state >> 3);
        for (int s = 0; s < 64; ++s) {
            uint64_t bishop = walk(s, -1, -1, occupied) | walk(s, -1, 1, occupied) |
                              walk(s, 1, -1, occupied) | walk(s, 1, 1, occupied);
            uint64_t rook = walk(s, -1, 0, occupied) | walk(s, 1, 0, occupied) |
                            walk(s, 0, -1, occupied) | walk(s, 0, 1, occupied);
            ASSERT_EQ(bishop_attacks(s, occupied), bishop) << s << " " << std::hex << occupied;
            ASSERT_EQ(rook_attacks(s, occupied), rook) << s << " " << std::hex << occupied;
        }
    }
}

TEST(HashKeys, FirstKeysOfEachTable) {
    init_hash_keys();
    EXPECT_EQ(piece_keys[WHITE][PAWN][0], 0xA9AEDB88u);
    EXPECT_EQ(piece_keys[WHITE][PAWN][1], 0x4382C9EAu);
    EXPECT_EQ(side_key, 0x41FB080Au);
    EXPECT_EQ(ep_keys[0], 0xAC48548Cu);
}

TEST(HashKeys, GeneratorIsTheFixedCongruentialOne) {
    // State 0 -> 2531011; bits 16..30 of that are 38.
    seed_random(0);
    EXPECT_EQ(next_random(), 38);
    EXPECT_EQ(next_random(), 7719);
    // Drawing the keys always starts from seed 0, whatever was drawn before.
    seed_random(12345);
    next_random();
    init_hash_keys();
    EXPECT_EQ(piece_keys[WHITE][PAWN][0], 0xA9AEDB88u);
}

TEST(PositionHash, InitialPositionAndAfterE2E4) {
    start_position();
    EXPECT_EQ(position_hash, 0x61E6B5F3u);
    ASSERT_TRUE(play("e2e4"));
    EXPECT_EQ(ep_square, 44);
    EXPECT_EQ(position_hash, 0xFB0C23C7u);
}

TEST(PositionHash, CastlingRightsAndClockDoNotCountButEnPassantDoes) {
    ASSERT_TRUE(set_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
    uint32_t with_rights = position_hash;
    ASSERT_TRUE(set_position("r3k2r/8/8/8/8/8/8/R3K2R w - - 37 1"));
    EXPECT_EQ(position_hash, with_rights);

    // No White pawn can take on d6, yet the square still changes the hash.
    ASSERT_TRUE(set_position("4k3/8/8/3p4/8/8/8/4K3 w - - 0 1"));
    uint32_t without_ep = position_hash;
    ASSERT_TRUE(set_position("4k3/8/8/3p4/8/8/8/4K3 w - d6 0 1"));
    EXPECT_EQ(position_hash, without_ep ^ ep_keys[19]);

    ASSERT_TRUE(set_position("4k3/8/8/3p4/8/8/8/4K3 b - - 0 1"));
    EXPECT_EQ(position_hash, without_ep ^ side_key);
}

TEST(ResetBoard, AfterAGameEveryScalarIsInitial) {
    start_position();
    for (const char *m : {"e2e4", "d7d5", "e4d5", "g8f6", "f1b5", "c7c6", "g1f3"})
        ASSERT_TRUE(play(m)) << m;
    reset_board();
    EXPECT_EQ(side, WHITE);
    EXPECT_EQ(opponent, BLACK);
    EXPECT_EQ(castle_rights, 15);
    EXPECT_EQ(ep_square, -1);
    EXPECT_EQ(halfmove_clock, 0);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(history_count, 0);
    EXPECT_EQ(ply_move_start[0], 0);
    EXPECT_EQ(position_hash, 0x61E6B5F3u);
    const char *back_rank = "RNBQKBNR";
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ("PNBRQK"[square_piece[c]], back_rank[c]);
        EXPECT_EQ(square_color[c], BLACK);
        EXPECT_EQ(square_piece[56 + c], square_piece[c]);
        EXPECT_EQ(square_color[56 + c], WHITE);
        EXPECT_EQ(square_piece[8 + c], PAWN);
        EXPECT_EQ(square_piece[48 + c], PAWN);
    }
    for (int s = 16; s < 48; ++s) {
        EXPECT_EQ(square_color[s], EMPTY);
        EXPECT_EQ(square_piece[s], EMPTY);
    }
    EXPECT_TRUE(board_is_ok());
}

TEST(BoardIsOk, NoticesEachBrokenInvariant) {
    start_position();
    ASSERT_TRUE(board_is_ok());

    square_piece[20] = KNIGHT;  // a piece with no colour
    EXPECT_FALSE(board_is_ok());
    square_piece[20] = EMPTY;

    opponent = WHITE;
    EXPECT_FALSE(board_is_ok());
    opponent = BLACK;

    position_hash ^= 1;
    EXPECT_FALSE(board_is_ok());
    position_hash ^= 1;

    square_color[4] = square_piece[4] = EMPTY;  // no Black king
    compute_position_hash();
    EXPECT_FALSE(board_is_ok());
}

// A game far longer than the undo stack: the oldest records are dropped so
// that a full search line always fits on top of the game.
TEST(GameHistory, ALongGameKeepsTheUndoStackBounded) {
    start_position();
    const char *shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    int peak = 0;
    for (int i = 0; i < 3 * UNDO_STACK_SIZE; ++i) {
        make_room_for_game_move();
        ASSERT_TRUE(play(shuffle[i % 4])) << "move " << i;
        peak = std::max(peak, history_count);
        ASSERT_TRUE(board_is_ok());
    }
    EXPECT_EQ(peak, GAME_HISTORY_LIMIT);
    EXPECT_LE(GAME_HISTORY_LIMIT + PLY_LIMIT, UNDO_STACK_SIZE - 1);
    EXPECT_EQ(history_from_start, 0);
    EXPECT_EQ(halfmove_clock, 3 * UNDO_STACK_SIZE);
    // The repetition window is clamped to the records kept.
    EXPECT_EQ(count_repetitions(), (GAME_HISTORY_LIMIT - 1) / 4);

    // The records kept are the latest moves, and they take back cleanly to
    // the position before the oldest one kept: after an odd number of
    // moves, that is after 1. Nf3.
    EXPECT_STREQ(move_to_text(undo_stack[history_count - 1].move), "f6g8");
    while (history_count > 0) {
        unmake_move();
        ASSERT_TRUE(board_is_ok());
    }
    ply = 0;
    uint32_t reached = position_hash;
    start_position();
    ASSERT_TRUE(play("g1f3"));
    EXPECT_EQ(reached, position_hash);
}

TEST(GameHistory, AShortGameIsLeftAlone) {
    start_position();
    ASSERT_TRUE(play("e2e4"));
    make_room_for_game_move();
    EXPECT_EQ(history_count, 1);
    EXPECT_EQ(history_from_start, 1);
}
