// Making and taking back moves: legality, castling, castling rights, en
// passant, promotion, the halfmove clock, the attack and check tests and
// the repetition count.
#include "board_fixture.h"

namespace {

// Makes the move named by `text` in the ply-0 list; -1 when it is not there.
int try_move(const char *text) {
    ply = 0;
    generate_moves();
    int index = parse_move_text(text);
    return index < 0 ? -1 : make_move(move_stack[index].move);
}

const char *piece_at(int square) {
    static char text[3];
    if (square_color[square] == EMPTY) return ".";
    text[0] = "PNBRQK"[square_piece[square]];
    if (square_color[square] == BLACK) text[0] = char(text[0] + 32);
    text[1] = 0;
    return text;
}

}  // namespace

TEST(MakeMove, InitialPositionAcceptsTwentyAndRefusesCastling) {
    start_position();
    generate_moves();
    Snapshot before, after;
    take_snapshot(before);
    for (int i = 0; i < 22; ++i) {
        Move m = move_stack[i].move;
        int made = make_move(m);
        EXPECT_EQ(made, i < 20 ? 1 : 0) << move_to_text(m);
        if (made) {
            EXPECT_EQ(side, BLACK);
            EXPECT_EQ(ply, 1);
            EXPECT_EQ(history_count, 1);
            EXPECT_TRUE(board_is_ok());
            unmake_move();
        }
        take_snapshot(after);
        EXPECT_TRUE(same_snapshot(before, after)) << move_to_text(m);
    }
}

TEST(MakeMove, CastlingConditions) {
    struct Case { const char *fen; const char *move; int made; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", 1},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", 1},
        // In check: neither side.
        {"4k3/8/8/8/4r3/8/8/R3K2R w KQ - 0 1", "e1g1", 0},
        {"4k3/8/8/8/4r3/8/8/R3K2R w KQ - 0 1", "e1c1", 0},
        // Squares between occupied, by either colour.
        {"4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", "e1g1", 0},
        {"4k3/8/8/8/8/8/8/R3K1nR w KQ - 0 1", "e1g1", 0},
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", "e1c1", 0},
        {"4k3/8/8/8/8/8/8/R1B1K2R w KQ - 0 1", "e1c1", 0},
        {"4k3/8/8/8/8/8/8/R2QK2R w KQ - 0 1", "e1c1", 0},
        // Crossing or destination square attacked.
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", 0},
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", 0},
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", 0},
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", 0},
        // An attack on b1, or on the rook, does not matter.
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", 1},
        {"4k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", 1},
        // The same rules for Black.
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8", 1},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", 1},
        {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "e8g8", 0},
        {"r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", "e8c8", 0},
        {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", "e8c8", 1},
        {"rn2k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", 0},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(set_position(c.fen));
        Snapshot before, after;
        take_snapshot(before);
        EXPECT_EQ(try_move(c.move), c.made) << c.fen << " " << c.move;
        if (c.made == 1) {
            EXPECT_TRUE(board_is_ok());
            unmake_move();
        }
        take_snapshot(after);
        EXPECT_TRUE(same_snapshot(before, after)) << c.fen << " " << c.move;
    }
}

TEST(MakeMove, CastlingMovesTheRookAndTakesItBack) {
    struct Case { const char *fen; const char *move; int king_to, rook_from, rook_to, rights; };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1", "e1g1", 62, 63, 61, 12},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 5 1", "e1c1", 58, 56, 59, 12},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 5 1", "e8g8", 6, 7, 5, 3},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 5 1", "e8c8", 2, 0, 3, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.move);
        ASSERT_TRUE(set_position(c.fen));
        int king_from = c.king_to < 8 ? 4 : 60;
        Snapshot before, after;
        take_snapshot(before);
        ASSERT_EQ(try_move(c.move), 1);
        EXPECT_STREQ(piece_at(c.king_to), c.king_to < 8 ? "k" : "K");
        EXPECT_STREQ(piece_at(c.rook_to), c.king_to < 8 ? "r" : "R");
        EXPECT_STREQ(piece_at(c.rook_from), ".");
        EXPECT_STREQ(piece_at(king_from), ".");
        EXPECT_EQ(castle_rights, c.rights);
        EXPECT_EQ(halfmove_clock, 6);
        EXPECT_EQ(undo_stack[0].captured_piece, EMPTY);
        EXPECT_TRUE(board_is_ok());
        unmake_move();
        take_snapshot(after);
        EXPECT_TRUE(same_snapshot(before, after));
    }
}

