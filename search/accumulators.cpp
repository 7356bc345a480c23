// One accumulator a ply, made lazily (see accumulators.h).
#include "accumulators.h"

#include "../board/board.h"
#include "../eval/nnue.h"
#include "eval_cache.h"
#include "search.h"

bool use_network = false;
bool network_in_use = false;

namespace {

struct PlyAccumulator {
    Accumulator values;
    BoardChange change;  // the move that reached the ply
    bool made;
};

PlyAccumulator line[MAX_SEARCH_PLY + 1];

}  // namespace

// The store of static scores holds one evaluation's scores at a time.
void set_network_evaluation(bool on) {
    if (on != use_network) clear_eval_cache();
    use_network = on;
}

const char *use_network_file(const char *path) {
    const char *fault = nullptr;
    if (path[0] == 0)
        use_builtin_network();
    else
        fault = load_network_file(path);
    if (fault == nullptr) clear_eval_cache();
    return fault;
}

void decide_evaluation() { network_in_use = use_network && playing_elo == 0; }

void accumulators_at_root() {
    nnue_refresh(line[ply].values);
    line[ply].made = true;
}

void accumulator_after_move() {
    line[ply].change = change_of_last_move();
    line[ply].made = false;
}

void accumulator_after_null_move() {
    line[ply].change = NO_BOARD_CHANGE;
    line[ply].made = false;
}

int network_score() {
    int from = ply;
    while (!line[from].made) --from;
    for (int p = from + 1; p <= ply; ++p) {
        nnue_update(line[p - 1].values, line[p].values, line[p].change);
        line[p].made = true;
    }
    return nnue_evaluate(line[ply].values);
}
