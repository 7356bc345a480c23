// The search subsystem: alpha-beta with quiescence, move ordering, the
// clock poll and abort, and the iterative-deepening move choice under one
// record of limits, reported to a listener.
#pragma once

#include <cstdint>

#include "../board/types.h"
#include "limits.h"
#include "timeman.h"

// ---- the tree search (search.cpp) ----
extern PER_THREAD Move pv_table[PLY_LIMIT][PLY_LIMIT];
extern PER_THREAD int pv_length[PLY_LIMIT];
// 64-bit so that a search of many minutes cannot overflow the count.
// This thread's nodes; search_nodes() adds the helpers' of its last search.
extern PER_THREAD int64_t node_count;
int64_t search_nodes();
extern PER_THREAD int following_pv;
// The score of the line in pv_table[0], set whenever a root move takes the
// lead: a depth cut short that changed the move leaves its score here.
extern PER_THREAD int root_score;

int alpha_beta(int alpha, int beta, int depth);
int quiescence(int alpha, int beta);
void pick_next_move(int index);
void order_pv_move();
void check_time();

// ---- the move choice (driver.cpp) ----
extern PER_THREAD int search_depth;  // the depth being searched now

// What a search found: the move (also in pv_table[0][0]; the empty move
// when the side to move has no legal move), its score, the depth last
// completed, and whether the search was abandoned (by its limits or the
// listener) rather than ending by itself.
struct SearchResult {
    Move move;
    int score;
    int depth;
    bool aborted;
};

// How a front end follows and steers a search. Any member may be null.
struct SearchListener {
    void (*started)();                         // before depth 1
    void (*depth_done)(int depth, int score);  // after each completed depth
    // At every clock poll (every 1024 nodes): nonzero ends the search just
    // as the clock running out would.
    int (*poll)();
    // The decision, on the main thread the moment it is made, while the
    // helper threads are still coming to a stop: a front end sends the
    // move here, so that a helper waiting for a core cannot hold it back
    // from the clock. It may print and look at the position, but change
    // nothing a helper reads (options, the rules of the game, the
    // network); the search joins every helper before it returns.
    void (*decided)(const SearchResult &result) = nullptr;
};

// Iterative deepening of the current position under `limits`, without
// the book.
SearchResult search_engine_move(const SearchLimits &limits, const SearchListener &listener);
// For a listener's poll: the root move being searched now and its number
// among the root's legal moves in the order searched (1 for the first);
// false when no root move is on the board.
bool root_move_in_progress(Move *move, int *number);

// The limits of the search under way, or of the last one.
const SearchLimits &search_limits();
// The deepest depth `limits` let a search complete: at least 1, at most
// 2 * mate + 1 plies for a mate search.
int depth_in_force(const SearchLimits &limits);

// Puts the search under way, started without a time limit (pondering), on
// `limits` from now: from this moment it may take the time they give and
// search their depth, as a new search under them would; the time it has
// already spent is not counted. Called from the search's poll. Returns
// true when the depths it has completed already reach their depth: the
// poll then ends the search.
bool put_search_on_clock(const SearchLimits &limits);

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
// The lines of the last completed depth, best first: as many as were
// wanted, or fewer when the root has fewer legal moves.
extern PER_THREAD RootLine root_lines[MAX_ROOT_LINES];
extern PER_THREAD int root_line_count;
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

// What the full search reports beside depth and score: the deepest ply
// a line reached, and the thousandths of the table this search filled.
extern PER_THREAD int selective_depth;
int hash_permille_full();

// ---- the full search's evaluation (accumulators.cpp) ----
// The full search evaluates with the learned network (on) or with the
// hand-written full evaluation (off, the default); at a limited strength always with
// the hand-written one, with which the levels were measured. The classic
// search has an evaluation of its own. Both are set between searches.
extern bool use_network;
void set_network_evaluation(bool on);
// Loads the network from a file (an empty name: the one built into the
// program); nullptr when it is in use, else why it was refused, and the
// network before it stays.
const char *use_network_file(const char *path);
// Whether the full search evaluates with the network now: use_network, at
// full strength.
bool network_in_force();
// The static score of the position on the board by the evaluation of the
// search in force (the classic one, the full one, or the network), from
// the side to move's view: what a front end shows for a move that no
// search gave (a book move).
int static_score_in_force();

// A new game: the table, the move-order histories and the evaluation
// cache are emptied (each by its owner), so that nothing of the last game
// steers the next.
void search_new_game();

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
// Empties the table alone.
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
extern PER_THREAD int line_played;
extern PER_THREAD int root_lines_depth;  // the depth root_lines come from
