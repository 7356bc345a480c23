// Iterative deepening under a time budget and a depth limit; what each
// depth found is handed to the front end's listener.
#include <cstring>

#include "../board/board.h"
#include "../eval/score.h"
#include "abort.h"
#include "eval_cache.h"
#include "full.h"
#include "search.h"
#include "strength.h"
#include "threads.h"
#include "timeman.h"

PER_THREAD int search_depth;
int search_mode = SEARCH_CLASSIC;
PER_THREAD std::jmp_buf search_abort_point;

// The limits of the search under way (a copy: the front end's record may
// change while the search runs, as a ponder search is put on the clock).
static PER_THREAD SearchLimits limits;

// The listener of the search under way; between searches one that does
// nothing, so that a clock poll outside a search has one too.
static const SearchListener no_listener = {nullptr, nullptr, nullptr};
static PER_THREAD const SearchListener *listener = &no_listener;

PER_THREAD RootLine root_lines[MAX_ROOT_LINES];
PER_THREAD int root_line_count;
PER_THREAD int root_lines_depth;

// The depth under way: its lines so far, and the first moves of those
// lines, which the next pass leaves out of the root.
static PER_THREAD RootLine found_lines[MAX_ROOT_LINES];
static PER_THREAD int found_count;
static PER_THREAD Move excluded_moves[MAX_ROOT_LINES];
static PER_THREAD int excluded_count;
static PER_THREAD int lines_this_search;  // the lines each depth looks for

// The pass of the depth under way: 0 for the best line, k for line k.
static PER_THREAD int line_pass;

// Whether the last search of this thread ran helpers beside it.
static PER_THREAD bool helpers_ran = false;

int64_t search_nodes() { return node_count + (helpers_ran ? helper_nodes() : 0); }

// The main thread polls the clock, the limits and the front end; a helper
// only publishes its nodes and hears whether the main thread has stopped.
void check_time() {
    if (on_helper_thread()) {
        // A helper also stops itself at the node limit, so that a main
        // thread kept from running cannot let the helpers overrun it.
        if (helper_should_stop(node_count) || published_nodes() >= limits.nodes)
            abandon_search();
        return;
    }
    if (helpers_ran) publish_main_nodes(node_count);
    if (search_nodes() >= limits.nodes || hard_time_is_up() || strength_budget_spent() ||
        (line_pass > 0 && soft_limit_passed()) ||
        (listener->poll != nullptr && listener->poll() != 0))
        abandon_search();
}

static bool root_move_allowed(Move m) {
    for (int i = 0; i < excluded_count; ++i)
        if (same_move(excluded_moves[i], m)) return false;
    if (limits.root_move_count == 0) return true;
    for (int i = 0; i < limits.root_move_count; ++i)
        if (same_move(limits.root_moves[i], m)) return true;
    return false;
}

// Drops the root moves outside the restriction and those of the lines
// already found at this depth, keeping the others in their generated order.
void filter_root_moves() {
    if (limits.root_move_count == 0 && excluded_count == 0) return;
    int kept = ply_move_start[0];
    for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i)
        if (root_move_allowed(move_stack[i].move)) move_stack[kept++] = move_stack[i];
    ply_move_start[1] = kept;
}

static void clear_search_tables() {
    ply = 0;
    node_count = 0;
    std::memset(pv_table, 0, sizeof pv_table);
    std::memset(history_scores, 0, sizeof history_scores);
}

// Only the line's own moves are copied, so that with one line wanted the
// principal variation table stays exactly as the search left it.
static void save_line(RootLine &line, int score) {
    line.score = score;
    line.length = pv_length[0];
    for (int j = 0; j < line.length; ++j) line.moves[j] = pv_table[0][j];
}

static void load_line(const RootLine &line) {
    for (int j = 0; j < line.length; ++j) pv_table[0][j] = line.moves[j];
    pv_length[0] = line.length;
    root_score = line.score;
}

static int legal_root_move_count() {
    generate_moves();
    filter_root_moves();
    int n = 0;
    for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i)
        if (make_move(move_stack[i].move)) {
            unmake_move();
            ++n;
        }
    return n;
}

