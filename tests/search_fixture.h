// Helpers shared by the search tests: the limits of a fixed-depth search.
#pragma once

#include "search/search.h"

// Limits of `depth` plies and nothing else.
inline SearchLimits depth_limits(int depth) {
    SearchLimits limits;
    limits.depth = depth;
    return limits;
}

// A fixed-depth search of the position on the board.
inline SearchResult search_to_depth(int depth, const SearchListener &how) {
    return search_engine_move(depth_limits(depth), how);
}
