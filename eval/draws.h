// The endings that the material alone says are drawn or drawish, as a
// step of its own after an evaluation: any static score (the full
// evaluation's, or a learned one's) is scaled toward 0 by it.
#pragma once

// How much of a score for `strong` stands, out of DRAW_SCALE_FULL:
// 0 where `strong` cannot win at all (a bare king or one minor piece
// without pawns, two knights or same-coloured bishops against a bare king,
// rook pawns that a defending king in the corner stops, with no bishop or
// only one of the wrong colour), the full share elsewhere.
constexpr int DRAW_SCALE_FULL = 64;
int draw_scale(int strong);

// A score from the side to move's view, scaled by the draw scale of the
// side it favours.
int scale_toward_draw(int score);
