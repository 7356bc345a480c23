// Fits the full evaluation's weights to game results: positions replayed
// from a PGN whose moves are in coordinate notation, each labelled with the
// result of its game, and the weights moved one step at a time while the
// mean squared error between the result and a logistic of the score falls.
// Usage: vorn-tune GAMES.pgn [PASSES [START [tables]]]; prints the weights
// after each pass, starts from those a file START holds (its own output, or
// - for none), and fits the square-table corrections too when asked.
// VORN_TUNE_PULL=L adds L times the sum of each weight's squared change
// from its start, relative to the start value (at least 5), so that a few
// thousand games do not drag correlated weights far apart; VORN_TUNE_HOLD
// names a PGN of other games whose error is printed after each pass, the
// figure to choose L by. VORN_TUNE_EVERY=N keeps every Nth position of the
// fitted games only, to fit a large set in less time.
#define VORN_TUNING
#include "../../eval/full_eval.cpp"
#include "../../eval/full_pawns.cpp"
#include "../../search/see.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Sample {
    std::string fen;
    double result;  // for White: 1, 0.5 or 0
};

struct Weight {
    std::string name;
    int *value;
};

std::vector<Weight> weights(bool with_shape) {
    std::vector<Weight> w;
    // Entries first .. first + n - 1 of an array, named by their index.
    auto add = [&w](const char *name, int *v, int first, int n) {
        for (int i = first; i < first + n; ++i)
            w.push_back({std::string(name) + "[" + std::to_string(i) + "]", v + i});
    };
    // The pawn's values stay as they are: they set the scale, and labels
    // from uneven games would shrink them.
    add("value_mg", value_mg, 1, 4);
    add("value_eg", value_eg, 1, 4);
    add("mobility_mg", mobility_mg, 1, 4);
    add("mobility_eg", mobility_eg, 1, 4);
    add("attack_weight", attack_weight, 1, 4);
    add("safe_check", safe_check, 1, 4);
    int *scalars[] = {&BISHOP_PAIR_MG, &BISHOP_PAIR_EG, &ROOK_OPEN_MG, &ROOK_OPEN_EG,
                      &ROOK_HALF_OPEN_MG, &ROOK_HALF_OPEN_EG, &ROOK_SEVENTH_MG, &ROOK_SEVENTH_EG,
                      &OUTPOST_MG, &OUTPOST_EG, &PAWN_THREAT_MG, &PAWN_THREAT_EG,
                      &MINOR_THREAT_MG, &MINOR_THREAT_EG, &HANGING_MG, &HANGING_EG,
                      &ROOK_THREAT_MG, &ROOK_THREAT_EG, &WEAK_ZONE, &TEMPO, &STORM, &KING_DANGER_CAP,
                      &PASSER_ENEMY_KING, &PASSER_OWN_KING, &PASSER_FREE, &PASSER_SAFE,
                      &ISOLATED_MG, &ISOLATED_EG, &DOUBLED_MG, &DOUBLED_EG, &BACKWARD_MG,
                      &BACKWARD_EG};
    const char *names[] = {"BISHOP_PAIR_MG", "BISHOP_PAIR_EG", "ROOK_OPEN_MG", "ROOK_OPEN_EG",
                           "ROOK_HALF_OPEN_MG", "ROOK_HALF_OPEN_EG", "ROOK_SEVENTH_MG",
                           "ROOK_SEVENTH_EG", "OUTPOST_MG", "OUTPOST_EG", "PAWN_THREAT_MG",
                           "PAWN_THREAT_EG", "MINOR_THREAT_MG", "MINOR_THREAT_EG", "HANGING_MG",
                           "HANGING_EG", "ROOK_THREAT_MG", "ROOK_THREAT_EG", "WEAK_ZONE", "TEMPO",
                           "STORM", "KING_DANGER_CAP", "PASSER_ENEMY_KING", "PASSER_OWN_KING",
                           "PASSER_FREE", "PASSER_SAFE", "ISOLATED_MG", "ISOLATED_EG",
                           "DOUBLED_MG", "DOUBLED_EG", "BACKWARD_MG", "BACKWARD_EG"};
    for (size_t i = 0; i < sizeof scalars / sizeof *scalars; ++i)
        w.push_back({names[i], scalars[i]});
    add("shelter_gap", shelter_gap, 1, 3);
    add("passed_mg", passed_mg, 1, 6);
    add("passed_eg", passed_eg, 1, 6);
    add("connected_bonus", connected_bonus, 2, 5);
    for (int p = PAWN; p <= KING && with_shape; ++p) {
        std::string piece(1, "pnbrqk"[p]);
        add(("file_mg_" + piece).c_str(), square_shape.file_mg[p], 0, 4);
        add(("file_eg_" + piece).c_str(), square_shape.file_eg[p], 0, 4);
        int first = p == PAWN ? 1 : 0, ranks = p == PAWN ? 6 : 8;
        add(("rank_mg_" + piece).c_str(), square_shape.rank_mg[p], first, ranks);
        add(("rank_eg_" + piece).c_str(), square_shape.rank_eg[p], first, ranks);
    }
    return w;
}

