// The engine's move choice with the thinking output of the console and of
// XBoard's "post" mode: the book first, then the search, which reports each
// completed depth here and polls the loop that asked.
#include <cstdio>

#include "../board/board.h"
#include "../book/book.h"
#include "../search/search.h"
#include "frontend.h"

int (*search_input_poll)() = nullptr;

void print_pv() {
    for (int j = 0; j < pv_length[0]; ++j) std::printf(" %s", move_to_text(pv_table[0][j]));
    std::printf("\n");
    std::fflush(stdout);
}

namespace {

void console_header() { std::printf("ply      nodes  score  pv\n"); }

void console_line(int depth, int score) {
    std::printf("%3d  %9lld  %5d ", depth, (long long)node_count, score);
    print_pv();
}

}  // namespace

int search_centiseconds() { return int(ms_between(search_start_ms, get_ms()) / 10); }

void print_xboard_thinking(int depth, int score) {
    std::printf("%d %d %d %lld", depth, score, search_centiseconds(), (long long)node_count);
    print_pv();
}

void choose_engine_move(int post_mode) {
    int book_move = own_book ? probe_book() : -1;
    if (book_move != -1) {
        pv_table[0][0] = move_from_bits(uint32_t(book_move));
        return;
    }
    SearchListener how = {nullptr, nullptr, search_input_poll};
    if (post_mode == POST_CONSOLE) {
        how.started = console_header;
        how.depth_done = console_line;
    } else if (post_mode == POST_XBOARD) {
        how.depth_done = print_xboard_thinking;
    }
    search_engine_move(how);
}
