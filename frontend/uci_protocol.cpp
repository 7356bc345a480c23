// The UCI protocol loop: one line a turn, the first word the command.
//
//   command                       effect                                 reply
//   uci                           nothing (already in UCI)               id, options, uciok
//   isready                       - (also taken during a search)         readyok
//   ucinewgame                    the initial position                   -
//   position startpos [moves ..]  the game from scratch, then its moves  info string on a
//   position fen FEN [moves ..]                                          refused FEN or move
//   go [parameters]               search the position (see below)       info lines, bestmove
//   stop                          ends the search under way              its bestmove
//   ponderhit                     a "go ponder" search goes on the clock -
//   setoption name N [value V]    an option of the table (options.cpp)   info string if refused
//   debug / register              accepted, ignored                      -
//   quit                          leave the program, even mid-search     -
//   anything else                 ignored; a command after unknown words -
//                                 is carried out with the rest of the line
//
// go parameters, any combination, each limiting the search: wtime btime
// winc binc movestogo (the clock, see clock_budget_ms), movetime, depth,
// nodes, mate N (depth 2N+1, see mate_search_depth), searchmoves M1 M2 ..., infinite and
// ponder (no bestmove before stop, or before ponderhit for ponder). A go
// with no limit at all searches as infinite does, until stop.
//
// During a search only the next pending line is looked at: isready is
// answered, stop ends the search, quit ends it and the program (with no
// bestmove), ponderhit puts a ponder search on the clock; any other line
// waits until the search is over and is then carried out in order.
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../board/board.h"
#include "../book/book.h"
#include "../search/search.h"
#include "frontend.h"

