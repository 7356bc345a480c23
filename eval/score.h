// Scores, in centipawns from the side to move's point of view, and the
// mate scores both searches and every front end read: a mate P plies from
// the root scores MATE_SCORE - P for the side that mates and -MATE_SCORE + P
// for the side mated, so every score beyond MATE_BOUND is a mate.
#pragma once

constexpr int MATE_SCORE = 10000;
constexpr int MATE_BOUND = 9000;
// Beyond every score a search returns: the bounds of a full window.
constexpr int INFINITE_SCORE = MATE_SCORE + 1;

inline bool is_mate_score(int score) { return score > MATE_BOUND || score < -MATE_BOUND; }

// No static score reaches the mate scores, however much material one side
// has (sixteen queens from a FEN): a won position is not a mate found.
constexpr int STATIC_SCORE_LIMIT = MATE_BOUND - 1;
// One unsigned comparison in the common case, where the score is within.
inline int within_static_limit(int score) {
    if (unsigned(score + STATIC_SCORE_LIMIT) <= unsigned(2 * STATIC_SCORE_LIMIT)) return score;
    return score > 0 ? STATIC_SCORE_LIMIT : -STATIC_SCORE_LIMIT;
}
