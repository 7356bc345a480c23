// The FEN loader. A refused FEN must leave the position untouched; an
// accepted one must be a sound position that the generator, make/unmake,
// the evaluation and a short search handle.
#include <cstring>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
#include "frontend/frontend.h"
#include "search/search.h"
#include "support.h"

namespace {

// Everything a refused FEN must not change.
struct Snapshot {
    int color[64], piece[64];
    int side, castle_rights, ep_square, halfmove_clock, history_count;
    uint32_t hash;
};

Snapshot take_snapshot() {
    Snapshot s;
    std::memcpy(s.color, square_color, sizeof s.color);
    std::memcpy(s.piece, square_piece, sizeof s.piece);
    s.side = side;
    s.castle_rights = castle_rights;
    s.ep_square = ep_square;
    s.halfmove_clock = halfmove_clock;
    s.history_count = history_count;
    s.hash = position_hash;
    return s;
}

bool same_as(const Snapshot &s) {
    Snapshot now = take_snapshot();
    return std::memcmp(&s, &now, sizeof s) == 0;
}

void check_loaded_position() {
    fuzz_require(board_is_ok(), "board_is_ok after an accepted FEN");
    fuzz_require(ply == 0 && history_count == 0, "an accepted FEN has no moves played");
    Snapshot loaded = take_snapshot();
    perft(2);
    fuzz_require(same_as(loaded), "perft leaves the position as it was");
    evaluate();
    generate_moves();
    SearchLimits one_ply;
    one_ply.depth = 1;
    choose_engine_move(one_ply, POST_NONE);  // its choice is checked by support.cpp
    fuzz_require(same_as(loaded), "the search leaves the position as it was");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_process_setup();
    init_hash_keys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_begin_input(0);  // searches of depth 1
    reset_board();
    std::vector<char> fen(data, data + size);
    fen.push_back(0);
    Snapshot before = take_snapshot();
    if (load_fen(fen.data()) != nullptr)
        fuzz_require(same_as(before), "a refused FEN leaves the position untouched");
    else
        check_loaded_position();
    return 0;
}
