// The time module: a steady millisecond clock, each protocol's rule for
// the classic search, and the full search's share of the clock for each
// move (more when the best move keeps changing, less when it is stable,
// and a hard limit well short of the clock).
#include "timeman.h"

#include <chrono>
#include <climits>

#include "search.h"

int clock_has_ms = 0;

// A steady clock, so that a deadline cannot jump when the wall clock is set.
int get_ms() {
    auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    if (ms % 1000 != 0) clock_has_ms = 1;
    return int(uint32_t(uint64_t(ms)));
}

uint32_t ms_between(int since, int now) { return uint32_t(now) - uint32_t(since); }

namespace {

int saturate(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }

// Moves a sudden-death clock is shared over by the full search.
constexpr int HORIZON_MOVES = 22;
// XBoard's GUI flags a move that takes the whole of "st" by a millisecond,
// and the reply needs a little time to reach it: the search ends this
// much short of the time a move.
constexpr int ST_FLAG_MARGIN_MS = 50;

TimeBudget fixed_budget(int ms) { return TimeBudget{ms, ms, false}; }

// The full search's budget of one move from the clock.
TimeBudget full_clock_budget(const GameClock &clock) {
    long long left = clock.left_ms < 0 ? 0 : clock.left_ms > INT_MAX ? INT_MAX : clock.left_ms;
    long long increment = clock.increment_ms < 0 ? 0 : clock.increment_ms;
    // Kept back for the pipe, process switches and a slow poll.
    long long usable = left - 30 - left / 100;
    if (usable < 0) usable = 0;
    long long moves = clock.moves_to_go > 0 ? clock.moves_to_go + 1 : HORIZON_MOVES;
    long long soft = usable / moves + increment * 3 / 4;
    // One move never takes more than a third of what is left.
    long long hard = soft * 4 < usable / 3 ? soft * 4 : usable / 3;
    if (soft > hard) soft = hard;
    return TimeBudget{int(hard), int(soft), true};
}

TimeBudget uci_budget(const GameClock &clock, int move_time_ms, bool full) {
    bool move_time = move_time_ms != NO_TIME_LIMIT_MS;
    // A movetime is a fixed budget in the full search too.
    if (full && clock.known && !move_time) return full_clock_budget(clock);
    int ms = NO_TIME_LIMIT_MS;
    if (clock.known) ms = uci_clock_budget_ms(clock.left_ms, clock.increment_ms, clock.moves_to_go);
    if (move_time && move_time_ms < ms) ms = move_time_ms;
    return fixed_budget(ms);
}

TimeBudget xboard_budget(const GameClock &clock, int move_time_ms, bool full) {
    int ms = move_time_ms;
    if (ms != NO_TIME_LIMIT_MS) {
        if (ms > 2 * ST_FLAG_MARGIN_MS) ms -= ST_FLAG_MARGIN_MS;
        return fixed_budget(ms);
    }
    if (!clock.known) return fixed_budget(NO_TIME_LIMIT_MS);
    if (full) return full_clock_budget(clock);
    return fixed_budget(saturate(clock.left_ms / 30));  // a thirtieth of the clock
}

int move_overhead_ms = MOVE_OVERHEAD_DEFAULT_MS;

// The time a GUI gives, as the rules see it: the move overhead less, from
// the clock and from a fixed time a move alike.
int less_overhead(int move_time_ms) {
    if (move_time_ms == NO_TIME_LIMIT_MS) return move_time_ms;
    return saturate((long long)move_time_ms - move_overhead_ms);
}

GameClock less_overhead(GameClock clock) {
    clock.left_ms -= move_overhead_ms;
    return clock;
}

}  // namespace

int uci_clock_budget_ms(int64_t left_ms, int increment_ms, int moves_to_go) {
    long long budget = left_ms / 30 + (long long)(increment_ms > 0 ? increment_ms : 0);
    if (moves_to_go > 0 && left_ms / moves_to_go < budget) budget = left_ms / moves_to_go;
    long long most = left_ms - UCI_SAFETY_MARGIN_MS;
    if (budget > most) budget = most;
    return budget < 0 ? 0 : saturate(budget);
}

TimeBudget plan_budget(const SearchLimits &limits, int mode) {
    if (limits.infinite || limits.ponder) return fixed_budget(NO_TIME_LIMIT_MS);
    bool full = mode == SEARCH_FULL;
    switch (limits.rules) {
    case TimeRules::Uci:
        return uci_budget(less_overhead(limits.clock), less_overhead(limits.move_time_ms), full);
    case TimeRules::XBoard:
        return xboard_budget(less_overhead(limits.clock), less_overhead(limits.move_time_ms), full);
    case TimeRules::Console:
        break;  // the console's time a move is the user's own, with no GUI to lose time in
    }
    return fixed_budget(limits.move_time_ms);
}

void set_move_overhead_ms(int ms) {
    move_overhead_ms = ms < 0 ? 0 : ms > MOVE_OVERHEAD_MAX_MS ? MOVE_OVERHEAD_MAX_MS : ms;
}

namespace {

int start_ms;
TimeBudget budget = {NO_TIME_LIMIT_MS, NO_TIME_LIMIT_MS, false};
// The soft limit counts from here, after the search's start (later for a
// ponder search put on the clock: the time pondered comes free).
int soft_from_ms = 0;

}  // namespace

void start_search_clock(const SearchLimits &limits, int mode) {
    start_ms = get_ms();
    budget = plan_budget(limits, mode);
    soft_from_ms = 0;
}

void put_search_clock_on(const SearchLimits &limits, int mode) {
    TimeBudget from_now = plan_budget(limits, mode);
    int elapsed = search_elapsed_ms();
    soft_from_ms = elapsed;
    budget.soft = from_now.soft;
    budget.soft_ms = from_now.soft_ms;
    budget.hard_ms = from_now.hard_ms == NO_TIME_LIMIT_MS
                         ? NO_TIME_LIMIT_MS
                         : saturate((long long)elapsed + from_now.hard_ms);
}

int search_elapsed_ms() { return int(ms_between(start_ms, get_ms())); }

void set_search_clock_start(int ms) { start_ms = ms; }

const TimeBudget &search_budget() { return budget; }

// Compared as elapsed time against the budget, so the 32-bit clock's wrap
// cannot end a search early or late.
bool hard_time_is_up() {
    return budget.hard_ms <= 0 || ms_between(start_ms, get_ms()) >= uint32_t(budget.hard_ms);
}

bool soft_limit_passed() {
    return budget.soft && (long long)search_elapsed_ms() - soft_from_ms >= budget.soft_ms;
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
static int dominance_permille(int best_share_permille) {
    int share = best_share_permille < 0 ? 0 : best_share_permille > 1000 ? 1000 : best_share_permille;
    return 1700 - share;
}

bool soft_time_is_up(int stable_depths, int score_fall, int best_share_permille) {
    if (!budget.soft) return false;
    int fall = score_fall < 0 ? 0 : score_fall > FALL_FULL ? FALL_FULL : score_fall;
    int share = start_share[stable_depths < 6 ? stable_depths : 6];
    long long permille = (long long)share * (FALL_FULL + fall) / FALL_FULL *
                         dominance_permille(best_share_permille) / 1000;
    long long elapsed = (long long)search_elapsed_ms() - soft_from_ms;
    return elapsed * 1000 >= (long long)budget.soft_ms * permille;
}
