// The search threads. The thread that calls search_engine_move is the
// main one: it owns the clock, the output and the decision. With more than
// one thread the full search runs Lazy SMP: each helper searches the same
// position under the same limits into the one shared transposition table,
// and stops the moment the main thread's search ends. Helpers are created
// when the count is set, never during a search, and wait between searches.
#pragma once

#include <cstdint>

#include "limits.h"

constexpr int MAX_SEARCH_THREADS = 256;

// 1..MAX_SEARCH_THREADS (other values are taken into the range). Helpers
// are started or ended at once; called only between searches.
void set_search_threads(int count);
int search_threads();

// Runs work(index, count) on every thread at once, the caller as index 0,
// and returns when all are done: for clearing a large table.
void run_on_every_thread(void (*work)(int index, int count));

// ---- internal to the search subsystem ----
// True on a helper thread.
bool on_helper_thread();
// The main thread hands the position on the board and `limits` to every
// helper and sets them searching.
void start_helpers(const SearchLimits &limits);
// Tells the helpers to stop, without waiting.
void tell_helpers_to_stop();
// Waits until every helper has stopped.
void wait_for_helpers_to_stop();
// A helper's poll: it publishes its node count, and is told whether to stop.
bool helper_should_stop(int64_t nodes);
// The nodes the helpers of this search have published.
int64_t helper_nodes();
// The main thread's count as it last published it, and the sum with the
// helpers': what a helper compares with the node limit.
void publish_main_nodes(int64_t nodes);
int64_t published_nodes();
