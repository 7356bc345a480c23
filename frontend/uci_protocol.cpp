// The UCI protocol loop: one line a turn, the first word the command.
//
//   command                       effect                                 reply
//   uci                           nothing (already in UCI)               id, options, uciok
//   isready                       - (also taken during a search)         readyok
//   ucinewgame                    the initial position                   -
//   position startpos [moves ..]  the game from scratch, then its moves  info string on a
//   position fen FEN [moves ..]                                          refused FEN or move
//   go [parameters]               search the position (see below)       info lines, bestmove
//                                                                        [ponder REPLY]
//   stop                          ends the search under way              its bestmove
//   ponderhit                     a "go ponder" search goes on the clock -
//   setoption name N [value V]    an option of the table (options.cpp)   info string if refused
//   debug / register              accepted, ignored                      -
//   quit                          leave the program, even mid-search     -
//   anything else                 ignored; a command after unknown words -
//                                 is carried out with the rest of the line
//
// go parameters, any combination, each limiting the search: wtime btime
// winc binc movestogo (the clock, budgeted by the time module), movetime,
// depth, nodes, mate N (depth 2N+1 at full width), searchmoves M1 M2 ...,
// infinite (no clock applies) and ponder (no bestmove before stop, or
// before ponderhit for ponder). A go with no limit at all searches as
// infinite does, until stop. During an infinite search a MultiPV change
// starts it again with the new number of lines.
//
// During a search every pending line is heard, wherever it stands: isready
// is answered, stop ends the search, quit ends it and the program (with no
// bestmove), ponderhit puts a ponder search on the clock, lines that
// command nothing are dropped; any other line waits until the search is
// over and is then carried out in order. Every bestmove follows an info
// line whose line begins with its move ("info string book move" for the
// book's).
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../board/board.h"
#include "../book/book.h"
#include "../eval/score.h"
#include "../search/search.h"
#include "frontend.h"

