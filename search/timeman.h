// The time module: the millisecond clock, and every budget, margin and
// clock rule of both searches under every protocol. A search's budget is
// planned here from its limits when it starts (and again on a ponder hit);
// the clock poll and the end of each depth ask here whether time is up.
#pragma once

#include <cstdint>

#include "limits.h"

// ---- the clock ----
extern int clock_has_ms;  // 1 once the clock has shown a millisecond that is not a whole second
int get_ms();  // milliseconds of a steady clock; wraps at 32 bits
// Milliseconds from `since` to `now`, correct across the 32-bit wrap.
uint32_t ms_between(int since, int now);

// ---- budgets ----
// A move's budget in milliseconds from the search's start: the hard limit
// ends the search at the clock poll; the soft one, when `soft` is set (a
// budget from a game clock in the full search), is checked after each
// depth and stretched or shrunk by how stable the best move is.
struct TimeBudget {
    int hard_ms;
    int soft_ms;
    bool soft;
};

// The budget `limits` give a search of `mode` (SEARCH_CLASSIC or
// SEARCH_FULL). Analysis and pondering have none. The classic search
// keeps each protocol's own rule: the console's time a move as given;
// XBoard's "st" 50 ms short and a thirtieth of its clock; UCI's
// uci_clock_budget_ms, within movetime. The full search plans soft and
// hard limits from a game clock, and keeps a fixed time as the classic
// search does.
TimeBudget plan_budget(const SearchLimits &limits, int mode);

// Move Overhead: the milliseconds each move is said to lose outside the
// engine (a slow GUI or network, a crowded machine), kept in hand on top
// of the margins of every rule: the GUI's clock and its fixed time a move
// (XBoard "st", UCI movetime) count as that much shorter. The console's
// time a move is left as given. At the default, 0, every budget is what
// the rules alone give.
constexpr int MOVE_OVERHEAD_DEFAULT_MS = 0;
constexpr int MOVE_OVERHEAD_MAX_MS = 5000;
void set_move_overhead_ms(int ms);

// The UCI clock rule of the classic search: a thirtieth of the time left
// plus the increment, at most the time left over the moves to go (when
// given, > 0), never more than the time left less the safety margin for
// the pipe, and never below 0 (a search with no time stops at its first
// clock poll).
constexpr int UCI_SAFETY_MARGIN_MS = 50;
int uci_clock_budget_ms(int64_t left_ms, int increment_ms, int moves_to_go);

// ---- the search under way ----
// At the start of a search: its clock starts and its budget is planned.
void start_search_clock(const SearchLimits &limits, int mode);
// A ponder search becomes the real one: the budget `limits` give is
// planned anew from this moment (the time pondered comes free).
void put_search_clock_on(const SearchLimits &limits, int mode);
// Since the start of the search under way (or of the last one).
int search_elapsed_ms();
// Moves the start of the search's clock to `start_ms` (get_ms time), as if
// it had started then: tests age a search with it.
void set_search_clock_start(int start_ms);
// The budget in force, counted from the search's start.
const TimeBudget &search_budget();
// At a clock poll: the hard limit has passed.
bool hard_time_is_up();
// The soft limit itself has passed (never without one): the passes of a
// depth that only show more lines stop there, so that several lines keep
// to the budget of one.
bool soft_limit_passed();
// After a completed depth: true when the search should not start another.
// `stable_depths` counts the depths in a row that kept the best move,
// `score_fall` how far the score fell since the depth before (0 after the
// first), `best_share_permille` the thousandths of the depth's nodes that
// its best move took.
bool soft_time_is_up(int stable_depths, int score_fall, int best_share_permille);
