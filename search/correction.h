// The full search's correction of its static score, internal to the search
// subsystem: how far the searches' results have lately stood from the
// evaluation in positions with the same pawns and the same side to move.
// An evaluation that misjudges a pawn structure misjudges it in every
// position that has it, so what one search finds corrects the next.
#pragma once

// The static score `raw` with the correction learnt for the position's
// pawns added, kept clear of mate scores.
int corrected_score(int raw);
// Folds a search's result at `depth` into the position's correction, as
// evidence of how far the evaluation `raw` was off.
void record_correction(int raw, int result, int depth);
// Forgets every correction (a new game).
void clear_correction();
