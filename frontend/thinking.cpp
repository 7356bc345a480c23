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

void print_moves(const Move *moves, int length) {
    for (int j = 0; j < length; ++j) std::printf(" %s", move_to_text(moves[j]));
    std::printf("\n");
    std::fflush(stdout);
}

void print_pv() { print_moves(pv_table[0], pv_length[0]); }

void for_each_depth_line(int score, void (*print)(int line, const RootLine &found)) {
    int wanted = search_limits().lines;
    if (wanted <= 1) {
        static RootLine best;
        best.score = score;
        best.length = pv_length[0];
        for (int j = 0; j < best.length; ++j) best.moves[j] = pv_table[0][j];
        print(0, best);
        return;
    }
    for (int k = 0; k < root_line_count && k < wanted; ++k) print(k + 1, root_lines[k]);
}

void for_line_played(const char *mark, void (*print)(int line, const RootLine &found)) {
    if (line_played == 0) return;
    const RootLine &played = root_lines[line_played];
    std::printf(mark, playing_elo, move_to_text(played.moves[0]), line_played + 1);
    print(0, played);
}

namespace {

Move completed_line[2];

void console_header() { std::printf("ply      nodes  score  pv\n"); }

int depth_reported;  // the depth whose lines are being printed

void console_line(int, const RootLine &found) {
    std::printf("%3d  %9lld  %5d ", depth_reported, (long long)search_nodes(), found.score);
    print_moves(found.moves, found.length);
}

void console_depth(int depth, int score) {
    note_completed_line(depth, score);
    depth_reported = depth;
    for_each_depth_line(score, console_line);
}

void xboard_line(int, const RootLine &found) {
    std::printf("%d %d %d %lld", depth_reported, found.score, search_centiseconds(),
                (long long)search_nodes());
    print_moves(found.moves, found.length);
}

}  // namespace

void note_completed_line(int, int) {
    completed_line[0] = pv_length[0] > 0 ? pv_table[0][0] : NO_MOVE;
    completed_line[1] = pv_length[0] > 1 ? pv_table[0][1] : NO_MOVE;
}

void forget_completed_line() { completed_line[0] = completed_line[1] = NO_MOVE; }

// The reply is the one the last line shown for the move gave: a depth cut
// short may have found another reply to the same move, which no line
// showed. Only when it changed the move (or a level drew another line)
// does pv_table[0] hold the move's line.
Move expected_reply(Move move) {
    if (same_move(completed_line[0], move)) return completed_line[1];
    if (pv_length[0] >= 2 && same_move(pv_table[0][0], move)) return pv_table[0][1];
    return NO_MOVE;
}

int search_centiseconds() { return search_elapsed_ms() / 10; }

const RootLine *line_cut_short(Move move) {
    if (same_move(move, completed_line[0])) return nullptr;
    if (pv_length[0] == 0 || !same_move(pv_table[0][0], move)) return nullptr;
    static RootLine cut_short;  // kept: a line is large
    cut_short.score = root_score;
    cut_short.length = pv_length[0];
    for (int j = 0; j < cut_short.length; ++j) cut_short.moves[j] = pv_table[0][j];
    return &cut_short;
}

void print_xboard_thinking(int depth, int score) {
    note_completed_line(depth, score);
    depth_reported = depth;
    for_each_depth_line(score, xboard_line);
}

void show_line_cut_short(Move move, int post_mode) {
    if (post_mode == POST_NONE || line_played != 0 || search_mode_in_force() != SEARCH_FULL) return;
    const RootLine *cut_short = line_cut_short(move);
    if (cut_short == nullptr) return;
    depth_reported = search_depth;
    (post_mode == POST_CONSOLE ? console_line : xboard_line)(0, *cut_short);
}

namespace {

int post_mode_in_search;

// A move drawn below the best line is shown with its own line, before
// the move itself goes out; so is a move a depth cut short changed (the
// console's here, XBoard's as its move is sent).
void show_decision(const SearchResult &result) {
    depth_reported = root_lines_depth;
    if (post_mode_in_search == POST_CONSOLE)
        for_line_played("The %d level plays %s (line %d):\n", console_line);
    if (post_mode_in_search == POST_XBOARD)
        for_line_played("# the %d level plays %s (line %d)\n", xboard_line);
    if (post_mode_in_search == POST_CONSOLE) show_line_cut_short(result.move, POST_CONSOLE);
    if (send_decided_move != nullptr) send_decided_move(result.move);
}

}  // namespace

void (*send_decided_move)(Move move) = nullptr;

SearchResult choose_engine_move(const SearchLimits &limits, int post_mode) {
    int book_move = book_allowed() ? probe_book_telling() : -1;
    engine_move_from_book = book_move != -1;
    if (book_move != -1) {
        pv_table[0][0] = move_from_bits(uint32_t(book_move));
        return SearchResult{pv_table[0][0], 0, 0, false};
    }
    forget_completed_line();
    SearchListener how = {nullptr, note_completed_line, search_input_poll, show_decision};
    if (post_mode == POST_CONSOLE) {
        how.started = console_header;
        how.depth_done = console_depth;
    } else if (post_mode == POST_XBOARD) {
        how.depth_done = print_xboard_thinking;
    }
    post_mode_in_search = post_mode;
    return search_engine_move(limits, how);
}