namespace {

// A node limit no search reaches.
constexpr long long NO_NODE_LIMIT = LLONG_MAX;
// "No time limit": the clock poll compares elapsed milliseconds with it,
// so this outlasts any analysis (24 days).
constexpr int INFINITE_MS = INT_MAX;
constexpr int MATE_BOUND = 9000;
constexpr int MATE_SCORE = 10000;

using Words = std::vector<std::string>;

// The go under way: its node limit, whether it waits for stop, and the
// budget a ponderhit puts it on.
struct Search {
    long long nodes;
    bool infinite, pondering, bounded;
    int ponder_budget_ms;
    bool clock_known;  // the game clock a ponderhit hands the full search
    int clock_left_ms, clock_increment_ms, moves_to_go;
    bool stopped, quit;
};
Search search;

void send(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

Words split_words(const std::string &line) {
    Words words;
    std::string word;
    for (char c : line) {
        if (std::isspace((unsigned char)c)) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// words[from..to) joined by single blanks.
std::string join_words(const Words &words, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to && i < words.size(); ++i)
        text += (i == from ? "" : " ") + words[i];
    return text;
}

// A legal move of the position, written exactly as VORN writes it.
bool legal_move_named(const std::string &text, Move *move) {
    int index = parse_move_text(text.c_str());
    if (index == -1 || text != move_to_text(move_stack[index].move)) return false;
    if (!make_move(move_stack[index].move)) return false;
    unmake_move();
    *move = move_stack[index].move;
    return true;
}

// Coordinate text, legal or not: what a searchmoves list is made of.
bool looks_like_move(const std::string &w) {
    auto in = [](char c, char low, char high) { return c >= low && c <= high; };
    bool promotion = w.size() == 5 && w[4] != 0 && std::strchr("nbrq", w[4]) != nullptr;
    return (w.size() == 4 || promotion) &&
           in(w[0], 'a', 'h') && in(w[1], '1', '8') && in(w[2], 'a', 'h') && in(w[3], '1', '8');
}

// ---- listening while a search runs or waits for stop ----

enum class Heard { Nothing, Ready, Stop, Quit, Ponderhit, Other, Ended };

// Looks at the next pending line; takes it only when it is one of the
// commands a search answers (or blank, which commands nothing).
// The buffers are kept from poll to poll, so that a search that has a
// long line waiting allocates nothing after its first look.
Heard listen() {
    static std::string line, word;
    if (!peek_pending_word(&word)) return input_has_ended() ? Heard::Ended : Heard::Nothing;
    if (word == "quit") return Heard::Quit;  // left for the loop, which then ends
    if (word != "" && word != "isready" && word != "stop" && word != "ponderhit")
        return Heard::Other;
    read_whole_line(&line);
    if (word == "isready") send("readyok\n");
    return word == "stop" ? Heard::Stop : word == "ponderhit" ? Heard::Ponderhit : Heard::Ready;
}

// The clock takes over from now; it can only shorten the search.
void ponder_hit() {
    if (!search.pondering) return;
    search.pondering = false;
    long long until = (long long)ms_between(search_start_ms, get_ms()) + search.ponder_budget_ms;
    if (search.ponder_budget_ms != INFINITE_MS && until < time_limit_ms) time_limit_ms = int(until);
    if (search.clock_known) {
        set_game_clock(search.clock_left_ms, search.clock_increment_ms, search.moves_to_go);
        restart_time_budget();
    }
    search.bounded = search.bounded || time_limit_ms != INFINITE_MS;
}

// What the search polls with; nonzero ends it.
int search_poll() {
    if (node_count >= search.nodes) return 1;
    for (;;) {
        switch (listen()) {
        case Heard::Ready: continue;
        case Heard::Ponderhit: ponder_hit(); continue;
        case Heard::Stop: search.stopped = true; return 1;
        case Heard::Quit: search.quit = true; return 1;
        case Heard::Ended: return search.bounded ? 0 : 1;
        default: return 0;
        }
    }
}

// After a search that ended by itself while bestmove must wait for stop.
// A command other than the search's own ends the wait too: a GUI that
// forgot its stop gets its bestmove, and the command is carried out next.
void wait_for_stop() {
    while (!search.stopped && !search.quit && (search.infinite || search.pondering)) {
        switch (listen()) {
        case Heard::Nothing: wait_for_pending_line(); break;
        case Heard::Ready: break;
        case Heard::Ponderhit: search.pondering = false; break;
        case Heard::Quit: search.quit = true; break;
        default: search.stopped = true; break;
        }
    }
}

// ---- the info line of a completed depth ----

// A mate P plies away scores 10000 - P for the side that mates and
// -10000 + P for the side mated; UCI counts moves, the mated side's
// negative.
void print_score(int score) {
    if (score > MATE_BOUND)
        std::printf(" score mate %d", (MATE_SCORE - score + 1) / 2);
    else if (score < -MATE_BOUND)
        std::printf(" score mate %d", -(MATE_SCORE + score) / 2);
    else
        std::printf(" score cp %d", score);
}

int depth_reported;

// With several lines wanted each carries its number, best first.
void print_info_line(int line, const RootLine &found) {
    long long ms = ms_between(search_start_ms, get_ms());
    long long nodes = node_count;
    std::printf("info depth %d", depth_reported);
    if (search_mode == SEARCH_FULL) std::printf(" seldepth %d", selective_depth);
    if (line > 0) std::printf(" multipv %d", line);
    print_score(found.score);
    std::printf(" nodes %lld time %lld nps %lld", nodes, ms, ms > 0 ? nodes * 1000 / ms : 0);
    if (search_mode == SEARCH_FULL) std::printf(" hashfull %d", hash_permille_full());
    std::printf(" pv");
    print_moves(found.moves, found.length);
}

void print_info(int depth, int score) {
    depth_reported = depth;
    for_each_depth_line(score, print_info_line);
}

// ---- go ----

// A number of a go, and whether the go gave it: every int is a value
// (saturated from the text), so none can stand for "not given".
struct GoNumber {
    bool given = false;
    int value = 0;
};

struct GoRequest {
    GoNumber wtime, btime, winc, binc, movestogo, movetime, depth, nodes, mate;
    bool infinite = false, ponder = false;
    std::vector<Move> searchmoves;
};

struct NumberParameter {
    const char *word;
    GoNumber GoRequest::*field;
};

constexpr NumberParameter number_parameters[] = {
    {"wtime", &GoRequest::wtime},         {"btime", &GoRequest::btime},
    {"winc", &GoRequest::winc},           {"binc", &GoRequest::binc},
    {"movestogo", &GoRequest::movestogo}, {"movetime", &GoRequest::movetime},
    {"depth", &GoRequest::depth},         {"nodes", &GoRequest::nodes},
    {"mate", &GoRequest::mate}};

// Reads the parameter at words[i]; returns the index of the next one.
size_t read_parameter(const Words &words, size_t i, GoRequest &go) {
    const std::string &w = words[i++];
    if (w == "infinite") go.infinite = true;
    if (w == "ponder") go.ponder = true;
    if (w == "searchmoves") {
        // The list runs while words look like moves; illegal ones are dropped.
        Move m;
        for (; i < words.size() && looks_like_move(words[i]); ++i)
            if (legal_move_named(words[i], &m)) go.searchmoves.push_back(m);
    }
    for (const NumberParameter &p : number_parameters) {
        int n;
        if (w == p.word && i < words.size() && parse_number(words[i].c_str(), &n) != nullptr) {
            go.*p.field = GoNumber{true, n};
            ++i;
        }
    }
    return i;
}

int smaller(int a, int b) { return a < b ? a : b; }

// The time a go allows from the clock and movetime, INFINITE_MS for none.
int go_budget_ms(const GoRequest &go) {
    const GoNumber &left = side == WHITE ? go.wtime : go.btime;
    const GoNumber &increment = side == WHITE ? go.winc : go.binc;
    int budget = INFINITE_MS;
    if (left.given)
        budget = uci_clock_budget_ms(left.value, increment.value, go.movestogo.value);
    // Even the longest movetime is a limit, not "infinite".
    int movetime = go.movetime.value < 0 ? 0 : smaller(go.movetime.value, INFINITE_MS - 1);
    if (go.movetime.given) budget = smaller(budget, movetime);
    return budget;
}

// The plies a "go mate N" searches. A mate in N moves ends 2N-1 plies
// down, and the mated side's node below it must be searched, not merely
// evaluated, to be seen as mate: 2N plies. Being mated in N takes one ply
// more, so 2N+1 serve both sides; the search ends early at a mate found.
int mate_search_depth(int moves) {
    int n = moves < 1 ? 1 : smaller(moves, PLY_LIMIT);
    return smaller(2 * n + 1, PLY_LIMIT);
}

// Sets the search's limits and listening state from a go.
void set_limits(const GoRequest &go) {
    int budget = go_budget_ms(go);
    depth_limit = PLY_LIMIT;
    // A depth below 1 still searches one ply (the driver sees to it).
    if (go.depth.given) depth_limit = smaller(depth_limit, go.depth.value);
    if (go.mate.given) depth_limit = smaller(depth_limit, mate_search_depth(go.mate.value));
    bool plies_or_nodes = go.depth.given || go.mate.given || go.nodes.given;
    search = Search{};
    search.nodes = go.nodes.given ? go.nodes.value : NO_NODE_LIMIT;
    search.infinite = go.infinite || !(plies_or_nodes || budget != INFINITE_MS);
    search.pondering = go.ponder;
    search.ponder_budget_ms = budget;
    time_limit_ms = go.ponder ? INFINITE_MS : budget;
    search.bounded = plies_or_nodes || time_limit_ms != INFINITE_MS;
    // The full search plans its own budget from the clock; a movetime is
    // a fixed budget, as in the classic search.
    const GoNumber &left = side == WHITE ? go.wtime : go.btime;
    search.clock_known = left.given && !go.movetime.given;
    search.clock_left_ms = left.value;
    search.clock_increment_ms = (side == WHITE ? go.winc : go.binc).value;
    search.moves_to_go = go.movestogo.value;
    if (search.clock_known && !go.ponder)
        set_game_clock(search.clock_left_ms, search.clock_increment_ms, search.moves_to_go);
    else
        forget_game_clock();
}

// The book answers a go that is to play a move on the whole root.
bool book_answers(const GoRequest &go, Move *move) {
    if (!own_book || search.infinite || search.pondering || !go.searchmoves.empty()) return false;
    int bits = probe_book();
    if (bits == -1) return false;
    *move = move_from_bits(uint32_t(bits));
    return true;
}

// The side to move has no move: the score of the end, no search.
void report_no_move() {
    if (king_in_check(side))
        send("info depth 0 score mate 0\n");
    else
        send("info depth 0 score cp 0\n");
}

Move search_move(const GoRequest &go) {
    if (!has_legal_move()) {
        report_no_move();
        return NO_MOVE;
    }
    Move book_move;
    if (book_answers(go, &book_move)) return book_move;
    restrict_root_moves(go.searchmoves.data(), int(go.searchmoves.size()));
    SearchListener how = {nullptr, print_info, search_poll};
    search_engine_move(how);
    depth_reported = root_lines_depth;
    for_line_played(print_info_line);
    restrict_root_moves(nullptr, 0);
    ply = 0;
    generate_moves();  // the search reordered the ply-0 list
    return pv_table[0][0];
}

void cmd_go(const Words &words) {
    GoRequest go;
    for (size_t i = 1; i < words.size();) i = read_parameter(words, i, go);
    set_limits(go);
    Move move = search_move(go);
    wait_for_stop();
    if (search.quit) return;
    send("bestmove %s\n", is_empty_move(move) ? "0000" : move_to_text(move));
}

// ---- position ----

// Plays words[i..] as the game's moves, up to the first that is not legal.
void play_moves(const Words &words, size_t i) {
    for (; i < words.size(); ++i) {
        Move m;
        if (!legal_move_named(words[i], &m) || !record_game_move(m)) {
            send("info string illegal move %s; the moves before it are played\n", words[i].c_str());
            return;
        }
    }
}

size_t find_word(const Words &words, const char *word) {
    size_t i = 0;
    while (i < words.size() && words[i] != word) ++i;
    return i;
}

void cmd_position(const Words &words) {
    size_t moves = find_word(words, "moves");
    if (words.size() >= 2 && words[1] == "startpos") {
        start_new_game();
    } else if (words.size() >= 2 && words[1] == "fen") {
        std::string fen = join_words(words, 2, moves);
        if (const char *fault = load_fen(fen.c_str())) {
            send("info string refused FEN (%s); the position stays\n", fault);
            return;
        }
        generate_moves();
    } else {
        send("info string position needs startpos or fen; the position stays\n");
        return;
    }
    play_moves(words, moves + 1);
}

// ---- the other commands ----

void cmd_uci(const Words &) {
    send("id name VORN 1.81a\n");
    send("id author Brannoc\n");
    print_uci_options();
    send("uciok\n");
}

// setoption name NAME [value VALUE]; names and values of several words.
void cmd_setoption(const Words &words) {
    size_t name = find_word(words, "name"), value = find_word(words, "value");
    std::string option = join_words(words, name + 1, value);
    std::string setting = join_words(words, value + 1, words.size());
    std::string why;
    if (!set_engine_option(option, setting, &why)) send("info string %s\n", why.c_str());
}

void cmd_isready(const Words &) { send("readyok\n"); }
void cmd_ucinewgame(const Words &) {
    start_new_game();
    clear_hash_table();
}
void cmd_nothing(const Words &) {}

struct Command {
    const char *word;
    void (*run)(const Words &words);
};

constexpr Command commands[] = {
    {"uci", cmd_uci},         {"isready", cmd_isready}, {"ucinewgame", cmd_ucinewgame},
    {"position", cmd_position}, {"go", cmd_go},         {"setoption", cmd_setoption},
    {"stop", cmd_nothing},    {"ponderhit", cmd_nothing}, {"debug", cmd_nothing},
    {"register", cmd_nothing}};

bool is_command(const std::string &word) {
    for (const Command &c : commands)
        if (word == c.word) return true;
    return false;
}

}  // namespace

int uci_clock_budget_ms(int left_ms, int increment_ms, int moves_to_go) {
    long long budget = left_ms / 30 + (long long)(increment_ms > 0 ? increment_ms : 0);
    if (moves_to_go > 0 && left_ms / moves_to_go < budget) budget = left_ms / moves_to_go;
    long long most = (long long)left_ms - UCI_SAFETY_MARGIN_MS;
    if (budget > most) budget = most;
    return budget < 0 ? 0 : int(budget);
}

void run_uci() {
    ignore_interrupts();
    std::printf("\n");
    cmd_uci({});
    start_new_game();
    std::string line;
    while (read_whole_line(&line)) {
        Words words = split_words(line);
        // Unknown words before a command are skipped, and the rest of the
        // line is read as if it began there.
        while (!words.empty() && words[0] != "quit" && !is_command(words[0]))
            words.erase(words.begin());
        if (words.empty()) continue;
        if (words[0] == "quit") return;
        for (const Command &c : commands)
            if (words[0] == c.word) c.run(words);
    }
}
