// The book file's contents. The input is written as book.txt and a game is
// played from the book for as long as it answers, then along a fixed line
// (or by the first legal move where that line no longer fits),
// probing at every half-move: each answer must be a legal move of the
// position, never one past the book's horizon, and a probe must change
// nothing on the board.
#include "board/board.h"
#include "book/book.h"
#include "frontend/frontend.h"
#include "support.h"

namespace {

// A main line to continue along when the book has nothing, so that the
// probes meet positions deeper into the game.
const char *const fixed_line[] = {
    "e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6", "e1g1", "f8e7",
    "f1e1", "b7b5", "a4b3", "d7d6", "c2c3", "e8g8", "h2h3", "c6a5", "b3c2", "c7c5",
    "d2d4", "d8c7", "b1d2", "c5d4", "c3d4", "a5c6", "d2b3", "a6a5", "c1e3", "a5a4"};
constexpr int FIXED_LINE_LENGTH = sizeof fixed_line / sizeof fixed_line[0];
constexpr int BOOK_HORIZON = 25;

bool is_generated(Move m) {
    for (int i = 0; i < ply_move_start[1]; ++i)
        if (same_move(move_stack[i].move, m)) return true;
    return false;
}

// One probe, checked; returns the book's move or the empty move.
Move checked_probe() {
    uint32_t hash = position_hash;
    int count = history_count, list_end = ply_move_start[1];
    int answer = probe_book();
    fuzz_require(position_hash == hash && history_count == count && ply == 0 &&
                     ply_move_start[1] == list_end,
                 "a probe changes nothing on the board");
    if (answer == -1) return NO_MOVE;
    fuzz_require(history_count <= BOOK_HORIZON, "no book move past the horizon");
    Move m = move_from_bits(uint32_t(answer));
    fuzz_require(is_generated(m), "the book's move is a move of the position");
    return m;
}

// The first legal move of the list; false when there is none.
bool play_first_legal_move() {
    for (int i = 0; i < ply_move_start[1]; ++i)
        if (play_game_move(move_stack[i].move)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_process_setup();
    init_hash_keys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_write_book(reinterpret_cast<const char *>(data), size);
    start_new_game();
    open_book_file();
    int fixed = 0;
    for (int half_move = 0; half_move <= BOOK_HORIZON + 1; ++half_move) {
        Move m = checked_probe();
        if (!is_empty_move(m)) {
            fuzz_require(play_game_move(m) == 1, "the book's move is legal");
            continue;
        }
        if (fixed < FIXED_LINE_LENGTH && play_typed_move(fixed_line[fixed++])) continue;
        if (!play_first_legal_move()) break;
    }
    close_book_file();
    fuzz_require(board_is_ok(), "board_is_ok after the book game");
    return 0;
}
