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

// ---- several best root moves (driver.cpp) ----
// Each depth can find the best few root moves rather than the best one:
// the root is searched once per line, each time without the first moves of
// the lines found before, so every line's score is exact and the lines come
// best first. With one line the search is the plain search, node for node.
constexpr int MAX_ROOT_LINES = 16;
struct RootLine {
    int score;
    int length;  // moves in `moves`, 0 when the line has none
    Move moves[PLY_LIMIT];
};
extern int root_lines_wanted;  // 1..MAX_ROOT_LINES; the front end sets it
// The lines of the last completed depth, best first: as many as were
// wanted, or fewer when the root has fewer legal moves.
extern RootLine root_lines[MAX_ROOT_LINES];
extern int root_line_count;
// The plies to the slowest mate among those lines: above 1000 when one of
// them is no mate. The search deepens until every line is a mate (a mate
// for the first line leaves the others to deepen).
int slowest_line_mate();

// Which search search_engine_move runs: the classic tree, or the full
// search with its transposition table, pruning and reductions.
constexpr int SEARCH_CLASSIC = 0;
constexpr int SEARCH_FULL = 1;
extern int search_mode;
// The search that search_engine_move runs: search_mode at full strength,
// the level's search at a limited strength.
int search_mode_in_force();

// A search that must not miss a mate within its depth (UCI "go mate"):
// the full search then searches every move to the full depth, without its
// pruning and reductions, and trusts no table entry of an earlier search.
// The classic search is always of full width. The front end sets it
// before each search.
extern bool full_width_search;

// What the full search reports beside depth and score: the deepest ply
// a line reached, and the thousandths of the table this search filled.
extern int selective_depth;
int hash_permille_full();

// ---- full mode's time use (timeman.cpp) ----
// The game clock as the front end last heard it: the engine's time left,
// its increment and the moves to the next time control (0: the rest of
// the game). From it the full search plans its own budget: a soft limit,
// checked after each depth and stretched or shrunk by how stable the best
// move is, and a hard limit that the clock poll enforces, always short of
// the time left. Without a game clock (a fixed time a move, or none) the
// full search keeps time_limit_ms as its only limit. The classic search
// ignores the game clock: time_limit_ms is all it knows.
void set_game_clock(int left_ms, int increment_ms, int moves_to_go);
void forget_game_clock();
// Plans the full search's budget anew from this moment, on the game clock
// (a ponder search that becomes the real one on ponderhit); in classic
// mode, or without a game clock, it does nothing.
void restart_time_budget();

// ---- the transposition table (tt.cpp) ----
// The table the full search shares its results through. Its size is set
// here, never during a search. The size in force is kept as it is (entries
// and all); another size frees the old table before the new one is taken,
// and a size that cannot be had gives the largest halving of it that can
// (or no table when even 1 MB cannot) and returns false. Size 0 means no
// table; sizes out of range are refused and change nothing.
constexpr int HASH_DEFAULT_MB = 16;
constexpr int HASH_MAX_MB = 4096;
bool set_hash_megabytes(int megabytes);
int hash_megabytes();
// Empties the table (a new game).
void clear_hash_table();

// ---- playing at a chosen strength (strength.cpp) ----
// At a limited strength the search runs with the level's node budget and
// root lines, and the move is drawn among those lines (from the generator
// the book draws from), favouring the better ones. The range offered:
// the top is the full search at full strength.
constexpr int WEAKEST_ELO = 800;
constexpr int STRONGEST_ELO = 2300;
extern int playing_elo;  // 0: full strength
// 0 turns the limit off; other values are taken into the range.
void set_playing_strength(int elo);
// After a search: the index in root_lines of the line played (0: the best).
extern int line_played;
extern int root_lines_depth;  // the depth root_lines come from

// The limits as the front ends' commands set them; products that do not
// fit 32 bits saturate.
void set_time_limit_seconds(int seconds);
void set_depth_limit(int depth);
void set_clock_centiseconds(int centiseconds);
