// The evaluation subsystem: the static score of the current position in
// centipawns, from the side to move's point of view.
#pragma once

#include "score.h"

// Direct writes to the board arrays are taken in first (see
// notice_square_writes), so the score is that of the arrays as they are.
int evaluate();

// The same for a board changed only by make_move and unmake_move since the
// board last saw it whole, as within a search: without that first look,
// which would cost the search a comparison of the arrays at every node.
int evaluate_unchecked();

// The full search's evaluation, in the same units and from the same point
// of view: middle- and end-game scores blended by the pieces left, with
// mobility, passed pawns, king safety and threats besides material and
// square tables. evaluate_full_unchecked is its variant for a board changed
// only by make_move and unmake_move, as evaluate_unchecked is.
int evaluate_full();
int evaluate_full_unchecked();
// The full evaluation of the board part by part, as a front end's "eval"
// shows it: each part's middle- and end-game score by side (WHITE, BLACK),
// and how they are blended into the total.
constexpr int FULL_REPORT_PARTS = 7;
struct FullEvaluationReport {
    const char *name[FULL_REPORT_PARTS];
    int mg[FULL_REPORT_PARTS][2], eg[FULL_REPORT_PARTS][2];
    int phase, full_phase;  // full_phase in the middle game, 0 with no pieces
    int scale;              // of 64: the share of the end-game total kept
    int mop_up;             // White's less Black's, added to the end game
    int tempo;              // for the side to move
    int total;              // what evaluate_full gives, from the side to move's view
};
void explain_full_evaluation(FullEvaluationReport *r);
// Starts loading the full evaluation's pawn terms for the current pawns
// into the cache, ahead of an evaluation of the position.
void full_pawn_prefetch();
