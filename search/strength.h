// The strength levels, internal to the search subsystem (and its tests):
// what the level in force asks of the search, and the draw among the lines.
#pragma once

#include "search.h"

// The search a level runs: `chosen_mode` at full strength.
int strength_search_mode(int chosen_mode);
// Root lines the level draws from: 1 at full strength.
int strength_lines();
// True once the level's node budget is spent; the first two depths always
// finish.
bool strength_budget_spent();
int strength_spread();  // 0 at full strength
long long strength_node_budget();  // 0 for none
// Draws the index of the line to play among `count` lines, best first:
// each line's weight halves for every `spread` centipawns it loses to the
// best. A mate for the side to move is always played.
int choose_line(const RootLine *lines, int count, int spread);
