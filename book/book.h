// The opening book subsystem: moves chosen at random, weighted by the
// number of lines, from the text file book.txt of known opening lines.
#pragma once

#include <cstdint>

#include "../board/types.h"

// Reseeds the random generator from the calendar time and the process id
// (see book_seed) and opens book.txt from the working directory or, when
// there is none there, from the folder of the program; prints "Opening
// book missing." when neither has one.
void open_book_file();
// The generator's seed for a start at `seconds` of the calendar by process
// `process_id`, both mixed so that nearby starts draw unrelated numbers.
uint32_t book_seed(uint32_t seconds, uint32_t process_id);
void close_book_file();

// The packed Move (see types.h) of a book continuation for the game on the
// board, or -1. Needs the ply-0 move list of the current position.
int probe_book();

// 1 when `line` continues the game whose moves are `played` ("%s " each).
int book_line_matches(const char *played, const char *line);
