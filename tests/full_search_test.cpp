// The full search: positions it must solve at a fixed depth, draws by
// repetition and by the fifty-move rule inside the search, its
// determinism from an empty table, and the transposition table itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "frontend/frontend.h"
#include "eval/eval.h"
#include "search/eval_cache.h"
#include "search/key.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

constexpr int MATE = 10000;

int last_score;
void keep_score(int, int score) { last_score = score; }

struct Result {
    std::string move;
    int score;
    long long nodes;
};

// A full search of the position on the board to `depth`, from an empty
// table, with no clock.
Result search_here(int depth) {
    search_mode = SEARCH_FULL;
    search_new_game();
    ply = 0;
    generate_moves();
    SearchLimits limits;
    limits.depth = depth;
    SearchListener how = {nullptr, keep_score, nullptr};
    search_engine_move(limits, how);
    search_mode = SEARCH_CLASSIC;
    EXPECT_EQ(ply, 0);
    EXPECT_TRUE(board_is_ok());
    return {move_to_text(pv_table[0][0]), last_score, (long long)node_count};
}

Result search_fen(const char *fen, int depth) {
    init_hash_keys();
    EXPECT_TRUE(set_hash_megabytes(HASH_DEFAULT_MB));
    EXPECT_EQ(load_fen(fen), nullptr) << fen;
    return search_here(depth);
}

// Plays coordinate moves as game moves.
void play_moves(const std::vector<const char *> &moves) {
    for (const char *m : moves) ASSERT_TRUE(play_typed_move(m)) << m;
}

int mate_in(int moves) { return MATE - (2 * moves - 1); }

TEST(FullSearch, FindsTheMoveAtAFixedDepth) {
    struct Case {
        const char *what, *fen;
        int depth;
        const char *moves;  // the moves that do it, blank-separated; nullptr: any
        int score;         // exact for mates, else the least it must reach
    };
    const Case cases[] = {
        {"mate in 2", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 4,
         "d5f6", mate_in(2)},
        {"mate in 2, Black", "6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", 4, "g2g1",
         mate_in(2)},
        {"mate in 3", "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 6, "f6a6", mate_in(3)},
        {"mate in 4, rook and king", "7k/8/8/8/5K2/8/8/6R1 w - - 0 1", 10, nullptr, mate_in(4)},
        // Only the king's step beside the pawn keeps the opposition won.
        {"king and pawn", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 20, "e1d2 e1f2", 150},
        // After Rf1 Black must move and lose; a search that lets Black pass
        // at every turn sees only White's losing pawns.
        {"zugzwang", "8/8/p1p5/1p5p/1P5p/8/PPP2K1p/4R1rk w - - 0 1", 16, "e1f1", -50},
    };
    // The mates with either evaluation; the other cases ask the evaluation
    // to judge an ending, which they were set for with the hand-written one.
    for (bool network : {false, true}) {
        set_network_evaluation(network);
        for (const Case &c : cases) {
            bool mate = c.score > MATE - 100;
            if (network && !mate) continue;
            SCOPED_TRACE(std::string(c.what) + (network ? ", the network" : ", hand-written"));
            Result r = search_fen(c.fen, c.depth);
            if (c.moves != nullptr) {
                std::string moves = " " + std::string(c.moves) + " ";
                EXPECT_NE(moves.find(" " + r.move + " "), std::string::npos) << r.move;
            }
            if (mate) {
                EXPECT_EQ(r.score, c.score);
            } else {
                EXPECT_GE(r.score, c.score);
            }
        }
    }
    set_network_evaluation(true);  // the default
}

// Below the horizon the capture search also tries the quiet moves that
// check: at depth 1, taking the knight lets Black's rook mate on the back
// rank, a quiet move one ply past the search's own moves.
TEST(FullSearch, TheCaptureSearchSeesAMateByAQuietCheck) {
    Result r = search_fen("6k1/n4ppp/8/8/3r4/8/5PPP/R5K1 w - - 0 1", 1);
    EXPECT_NE(r.move, "a1a7");
    EXPECT_GT(r.score, -MATE + 100);
}

// Knights out and back: after the third move the side to move can
// repeat the start. It does when it is losing and avoids it when winning.
TEST(FullSearch, SeeksARepetitionWhenLosingAndAvoidsItWhenWinning) {
    const std::vector<const char *> shuffle = {"g1f3", "g8f6", "f3g1"};
    init_hash_keys();
    ASSERT_EQ(load_fen("6nk/8/8/8/8/8/8/2Q3NK w - - 0 1"), nullptr);  // Black a queen down
    generate_moves();
    play_moves(shuffle);
    Result losing = search_here(8);
    EXPECT_EQ(losing.move, "f6g8");
    EXPECT_EQ(losing.score, 0);

    ASSERT_EQ(load_fen("2q3nk/8/8/8/8/8/8/6NK w - - 0 1"), nullptr);  // Black a queen up
    generate_moves();
    play_moves(shuffle);
    Result winning = search_here(8);
    EXPECT_NE(winning.move, "f6g8");
    EXPECT_GT(winning.score, 500);
}

TEST(FullSearch, FiftyMoveRuleInsideTheSearch) {
    // A queen up with 99 half-moves gone: only a pawn move keeps the win.
    Result r = search_fen("k7/8/8/8/8/8/P7/K5Q1 w - - 99 100", 6);
    EXPECT_TRUE(r.move == "a2a3" || r.move == "a2a4") << r.move;
    EXPECT_GT(r.score, 500);
    // A queen down, the next quiet move draws.
    r = search_fen("k6q/8/8/8/8/8/8/K7 w - - 99 100", 6);
    EXPECT_EQ(r.score, 0);
    // A mate on the hundredth half-move still mates.
    r = search_fen("7k/8/6K1/8/8/8/8/R7 w - - 99 100", 4);
    EXPECT_EQ(r.move, "a1a8");
    EXPECT_EQ(r.score, mate_in(1));
}

// Clearing the table forgets everything a search learnt (its entries, the
// move-order histories, the static score's corrections by pawns): a
// search of another position in between leaves no trace.
TEST(FullSearch, DeterministicFromAnEmptyTable) {
    const char *fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    Result a = search_fen(fen, 8);
    search_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q2/PPPBBPpP/R3K2R w KQkq - 0 2", 8);
    Result b = search_fen(fen, 8);
    EXPECT_EQ(a.move, b.move);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.nodes, b.nodes);
}

