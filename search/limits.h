// One record of a search's limits: everything a front end says about how
// far and how long one search may go. The front end fills it in and hands
// it to search_engine_move; nothing else steers a search.
#pragma once

#include <climits>
#include <cstdint>

#include "../board/types.h"

constexpr int NO_TIME_LIMIT_MS = INT_MAX;  // 24 days: no search outlasts it
constexpr int64_t NO_NODE_LIMIT = INT64_MAX;

// Whose rules turn a game clock or a time a move into a budget: each
// protocol has its own (see timeman.h).
enum class TimeRules : uint8_t { Console, XBoard, Uci };

// The engine's clock as a protocol last gave it.
struct GameClock {
    bool known = false;
    int64_t left_ms = 0;     // may be negative: a clock already fallen
    int increment_ms = 0;    // added after each move
    int moves_to_go = 0;     // moves to the next time control; 0: the rest of the game
};

struct SearchLimits {
    // Plies; a depth below 1 still searches one.
    int depth = PLY_LIMIT;
    // Summed over every thread; checked at each clock poll (every 1024 nodes).
    int64_t nodes = NO_NODE_LIMIT;
    // No depth is started once the search has this many nodes (a data
    // generator's budget: the search ends on a completed depth).
    int64_t soft_nodes = NO_NODE_LIMIT;
    // A mate in this many moves is looked for (0: none): the search goes
    // 2 * mate + 1 plies deep at full width.
    int mate = 0;
    // A fixed time for this move (console and XBoard "st", UCI movetime).
    int move_time_ms = NO_TIME_LIMIT_MS;
    GameClock clock;
    TimeRules rules = TimeRules::Console;
    // No end but the front end's word: analysis (no clock applies) and
    // pondering (the clock applies from the ponder hit on).
    bool infinite = false;
    bool ponder = false;
    // Every move to the full depth, trusting no earlier search's results:
    // no mate within the depth may be missed.
    bool full_width = false;
    // Best root moves wanted, each with its line (MultiPV).
    int lines = 1;
    // The root moves to search (UCI searchmoves); none: every legal move.
    int root_move_count = 0;
    Move root_moves[MAX_PLY_MOVES] = {};
};
