// The opening book subsystem: moves chosen at random, weighted by the
// number of lines, from the text file book.txt of known opening lines.
#pragma once

#include "../board/types.h"

// Reseeds the random generator from the calendar time and opens book.txt;
// prints "Opening book missing." when it cannot be opened.
void open_book_file();
void close_book_file();

// The packed Move (see types.h) of a book continuation for the game on the
// board, or -1. Needs the ply-0 move list of the current position.
int probe_book();

// 1 when `line` continues the game whose moves are `played` ("%s " each).
int book_line_matches(const char *played, const char *line);
