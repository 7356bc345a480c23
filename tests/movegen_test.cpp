// Move generation: the order of the list, the flags and ordering scores, the
// capture generator, and the capacity of the move stack.
#include "board_fixture.h"

namespace {

std::vector<std::string> texts_from(const std::vector<std::string> &all, size_t first) {
    return std::vector<std::string>(all.begin() + first, all.end());
}

bool has_move_from(int square) {
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i)
        if (move_stack[i].move.from == square) return true;
    return false;
}

// The full list without its quiet moves: what generate_captures must give,
// entry for entry.
std::vector<std::pair<uint32_t, int>> tactical_part_of_full_list() {
    generate_moves();
    std::vector<std::pair<uint32_t, int>> v;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i)
        if (move_stack[i].move.flags & (MOVE_CAPTURE | MOVE_PROMOTION))
            v.push_back({move_bits(move_stack[i].move), move_stack[i].score});
    return v;
}

std::vector<std::pair<uint32_t, int>> capture_list() {
    generate_captures();
    std::vector<std::pair<uint32_t, int>> v;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i)
        v.push_back({move_bits(move_stack[i].move), move_stack[i].score});
    return v;
}

}  // namespace

TEST(GenerateMoves, InitialPositionListInOrder) {
    start_position();
    const std::vector<std::string> expected = {
        "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4",
        "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4",
        "b1a3", "b1c3", "g1f3", "g1h3", "e1g1", "e1c1"};
    ASSERT_EQ(generated_texts(), expected);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(move_stack[i].move.flags, i % 2 ? MOVE_PAWN | MOVE_PAWN_DOUBLE : MOVE_PAWN);
        EXPECT_EQ(move_stack[i].score, 0);
    }
    for (int i = 16; i < 20; ++i) {
        EXPECT_EQ(move_stack[i].move.flags, 0);
        EXPECT_EQ(move_stack[i].score, 0);
    }
    // Castling onto the knight and the bishop is scored like a capture.
    EXPECT_EQ(move_stack[20].move.flags, MOVE_CASTLE);
    EXPECT_EQ(move_stack[20].score, 1000005);
    EXPECT_EQ(move_stack[21].move.flags, MOVE_CASTLE);
    EXPECT_EQ(move_stack[21].score, 1000015);
    EXPECT_EQ(ply_move_start[1], 22);
}

TEST(GenerateMoves, BlackAfterE2E4StartsWithTheKnights) {
    start_position();
    ASSERT_TRUE(play("e2e4"));
    std::vector<std::string> list = generated_texts();
    ASSERT_EQ(list.size(), 22u);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 4),
              (std::vector<std::string>{"b8a6", "b8c6", "g8f6", "g8h6"}));
    EXPECT_EQ(list[4], "a7a6");
    EXPECT_EQ(texts_from(list, 20), (std::vector<std::string>{"e8g8", "e8c8"}));
}

