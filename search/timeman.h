// The full search's time budget, internal to the search subsystem.
#pragma once

// At the start of a full search: the hard limit goes into time_limit_ms
// (which the driver puts back afterwards), the soft one is kept here.
void plan_time_budget();
// After a completed depth: true when the search should not start another.
// `stable_depths` counts the depths in a row that kept the best move,
// `score_fall` how far the score fell since the depth before (0 after the
// first), `best_share_permille` the thousandths of the depth's nodes that
// its best move took.
bool soft_time_is_up(int stable_depths, int score_fall, int best_share_permille);