TEST(MakeMove, CastlingRightsLostByMovingOrCapturing) {
    struct Case { const char *fen; const char *move; int rights; };
    const char *all = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char *all_black = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1";
    const Case cases[] = {
        {all, "h1h2", 15 & ~CASTLE_WHITE_KINGSIDE},
        {all, "a1a2", 15 & ~CASTLE_WHITE_QUEENSIDE},
        {all, "e1e2", 15 & ~(CASTLE_WHITE_KINGSIDE | CASTLE_WHITE_QUEENSIDE)},
        {all, "e1f1", 15 & ~(CASTLE_WHITE_KINGSIDE | CASTLE_WHITE_QUEENSIDE)},
        {all_black, "h8h7", 15 & ~CASTLE_BLACK_KINGSIDE},
        {all_black, "a8b8", 15 & ~CASTLE_BLACK_QUEENSIDE},
        {all_black, "e8d8", 15 & ~(CASTLE_BLACK_KINGSIDE | CASTLE_BLACK_QUEENSIDE)},
        // A capture on a rook's home square: only that right goes.
        {"r3k2r/8/2b5/8/8/8/8/R3K2R b KQkq - 0 1", "c6h1", 15 & ~CASTLE_WHITE_KINGSIDE},
        // Rook takes rook: both corners lose their rights.
        {all, "a1a8", 15 & ~(CASTLE_WHITE_QUEENSIDE | CASTLE_BLACK_QUEENSIDE)},
        {all, "h1g1", 15 & ~CASTLE_WHITE_KINGSIDE},
        {all, "a1d1", 15 & ~CASTLE_WHITE_QUEENSIDE},
        // Any other move keeps them.
        {"r3k2r/8/8/8/8/8/4P3/R3K2R w KQkq - 0 1", "e2e4", 15},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(set_position(c.fen));
        ASSERT_EQ(try_move(c.move), 1) << c.move;
        EXPECT_EQ(castle_rights, c.rights) << c.fen << " " << c.move;
        unmake_move();
        EXPECT_EQ(castle_rights, 15);
    }
}

TEST(MakeMove, EnPassantSquareIsSetOnlyByADoubleStep) {
    start_position();
    ASSERT_TRUE(play("e2e4"));
    EXPECT_EQ(ep_square, 44);
    ASSERT_TRUE(play("e7e5"));
    EXPECT_EQ(ep_square, 20);
    ASSERT_TRUE(play("g1f3"));
    EXPECT_EQ(ep_square, -1);
    ASSERT_TRUE(play("d7d6"));
    EXPECT_EQ(ep_square, -1);
}

TEST(MakeMove, EnPassantCaptureAndItsTakeBack) {
    struct Case { const char *fen; const char *move; int captured_square; };
    const Case cases[] = {
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 27},
        {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", 36},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.move);
        ASSERT_TRUE(set_position(c.fen));
        Snapshot before, after;
        take_snapshot(before);
        int mover = side;
        ASSERT_EQ(try_move(c.move), 1);
        const UndoRecord &u = undo_stack[0];
        EXPECT_EQ(u.captured_piece, EMPTY);
        EXPECT_EQ(u.move.flags, MOVE_PAWN | MOVE_CAPTURE | MOVE_EN_PASSANT);
        EXPECT_STREQ(piece_at(c.captured_square), ".");
        EXPECT_EQ(square_piece[int(u.move.to)], PAWN);
        EXPECT_EQ(square_color[int(u.move.to)], mover);
        EXPECT_EQ(ep_square, -1);
        EXPECT_TRUE(board_is_ok());
        unmake_move();
        EXPECT_EQ(square_color[c.captured_square], mover ^ 1);
        EXPECT_EQ(square_piece[c.captured_square], PAWN);
        take_snapshot(after);
        EXPECT_TRUE(same_snapshot(before, after));
    }
}

