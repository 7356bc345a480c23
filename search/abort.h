// The non-local exit that abandons a search. Internal to the search
// subsystem (and its tests): search_engine_move saves the point with
// setjmp, check_time jumps back to it. Search frames hold only plain
// values, nothing with a destructor, so the jump skips no clean-up; unlike
// a C++ exception it allocates nothing.
#pragma once

#include <csetjmp>

#include "../board/types.h"

extern PER_THREAD std::jmp_buf search_abort_point;

[[noreturn]] inline void abandon_search() { std::longjmp(search_abort_point, 1); }

// Applies the front end's root restriction, and the moves of the lines a
// depth has already found, to the ply-0 move list. Every search calls it
// on its root move list.
void filter_root_moves();

// One depth of the root lines: `search_root` searches the root at `depth`
// for line number `line` (from 0) with a full window, leaving its line in pv_table[0], and is called once
// per line wanted, each time with one more root move left out. Fills
// root_lines and returns the best score; pv_table[0] is then the best line.
int search_root_lines(int depth, int (*search_root)(int depth, int line));