namespace {

using Words = std::vector<std::string>;

// The go under way: its limits, whether it waits for stop, and how it
// ended. `bounded` when it has a limit of its own (plies, nodes or time),
// so that the end of input need not end it; `restart` when a MultiPV
// change during analysis starts it again.
struct Search {
    SearchLimits limits;
    bool infinite, pondering, bounded, timed;
    bool stopped, quit, restart;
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

// The words that name a command; "quit" is not in the table (the loop
// ends on it), but is a command word all the same.
bool is_command(const char *word, size_t length);

bool word_is(const char *word, size_t length, const char *name) {
    return std::strlen(name) == length && std::memcmp(word, name, length) == 0;
}

// The first command word of text[0..length), skipping the unknown words
// before it, as the loop does; nullptr when there is none.
const char *first_command(const char *text, size_t length, size_t *word_length) {
    size_t i = 0;
    for (;;) {
        while (i < length && std::isspace((unsigned char)text[i])) ++i;
        if (i == length) return nullptr;
        size_t start = i;
        while (i < length && !std::isspace((unsigned char)text[i])) ++i;
        if (is_command(text + start, i - start)) {
            *word_length = i - start;
            return text + start;
        }
    }
}

// The clock takes over from now. Returns true when the search has already
// gone as deep as the go allows.
bool ponder_hit() {
    if (!search.pondering) return false;
    search.pondering = false;
    search.limits.ponder = false;
    if (!search.timed) return false;
    search.bounded = true;
    return put_search_on_clock(search.limits);
}

void cmd_setoption(const Words &words);

// "setoption name MultiPV value N", any case.
bool sets_lines(const Words &words) {
    if (words.size() < 3 || words[0] != "setoption" || words[1] != "name") return false;
    std::string name = words[2];
    for (char &c : name) c = char(std::tolower((unsigned char)c));
    return name == "multipv";
}

// During analysis a new number of lines takes effect at once: the search
// starts again with it.
bool restarts_analysis(const char *text, int length) {
    if (!search.infinite || search.pondering) return false;
    Words words = split_words(std::string(text, size_t(length)));
    if (!sets_lines(words)) return false;
    int before = lines_wanted;
    cmd_setoption(words);
    if (lines_wanted == before) return false;
    search.restart = true;
    return true;
}

// The lines a search acts on wherever they stand among the pending ones:
// isready, ponderhit, stop and quit; lines that command nothing are
// dropped; every other line waits, in order, for the search to end. Once
// the search is `over` and only waits for its stop, any other command is
// the stop the GUI forgot: it ends the wait and is carried out next.
int hear(const char *text, int length, bool over) {
    size_t n = 0;
    const char *w = first_command(text, size_t(length), &n);
    if (w == nullptr || word_is(w, n, "debug") || word_is(w, n, "register")) return LINE_TAKEN;
    if (word_is(w, n, "isready")) {
        send("readyok\n");
        return LINE_TAKEN;
    }
    if (word_is(w, n, "ponderhit")) {
        bool waited = search.pondering, done = ponder_hit();
        bool ends = over ? waited && !search.infinite : done;
        return ends ? LINE_TAKEN | LINE_ENDS : LINE_TAKEN;
    }
    if (word_is(w, n, "stop")) {
        search.stopped = true;
        return LINE_TAKEN | LINE_ENDS;
    }
    if (word_is(w, n, "quit")) {
        search.quit = true;
        return LINE_TAKEN | LINE_ENDS;
    }
    if (word_is(w, n, "setoption") && restarts_analysis(w, length - int(w - text)))
        return LINE_TAKEN | LINE_ENDS;
    if (!over) return LINE_WAITS;
    search.stopped = true;  // the stop the GUI forgot; the line is carried out next
    return LINE_ENDS;
}

int hear_in_search(const char *text, int length) { return hear(text, length, false); }
int hear_after_search(const char *text, int length) { return hear(text, length, true); }

// What the search polls with; nonzero ends it. The end of input ends a
// search that has no limit of its own; so does a flood of waiting lines
// too large to hold, since nothing behind it can be heard.
// Once a search has run a second, GUIs show the root move it is on.
constexpr int CURRMOVE_AFTER_MS = 1000;
Move move_shown;
int number_shown;

void report_current_move() {
    Move m;
    int n;
    if (search_elapsed_ms() < CURRMOVE_AFTER_MS) return;
    if (!root_move_in_progress(&m, &n)) return;
    if (same_move(m, move_shown) && n == number_shown) return;
    move_shown = m;
    number_shown = n;
    send("info depth %d currmove %s currmovenumber %d\n", search_depth, move_to_text(m), n);
}

int search_poll() {
    report_current_move();
    int heard = listen_to_pending_lines(hear_in_search, LONGEST_LINE);
    if (heard != LISTEN_QUIET) return 1;
    return input_source_ended() && !search.bounded ? 1 : 0;
}

// After a search that ended by itself while bestmove must wait for stop
// (or for ponderhit).
void wait_for_stop() {
    while (!search.stopped && !search.quit && !search.restart &&
           (search.infinite || search.pondering)) {
        int heard = listen_to_pending_lines(hear_after_search, LONGEST_LINE);
        if (heard == LISTEN_ENDED) continue;
        if (heard == LISTEN_FULL || input_source_ended()) search.stopped = true;
        else wait_for_input();
    }
}

// ---- the info line of a completed depth ----

// UCI counts a mate in moves, the mated side's negative.
void print_score(int score) {
    if (score > MATE_BOUND)
        std::printf(" score mate %d", (MATE_SCORE - score + 1) / 2);
    else if (score < -MATE_BOUND)
        std::printf(" score mate %d", -(MATE_SCORE + score) / 2);
    else
        std::printf(" score cp %d", score);
    if (show_wdl) {
        WinDrawLoss c = win_draw_loss(score, material_on_board());
        std::printf(" wdl %d %d %d", c.win, c.draw, c.loss);
    }
}

// The first move of the last info line's line.
Move reported_move;

int depth_reported;

// The moves of a line up to the one that brings the fifty-move count to
// 100: the game is drawn there, and GUIs take what follows as moves after
// the end of the game.
int moves_within_fifty_move_rule(const Move *moves, int length) {
    int count = halfmove_clock;
    for (int j = 0; j < length; ++j) {
        count = moves[j].flags & (MOVE_CAPTURE | MOVE_PAWN) ? 0 : count + 1;
        if (count >= 100) return j + 1;
    }
    return length;
}

// With several lines wanted each carries its number, best first; line 0
// or 1 is the move the search would play.
void print_info_line(int line, const RootLine &found) {
    long long ms = search_elapsed_ms();
    long long nodes = search_nodes();
    if (line <= 1) reported_move = found.length > 0 ? found.moves[0] : NO_MOVE;
    std::printf("info depth %d", depth_reported);
    if (search_mode_in_force() == SEARCH_FULL) std::printf(" seldepth %d", selective_depth);
    if (line > 0) std::printf(" multipv %d", line);
    print_score(found.score);
    std::printf(" nodes %lld time %lld nps %lld", nodes, ms, ms > 0 ? nodes * 1000 / ms : 0);
    if (search_mode_in_force() == SEARCH_FULL) std::printf(" hashfull %d", hash_permille_full());
    std::printf(" pv");
    print_moves(found.moves, moves_within_fifty_move_rule(found.moves, found.length));
}

void print_info(int depth, int score) {
    note_completed_line(depth, score);
    depth_reported = depth;
    for_each_depth_line(score, print_info_line);
}

// A move no search gave (the book's, or one played with no time to search
// a depth): an info line of depth 0 with the static score of the search in
// force, and the counts of the search that did not finish a depth, if one
// ran.
void print_unsearched_move(Move move, bool searched) {
    long long ms = searched ? search_elapsed_ms() : 0;
    long long nodes = searched ? search_nodes() : 0;
    std::printf("info depth 0");
    print_score(static_score_in_force());
    std::printf(" nodes %lld time %lld nps %lld pv", nodes, ms, ms > 0 ? nodes * 1000 / ms : 0);
    std::printf(" %s\n", move_to_text(move));
    std::fflush(stdout);
}

// GUIs take the last info line as the line of the move played. When a
// depth cut short changed the move, one more line gives that depth, the
// score and line that changed it.
void report_move_played(Move move) {
    if (same_move(move, reported_move)) return;
    const RootLine *cut_short = line_cut_short(move);
    if (cut_short == nullptr) {
        print_unsearched_move(move, true);
        return;
    }
    depth_reported = search_depth;
    print_info_line(search_limits().lines > 1 ? 1 : 0, *cut_short);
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

// The limits of a go; the budget they give is the time module's business.
SearchLimits go_limits(const GoRequest &go) {
    SearchLimits limits;
    limits.rules = TimeRules::Uci;
    // A depth below 1 still searches one ply (the driver sees to it).
    if (go.depth.given) limits.depth = smaller(PLY_LIMIT, go.depth.value);
    // "mate 0" and below look for a mate in one.
    if (go.mate.given) limits.mate = go.mate.value < 1 ? 1 : go.mate.value;
    if (go.nodes.given) limits.nodes = go.nodes.value;
    // Even the longest movetime is a limit, not "infinite".
    if (go.movetime.given)
        limits.move_time_ms = go.movetime.value < 0 ? 0 : smaller(go.movetime.value, INT_MAX - 1);
    const GoNumber &left = side == WHITE ? go.wtime : go.btime;
    limits.clock.known = left.given;
    limits.clock.left_ms = left.value;
    limits.clock.increment_ms = (side == WHITE ? go.winc : go.binc).value;
    limits.clock.moves_to_go = go.movestogo.value;
    limits.ponder = go.ponder;
    limits.root_move_count = int(go.searchmoves.size());
    for (size_t i = 0; i < go.searchmoves.size(); ++i) limits.root_moves[i] = go.searchmoves[i];
    return limits;
}

// Sets the search's limits and listening state from a go. A go with no
// limit at all searches as infinite does; an infinite one ignores the
// clock.
void set_limits(const GoRequest &go) {
    search = Search{};
    search.limits = go_limits(go);
    bool plies_or_nodes = go.depth.given || go.mate.given || go.nodes.given;
    search.timed = (go.wtime.given && side == WHITE) || (go.btime.given && side == BLACK) ||
                   go.movetime.given;
    search.infinite = go.infinite || !(plies_or_nodes || search.timed);
    search.limits.infinite = search.infinite;
    search.timed = search.timed && !search.infinite;
    search.pondering = go.ponder;
    search.bounded = plies_or_nodes || (search.timed && !go.ponder);
}

// The book answers a go that is to play a move on the whole root.
bool book_answers(const GoRequest &go, Move *move) {
    if (!book_allowed() || search.infinite || search.pondering || !go.searchmoves.empty()) return false;
    int bits = probe_book_telling();
    if (bits == -1) return false;
    *move = move_from_bits(uint32_t(bits));
    return true;
}

// The side to move has no move: the score of the end, no search.
void report_no_move() {
    bool mated = king_in_check(side);
    std::printf("info depth 0 score %s", mated ? "mate 0" : "cp 0");
    if (show_wdl) std::printf(mated ? " wdl 0 0 1000" : " wdl 0 1000 0");
    send("\n");
}

void report_decision(const SearchResult &result);

Move search_move(const GoRequest &go) {
    if (!has_legal_move()) {
        report_no_move();
        return NO_MOVE;
    }
    Move book_move;
    forget_completed_line();
    if (book_answers(go, &book_move)) {
        send("info string book move\n");
        print_unsearched_move(book_move, false);
        return book_move;
    }
    SearchListener how = {nullptr, print_info, search_poll, report_decision};
    reported_move = NO_MOVE;
    move_shown = NO_MOVE;
    search.limits.lines = lines_wanted;
    Move move = search_engine_move(search.limits, how).move;
    ply = 0;
    generate_moves();  // the search reordered the ply-0 list
    return move;
}

// A reply is named after bestmove when Ponder is on and the reply is
// known: the GUI may then ponder on it with "go ponder".
Move ponder_reply(Move move) {
    Move reply = expected_reply(move);
    if (!ponder_allowed || is_empty_move(reply) || !record_game_move(move)) return NO_MOVE;
    Move named = NO_MOVE;
    if (legal_move_named(move_to_text(reply), &named) && !same_move(named, reply)) named = NO_MOVE;
    if (game_result() != nullptr) named = NO_MOVE;  // the move ends the game
    take_back_moves(1);
    return named;
}

void print_bestmove(Move move) {
    if (is_empty_move(move)) {
        send("bestmove 0000\n");
        return;
    }
    Move reply = ponder_reply(move);
    std::printf("bestmove %s", move_to_text(move));
    if (!is_empty_move(reply)) std::printf(" ponder %s", move_to_text(reply));
    send("\n");
}

// Whether bestmove may go out as soon as the search has decided: the go
// waits for no stop (or the stop came), and does not start again.
bool bestmove_due() {
    return !search.quit && !search.restart &&
           (search.stopped || !(search.infinite || search.pondering));
}

bool bestmove_sent;

// The search's decision, before its helper threads are joined: the line of
// the move played and, when nothing is left to wait for, the bestmove, so
// that no helper still coming to a stop holds the move back.
void report_decision(const SearchResult &result) {
    depth_reported = root_lines_depth;
    for_line_played("info string the %d level plays %s (line %d)\n", print_info_line);
    report_move_played(result.move);
    if (!bestmove_due()) return;
    print_bestmove(result.move);
    bestmove_sent = true;
}

// go perft N: the move tree counted by root move, as vorn-perft counts it.
constexpr int DEEPEST_PERFT = PLY_LIMIT - 2;
void go_perft(const Words &words) {
    int depth = 0;
    const char *end = words.size() > 2 ? parse_number(words[2].c_str(), &depth) : nullptr;
    if (end == nullptr || *end != 0 || depth < 1 || depth > DEEPEST_PERFT) {
        send("info string perft takes a depth from 1 to %d, not \"%s\"\n", DEEPEST_PERFT,
             words.size() > 2 ? words[2].c_str() : "");
        return;
    }
    print_perft_divide(depth);
    ply = 0;
    generate_moves();
}

void cmd_go(const Words &words) {
    if (words.size() > 1 && words[1] == "perft") {
        go_perft(words);
        return;
    }
    GoRequest go;
    for (size_t i = 1; i < words.size();) i = read_parameter(words, i, go);
    set_limits(go);
    Move move;
    set_analysis_search(search.infinite && !search.pondering);
    do {
        search.restart = false;
        bestmove_sent = false;
        move = search_move(go);
        wait_for_stop();
    } while (search.restart && !search.quit);
    set_analysis_search(false);
    if (search.quit || bestmove_sent) return;
    print_bestmove(move);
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
    search_new_game();
}
void cmd_nothing(const Words &) {}
void cmd_display(const Words &) { print_position_report(); }
void cmd_eval(const Words &) { print_evaluation_report(); }

struct Command {
    const char *word;
    void (*run)(const Words &words);
};

constexpr Command commands[] = {
    {"uci", cmd_uci},         {"isready", cmd_isready}, {"ucinewgame", cmd_ucinewgame},
    {"position", cmd_position}, {"go", cmd_go},         {"setoption", cmd_setoption},
    {"stop", cmd_nothing},    {"ponderhit", cmd_nothing}, {"debug", cmd_nothing},
    {"register", cmd_nothing}, {"d", cmd_display}, {"eval", cmd_eval}};

bool is_command(const char *word, size_t length) {
    if (word_is(word, length, "quit")) return true;
    for (const Command &c : commands)
        if (word_is(word, length, c.word)) return true;
    return false;
}

}  // namespace

static void show_uci_notice(const char *text) { send("info string %s\n", text); }

void run_uci() {
    ignore_interrupts();
    show_notice = show_uci_notice;
    adopt_uci_defaults();
    std::printf("\n");
    cmd_uci({});
    start_new_game();
    std::string line;
    while (read_whole_line(&line)) {
        // Unknown words before a command are skipped, and the rest of the
        // line is read as if it began there.
        size_t n;
        const char *start = first_command(line.data(), line.size(), &n);
        if (start == nullptr) continue;
        Words words = split_words(line.substr(size_t(start - line.data())));
        if (words[0] == "quit") return;
        search.quit = false;
        for (const Command &c : commands)
            if (words[0] == c.word) c.run(words);
        if (search.quit) return;  // heard during a search
    }
}