TEST(MakeMove, PromotionAndItsTakeBack) {
    struct Case { const char *fen; const char *move; const char *promoted; int captured; };
    const Case cases[] = {
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 3 1", "a7b8q", "Q", KNIGHT},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 3 1", "a7a8n", "N", EMPTY},
        {"4k3/8/8/8/8/8/p7/1R2K3 b - - 3 1", "a2b1r", "r", ROOK},
        {"4k3/8/8/8/8/8/p7/1R2K3 b - - 3 1", "a2a1b", "b", EMPTY},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.move);
        ASSERT_TRUE(set_position(c.fen));
        Snapshot before, after;
        take_snapshot(before);
        ASSERT_EQ(try_move(c.move), 1);
        const UndoRecord &u = undo_stack[0];
        EXPECT_STREQ(piece_at(u.move.to), c.promoted);
        EXPECT_STREQ(piece_at(u.move.from), ".");
        EXPECT_EQ(u.captured_piece, c.captured);
        EXPECT_EQ(halfmove_clock, 0);
        EXPECT_TRUE(board_is_ok());
        unmake_move();
        EXPECT_EQ(square_piece[int(u.move.from)], PAWN);
        take_snapshot(after);
        EXPECT_TRUE(same_snapshot(before, after));
    }
}

TEST(MakeMove, HalfmoveClock) {
    struct Case { const char *move; int clock; };
    const Case cases[] = {{"c3b5", 11}, {"c3d5", 0}, {"e2e3", 0}, {"e2e4", 0}, {"e1f1", 11}};
    for (const Case &c : cases) {
        ASSERT_TRUE(set_position("4k3/8/8/3p4/8/2N5/4P3/4K3 w - - 10 1"));
        ASSERT_EQ(try_move(c.move), 1) << c.move;
        EXPECT_EQ(halfmove_clock, c.clock) << c.move;
        unmake_move();
        EXPECT_EQ(halfmove_clock, 10);
    }
}

TEST(MakeMove, MovesThatLeaveTheKingAttackedAreRefused) {
    struct Case { const char *fen; const char *move; };
    const Case cases[] = {
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3"},   // pinned bishop
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1e2"},     // into the rook's rank
        {"4k3/8/8/8/8/5n2/8/4K2R w - - 0 1", "h1h2"},    // check ignored
        {"4k3/8/8/8/8/8/8/3rK3 w - - 0 1", "e1f1"},      // along the checking line
        {"3k4/8/8/KPp4r/8/8/8/8 w - c6 0 1", "b5c6"},    // en passant opens the rank
        {"4k3/8/8/8/8/8/8/4Kq2 w - - 0 1", "e1e2"},      // next to the queen
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(set_position(c.fen));
        Snapshot before, after;
        take_snapshot(before);
        EXPECT_EQ(try_move(c.move), 0) << c.fen << " " << c.move;
        take_snapshot(after);
        EXPECT_TRUE(same_snapshot(before, after)) << c.fen << " " << c.move;
    }
}

TEST(Attacks, IsAttackedBySquareAndColour) {
    // White: pawn a3, rook d1 (its file blocked by the knight), king e1.
    // Black: knight d5, king e8.
    ASSERT_TRUE(set_position("4k3/8/8/3n4/8/P7/8/3RK3 w - - 0 1"));
    struct Case { int square, color, attacked; const char *why; };
    const Case cases[] = {
        {33, WHITE, 1, "b4: the pawn"},
        {32, WHITE, 0, "a4: pawns attack diagonally only"},
        {31, WHITE, 0, "h5: no wrap from a3 across the edge"},
        {27, WHITE, 1, "d5: the rook reaches the knight"},
        {19, WHITE, 0, "d6: behind the knight"},
        {59, WHITE, 1, "d1: the king guards its own rook"},
        {40, WHITE, 0, "a3: nothing guards the pawn"},
        {42, BLACK, 1, "c3: the knight"},
        {44, BLACK, 1, "e3: the knight"},
        {40, BLACK, 0, "a3"},
        {52, BLACK, 0, "e2"},
        {11, BLACK, 1, "d7: the king"},
    };
    for (const Case &c : cases) EXPECT_EQ(is_attacked(c.square, c.color), c.attacked) << c.why;
}

TEST(Attacks, KingInCheck) {
    ASSERT_TRUE(set_position("4k3/8/8/8/8/5n2/8/4K2R w - - 0 1"));
    EXPECT_EQ(king_in_check(WHITE), 1);
    EXPECT_EQ(king_in_check(BLACK), 0);
    // A colour without a king counts as in check.
    square_color[4] = square_piece[4] = EMPTY;
    EXPECT_EQ(king_in_check(BLACK), 1);
}

