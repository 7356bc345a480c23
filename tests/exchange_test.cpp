// The exchange on a capture's square: each case is a position and a
// capture whose outcome a plain look at attacker and victim gets wrong, or
// where a man behind the first one decides.
#include <gtest/gtest.h>

#include "board/board.h"
#include "search/see.h"

namespace {

TEST(Exchange, ValueOfTheCaptureOnceEveryManHasTaken) {
    struct Case {
        const char *what, *fen, *move;
        int value;
    };
    const Case cases[] = {
        {"an undefended pawn", "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 100},
        {"a pawn defended by a pawn", "4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 100 - 900},
        {"a knight for a pawn, defended", "4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 300 - 100},
        // The rook behind the rook makes the second capture safe.
        {"rooks doubled on the file", "3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},
        {"a single rook against a defender", "3rk3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", 100 - 500},
        // The queen takes first; the bishop behind it on the diagonal backs it up.
        {"queen with a bishop behind", "4k3/8/5p2/4n3/3Q4/2B5/8/4K3 w - - 0 1", "d4e5",
         300 - 900 + 100},
        // The defender stops when taking back would lose more.
        {"the defender does better to stop", "3qk3/8/8/3p4/8/2N2B2/8/4K3 w - - 0 1", "c3d5", 100},
        {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},
        // A king cannot take a defended man.
        {"the king takes a defended pawn", "4k3/8/8/8/8/4p3/3p4/4K3 w - - 0 1", "e1d2", 100 - 20000},
        {"the king takes a lone pawn", "4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", "e1d2", 100},
        {"a promotion that is taken", "3rk3/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7c8q", 800 - 900},
        // Taken back by the king, which nothing stops.
        {"a promotion taking a rook", "3rk3/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7d8q", 500 + 800 - 900},
    };
    for (const Case &c : cases) {
        init_hash_keys();
        ASSERT_EQ(load_fen(c.fen), nullptr) << c.what;
        ply = 0;
        generate_moves();
        int index = parse_move_text(c.move);
        ASSERT_GE(index, 0) << c.what;
        EXPECT_EQ(exchange_value(move_stack[index].move), c.value) << c.what;
    }
}

}  // namespace
