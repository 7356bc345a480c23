// The engine's move choice with the thinking output of the console and of
// XBoard's "post" mode: the book first, then the search, which reports each
// completed depth here and polls the loop that asked.
#include <cstdio>

#include "../board/board.h"
#include "../book/book.h"
#include "../search/search.h"
#include "frontend.h"

int (*search_input_poll)() = nullptr;
int engine_move_from_book = 0;

void print_pv() {
    for (int j = 0; j < pv_length[0]; ++j) std::printf(" %s", move_to_text(pv_table[0][j]));
    std::printf("\n");
    std::fflush(stdout);
}

namespace {

Move completed_line[2];

void console_header() { std::printf("ply      nodes  score  pv\n"); }

void console_line(int depth, int score) {
    note_completed_line(depth, score);
    std::printf("%3d  %9lld  %5d ", depth, (long long)node_count, score);
    print_pv();
}

}  // namespace

void note_completed_line(int, int) {
    completed_line[0] = pv_length[0] > 0 ? pv_table[0][0] : NO_MOVE;
    completed_line[1] = pv_length[0] > 1 ? pv_table[0][1] : NO_MOVE;
}

void forget_completed_line() { completed_line[0] = completed_line[1] = NO_MOVE; }

// A depth cut short may have changed the move, and then holds its line in
// pv_table[0]; one that changed nothing may have left pv_length[0] at 0.
Move expected_reply(Move move) {
    if (pv_length[0] >= 2 && same_move(pv_table[0][0], move)) return pv_table[0][1];
    if (same_move(completed_line[0], move)) return completed_line[1];
    return NO_MOVE;
}

int search_centiseconds() { return int(ms_between(search_start_ms, get_ms()) / 10); }

void print_xboard_thinking(int depth, int score) {
    note_completed_line(depth, score);
    std::printf("%d %d %d %lld", depth, score, search_centiseconds(), (long long)node_count);
    print_pv();
}

void choose_engine_move(int post_mode) {
    int book_move = own_book ? probe_book() : -1;
    engine_move_from_book = book_move != -1;
    if (book_move != -1) {
        pv_table[0][0] = move_from_bits(uint32_t(book_move));
        return;
    }
    forget_completed_line();
    SearchListener how = {nullptr, note_completed_line, search_input_poll};
    if (post_mode == POST_CONSOLE) {
        how.started = console_header;
        how.depth_done = console_line;
    } else if (post_mode == POST_XBOARD) {
        how.depth_done = print_xboard_thinking;
    }
    search_engine_move(how);
}
