// Which of the full search's techniques a build leaves out, for measuring
// what each is worth: an ablation build defines VORN_WITHOUT as a sum of
// the bits below (cmake -DCMAKE_CXX_FLAGS=-DVORN_WITHOUT=1 leaves out the
// null move). The normal build leaves out nothing, and every test below is
// a constant that the compiler folds away.
#pragma once

#ifndef VORN_WITHOUT
#define VORN_WITHOUT 0
#endif

constexpr unsigned without_techniques = VORN_WITHOUT;
constexpr bool use_null_move = (without_techniques & 1) == 0;
constexpr bool use_reductions = (without_techniques & 2) == 0;
constexpr bool use_futility = (without_techniques & 4) == 0;  // and late-move and history pruning
constexpr bool use_table = (without_techniques & 8) == 0;
constexpr bool use_quiet_order = (without_techniques & 16) == 0;  // killers, counters, history
constexpr bool use_aspiration = (without_techniques & 32) == 0;
constexpr bool use_full_eval = (without_techniques & 64) == 0;
constexpr bool use_exchange_pruning = (without_techniques & 128) == 0;
// The table's move searched deeper when no other move comes near it.
constexpr bool use_singular = (without_techniques & 256) == 0;
// Captures ordered by their own history as well as by the man they take.
constexpr bool use_capture_history = (without_techniques & 512) == 0;
// A capture that beats beta by a margin at a shallow search cuts the node.
constexpr bool use_probcut = (without_techniques & 1024) == 0;
// A node the table knows nothing of searched a ply less.
constexpr bool use_unknown_reduction = (without_techniques & 2048) == 0;
// The table's score in place of the static score where its bound says more.
constexpr bool use_table_estimate = (without_techniques & 4096) == 0;
// The static score corrected by what searches found for the same pawns.
constexpr bool use_correction = (without_techniques & 8192) == 0;
// Less pruning and reduction where the static score is rising.
constexpr bool use_improving = (without_techniques & 16384) == 0;
// The capture search's results kept in the transposition table.
constexpr bool use_capture_store = (without_techniques & 32768) == 0;
