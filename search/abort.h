// The non-local exit that abandons a search. Internal to the search
// subsystem (and its tests): search_engine_move saves the point with
// setjmp, check_time jumps back to it. Search frames hold only plain
// values, nothing with a destructor, so the jump skips no clean-up; unlike
// a C++ exception it allocates nothing.
#pragma once

#include <csetjmp>

extern std::jmp_buf search_abort_point;

[[noreturn]] inline void abandon_search() { std::longjmp(search_abort_point, 1); }

// Applies the front end's root restriction to the ply-0 move list.
void filter_root_moves();