TEST(FullSearch, TheSmallestTableStillPlays) {
    init_hash_keys();
    ASSERT_TRUE(set_hash_megabytes(1));
    reset_board();
    Result r = search_here(9);
    EXPECT_NE(parse_move_text(r.move.c_str()), -1) << r.move;
    EXPECT_TRUE(set_hash_megabytes(HASH_DEFAULT_MB));
}

// Mate scores are kept as distances from the node: a mate found four
// plies below a node at ply 3 is still four plies below it at ply 5.
TEST(TranspositionTable, MateScoresComeBackRightAtAnotherPly) {
    const int mate_at_ply_7 = MATE - 7, mated_at_ply_8 = -(MATE - 8);
    EXPECT_EQ(tt_score_out(tt_score_in(mate_at_ply_7, 3), 5), MATE - 9);
    EXPECT_EQ(tt_score_out(tt_score_in(mated_at_ply_8, 3), 5), -(MATE - 10));
    EXPECT_EQ(tt_score_out(tt_score_in(123, 3), 5), 123);
    EXPECT_EQ(tt_score_out(tt_score_in(-456, 9), 1), -456);
}

TEST(TranspositionTable, StoresByTheWholeKeyAndSurvivesAResize) {
    ASSERT_TRUE(set_hash_megabytes(1));
    clear_hash_table();
    Move m = {52, 36, 0, MOVE_PAWN | MOVE_PAWN_DOUBLE};
    tt_store(0x1234567890abcdefull, m, 77, 5, BOUND_EXACT);
    const TableEntry *e = tt_probe(0x1234567890abcdefull);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->move, move_bits(m));
    EXPECT_EQ(e->score, 77);
    EXPECT_EQ(e->depth, 5);
    EXPECT_EQ(tt_bound(*e), BOUND_EXACT);
    // The same bucket, another key: not a hit.
    EXPECT_EQ(tt_probe(0x1234567890abcdefull ^ (1ull << 63)), nullptr);
    ASSERT_TRUE(set_hash_megabytes(3));
    EXPECT_EQ(hash_megabytes(), 3);
    EXPECT_EQ(tt_probe(0x1234567890abcdefull), nullptr);  // a new table starts empty
    tt_store(42, m, -5, 1, BOUND_UPPER);
    ASSERT_NE(tt_probe(42), nullptr);
    clear_hash_table();
    EXPECT_EQ(tt_probe(42), nullptr);
    EXPECT_TRUE(set_hash_megabytes(HASH_DEFAULT_MB));
}