std::string tag(const std::string &line) {
    size_t a = line.find('"'), b = line.rfind('"');
    return a == std::string::npos || b <= a ? "" : line.substr(a + 1, b - a - 1);
}

bool play_text(const std::string &text, bool *capture) {
    ply = 0;
    generate_moves();
    int index = parse_move_text(text.c_str());
    if (index < 0) index = parse_san_move(text.c_str());
    if (index < 0) return false;
    Move m = move_stack[index].move;
    *capture = (m.flags & (MOVE_CAPTURE | MOVE_PROMOTION | MOVE_EN_PASSANT)) != 0;
    if (!make_move(m)) return false;
    ply = 0;
    return true;
}

std::string current_fen() {
    std::string f;
    for (int r = 0; r < 8; ++r) {
        int gap = 0;
        for (int c = 0; c < 8; ++c) {
            int s = r * 8 + c;
            if (square_color[s] == EMPTY) { ++gap; continue; }
            if (gap) f += char('0' + gap), gap = 0;
            char ch = "pnbrqk"[square_piece[s]];
            f += square_color[s] == WHITE ? char(ch - 32) : ch;
        }
        if (gap) f += char('0' + gap);
        if (r < 7) f += '/';
    }
    return f + (side == WHITE ? " w - - 0 1" : " b - - 0 1");
}

// Whether the side to move has a capture that wins material outright: the
// static score of such a position says little about the result.
bool winning_capture() {
    ply = 0;
    generate_captures();
    for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i)
        if (exchange_value(move_stack[i].move) > 0) return true;
    return false;
}

