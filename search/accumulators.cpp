// The choice of the full search's evaluation and of the network.
#include "accumulators.h"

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

void decide_evaluation() { network_in_use = use_network && playing_elo == 0; }
