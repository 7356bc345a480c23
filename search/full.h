// The full search, internal to the search subsystem: search_engine_move
// runs it in place of the classic iterative deepening when search_mode is
// SEARCH_FULL, inside the same abort point.
#pragma once

// Iterative deepening with aspiration windows up to the depth in force, leaving
// the best line in pv_table[0] after every depth (and as soon as a root
// move improves on it, so that an abandoned search still has its move).
// full_new_search prepares what the threads share (once, on the main
// thread, before any thread deepens); full_deepen runs on each thread, the
// main one alone planning its time.
struct SearchListener;
void full_new_search();
void full_deepen(const SearchListener &listener);
// After an abandoned full search: takes back the moves and null moves of
// the unfinished line.
void full_unwind();
// Forgets what earlier searches learnt about move order (a new game).
void full_clear_history();
