// The learned evaluation in the full search, internal to the search
// subsystem: each ply's record keeps the network's accumulator for the
// position there. A ply's accumulator is made only when its position is
// evaluated, from the nearest one above it that is made, by the changes of
// the moves in between: a move whose position is never evaluated (a cut by
// the table, a move taken back at once) costs only the record of its
// change.
#pragma once

#include <cstdint>

#include "../board/types.h"
#include "../eval/nnue.h"

// Whether the search under way on this thread evaluates with the network:
// use_network, at full strength (the levels were measured with the
// hand-written evaluation, and keep it). Fixed at the start of each search.
extern PER_THREAD bool network_in_use;
void decide_evaluation();

// The network's part of a ply's record.
struct NetworkPly {
    Accumulator values;
    BoardChange change;  // what the move that reached the ply changed
    bool made;
};

inline void network_at_root(NetworkPly &root) {
    nnue_refresh(root.values);
    root.made = true;
}

// After make_move, and after a null move, at the new ply.
inline void network_after_move(NetworkPly &now) {
    now.change = change_of_last_move();
    now.made = false;
}

inline void network_after_null_move(NetworkPly &now) {
    now.change = NO_BOARD_CHANGE;
    now.made = false;
}

// The network's score of the position at ply `ply` of the line, whose
// records (each with a NetworkPly `network`) are plies[0..ply].
template <typename PlyRecord>
int network_score(PlyRecord *plies, int ply) {
    int from = ply;
    while (!plies[from].network.made) --from;
    for (int p = from + 1; p <= ply; ++p) {
        nnue_update(plies[p - 1].network.values, plies[p].network.values, plies[p].network.change);
        plies[p].network.made = true;
    }
    return nnue_evaluate(plies[ply].network.values);
}

// What the store of static scores mixes into a position's key for the
// network's scores: it changes with every network loaded, so that no
// thread's store answers with another evaluation's score.
extern uint64_t network_key;
