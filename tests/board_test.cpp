#include <gtest/gtest.h>
#include "board/board.h"
TEST(Board, Placeholder) { init_hash_keys(); reset_board(); EXPECT_TRUE(board_is_ok()); }
