// The opening book subsystem: moves chosen at random, weighted by the
// number of lines, from the text file book.txt of known opening lines.
#pragma once

#include <cstdint>

#include "../board/types.h"

// Reseeds the random generator from the calendar time and the process id
// (see book_seed) and opens book.txt from the first place that has one:
// the working directory, the folder of the program, the installed data
// folder; prints "Opening book missing." when none has one.
void open_book_file();
// The installed data folder, fixed when the program was built ("" when
// the build named none).
const char *installed_data_directory();
// The generator's seed for a start at `seconds` of the calendar by process
// `process_id`, both mixed so that nearby starts draw unrelated numbers.
uint32_t book_seed(uint32_t seconds, uint32_t process_id);
void close_book_file();

// The packed Move (see types.h) of a book move for the game on the board,
// or -1: from the Polyglot book when one is open (see polyglot.h),
// otherwise from book.txt. Needs the ply-0 move list of the current
// position.
int probe_book();
// BookBest: 1 while a Polyglot book plays its heaviest move, 0 while it
// draws one by weight.
extern int book_best;

// 1 when `line` continues the game whose moves are `played` ("%s " each).
int book_line_matches(const char *played, const char *line);
