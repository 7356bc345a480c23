// Iterative deepening under a time budget and a depth limit, with the
// console and XBoard thinking output.
#include <climits>
#include <cstdio>
#include <cstring>

#include "../board/board.h"
#include "../book/book.h"
#include "abort.h"
#include "search.h"

int time_limit_ms = NO_TIME_LIMIT_MS;
int depth_limit = 4;
int search_start_ms;
std::jmp_buf search_abort_point;

constexpr int MATE_BOUND = 9000;

// The deadline is compared as elapsed time against the budget, so the
// 32-bit clock's wrap cannot end a search early or late.
void check_time() {
    int now = get_ms();
    if (time_limit_ms <= 0 || ms_between(search_start_ms, now) >= uint32_t(time_limit_ms)) {
        search_aborted = 1;
        abandon_search();
    }
}

static void print_thinking(int post_mode, int depth, int score) {
    if (post_mode == POST_CONSOLE)
        std::printf("%3d  %9lld  %5d ", depth, (long long)node_count, score);
    else
        std::printf("%d %d %d %lld", depth, score,
                    int(ms_between(search_start_ms, get_ms()) / 10), (long long)node_count);
    for (int j = 0; j < pv_length[0]; ++j) std::printf(" %s", move_to_text(pv_table[0][j]));
    std::printf("\n");
    std::fflush(stdout);
}

static void clear_search_tables() {
    ply = 0;
    node_count = 0;
    std::memset(pv_table, 0, sizeof pv_table);
    std::memset(history_scores, 0, sizeof history_scores);
}

static void deepen(int post_mode) {
    // At least one iteration, so that a legal move is always found.
    int last_depth = depth_limit < 1 ? 1 : depth_limit;
    for (int d = 1; d <= last_depth; ++d) {
        following_pv = 1;
        int score = alpha_beta(-10000, 10000, d);
        if (post_mode != POST_NONE) print_thinking(post_mode, d, score);
        if (score > MATE_BOUND || score < -MATE_BOUND) break;
    }
}

// When the search ends without a move (abandoned before a root move was
// completed, or every move scored at the bottom of the window), the first
// legal move in ordering-score order is played rather than none.
static void fall_back_to_ordered_move() {
    generate_moves();
    for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i) {
        pick_next_move(i);
        if (make_move(move_stack[i].move)) {
            unmake_move();
            pv_table[0][0] = move_stack[i].move;
            return;
        }
    }
}

void choose_engine_move(int post_mode) {
    // Direct writes to the board arrays, if any, are taken in here, once:
    // the search then evaluates without looking for them.
    notice_square_writes();
    int book_move = probe_book();
    if (book_move != -1) {
        pv_table[0][0] = move_from_bits(uint32_t(book_move));
        return;
    }
    search_aborted = 0;
    search_start_ms = get_ms();
    search_deadline_ms = int(uint32_t(search_start_ms) + uint32_t(time_limit_ms));
    clear_search_tables();
    if (post_mode == POST_CONSOLE) std::printf("ply      nodes  score  pv\n");
    // setjmp returns again, with 1, when check_time abandons the search;
    // the moves of the unfinished line are still on the board.
    if (setjmp(search_abort_point) == 0)
        deepen(post_mode);
    else
        while (ply != 0) unmake_move();
    if (is_empty_move(pv_table[0][0])) fall_back_to_ordered_move();
}

static int saturate(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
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