int search_root_lines(int depth, int (*search_root)(int depth, int line)) {
    found_count = 0;
    for (int k = 0; k < lines_this_search; ++k) {
        line_pass = k;
        excluded_count = k;
        if (k > 0) excluded_moves[k - 1] = found_lines[k - 1].moves[0];
        // Each later pass is led by the same line of the depth before.
        if (k > 0 && k < root_line_count) load_line(root_lines[k]);
        int score = search_root(depth, k);
        if (k > 0 && pv_length[0] == 0) break;
        save_line(found_lines[k], score);
        found_count = k + 1;
    }
    excluded_count = 0;
    line_pass = 0;
    // The full search's pruning can score a later line above an earlier
    // one; the lines are put in score order (stably: ties keep the order
    // found). The classic search's exact scores come in order already.
    for (int k = 1; k < found_count; ++k) {
        RootLine line = found_lines[k];
        int j = k;
        for (; j > 0 && found_lines[j - 1].score < line.score; --j) found_lines[j] = found_lines[j - 1];
        found_lines[j] = line;
    }
    for (int k = 0; k < found_count; ++k) root_lines[k] = found_lines[k];
    root_line_count = found_count;
    root_lines_depth = depth;
    // The best line leads the next depth and names the move.
    if (lines_this_search > 1) load_line(root_lines[0]);
    return root_lines[0].score;
}

int slowest_line_mate() {
    int slowest = 0;
    for (int k = 0; k < root_line_count; ++k) {
        int s = root_lines[k].score, plies = MATE_SCORE - (s < 0 ? -s : s);
        if (plies > slowest) slowest = plies;
    }
    return slowest;
}

static int classic_root(int depth, int) {
    following_pv = 1;
    return alpha_beta(-MATE_SCORE, MATE_SCORE, depth);
}

const SearchLimits &search_limits() { return limits; }

int depth_in_force(const SearchLimits &l) {
    int depth = l.depth;
    // A mate in N moves ends 2N-1 plies down, and the mated side's node
    // below it must be searched, not merely evaluated, to be seen as mate:
    // 2N plies. Being mated in N takes one ply more, so 2N+1 serve both
    // sides; the search ends early at a mate found.
    if (l.mate != 0) {
        int n = l.mate < 1 ? 1 : l.mate < PLY_LIMIT ? l.mate : PLY_LIMIT;
        if (2 * n + 1 < depth) depth = 2 * n + 1;
    }
    return depth < 1 ? 1 : depth;
}

static int last_depth() { return depth_in_force(limits); }

static void deepen() {
    // At least one iteration, so that a legal move is always found.
    // The limit is read at every depth: a search put on the clock while it
    // runs (pondering) may have been given one.
    for (int d = 1; d <= last_depth(); ++d) {
        search_depth = d;
        int score = search_root_lines(d, classic_root);
        if (listener->depth_done != nullptr) listener->depth_done(d, score);
        // Every line a mate: deeper searches change nothing.
        if (slowest_line_mate() < MATE_SCORE - MATE_BOUND || node_count >= limits.soft_nodes) break;
    }
}

// Before the first depth: how many lines each depth looks for, at most
// one per legal root move and at least one.
static void start_root_lines() {
    root_line_count = 0;
    found_count = 0;
    excluded_count = 0;
    int wanted = limits.lines < 1 ? 1 : limits.lines;
    if (strength_lines() > wanted) wanted = strength_lines();
    if (wanted > MAX_ROOT_LINES) wanted = MAX_ROOT_LINES;
    if (wanted > 1) {
        int legal = legal_root_move_count();
        wanted = legal < wanted ? legal : wanted;
    }
    lines_this_search = wanted < 1 ? 1 : wanted;
}

// A search abandoned in a later pass names the best line of the depth it
// was in, which that depth's first pass completed.
static void end_abandoned_lines() {
    excluded_count = 0;
    line_pass = 0;
    if (found_count > 0) load_line(found_lines[0]);
}

// At a limited strength the move is drawn among the last completed
// depth's lines; the line drawn becomes the principal variation.
static void play_at_strength() {
    line_played = 0;
    if (playing_elo == 0 || root_line_count == 0) return;
    line_played = choose_line(root_lines, root_line_count, strength_spread());
    load_line(root_lines[line_played]);
}

