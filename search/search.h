// The search subsystem: alpha-beta with quiescence, move ordering, the
// clock poll and abort, and the iterative-deepening move choice with its
// limits and thinking output.
#pragma once

#include <cstdint>

#include "../board/types.h"

// ---- the tree search (search.cpp) ----
extern Move pv_table[PLY_LIMIT][PLY_LIMIT];
extern int pv_length[PLY_LIMIT];
// 64-bit so that a search of many minutes cannot overflow the count.
extern int64_t node_count;
extern int following_pv;
extern int search_deadline_ms;
extern int search_aborted;
// The score of the line in pv_table[0], set whenever a root move takes the
// lead: a depth cut short that changed the move leaves its score here.
extern int root_score;

int alpha_beta(int alpha, int beta, int depth);
int quiescence(int alpha, int beta);
void pick_next_move(int index);
void order_pv_move();
void check_time();

// ---- the clock (clock.cpp) ----
extern int clock_has_ms;
int get_ms();  // milliseconds of a steady clock; wraps at 32 bits
// Milliseconds from `since` to `now`, correct across the 32-bit wrap.
uint32_t ms_between(int since, int now);

// ---- the move choice (driver.cpp) ----
extern int time_limit_ms;
extern int depth_limit;
extern int search_start_ms;
extern int search_depth;  // the depth being searched now

constexpr int NO_TIME_LIMIT_MS = 33554432;  // 2^25 ms, about nine hours

// How a front end follows and steers a search. Any member may be null.
struct SearchListener {
    void (*started)();                         // before depth 1
    void (*depth_done)(int depth, int score);  // after each completed depth
    // At every clock poll (every 1024 nodes): nonzero ends the search just
    // as the clock running out would.
    int (*poll)();
};

// Iterative deepening of the current position under the limits, without
// the book. Leaves the chosen move in pv_table[0][0], the empty move when
// the side to move has no legal move.
void search_engine_move(const SearchListener &listener);

// Puts the search under way, started without a time limit (pondering), on
// the clock from now: from this moment it may take `budget_ms` and search
// `depth` plies, as a new search under these limits would; the time it has
// already spent is not counted. Called from the search's poll. Returns
// true when the depths it has completed already reach `depth`: the poll
// then ends the search.
bool put_search_on_clock(int budget_ms, int depth);

// Limits the root to these moves (a copy is kept); a count of 0 lifts the
// restriction. Moves that are not legal in the position are ignored.
void restrict_root_moves(const Move *moves, int count);

// Which search search_engine_move runs: the classic tree, or the full
// search with its transposition table, pruning and reductions.
constexpr int SEARCH_CLASSIC = 0;
constexpr int SEARCH_FULL = 1;
extern int search_mode;

// ---- the transposition table (tt.cpp) ----
// The table the full search shares its results through. Its size is set
// here, never during a search: a size that cannot be allocated leaves the
// old table in place and returns false. Size 0 means no table.
constexpr int HASH_DEFAULT_MB = 16;
constexpr int HASH_MAX_MB = 4096;
bool set_hash_megabytes(int megabytes);
int hash_megabytes();
// Empties the table (a new game).
void clear_hash_table();

// The limits as the front ends' commands set them; products that do not
// fit 32 bits saturate.
void set_time_limit_seconds(int seconds);
void set_depth_limit(int depth);
void set_clock_centiseconds(int centiseconds);
