// Playing at a chosen strength. A level is a search with a node budget and
// a number of root lines, and a spread: the move is drawn among the lines
// with a weight that halves for every `spread` centipawns a line scores
// below the best. Low levels search little, so they miss tactics, and
// spread wide, so they sometimes play the second or third best move; high
// levels search more and spread narrowly. Between two levels of the table
// the budget grows geometrically and the spread and lines change linearly.
// At a game's pace the classic search tops out at the 1800 level, whose
// budget the clock cuts short; the levels above it run the full search.
#include <cmath>

#include "../board/board.h"
#include "../eval/score.h"
#include "search.h"
#include "strength.h"

int playing_elo = 0;
PER_THREAD int line_played = 0;

namespace {

struct Level {
    int elo;
    int search;          // SEARCH_CLASSIC or SEARCH_FULL
    long long nodes;     // budget from depth 3 on; 0 for none
    int lines;           // root lines the move is drawn from
    int spread;          // centipawns of loss that halve a line's weight
};

// The top row is the full search at full strength. Budgets count from the
// third depth: the first two always finish, so a mate in one is never
// missed.
constexpr Level levels[] = {
    {WEAKEST_ELO, SEARCH_CLASSIC, 2500, 5, 60},
    {1000, SEARCH_CLASSIC, 8000, 4, 38},
    {1200, SEARCH_CLASSIC, 11000, 3, 34},
    {1400, SEARCH_CLASSIC, 29000, 3, 26},
    {1600, SEARCH_CLASSIC, 130000, 2, 16},
    {1800, SEARCH_CLASSIC, 1500000, 2, 8},
    {1900, SEARCH_FULL, 20000, 2, 6},
    {2000, SEARCH_FULL, 60000, 2, 5},
    {2200, SEARCH_FULL, 400000, 2, 3},
    {STRONGEST_ELO, SEARCH_FULL, 0, 1, 1},
};
constexpr int LEVEL_COUNT = int(sizeof levels / sizeof levels[0]);
static_assert(levels[0].elo == WEAKEST_ELO && levels[LEVEL_COUNT - 1].elo == STRONGEST_ELO,
              "the table spans the offered range");

// The level in force, interpolated from the table.
Level current;

Level level_for(int elo) {
    if (elo <= levels[0].elo) return levels[0];
    int i = 1;
    while (i < LEVEL_COUNT - 1 && levels[i].elo < elo) ++i;
    const Level &low = levels[i - 1], &high = levels[i];
    if (elo >= high.elo) return high;
    // Budgets of two searches do not compare: between rows of different
    // searches the level is the nearer row.
    if (low.search != high.search) {
        Level l = 2 * elo < low.elo + high.elo ? low : high;
        l.elo = elo;
        return l;
    }
    double t = double(elo - low.elo) / (high.elo - low.elo);
    Level l = low;
    l.elo = elo;
    if (low.nodes > 0 && high.nodes > 0)
        l.nodes = (long long)std::llround(low.nodes * std::pow(double(high.nodes) / low.nodes, t));
    l.lines = int(std::lround(low.lines + (high.lines - low.lines) * t));
    l.spread = int(std::lround(low.spread + (high.spread - low.spread) * t));
    return l;
}

}  // namespace

void set_playing_strength(int elo) {
    if (elo != 0 && elo < WEAKEST_ELO) elo = WEAKEST_ELO;
    if (elo > STRONGEST_ELO) elo = STRONGEST_ELO;
    playing_elo = elo;
    current = level_for(elo);
}

int strength_search_mode(int chosen_mode) {
    return playing_elo == 0 ? chosen_mode : current.search;
}

int search_mode_in_force() { return strength_search_mode(search_mode); }

int strength_lines() { return playing_elo == 0 ? 1 : current.lines; }

bool strength_budget_spent() {
    return playing_elo != 0 && current.nodes > 0 && search_depth > 2 &&
           node_count >= current.nodes;
}

int strength_spread() { return playing_elo == 0 ? 0 : current.spread; }
long long strength_node_budget() { return playing_elo == 0 ? 0 : current.nodes; }

int choose_line(const RootLine *lines, int count, int spread) {
    if (count <= 1 || spread <= 0 || lines[0].score > MATE_BOUND) return 0;
    double weight[MAX_ROOT_LINES], total = 0;
    for (int k = 0; k < count; ++k) {
        weight[k] = std::exp2(-double(lines[0].score - lines[k].score) / spread);
        total += weight[k];
    }
    double r = (next_random() + 0.5) / 32768.0 * total;
    for (int k = 0; k < count; ++k) {
        r -= weight[k];
        if (r < 0) return k;
    }
    return count - 1;
}