// The moves of one game (coordinate or algebraic notation); a position is
// kept when it is past the opening, the side to move is not in check and
// has no winning capture, the move played from it is quiet and the
// engine's comment shows no mate score.
void replay(const std::string &fen, const std::string &moves, double result,
            std::vector<Sample> &out) {
    if (load_fen(fen.c_str()) != nullptr) return;
    std::istringstream in(moves);
    std::string token;
    int played = 0;
    bool mate_seen = false;
    while (in >> token) {
        if (token[0] == '{') {
            std::string comment = token;
            while (comment.find('}') == std::string::npos && in >> token) comment += " " + token;
            if (comment.find('M') != std::string::npos) mate_seen = true;
            continue;
        }
        if (std::isdigit(token[0]) && token.find('.') != std::string::npos) continue;
        if (token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*") break;
        if (mate_seen || history_count >= GAME_HISTORY_LIMIT) break;  // the rest of a very long game is left out
        std::string before = current_fen();
        bool quiet_position = !king_in_check(side) && !winning_capture();
        bool capture = false;
        if (!play_text(token, &capture)) break;
        if (++played > 8 && quiet_position && !capture) out.push_back({before, result});
    }
}

// Every `every`th of the kept positions, counted over the whole file.
std::vector<Sample> read_games(const char *path, int every) {
    std::vector<Sample> out, game;
    long kept = 0;
    std::ifstream in(path);
    std::string line, fen, moves;
    double result = -1;
    auto add_game = [&] {
        if (fen.empty() || result < 0) return;
        game.clear();
        replay(fen, moves, result, game);
        for (const Sample &sample : game)
            if (kept++ % every == 0) out.push_back(sample);
    };
    while (std::getline(in, line)) {
        if (line.rfind("[FEN ", 0) == 0) fen = tag(line);
        else if (line.rfind("[Result ", 0) == 0) {
            std::string r = tag(line);
            result = r == "1-0" ? 1 : r == "0-1" ? 0 : r == "1/2-1/2" ? 0.5 : -1;
        } else if (line.rfind("[Event ", 0) == 0) {
            add_game();
            fen.clear();
            moves.clear();
            result = -1;
        } else if (!line.empty() && line[0] != '[') moves += line + " ";
    }
    add_game();
    return out;
}

// How far the passed-pawn bonuses fall as the pawn advances: a step that
// makes them fall further is reading noise. (Weights that start with a fall
// may keep it, so a fit can start from any of them.)
int passer_falls() {
    int falls = 0;
    for (int r = 2; r <= 6; ++r)
        falls += std::max(0, passed_mg[r - 1] - passed_mg[r]) + std::max(0, passed_eg[r - 1] - passed_eg[r]);
    return falls;
}

double error_of(const std::vector<Sample> &samples, double k) {
    std::memset(static_cast<void *>(table), 0, sizeof table);
    square_tables = make_square_tables(square_shape);
    mobility_tables = make_mobility_tables(mobility_mg, mobility_eg);
    double sum = 0;
    for (const Sample &s : samples) {
        load_fen(s.fen.c_str());
        int score = evaluate_full_unchecked();
        if (side == BLACK) score = -score;
        double p = 1 / (1 + std::pow(10.0, -k * score / 400));
        sum += (s.result - p) * (s.result - p);
    }
    return sum / samples.size();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vorn-tune GAMES.pgn [PASSES [START [tables]]]\n");
        return 2;
    }
    init_hash_keys();
    const char *every_text = std::getenv("VORN_TUNE_EVERY");
    std::vector<Sample> samples = read_games(argv[1], every_text != nullptr ? std::max(1, std::atoi(every_text)) : 1);
    int passes = argc > 2 ? std::atoi(argv[2]) : 4;
    std::fprintf(stderr, "%zu positions\n", samples.size());
    double k = 1, best_k = 1, best = 1e9;
    for (k = 0.5; k <= 2.0; k += 0.05) {
        double e = error_of(samples, k);
        if (e < best) best = e, best_k = k;
    }
    k = best_k;
    std::fprintf(stderr, "k %.2f error %.6f\n", k, best);
    std::vector<Weight> w = weights(argc > 4 && std::string(argv[4]) == "tables");
    if (argc > 3 && std::string(argv[3]) != "-") {  // a file of "name value" lines, as this tool prints them
        std::ifstream start(argv[3]);
        std::string name;
        int value;
        while (start >> name >> value)
            for (Weight &x : w)
                if (x.name == name) *x.value = value;
        best = error_of(samples, k);
        std::fprintf(stderr, "start error %.6f\n", best);
    }
    const char *pull_text = std::getenv("VORN_TUNE_PULL"), *hold_path = std::getenv("VORN_TUNE_HOLD");
    double pull = pull_text != nullptr ? std::atof(pull_text) : 0;
    std::vector<int> anchor;
    for (const Weight &x : w) anchor.push_back(*x.value);
    // The fit's objective: the error plus the pull towards the start.
    auto cost = [&](double error) {
        double sum = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            double scale = std::max(5, std::abs(anchor[i]));
            double d = (*w[i].value - anchor[i]) / scale;
            sum += d * d;
        }
        return error + pull * sum;
    };
    std::vector<Sample> held;
    if (hold_path != nullptr) {
        held = read_games(hold_path, 1);
        std::fprintf(stderr, "held out: %zu positions, error %.6f\n", held.size(),
                     error_of(held, k));
    }
    best = cost(error_of(samples, k));
    for (int pass = 0; pass < passes; ++pass) {
        int changed = 0;
        for (Weight &x : w) {
            int step = *x.value >= 100 ? 5 : 2 + std::abs(*x.value) / 20;
            for (int dir : {1, -1}) {
                // Once a step helps, further steps the same way are tried
                // at once: a weight far from its best gets there in a pass.
                int moves = 0;
                for (; moves < 5; ++moves) {
                    int falls = passer_falls();
                    *x.value += dir * step;
                    double e = passer_falls() <= falls ? cost(error_of(samples, k)) : 1e9;
                    if (e >= best) {
                        *x.value -= dir * step;
                        break;
                    }
                    best = e;
                }
                if (moves > 0) {
                    ++changed;
                    break;
                }
            }
        }
        std::fprintf(stderr, "pass %d cost %.6f error %.6f changed %d", pass + 1, best,
                     error_of(samples, k), changed);
        if (!held.empty()) std::fprintf(stderr, " held out %.6f", error_of(held, k));
        std::fprintf(stderr, "\n");
        for (const Weight &x : w) std::printf("%s %d\n", x.name.c_str(), *x.value);
        std::fflush(stdout);
        if (changed == 0) break;
    }
}