TEST(GenerateMoves, PromotionsOfBothColoursInOrderWithFlagsAndScores) {
    struct Case { const char *fen; int pawn; const char *capture_to; const char *advance_to; };
    const Case cases[] = {
        // White pawn e7, Black rook f8, d8 and e8 empty.
        {"5r1k/4P3/8/8/8/8/8/4K3 w - - 0 1", 12, "e7f8", "e7e8"},
        // Black pawn b2, White rook a1, c1 and b1 empty.
        {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", 49, "b2a1", "b2b1"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(set_position(c.fen));
        for (bool captures_only : {false, true}) {
            SCOPED_TRACE(std::string(c.fen) + (captures_only ? " captures" : " all"));
            captures_only ? generate_captures() : generate_moves();
            int first = 0;
            while (first < ply_move_start[1] && move_stack[first].move.from != c.pawn) ++first;
            ASSERT_LE(first + 8, ply_move_start[1]);
            for (int i = 0; i < 8; ++i) {
                const MoveEntry &e = move_stack[first + i];
                std::string text = i < 4 ? c.capture_to : c.advance_to;
                EXPECT_EQ(move_to_text(e.move), text + "nbrq"[i % 4]);
                EXPECT_EQ(e.move.promote, KNIGHT + i % 4);
                EXPECT_EQ(e.move.flags, i < 4 ? 49 : 48);
                EXPECT_EQ(e.score, 1000010 + 10 * (i % 4));
            }
        }
    }
}

TEST(GenerateMoves, CaptureScoresAndHistoryScores) {
    ASSERT_TRUE(set_position("n3k3/8/8/3q2r1/4P3/5N2/3p4/R3K3 w - - 0 1"));
    history_scores[56][57] = 123;  // a1b1
    generate_moves();
    struct Case { const char *text; int flags; int score; };
    const Case cases[] = {
        {"e4d5", MOVE_PAWN | MOVE_CAPTURE, 1000040},  // pawn takes queen
        {"e1d2", MOVE_CAPTURE, 999995},                // king takes pawn
        {"a1a8", MOVE_CAPTURE, 1000007},               // rook takes knight
        {"f3g5", MOVE_CAPTURE, 1000029},               // knight takes rook
        {"f3d2", MOVE_CAPTURE, 999999},
        {"a1b1", 0, 123},
        {"a1a2", 0, 0},
        {"e4e5", MOVE_PAWN, 0},
    };
    for (const Case &c : cases) {
        const MoveEntry *e = find_entry(c.text);
        ASSERT_NE(e, nullptr) << c.text;
        EXPECT_EQ(e->move.flags, c.flags) << c.text;
        EXPECT_EQ(e->score, c.score) << c.text;
    }
}

TEST(GenerateMoves, EnPassantOrderFlagsAndHistoryScore) {
    struct Case { const char *fen; int left, right; const char *texts[2]; };
    const Case cases[] = {
        {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", 26, 28, {"c5d6", "e5d6"}},
        {"4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1", 35, 37, {"d4e3", "f4e3"}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(set_position(c.fen));
        history_scores[c.left][ep_square] = 7;
        history_scores[c.right][ep_square] = 9;
        std::vector<std::string> list = generated_texts();
        ASSERT_GE(list.size(), 2u);
        EXPECT_EQ(texts_from(list, list.size() - 2),
                  (std::vector<std::string>{c.texts[0], c.texts[1]}));
        const MoveEntry *last = &move_stack[ply_move_start[1] - 1];
        EXPECT_EQ(last[-1].move.flags, 21);
        EXPECT_EQ(last[-1].score, 7);
        EXPECT_EQ(last[0].move.flags, 21);
        EXPECT_EQ(last[0].score, 9);
        // The capture generator gives the same two at its end.
        generate_captures();
        EXPECT_EQ(texts_from(ply_list_texts(), ply_list_texts().size() - 2),
                  (std::vector<std::string>{c.texts[0], c.texts[1]}));
    }
}

// Pawns on the a- and h-files must not capture or take en passant across
// the board's edge, in either generator.
TEST(GenerateMoves, RookPawnsDoNotWrapAroundTheEdge) {
    struct Case { const char *fen; int pawns[2]; };
    const Case cases[] = {
        // White a2 (h4 is 9 squares on), h3 (a3 is 7 on), both blocked.
        {"4k3/8/8/8/7n/n6P/P7/4K3 w - - 0 1", {48, 47}},
        // Black a7 (h7 is 7 on), h6 (a4 is 9 on), both blocked.
        {"4k3/p6N/N6p/7N/N7/8/8/4K3 b - - 0 1", {8, 23}},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(set_position(c.fen));
        generate_moves();
        EXPECT_FALSE(has_move_from(c.pawns[0])) << c.fen;
        EXPECT_FALSE(has_move_from(c.pawns[1])) << c.fen;
        generate_captures();
        EXPECT_FALSE(has_move_from(c.pawns[0])) << c.fen;
        EXPECT_FALSE(has_move_from(c.pawns[1])) << c.fen;
    }
    // En passant on the a-file: only the b-pawn may take, not the h6 pawn
    // that sits seven squares past a6.
    ASSERT_TRUE(set_position("4k3/8/7P/pP6/8/8/8/4K3 w - a6 0 1"));
    std::vector<std::string> list = generated_texts();
    EXPECT_EQ(list.back(), "b5a6");
    EXPECT_EQ(std::count(list.begin(), list.end(), "h6a6"), 0);
}

TEST(GenerateMoves, BlockedPawnOnItsStartingRowGetsNoAdvance) {
    // e2 is blocked by e3 though e4 is empty; d2 may step once (d4 is held)
    // and take on e3.
    ASSERT_TRUE(set_position("4k3/8/8/8/3n4/4n3/3PP3/4K3 w - - 0 1"));
    std::vector<std::string> list = generated_texts();
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.begin() + 2),
              (std::vector<std::string>{"d2e3", "d2d3"}));
    EXPECT_FALSE(has_move_from(52));
}

TEST(GenerateMoves, CastlingEntriesFollowTheRightsAlone) {
    // White in check, b1 and f1 occupied: both entries are still generated.
    ASSERT_TRUE(set_position("r3k2r/8/8/8/4r3/8/8/RN2KB1R w KQkq - 0 1"));
    std::vector<std::string> list = generated_texts();
    EXPECT_EQ(texts_from(list, list.size() - 2), (std::vector<std::string>{"e1g1", "e1c1"}));
    EXPECT_EQ(move_stack[ply_move_start[1] - 1].score, 0);

    ASSERT_TRUE(set_position("r3k2r/8/8/8/8/8/8/R3K2R b Kk - 0 1"));
    list = generated_texts();
    EXPECT_EQ(list.back(), "e8g8");
    EXPECT_EQ(std::count(list.begin(), list.end(), "e8c8"), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), "e1g1"), 0);
}

