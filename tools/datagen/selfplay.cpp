// Self-play: the full search plays both sides at a node budget; the game's
// result is written into every position kept from it.
#include "selfplay.h"

#include "../../board/board.h"
#include "../../eval/score.h"
#include "../../frontend/frontend.h"
#include "../../search/search.h"

namespace {

// splitmix64: a seed in, a well-mixed stream out.
struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }
};

// What the last completed depth of the search under way found. The
// listener's functions take no context, so it lives here.
struct MoveSearch {
    Move move;
    int score;  // the side to move's view
} current;

void depth_done(int, int score) {
    current.move = pv_table[0][0];
    current.score = score;
}

// The search's move and score in the position on the board: no depth is
// started past the soft budget (no nodes go to a depth that would be cut
// off), and the hard one ends the search at the clock poll.
void search_position(const GameSettings &settings) {
    current = {NO_MOVE, 0};
    SearchLimits limits;
    limits.soft_nodes = settings.soft_nodes;
    limits.nodes = settings.hard_nodes;
    SearchListener listener = {nullptr, depth_done, nullptr};
    search_engine_move(limits, listener);
    if (is_empty_move(current.move)) current.move = pv_table[0][0];
}

uint64_t men_of(int piece) { return piece_bits[WHITE][piece] | piece_bits[BLACK][piece]; }

// Neither side can mate: bare kings, or a lone knight or bishop.
bool no_mating_material() {
    if (men_of(PAWN) | men_of(ROOK) | men_of(QUEEN)) return false;
    return __builtin_popcountll(men_of(KNIGHT) | men_of(BISHOP)) <= 1;
}

// The result by the rules, or -1 while the game goes on. Needs the ply-0
// move list.
int result_by_rules() {
    if (!has_legal_move()) {
        if (!king_in_check(side)) return RESULT_DRAW;
        return side == WHITE ? RESULT_BLACK_WON : RESULT_WHITE_WON;
    }
    if (count_repetitions() >= 2 || halfmove_clock >= 100 || no_mating_material()) return RESULT_DRAW;
    return -1;
}

// Random legal plies from the initial position; false when the game ended
// on the way.
bool play_random_opening(Random &random, int plies) {
    start_new_game();
    for (int i = 0; i < plies; ++i) {
        Move legal[MAX_PLY_MOVES];
        int n = 0;
        for (int j = ply_move_start[0]; j < ply_move_start[1]; ++j)
            if (make_move(move_stack[j].move)) {
                unmake_move();
                legal[n++] = move_stack[j].move;
            }
        if (n == 0) return false;
        record_game_move(legal[random.below(n)]);
    }
    return result_by_rules() == -1;
}

// Positions that teach noise are left out: in check, a capture or a
// promotion to come (the score belongs to the exchange, not to the
// position), and mate scores.
bool worth_keeping(Move best, int score) {
    if (king_in_check(side)) return false;
    if (best.flags & (MOVE_CAPTURE | MOVE_PROMOTION)) return false;
    return !is_mate_score(score);
}

// Counts the plies in a row that satisfy an adjudication rule.
struct Streak {
    int length = 0;
    void see(bool holds) { length = holds ? length + 1 : 0; }
};

}  // namespace

const char *prepare_selfplay(int hash_megabytes, const std::string &network) {
    init_hash_keys();
    set_hash_megabytes(hash_megabytes);
    search_mode = SEARCH_FULL;
    set_playing_strength(0);
    set_network_evaluation(!network.empty());
    return network.empty() ? nullptr : use_network_file(network == "builtin" ? "" : network.c_str());
}

GameOutcome play_selfplay_game(uint64_t seed, const GameSettings &settings,
                               std::vector<PositionRecord> *kept) {
    Random random{seed};
    search_new_game();  // each game depends on its seed alone
    // Openings the search finds lost for one side teach little: drawn again.
    int plies;
    for (;;) {
        plies = settings.random_plies + random.below(2);
        if (!play_random_opening(random, plies)) continue;
        search_position(settings);
        if (current.score >= -settings.opening_limit && current.score <= settings.opening_limit) break;
    }
    size_t first = kept->size();
    Streak white_wins, black_wins, drawn;
    GameOutcome outcome = {RESULT_DRAW, plies, true};
    for (bool searched = true;; searched = false) {
        if (!searched) {
            int by_rules = result_by_rules();
            if (by_rules != -1) {
                outcome = {by_rules, plies, false};
                break;
            }
            search_position(settings);
        }
        int white_score = side == WHITE ? current.score : -current.score;
        if (worth_keeping(current.move, current.score))
            kept->push_back(record_of_position(white_score, plies / 2 + 1));
        white_wins.see(white_score >= settings.win_score);
        black_wins.see(white_score <= -settings.win_score);
        drawn.see(plies >= settings.draw_from_ply && white_score >= -settings.draw_score &&
                  white_score <= settings.draw_score);
        if (white_wins.length >= settings.win_plies) outcome.result = RESULT_WHITE_WON;
        if (black_wins.length >= settings.win_plies) outcome.result = RESULT_BLACK_WON;
        bool decided = white_wins.length >= settings.win_plies ||
                       black_wins.length >= settings.win_plies ||
                       drawn.length >= settings.draw_plies || plies >= settings.max_plies;
        if (decided) {
            outcome.plies = plies;
            break;
        }
        record_game_move(current.move);
        ++plies;
    }
    for (size_t i = first; i < kept->size(); ++i) (*kept)[i].result = uint8_t(outcome.result);
    return outcome;
}
