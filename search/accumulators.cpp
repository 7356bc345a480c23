// The choice of the full search's evaluation and of the network.
#include "accumulators.h"

#include "../board/board.h"
#include "../eval/eval.h"
#include "search.h"

bool use_network = true;
uint64_t network_key = 0x6a09e667f3bcc909ull;
PER_THREAD bool network_in_use = false;

void set_network_evaluation(bool on) { use_network = on; }

const char *use_network_file(const char *path) {
    const char *fault = nullptr;
    if (path[0] == 0)
        use_builtin_network();
    else
        fault = load_network_file(path);
    if (fault == nullptr) network_key = (network_key + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    return fault;
}

bool network_in_force() { return use_network && playing_elo == 0; }

void decide_evaluation() { network_in_use = network_in_force(); }

int static_score_in_force() {
    if (search_mode_in_force() == SEARCH_CLASSIC) return evaluate();
    if (!network_in_force()) return evaluate_full();
    notice_square_writes();  // the network reads the board as make and unmake left it
    return nnue_evaluate_position();
}
