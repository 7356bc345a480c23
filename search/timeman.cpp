// Full mode's time use: a share of the time left for each move, more when
// the best move keeps changing, less when it is stable; a hard limit well
// short of the clock.
#include "timeman.h"

#include "search.h"
#include "strength.h"

namespace {

bool clock_known = false;
int clock_left_ms, clock_increment_ms, clock_moves_to_go;
// The soft limit in milliseconds, counted from `soft_from_ms` after the
// search's start (later than the start for a ponder search put on the
// clock: the time pondered comes free), and whether the budget came from
// the clock (a fixed time a move has no soft limit).
int soft_ms;
int soft_from_ms = 0;
bool planned_on_clock = false;

// Moves a sudden-death clock is shared over.
constexpr int HORIZON_MOVES = 22;

// The budget of one move from the clock: soft and hard, in milliseconds.
void budget(int *soft, int *hard) {
    long long left = clock_left_ms < 0 ? 0 : clock_left_ms;
    long long increment = clock_increment_ms < 0 ? 0 : clock_increment_ms;
    // Kept back for the pipe, process switches and a slow poll.
    long long usable = left - 30 - left / 100;
    if (usable < 0) usable = 0;
    long long moves = clock_moves_to_go > 0 ? clock_moves_to_go + 1 : HORIZON_MOVES;
    long long s = usable / moves + increment * 3 / 4;
    // One move never takes more than a third of what is left.
    long long h = s * 4 < usable / 3 ? s * 4 : usable / 3;
    if (s > h) s = h;
    *soft = int(s);
    *hard = int(h);
}

}  // namespace

void set_game_clock(int left_ms, int increment_ms, int moves_to_go) {
    clock_known = true;
    clock_left_ms = left_ms;
    clock_increment_ms = increment_ms;
    clock_moves_to_go = moves_to_go;
}

void forget_game_clock() { clock_known = false; }

void plan_time_budget() {
    planned_on_clock = clock_known;
    soft_from_ms = 0;
    soft_ms = time_limit_ms;
    if (clock_known) budget(&soft_ms, &time_limit_ms);
}

void restart_time_budget() {
    // At a limited strength the level chooses the search.
    if (strength_search_mode(search_mode) != SEARCH_FULL || !clock_known) return;
    int soft, hard;
    budget(&soft, &hard);
    int elapsed = int(ms_between(search_start_ms, get_ms()));
    planned_on_clock = true;
    soft_from_ms = elapsed;
    soft_ms = soft;
    time_limit_ms = elapsed + hard;
}

// Thousandths of the soft limit past which no new depth is started, by
// the depths in a row that kept the best move: a move that just changed
// earns more time, one that has held for many depths (it dominates the
// others) less. The next depth takes about as long as all before it, so a
// search stopped here ends on average near the soft limit.
constexpr int start_share[7] = {1250, 900, 750, 600, 550, 500, 450};

// A score that fell since the last depth means the move found before is
// in trouble: up to twice the time, in proportion to the fall (a full
// pawn or more earns the most).
constexpr int FALL_FULL = 100;

// A best move that took most of the depth's nodes has the others refuted
// quickly: it dominates them, and the search stops sooner; one that took
// few had rivals that needed a close look, and it goes on longer.
int dominance_permille(int best_share_permille) {
    int share = best_share_permille < 0 ? 0 : best_share_permille > 1000 ? 1000 : best_share_permille;
    return 1700 - share;
}

bool soft_time_is_up(int stable_depths, int score_fall, int best_share_permille) {
    if (!planned_on_clock) return false;
    int fall = score_fall < 0 ? 0 : score_fall > FALL_FULL ? FALL_FULL : score_fall;
    int share = start_share[stable_depths < 6 ? stable_depths : 6];
    long long permille = (long long)share * (FALL_FULL + fall) / FALL_FULL *
                         dominance_permille(best_share_permille) / 1000;
    long long elapsed = (long long)ms_between(search_start_ms, get_ms()) - soft_from_ms;
    return elapsed * 1000 >= (long long)soft_ms * permille;
}