// When the search ends without a move (abandoned before a root move was
// completed, or every move scored at the bottom of the window), the first
// legal move in ordering-score order is played rather than none.
static void fall_back_to_ordered_move() {
    generate_moves();
    filter_root_moves();
    for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i) {
        pick_next_move(i);
        if (make_move(move_stack[i].move)) {
            unmake_move();
            pv_table[0][0] = move_stack[i].move;
            return;
        }
    }
}

// The root's legal moves, and where the root stands in the game's record,
// for root_move_in_progress.
static Move root_legal[MAX_PLY_MOVES];
static int root_legal_count, root_history;

static void note_root_moves() {
    root_history = history_count;
    root_legal_count = 0;
    generate_moves();
    for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i)
        if (make_move(move_stack[i].move)) {
            unmake_move();
            root_legal[root_legal_count++] = move_stack[i].move;
        }
}

static bool legal_at_root(Move m) {
    for (int i = 0; i < root_legal_count; ++i)
        if (same_move(root_legal[i], m)) return true;
    return false;
}

bool root_move_in_progress(Move *move, int *number) {
    if (history_count <= root_history) return false;
    Move m = undo_stack[root_history].move;
    // Both searches take the root's moves in place, from the head of its
    // list: those before the one on the board have been searched.
    int n = 0;
    for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i) {
        if (legal_at_root(move_stack[i].move)) ++n;
        if (same_move(move_stack[i].move, m)) {
            *move = m;
            *number = n;
            return true;
        }
    }
    return false;
}

SearchResult search_engine_move(const SearchLimits &given, const SearchListener &how) {
    // Direct writes to the board arrays, if any, are taken in here, once:
    // the search then evaluates without looking for them.
    notice_square_writes();
    note_root_moves();
    limits = given;
    listener = &how;
    bool full = search_mode_in_force() == SEARCH_FULL;
    start_search_clock(limits, full ? SEARCH_FULL : SEARCH_CLASSIC);
    clear_search_tables();
    start_root_lines();
    if (how.started != nullptr) how.started();
    // The full search at full strength runs on every thread; a level keeps
    // to one (its node budget and its draw are the main thread's).
    helpers_ran = full && playing_elo == 0 && search_threads() > 1;
    if (full) full_new_search();
    if (helpers_ran) start_helpers(limits);
    // setjmp returns again, with 1, when check_time abandons the search;
    // the moves of the unfinished line are still on the board.
    bool aborted = setjmp(search_abort_point) != 0;
    if (!aborted) {
        if (full)
            full_deepen(how);
        else
            deepen();
    } else {
        if (full)
            full_unwind();
        else
            while (ply != 0) unmake_move();
        end_abandoned_lines();
    }
    // The helpers hear the stop while the main thread decides and the
    // front end sends the move; they are joined only after that.
    if (helpers_ran) tell_helpers_to_stop();
    play_at_strength();
    if (is_empty_move(pv_table[0][0])) fall_back_to_ordered_move();
    SearchResult result{pv_table[0][0], root_score, root_lines_depth, aborted};
    if (how.decided != nullptr) how.decided(result);
    if (helpers_ran) wait_for_helpers_to_stop();
    listener = &no_listener;
    return result;
}

bool put_search_on_clock(const SearchLimits &given) {
    // The moves to search and the lines stay those the search began with.
    limits.depth = given.depth;
    limits.nodes = given.nodes;
    limits.mate = given.mate;
    limits.move_time_ms = given.move_time_ms;
    limits.clock = given.clock;
    limits.rules = given.rules;
    limits.infinite = given.infinite;
    limits.ponder = false;
    put_search_clock_on(limits, search_mode_in_force());
    return search_depth > last_depth();
}

// A helper's share of the search: the full search of the position handed
// over, under the same limits but for one line, until the main thread
// stops; what it finds reaches the main thread through the table.
void helper_search(const SearchLimits &given) {
    limits = given;
    limits.lines = 1;
    listener = &no_listener;
    clear_search_tables();
    start_root_lines();
    if (setjmp(search_abort_point) == 0) {
        full_deepen(no_listener);
    } else {
        full_unwind();
        end_abandoned_lines();
    }
}

// Each thread's own histories and caches.
static void forget_thread_tables(int, int) {
    full_clear_history();
    clear_eval_cache();
}

void search_new_game() {
    clear_hash_table();
    run_on_every_thread(forget_thread_tables);
}
