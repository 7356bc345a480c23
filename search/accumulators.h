// The learned evaluation's accumulators along the full search's line,
// internal to the search subsystem. A ply's accumulator is made only when
// its position is evaluated, from the nearest one above it that is made,
// by the changes of the moves in between: a move whose position is never
// evaluated (a cut by the table, a move taken back at once) costs only the
// record of its change.
#pragma once

#include <cstdint>

// Whether the search under way evaluates with the network: use_network,
// at full strength (the levels were measured with the hand-written
// evaluation, and keep it). Fixed at the start of each search.
extern bool network_in_use;
void decide_evaluation();

// The root's accumulator, from scratch.
void accumulators_at_root();
// After make_move, and after a null move, at the new ply.
void accumulator_after_move();
void accumulator_after_null_move();
// The network's score of the position at the current ply.
int network_score();