TEST(GenerateCaptures, OnlyCapturesPromotionsAndEnPassant) {
    start_position();
    generate_captures();
    EXPECT_EQ(ply_move_start[1], 0);

    ASSERT_TRUE(set_position("r3k1n1/1P4P1/8/3pP3/4P3/2n5/8/RN2K2R w KQq d6 0 1"));
    history_scores[28][19] = 55;
    generate_captures();
    const std::vector<std::string> expected = {
        "b7a8n", "b7a8b", "b7a8r", "b7a8q", "b7b8n", "b7b8b", "b7b8r", "b7b8q",
        "e4d5", "a1a8", "b1c3", "e5d6"};
    ASSERT_EQ(ply_list_texts(), expected);
    const int scores[] = {1000010, 1000020, 1000030, 1000040, 1000010, 1000020,
                          1000030, 1000040, 1000000, 1000027, 1000009, 55};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(move_stack[i].score, scores[i]) << expected[i];
}

TEST(GenerateCaptures, EqualsTheTacticalPartOfTheFullList) {
    const char *fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r3k1n1/1P4P1/8/3pP3/4P3/2n5/8/RN2K2R w KQq d6 0 1",
        "4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1",
        "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1",
    };
    for (const char *fen : fens) {
        ASSERT_TRUE(set_position(fen));
        history_scores[28][19] = 3;
        EXPECT_EQ(capture_list(), tactical_part_of_full_list()) << fen;
    }
}

TEST(GenerateMoves, DeeperPlyAppendsAndLeavesShallowerListsAlone) {
    start_position();
    generate_moves();
    std::vector<std::string> root = ply_list_texts();
    int root_end = ply_move_start[1];
    ASSERT_TRUE(make_move(move_stack[9].move));  // e2e4, now at ply 1
    generate_moves();
    EXPECT_EQ(ply_move_start[1], root_end);
    EXPECT_EQ(ply_move_start[2], root_end + 22);
    EXPECT_EQ(move_to_text(move_stack[root_end].move), std::string("b8a6"));
    ply = 0;
    EXPECT_EQ(ply_list_texts(), root);
}