// The principal variation ends at the first position that repeats one of
// the game or of the line: a draw there is the end of the line, at the
// horizon too. The games shuffle kings and rooks so that repeats lie near.
TEST(FullSearch, TheLineStopsAtARepetition) {
    struct Game {
        const char *fen;
        std::vector<const char *> moves;
    };
    const Game games[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", {"d1d2", "g8h8", "d2d1", "h8g8", "d1d2"}},
        {"3r2k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1", {"g8h8", "g1h1", "h8g8", "h1g1"}},
        {"4k3/8/8/8/8/8/3q4/Q5K1 w - - 0 1", {"g1h1", "e8f8", "h1g1", "f8e8", "g1h1"}},
    };
    for (const Game &g : games) {
        SCOPED_TRACE(g.fen);
        init_hash_keys();
        ASSERT_EQ(load_fen(g.fen), nullptr);
        generate_moves();
        play_moves(g.moves);
        for (int depth : {1, 2, 5, 9}) {
            SCOPED_TRACE(depth);
            search_here(depth);
            int length = pv_length[0];
            std::vector<Move> line(pv_table[0], pv_table[0] + length);
            int played = 0;
            for (; played < length; ++played) {
                ASSERT_TRUE(make_move(line[played]));
                if (count_repetitions() != 0) break;
            }
            EXPECT_GE(played + 1, length) << "moves after the repetition";
            while (ply > 0) unmake_move();
            ply = 0;
            generate_moves();
        }
    }
}

// Resize orders: the size in force is kept as it is (its entries too),
// another size starts empty, 0 is no table, an out-of-range size changes
// nothing.
TEST(TranspositionTable, ResizeOrders) {
    struct Order {
        int megabytes;
        bool accepted;
        int size_after;
        bool entry_kept;
    };
    const Order orders[] = {
        {2, true, 2, false}, {2, true, 2, true},   {HASH_MAX_MB + 1, false, 2, true},
        {-1, false, 2, true}, {1, true, 1, false}, {0, true, 0, false},
        {0, true, 0, false},  {3, true, 3, false}, {3, true, 3, true},
    };
    Move m = {52, 36, 0, MOVE_PAWN | MOVE_PAWN_DOUBLE};
    for (const Order &o : orders) {
        tt_store(99, m, 12, 3, BOUND_LOWER);
        bool held = tt_probe(99) != nullptr;
        EXPECT_EQ(set_hash_megabytes(o.megabytes), o.accepted) << o.megabytes;
        EXPECT_EQ(hash_megabytes(), o.size_after) << o.megabytes;
        EXPECT_EQ(tt_probe(99) != nullptr, held && o.entry_kept) << o.megabytes;
    }
    EXPECT_TRUE(set_hash_megabytes(HASH_DEFAULT_MB));
}

// The 64-bit key kept move by move equals the key computed afresh, through
// castling, en passant, promotion and captures, in standard chess and in
// Chess960.
TEST(TranspositionTable, KeyKeptByMovesEqualsTheFreshKey) {
    struct Case { const char *start, *restart; };
    const Case cases[] = {
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
         "r3k2r/1P6/8/3pP3/8/8/6p1/R3K2R w KQkq d6 0 1"},
        {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/R2K2R1 w AGbg - 0 1",
         "rk4r1/1P6/8/3pP3/8/8/6p1/1R3KR1 w BGag d6 0 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        init_hash_keys();
        ASSERT_EQ(load_fen(c.start), nullptr);
        seed_random(7);
        uint64_t key = position_key();
        for (int step = 0; step < 400; ++step) {
            ply = 0;
            generate_moves();
            std::vector<Move> legal;
            for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i)
                if (make_move(move_stack[i].move)) {
                    unmake_move();
                    legal.push_back(move_stack[i].move);
                }
            if (legal.empty() || history_count > 300) {
                ASSERT_EQ(load_fen(c.restart), nullptr);
                key = position_key();
                continue;
            }
            make_room_for_game_move();
            ASSERT_TRUE(make_move(legal[next_random() % legal.size()]));
            key = key_after_move(key);
            ASSERT_EQ(key, position_key()) << "step " << step;
        }
        ply = 0;
    }
}

