// Iterative deepening under a time budget and a depth limit; what each
// depth found is handed to the front end's listener.
#include <climits>
#include <cstring>

#include "../board/board.h"
#include "abort.h"
#include "search.h"

int time_limit_ms = NO_TIME_LIMIT_MS;
int depth_limit = 4;
int search_start_ms;
int search_depth;
int search_mode = SEARCH_CLASSIC;
std::jmp_buf search_abort_point;

constexpr int MATE_BOUND = 9000;

// The listener of the search under way; between searches one that does
// nothing, so that a clock poll outside a search has one too.
static const SearchListener no_listener = {nullptr, nullptr, nullptr};
static const SearchListener *listener = &no_listener;

static Move root_moves[MAX_PLY_MOVES];
static int root_move_count;

// The deadline is compared as elapsed time against the budget, so the
// 32-bit clock's wrap cannot end a search early or late.
void check_time() {
    int now = get_ms();
    bool out_of_time =
        time_limit_ms <= 0 || ms_between(search_start_ms, now) >= uint32_t(time_limit_ms);
    if (out_of_time || (listener->poll != nullptr && listener->poll() != 0)) {
        search_aborted = 1;
        abandon_search();
    }
}

void restrict_root_moves(const Move *moves, int count) {
    root_move_count = count < MAX_PLY_MOVES ? count : MAX_PLY_MOVES;
    for (int i = 0; i < root_move_count; ++i) root_moves[i] = moves[i];
}

static bool root_move_allowed(Move m) {
    for (int i = 0; i < root_move_count; ++i)
        if (same_move(root_moves[i], m)) return true;
    return false;
}

// Drops the root moves outside the restriction, keeping the others in
// their generated order.
void filter_root_moves() {
    if (root_move_count == 0) return;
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

static void deepen() {
    // At least one iteration, so that a legal move is always found.
    // The limit is read at every depth: a search put on the clock while it
    // runs (pondering) may have been given one.
    for (int d = 1; d <= (depth_limit < 1 ? 1 : depth_limit); ++d) {
        search_depth = d;
        following_pv = 1;
        int score = alpha_beta(-10000, 10000, d);
        if (listener->depth_done != nullptr) listener->depth_done(d, score);
        if (score > MATE_BOUND || score < -MATE_BOUND) break;
    }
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

void search_engine_move(const SearchListener &how) {
    // Direct writes to the board arrays, if any, are taken in here, once:
    // the search then evaluates without looking for them.
    notice_square_writes();
    listener = &how;
    search_aborted = 0;
    search_start_ms = get_ms();
    search_deadline_ms = int(uint32_t(search_start_ms) + uint32_t(time_limit_ms));
    clear_search_tables();
    if (how.started != nullptr) how.started();
    // setjmp returns again, with 1, when check_time abandons the search;
    // the moves of the unfinished line are still on the board.
    if (setjmp(search_abort_point) == 0)
        deepen();
    else
        while (ply != 0) unmake_move();
    if (is_empty_move(pv_table[0][0])) fall_back_to_ordered_move();
    listener = &no_listener;
}

static int saturate(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

bool put_search_on_clock(int budget_ms, int depth) {
    long long until = (long long)ms_between(search_start_ms, get_ms()) + budget_ms;
    time_limit_ms = saturate(until);
    depth_limit = depth;
    return search_depth > (depth < 1 ? 1 : depth);
}

void set_time_limit_seconds(int seconds) {
    time_limit_ms = saturate(seconds * 1000LL);
    depth_limit = PLY_LIMIT;
}

void set_depth_limit(int depth) {
    depth_limit = depth;
    time_limit_ms = NO_TIME_LIMIT_MS;
}

void set_clock_centiseconds(int centiseconds) {
    time_limit_ms = saturate(centiseconds * 10LL / 30);
    depth_limit = PLY_LIMIT;
}