// The move stack holds MAX_PLY_MOVES for every ply that generates. The
// loader admits at most 16 men a side, so the bound covers any position;
// these are the richest positions we could construct.
TEST(MoveStackCapacity, RichestPositionsStayWellWithinTheBound) {
    struct Case { const char *fen; int moves; };
    const Case cases[] = {
        // The well-known legal position with 218 moves.
        {"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1", 218},
        // Fifteen queens and a king: found by a local search for the most
        // pseudo-legal moves with the opposing king not in check.
        {"1Q3QQ1/3Q4/Q5Q1/Q5Q1/3Q4/Q5Q1/Q3Q3/1QQ2K1k w - - 0 1", 222},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(set_position(c.fen));
        generate_moves();
        EXPECT_EQ(ply_move_start[1], c.moves) << c.fen;
        EXPECT_LT(ply_move_start[1], MAX_PLY_MOVES) << c.fen;
    }
    // The search generates at plies 0 .. PLY_LIMIT - 2; each may be full.
    EXPECT_GE(MOVE_STACK_SIZE, MAX_PLY_MOVES * (PLY_LIMIT - 1));
}

namespace {

// The moves of the current ply's list that make_move accepts, as text,
// sorted; make_move's check test confirms the rest of the position.
std::vector<std::string> legal_texts_of_list() {
    std::vector<std::string> v;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        Move m = move_stack[i].move;
        if (!make_move(m)) continue;
        v.push_back(move_to_text(m));
        unmake_move();
    }
    std::sort(v.begin(), v.end());
    return v;
}

// From the full list: the quiet moves other than castling after which the
// man that moved attacks the other king itself (a check it uncovers does
// not count).
std::vector<std::string> direct_quiet_checks_of_full_list() {
    generate_moves();
    std::vector<std::string> v;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        Move m = move_stack[i].move;
        if (m.flags & (MOVE_CAPTURE | MOVE_PROMOTION | MOVE_CASTLE)) continue;
        if (!make_move(m)) continue;
        int king = __builtin_ctzll(piece_bits[side][KING]);
        uint64_t occupied = color_bits[WHITE] | color_bits[BLACK];
        if (attackers_of(king, occupied) & (uint64_t(1) << int(m.to))) v.push_back(move_to_text(m));
        unmake_move();
    }
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(GenerateQuietChecks, EqualsTheDirectQuietChecksOfTheFullList) {
    const char *fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        // Pawn steps that check, a double one among them, and a bishop's
        // checks along open lines.
        "8/8/8/1k6/8/2P5/P1P3B1/R3K3 w - - 0 1",
        // Black's pawns: a double step that checks, and a step to the last
        // row, a promotion, that is not for this list.
        "7k/4p3/2p5/8/3K4/8/1p6/8 b - - 0 1",
        // A rook whose every move uncovers a bishop's check: only the
        // moves that check by the rook itself count.
        "8/3P4/4k3/3R4/8/1B6/8/4K3 w - - 0 1",
        // A pinned knight's checks are generated and refused by make_move.
        "4r3/8/8/5k2/8/8/4N3/4K3 w - - 0 1",
    };
    for (const char *fen : fens) {
        ASSERT_TRUE(set_position(fen));
        std::vector<std::string> expected = direct_quiet_checks_of_full_list();
        generate_quiet_checks();
        for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i)
            EXPECT_EQ(move_stack[i].move.flags & (MOVE_CAPTURE | MOVE_PROMOTION | MOVE_CASTLE), 0)
                << fen << " " << move_to_text(move_stack[i].move);
        EXPECT_EQ(legal_texts_of_list(), expected) << fen;
    }
    // The pinned knight's two checks are in the list, for make_move to refuse.
    const std::vector<std::string> pinned = {"e2d4", "e2g3"};
    EXPECT_EQ(ply_list_texts(), pinned);
}
