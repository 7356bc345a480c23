// The full search's margins, reductions, history steps and the depths they
// hold to, in one table, internal to the search subsystem. The normal
// build makes each a constant, which the compiler folds in where it is
// used; a tuning build (cmake -DVORN_TUNE_SEARCH=ON) makes each a variable
// and offers it as a UCI option of its own name, for a tuner that plays
// games with other values (tools/tune/spsa.py, which reads this file).
// The table's values are the ones the engine plays with.
#pragma once

// X(name, value, least, most, step): least and most are the range a tuner
// may try, step how far it moves the value either way to compare the two
// (its perturbation at the end of a run; a fair step is one that costs a
// few Elo). Fractions are kept in whole numbers of a stated unit so that
// every value is an integer option.
#define FULL_SEARCH_PARAMETERS(X)                                                            \
    /* reverse futility: a node this far above beta returns, per ply of depth */            \
    X(FUTILITY_DEPTH, 6, 3, 10, 1)                                                          \
    X(FUTILITY_MARGIN, 85, 30, 200, 8)                                                      \
    /* razoring: a node this far below alpha goes to the capture search, base + per ply */  \
    X(RAZOR_DEPTH, 2, 1, 3, 1)                                                              \
    X(RAZOR_BASE, 150, 0, 400, 20)                                                          \
    X(RAZOR_STEP, 200, 50, 400, 20)                                                         \
    /* futility: quiet moves of a node this far below alpha are pruned, base + per ply */   \
    X(FRONTIER_DEPTH, 3, 1, 6, 1)                                                           \
    X(FRONTIER_BASE, 110, 0, 300, 15)                                                       \
    X(FRONTIER_STEP, 130, 40, 300, 15)                                                      \
    /* the null move's reduction: base + depth times a share (in 256ths), */                \
    /* one more when the static score is this far above beta */                             \
    X(NULL_REDUCTION, 3, 2, 5, 1)                                                           \
    X(NULL_DEPTH_SHARE, 64, 16, 128, 8)                                                     \
    X(NULL_EVAL_MARGIN, 200, 50, 500, 25)                                                   \
    /* probcut: from this depth, beta + the margin, a search this much shallower */         \
    X(PROBCUT_DEPTH, 5, 3, 8, 1)                                                            \
    X(PROBCUT_MARGIN, 200, 60, 400, 20)                                                     \
    X(PROBCUT_REDUCTION, 4, 3, 6, 1)                                                        \
    /* the table's move tested for being the only good one: from this depth, with */        \
    /* a window this far (in 16ths of a centipawn a ply) below its score; extended */       \
    /* twice when the others fall this much further short, so often in a line */           \
    X(SINGULAR_DEPTH, 7, 5, 10, 1)                                                          \
    X(SINGULAR_MARGIN, 32, 8, 80, 4)                                                        \
    X(DOUBLE_MARGIN, 20, 0, 60, 3)                                                          \
    X(DOUBLE_LIMIT, 5, 1, 12, 1)                                                            \
    /* late-move reductions from this depth: base + ln(depth) ln(moves) / divisor, */       \
    /* both in hundredths; one ply less for each this much history */                       \
    X(REDUCTION_DEPTH, 3, 2, 5, 1)                                                          \
    X(LMR_BASE, 75, 0, 150, 8)                                                              \
    X(LMR_DIVISOR, 225, 150, 350, 12)                                                       \
    X(HISTORY_REDUCTION_STEP, 8192, 3000, 16000, 600)                                       \
    /* a node from this depth that the table does not know is searched a ply less */       \
    X(UNKNOWN_REDUCTION_DEPTH, 4, 2, 8, 1)                                                  \
    /* late quiet moves pruned up to this depth after base + depth^2 quiet moves */         \
    /* (this share of that, in hundredths, away from the principal variation), and */      \
    /* those with a history below -step per ply up to the history depth */                  \
    X(LATE_PRUNING_DEPTH, 8, 4, 12, 1)                                                      \
    X(LATE_PRUNING_BASE, 3, 1, 8, 1)                                                        \
    X(LATE_PRUNING_SHARE, 67, 30, 100, 5)                                                   \
    X(HISTORY_PRUNING_DEPTH, 3, 1, 6, 1)                                                    \
    X(HISTORY_PRUNING_STEP, 4000, 1000, 8000, 300)                                          \
    /* a quiet move that cuts gains square * depth^2 + linear * depth in each of */         \
    /* its histories, at most the most; a capture that cuts depth^2, at most its most */   \
    X(HISTORY_BONUS_SQUARE, 16, 4, 40, 2)                                                   \
    X(HISTORY_BONUS_LINEAR, 32, 0, 100, 6)                                                  \
    X(HISTORY_BONUS_MAX, 2048, 512, 6000, 200)                                              \
    X(CAPTURE_BONUS_MAX, 4096, 1024, 8000, 300)                                             \
    /* the capture search leaves out a capture that cannot bring the score */               \
    /* within this much of alpha */                                                         \
    X(DELTA_MARGIN, 200, 50, 400, 15)                                                       \
    /* the first aspiration window's half width, and the depth it starts at */              \
    X(ASPIRATION_DELTA, 20, 8, 60, 3)                                                       \
    X(ASPIRATION_DEPTH, 5, 2, 8, 1)

#ifdef VORN_TUNE_SEARCH
#define VORN_DECLARE_PARAMETER(name, value, least, most, step) extern int name;
#else
#define VORN_DECLARE_PARAMETER(name, value, least, most, step) constexpr int name = value;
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
