// The FEN loader. A refused FEN must leave the position untouched; an
// accepted one must be a sound position that the generator, make/unmake
// and a short search handle, and that search must find a move whenever a
// legal one exists.
#include <cstring>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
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

bool has_legal_move() {
    generate_moves();
    for (int i = 0; i < ply_move_start[1]; ++i) {
        if (make_move(move_stack[i].move)) {
            unmake_move();
            return true;
        }
    }
    return false;
}

void check_loaded_position() {
    fuzz_require(board_is_ok(), "board_is_ok after an accepted FEN");
    fuzz_require(ply == 0 && history_count == 0, "an accepted FEN has no moves played");
    Snapshot loaded = take_snapshot();
    perft(2);
    fuzz_require(same_as(loaded), "perft leaves the position as it was");
    evaluate();

    bool legal = has_legal_move();
    choose_engine_move(POST_NONE);
    fuzz_require(same_as(loaded) && ply == 0, "the search leaves the position as it was");
    Move m = pv_table[0][0];
    fuzz_require(legal == !is_empty_move(m), "a move is chosen exactly when one is legal");
    if (legal) {
        generate_moves();
        fuzz_require(make_move(m) == 1, "the chosen move is legal");
        unmake_move();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_process_setup();
    init_hash_keys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_begin_input(0);  // searches of depth 1
    set_depth_limit(1);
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
