// What the fuzz targets share: a fresh, small and reproducible engine for
// every input, with its output thrown away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Once per process: standard output to /dev/null and the working directory
// a private empty one, so book.txt can be written there.
void fuzz_process_setup();

// Before each input: `depth_byte` picks the depth cap 1..3 of the next
// searches and, by its top bit, the full search rather than the classic
// one; the search budget of one input is refilled.
void fuzz_begin_input(uint8_t depth_byte);

// Writes book.txt in the working directory (size 0 gives an empty file).
void fuzz_write_book(const char *text, size_t size);
// A few real opening lines, so that sessions also play from the book.
void fuzz_write_small_book();

// A session fed to console_main from memory, the way a person would type
// it; the book is closed afterwards whichever way the session ended.
void fuzz_run_console(const char *text, size_t size);

// A protocol session as a GUI starts it: the console reads `entry` (the
// protocol's first line), then data[1..] is the session; data[0] picks
// the depth cap. Checks the game state afterwards.
void fuzz_run_protocol(const char *entry, const uint8_t *data, size_t size);

// The listening, with the same input: a session that starts a search with
// no limit of its own (`start`, the protocol's lines), then has the input
// data[1..] pending behind it as lines, then `stop` (the protocol's line
// for "move now"). That search must end, with a legal move, within a few
// clock polls: the line that stops it is heard behind whatever stands
// before it (a line that quits or changes the game may end it sooner).
void fuzz_run_pending_stop(const char *entry, const char *start, const char *stop,
                           const uint8_t *data, size_t size);

// After a session: the position is whole and back at ply 0.
void fuzz_check_game_state();

// Stops the run with a report when an invariant of the engine is broken.
void fuzz_require(bool ok, const char *what);
