// The full search's margins, reductions and the depths they hold to, in one
// table, internal to the search subsystem. The normal build makes each a
// constant, which the compiler folds in where it is used; a tuning build
// (cmake -DVORN_TUNE_SEARCH=ON) makes each a variable and offers it as a
// UCI option of its own name, for a tuner that plays games with other
// values (tools/tune/spsa.py). The table's values are the ones the engine
// plays with.
#pragma once

// X(name, value, least, most): the least and most are the range a tuner
// may try.
#define FULL_SEARCH_PARAMETERS(X)                                                            \
    /* a node this far above beta near the leaves returns: per ply of depth */              \
    X(FUTILITY_DEPTH, 6, 3, 10)                                                             \
    X(FUTILITY_MARGIN, 85, 30, 200)                                                         \
    /* a node this far below alpha goes to the capture search: base + per ply */            \
    X(RAZOR_DEPTH, 2, 1, 4)                                                                 \
    X(RAZOR_BASE, 150, 0, 400)                                                              \
    X(RAZOR_STEP, 200, 50, 400)                                                             \
    /* quiet moves of a node this far below alpha are pruned: base + per ply */             \
    X(FRONTIER_DEPTH, 3, 1, 6)                                                              \
    X(FRONTIER_BASE, 110, 0, 300)                                                           \
    X(FRONTIER_STEP, 130, 40, 300)                                                          \
    /* the null move's reduction: base + depth / divisor, one more far above beta */         \
    X(NULL_REDUCTION, 3, 2, 5)                                                              \
    X(NULL_DEPTH_DIVISOR, 4, 2, 8)                                                          \
    X(NULL_EVAL_MARGIN, 200, 50, 500)                                                       \
    X(PROBCUT_DEPTH, 5, 3, 8)                                                               \
    X(PROBCUT_MARGIN, 200, 60, 400)                                                         \
    /* the table's move tested for being the only good one: from this depth, */             \
    /* a margin per ply below its score, and how far short for a double extension */        \
    X(SINGULAR_DEPTH, 7, 5, 10)                                                             \
    X(SINGULAR_MARGIN, 2, 1, 5)                                                             \
    X(DOUBLE_MARGIN, 20, 0, 60)                                                             \
    /* late-move reductions: base + log(depth) log(moves) / divisor, in hundredths */        \
    X(LMR_BASE, 75, 0, 150)                                                                 \
    X(LMR_DIVISOR, 225, 150, 350)                                                           \
    /* a reduction shrinks by one for each this much history */                             \
    X(HISTORY_REDUCTION_STEP, 8192, 3000, 16000)                                            \
    /* late quiet moves pruned up to this depth after base + depth^2 quiet moves, */        \
    /* and those with a history below -step per ply up to the history depth */              \
    X(LATE_PRUNING_DEPTH, 8, 4, 12)                                                         \
    X(LATE_PRUNING_BASE, 3, 1, 8)                                                           \
    X(HISTORY_PRUNING_DEPTH, 3, 1, 6)                                                       \
    X(HISTORY_PRUNING_STEP, 4000, 1000, 8000)                                               \
    /* the capture search leaves out a capture that cannot bring the score */               \
    /* within this much of alpha */                                                          \
    X(DELTA_MARGIN, 200, 50, 400)                                                           \
    /* the first aspiration window's half width */                                          \
    X(ASPIRATION_DELTA, 20, 8, 60)

#ifdef VORN_TUNE_SEARCH
#define VORN_DECLARE_PARAMETER(name, value, least, most) extern int name;
#else
#define VORN_DECLARE_PARAMETER(name, value, least, most) constexpr int name = value;
#endif
FULL_SEARCH_PARAMETERS(VORN_DECLARE_PARAMETER)
#undef VORN_DECLARE_PARAMETER

// A tuning build's values change between searches: the reductions' table
// is made anew from them before each search.
#ifdef VORN_TUNE_SEARCH
constexpr bool search_parameters_vary = true;
#else
constexpr bool search_parameters_vary = false;
#endif