namespace {

// Every quiet move that does not castle, at every node `depth` plies
// below the position: the answers read off the masks against making the
// move (make_move's verdict, then the check test). Returns the moves compared.
int compare_unmade_judgement(int depth, std::string &first_fault) {
    if (depth == 0) return 0;
    generate_moves();
    int compared = 0;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        Move m = move_stack[i].move;
        bool judged = (m.flags & (MOVE_CAPTURE | MOVE_PROMOTION | MOVE_CASTLE)) == 0;
        int legal = judged ? quiet_move_is_legal(m) : 0;
        int checks = judged && legal ? quiet_move_gives_check(m) : 0;
        if (!make_move(m)) {
            if (judged && legal && first_fault.empty()) first_fault = std::string("illegal: ") + move_to_text(m);
            continue;
        }
        if (judged) {
            ++compared;
            int made_checks = king_in_check(side);
            if ((!legal || checks != made_checks) && first_fault.empty())
                first_fault = std::string(legal ? "check: " : "legal: ") + move_to_text(m);
        }
        compared += compare_unmade_judgement(depth - 1, first_fault);
        unmake_move();
    }
    return compared;
}

}  // namespace

// Pins along lines and diagonals, discovered and direct checks by every
// kind, king steps beside sliders and pawns, a king stepping along a
// checking line (illegal while in check), and the quiet moves of a whole
// tree below each position.
TEST(Attacks, QuietMovesJudgedUnmadeAsWhenMade) {
    const char *fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "4k3/4r3/8/1b6/8/3N4/4B3/R3K2q w - - 0 1",
        "3k4/3r4/8/8/3B4/8/3K4/6q1 b - - 0 1",
    };
    for (const char *fen : fens) {
        ASSERT_TRUE(set_position(fen));
        std::string fault;
        int compared = compare_unmade_judgement(3, fault);
        EXPECT_TRUE(fault.empty()) << fen << ": " << fault;
        EXPECT_GT(compared, 0) << fen;
    }
}

TEST(Repetitions, KnightShuffleCountsEarlierOccurrences) {
    start_position();
    const char *shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (const char *m : shuffle) ASSERT_TRUE(play(m));
    EXPECT_EQ(count_repetitions(), 1);
    for (const char *m : shuffle) ASSERT_TRUE(play(m));
    EXPECT_EQ(count_repetitions(), 2);
    ASSERT_TRUE(play("e2e4"));
    EXPECT_EQ(count_repetitions(), 0);
    ASSERT_TRUE(play("e7e5"));
    EXPECT_EQ(count_repetitions(), 0);
    // The position right after e7e5 had an en-passant square, so the same
    // men after the shuffle are not a repetition of it.
    for (const char *m : shuffle) ASSERT_TRUE(play(m));
    EXPECT_EQ(count_repetitions(), 0);
    for (const char *m : shuffle) ASSERT_TRUE(play(m));
    EXPECT_EQ(count_repetitions(), 1);
    // After Nf3 once more: the two earlier times it stood there.
    ASSERT_TRUE(play("g1f3"));
    EXPECT_EQ(count_repetitions(), 2);
}

// The same men with other castling rights are another position: the rook's
// trip costs White the short castling, so the shuffle before it does not
// count; from then on the rights stay and positions repeat again.
TEST(Repetitions, CastlingRightsTakePart) {
    start_position();
    ASSERT_TRUE(play("g1f3"));
    const char *trip[] = {"g8f6", "h1g1", "f6g8", "g1h1"};
    for (const char *m : trip) ASSERT_TRUE(play(m));
    EXPECT_EQ(castle_rights, 14);
    EXPECT_EQ(count_repetitions(), 0);
    for (const char *m : trip) ASSERT_TRUE(play(m));
    EXPECT_EQ(count_repetitions(), 1);
}

// A FEN may claim more reversible moves than were played; the window then
// starts at the first record and never before it.
TEST(Repetitions, ClockLargerThanTheGameAfterAFen) {
    ASSERT_TRUE(set_position("1n2k3/8/8/8/8/8/8/1N2K3 w - - 90 1"));
    EXPECT_EQ(count_repetitions(), 0);
    const char *shuffle[] = {"b1c3", "b8c6", "c3b1", "c6b8"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(play(shuffle[i]));
        EXPECT_EQ(count_repetitions(), i == 3 ? 1 : 0) << i;
    }
    EXPECT_EQ(halfmove_clock, 94);
}
