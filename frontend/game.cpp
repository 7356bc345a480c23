// Game moves at the top level, shared by the console, the XBoard and the
// UCI loops.
#include <cstdio>

#include "../board/board.h"
#include "../book/book.h"
#include "../book/polyglot.h"
#include "../search/search.h"
#include "frontend.h"

void show_console_notice(const char *text) { std::printf("%s.\n", text); }
void (*show_notice)(const char *text) = show_console_notice;

// The refusal is asked for after the probe, since probing can itself find the fault; the notice
// does not alter the move returned.
int probe_book_telling() {
    int move = probe_book();
    if (const char *why = polyglot_refusal()) show_notice(why);
    return move;
}

int record_game_move(Move move) {
    make_room_for_game_move();
    if (!make_move(move)) return 0;
    // announce_result needs ply 0 and this position's move list, and play_typed_move and
    // play_written_move index move_stack, so a stale list would offer the previous position's
    // moves.
    ply = 0;
    generate_moves();
    return 1;
}

int play_game_move(Move move) {
    if (!record_game_move(move)) return 0;
    announce_result();
    return 1;
}

int play_typed_move(const char *text) {
    int index = parse_typed_move(text);
    if (index == -1) return 0;
    return play_game_move(move_stack[index].move);
}

int play_written_move(const char *text) {
    // No coordinate text is also algebraic, so the order decides nothing.
    int index = parse_typed_move(text);
    if (index == -1) index = parse_san_move(text);
    if (index == -1) return 0;
    return play_game_move(move_stack[index].move);
}

int take_back_moves(int count) {
    // All or nothing: with one move played, a count of 2 returns 0 and takes back none.
    if (history_count < count) return 0;
    for (int i = 0; i < count; ++i) unmake_move();
    ply = 0;
    generate_moves();
    return 1;
}

void start_new_game() {
    reset_board();
    generate_moves();
}

int chess960_game = 0;

// Both flags change together, so that the notation of castling follows the kind of game.
void set_chess960_game(int on) {
    chess960_game = on;
    castle_as_king_takes_rook = on;
}

bool book_allowed() { return own_book && !chess960_game; }

void start_chess960_game(int number) {
    set_chess960_game(1);
    load_fen(chess960_start_fen(number));
    generate_moves();
}

// Only chooses: the move is read from pv_table[0][0], and the caller still has to play it.
Move choose_game_move(const SearchLimits &limits, int post_mode) {
    choose_engine_move(limits, post_mode);
    return pv_table[0][0];
}
