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

bool soft_time_is_up(int stable_depths) {
    if (!planned_on_clock) return false;
    // Tenths of the soft limit: a move that just changed earns more time.
    constexpr int stretch[4] = {14, 10, 8, 6};
    int tenths = stretch[stable_depths < 3 ? stable_depths : 3];
    long long elapsed = (long long)ms_between(search_start_ms, get_ms()) - soft_from_ms;
    // The next depth takes about as long as all before it: start it only
    // when it can finish near the limit.
    return elapsed * 10 * 10 >= (long long)soft_ms * tenths * 6;
}
