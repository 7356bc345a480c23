// The front ends: the console, the XBoard protocol loop, the result
// announcement both share, the board diagram and the benchmark.
#pragma once

#include <cstdio>

#include "../board/types.h"

int console_main();
void run_xboard();
void run_benchmark();
// The benchmark position (White to move, no castling, no en passant) in the
// form of the board arrays.
extern const int bench_color[64];
extern const int bench_piece[64];
// The last lines of the benchmark report: the rate from the node count and
// the best time, or a notice when no rate can be given.
void print_benchmark_rate(long long nodes, int best_ms);
void display_board();

// Prints at most one result line for the position after a game move.
// Needs ply 0 and the ply-0 move list of the current position.
void announce_result();

// ---- game moves shared by both loops (game.cpp) ----
// Plays a move at the top level: ply back to 0, the new move list, the
// result line. Returns 0 (nothing changed) when the move is illegal.
int play_game_move(Move move);
// Finds and plays a typed move; 0 when it names no legal move.
int play_typed_move(const char *text);
// Takes back `count` moves when that many were played; returns 1 if it did.
int take_back_moves(int count);
void start_new_game();
// Searches (or asks the book) and returns the engine's move, the empty
// move when there is none.
Move choose_game_move(int post_mode);

// ---- input (input.cpp) ----
// Where both loops read from: standard input, or a buffer in tests.
extern std::FILE *input_stream;
// The next whitespace-separated word, taken whole however long; nullptr at
// end of input. The text stays valid until the next call.
const char *read_word();
// A signed decimal integer after optional white space; saturates at the
// 32-bit range. False when no digits follow (nothing but blanks and a
// sign is consumed).
bool read_number(int *value);
// One line of at most size - 1 characters, line end included when it fits.
bool read_line(char *buffer, int size);
void ignore_interrupts();
// Parses an optionally signed decimal integer at `text` after blanks,
// saturating; returns nullptr when there are no digits.
const char *parse_number(const char *text, int *value);