// The same men and the same rights, held by other rooks, are other
// positions: the key tells them apart.
TEST(TranspositionTable, KeyTellsWhichRookHoldsTheRight) {
    init_hash_keys();
    ASSERT_EQ(load_fen("rr2k3/8/8/8/8/8/8/RR2K3 w Qq - 0 1"), nullptr);
    uint64_t outer = position_key();
    ASSERT_EQ(load_fen("rr2k3/8/8/8/8/8/8/RR2K3 w Bb - 0 1"), nullptr);
    EXPECT_NE(position_key(), outer);
    ASSERT_EQ(load_fen("rr2k3/8/8/8/8/8/8/RR2K3 w - - 0 1"), nullptr);
    EXPECT_NE(position_key(), outer);
}

// Moves stored for the positions of a game, drawn at random whatever the
// position allows, are offered to the search as the table's moves: it
// never plays one that is not legal, and the board comes back whole.
TEST(TranspositionTable, AStoredMoveIsNeverPlayedUnlessLegal) {
    init_hash_keys();
    ASSERT_TRUE(set_hash_megabytes(1));
    seed_random(11);
    for (int game = 0; game < 6; ++game) {
        reset_board();
        search_new_game();
        generate_moves();
        for (int move = 0; move < 24; ++move) {
            // Garbage for this position and for each position one move on
            // (the capture search's nodes in the first iteration): random
            // words, or a capture by a man of the side to move to a random
            // square, which has the shape of a real move.
            for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i) {
                if (!make_move(move_stack[i].move)) continue;
                uint32_t bits = uint32_t(next_random()) << 17 ^ uint32_t(next_random()) << 2 ^
                                uint32_t(next_random() & 3);
                uint64_t men = color_bits[side];
                if ((next_random() & 1) != 0 && men != 0) {
                    int skip = int(next_random() % __builtin_popcountll(men));
                    while (skip-- > 0) men &= men - 1;
                    int from = __builtin_ctzll(men);
                    Move m = {int8_t(from), int8_t(next_random() % 64), 0, MOVE_CAPTURE};
                    if (square_piece[from] == PAWN) m.flags |= MOVE_PAWN;
                    bits = move_bits(m);
                }
                tt_store(position_key(), move_from_bits(bits), 0, 0, BOUND_UPPER);
                unmake_move();
            }
            tt_store(position_key(), move_from_bits(uint32_t(next_random()) * 2654435761u), 0, 0,
                     BOUND_UPPER);
            search_mode = SEARCH_FULL;
            SearchLimits limits;
            limits.depth = 3;
            SearchListener how = {nullptr, nullptr, nullptr};
            search_engine_move(limits, how);
            search_mode = SEARCH_CLASSIC;
            ASSERT_TRUE(board_is_ok());
            ply = 0;
            generate_moves();
            Move chosen = pv_table[0][0];
            if (is_empty_move(chosen)) break;
            ASSERT_TRUE(play_game_move(chosen)) << move_to_text(chosen);
        }
    }
    EXPECT_TRUE(set_hash_megabytes(HASH_DEFAULT_MB));
}

}  // namespace

// A slot holds one key's score: a key that shares its slot, or differs
// from the stored one only in the bits next to the slot's index, is
// evaluated afresh; a negative score comes back negative.
TEST(EvalCache, AScoreComesBackOnlyForItsOwnKey) {
    init_hash_keys();
    clear_eval_cache();
    ASSERT_EQ(load_fen("4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR b KQ - 0 1"), nullptr);
    uint64_t key = position_key();
    int losing = evaluate_full();
    ASSERT_LT(losing, -1000);
    EXPECT_EQ(cached_full_eval(key), losing);
    EXPECT_EQ(cached_full_eval(key), losing);
    ASSERT_EQ(load_fen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
              nullptr);
    int other = evaluate_full();
    ASSERT_NE(other, losing);
    for (uint64_t flip : {1ull << 63, 1ull << 40, 1ull << 16}) {
        EXPECT_EQ(cached_full_eval(key ^ flip), other) << flip;
        EXPECT_EQ(cached_full_eval(key ^ flip), other) << flip;
    }
    clear_eval_cache();
}
