// One self-play game of the full search against itself at a node budget
// per move, from a random opening, with the positions worth training on
// kept as records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record.h"

struct GameSettings {
    // A move's search stops after the first depth that ends past the soft
    // budget, and is cut off at the hard one (the last completed depth then
    // decides).
    long long soft_nodes = 5000;
    long long hard_nodes = 100000;
    // The opening: this many random legal plies, or one more (so both sides
    // start), drawn again while the search scores it beyond the limit.
    int random_plies = 8;
    int opening_limit = 300;
    // A game is adjudicated won once the score stays at least win_score
    // for one side over win_plies plies in a row, and drawn once it stays
    // within draw_score of 0 over draw_plies plies from draw_from_ply on,
    // or when it reaches max_plies.
    int win_score = 1000, win_plies = 8;
    int draw_score = 10, draw_plies = 12, draw_from_ply = 80;
    int max_plies = 400;
};

struct GameOutcome {
    int result;  // RESULT_*
    int plies;   // plies played, the random ones included
    bool adjudicated;
};

// Once per process: the board's keys, the table, the full search and its
// evaluation: the hand-written one for an empty `network`, the built-in
// network for "builtin", else the network file it names. Returns nullptr,
// or why the network file was refused.
const char *prepare_selfplay(int hash_megabytes, const std::string &network = "");
// Plays the game that `seed` names (the same seed plays the same game) and
// appends its kept positions, results filled in, to `kept`.
GameOutcome play_selfplay_game(uint64_t seed, const GameSettings &settings,
                               std::vector<PositionRecord> *kept);
