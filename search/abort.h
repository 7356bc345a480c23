// The non-local exit that abandons a search. Internal to the search
// subsystem: check_time raises it, choose_engine_move catches it. Search
// frames hold nothing that needs destroying, so unwinding runs no code.
#pragma once

struct SearchAbandoned {};

[[noreturn]] inline void abandon_search() { throw SearchAbandoned{}; }
