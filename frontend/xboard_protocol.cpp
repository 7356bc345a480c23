// The XBoard protocol loop: one line a turn, the first word the command.
//
//   command                 effect                                 reply
//   xboard                  nothing                                -
//   new                     initial position, engine plays Black,  -
//                           the depth of sd removed
//   quit                    leave the loop                         -
//   force                   engine plays neither side              -
//   white / black           that side to move, engine the other   -
//   st N                    N seconds a move, fixed until level    -
//   sd N                    at most N plies, until the next new    -
//   time N                  the clock: a thirtieth of N cs a move  -
//   level ...               back to the clock after st             -
//   protover N              -                                      feature lines: the
//                                                                  options, memory, the rest
//   variant NAME            normal, or fischerandom (Chess960:     error unless one of
//                           castling as O-O/O-O-O) until new       these
//   ping N                  -                                      pong N
//   told TEXT               -                                      tellics kibitz, draw
//   whispered heardkibitz heardshout heardsshout ics otim accepted
//   rejected computer name random draw: ignored (a draw offer is declined
//   by saying nothing)
//   result ...              the game is over: engine plays neither -
//   hard / easy             pondering on / off                     -
//   ponder [off]            pondering on / off                     -
//   go                      engine plays the side to move          its move
//   hint                    silent search, position kept           Hint: MOVE
//   undo / remove           take back one / two moves              -
//   post / nopost           thinking lines on / off                -
//   setboard FEN            install the position, engine in force  see set_board
//   analyze                 analyse the position until exit        thinking lines
//   exit                    leave analysis, engine plays neither  -
//   option NAME=VALUE       set an option of the table (options.cpp) Error (WHY): ... if
//                                                                  refused
//   memory N                the hash table gets N MB               Error (WHY): ... if
//                                                                  refused
//   cores N                 the full search runs N threads         as memory
//   .                       in analysis: the search's progress     stat01: ...
//                           (elsewhere ignored)
//   ?                       while thinking on its move: move now   its move
//                           (elsewhere ignored: a GUI's "move now"
//                           may cross the move on its way)
//   anything else           a move from the start of the line      Illegal move: WORD
//                                                                  for a word shaped
//                                                                  as a move, else an
//                                                                  unknown-command error
//
// While a search runs every pending line is heard at once (see the
// listening section): thinking on its own move, "?" plays at once, the
// words of stops_thinking end the search without a move and are then
// carried out, and the other lines wait, in order, until the move is
// played. In analysis "." and "ping" are answered while the search goes
// on and anything else ends the search and is carried out; analysis starts
// again on a changed position. Pondering (after its move, on the reply it
// expects) takes the expected move as the start of its own timed search.
// "quit" and the end of input end the program at once.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "../board/board.h"
#include "../book/book.h"
#include "../search/search.h"
#include "../search/threads.h"
#include "frontend.h"

namespace {

constexpr int LINE_SIZE = 256;
constexpr int KIBITZ_SIZE = 251;

int engine_side = EMPTY;
int post_mode = POST_NONE;
// Set by a refused setboard: moves are refused until a new position.
int position_refused = 0;
// The limits of the engine's moves. "sd" fixes the depth until "new";
// "st" fixes the time a move until "level", so that the "time" sent
// before every move changes neither. Without "sd" the depth is the free
// one: 4 plies until a time control arrives, then the deepest.
SearchLimits limits;
int free_depth = 4;
int fixed_depth = 0;
bool depth_fixed = false;
bool time_fixed = false;
// Analysis: on from "analyze" to "exit"; `analysis_due` while the position
// has not been analysed to the end.
bool analyzing = false;
bool analysis_due = false;

// How the last search ended on a line: "?" (or a flood of waiting lines)
// moves now; a line of stops_thinking ends it without a move, and the
// engine's turn is then held until the loop has carried that line out;
// "quit" or the end of input end the program.
enum class Ended { Not, MoveNow, Line, Quit };
Ended search_end = Ended::Not;
bool turn_held = false;

char line[LINE_SIZE];
char word[LINE_SIZE];

enum class Next { Loop, Quit };

void reply_error(const char *kind) { std::printf("Error (%s): %s\n", kind, word); }

// The number after the command word, as "st %d" reads it: the line must
// begin with the word. Replies with an error when there is none.
bool command_number(int *n) {
    if (line[0] == word[0] && parse_number(line + std::strlen(word), n) != nullptr) return true;
    reply_error("missing number");
    return false;
}

// A side switch leaves no consistent history or en-passant square behind:
// the game's record is cut there, as after a set-up position. A GUI tells
// an engine that is to move first "black", the clocks, then "white" and
// "go"; so the state before a switch is kept, and a switch straight back
// to it (no move left on the board since) puts it back: the book, the
// en-passant right and take-backs survive that idiom.
struct SideSwitch {
    bool valid;
    int side, ep_square, history_count, history_from_start;
    uint32_t hash_after;
    UndoRecord records[UNDO_STACK_SIZE];
};
SideSwitch last_switch;

bool switches_back(int color) {
    return last_switch.valid && last_switch.side == color && history_count == 0 &&
           position_hash == last_switch.hash_after;
}

void switch_back(int color) {
    std::memcpy(undo_stack, last_switch.records, last_switch.history_count * sizeof(UndoRecord));
    history_count = last_switch.history_count;
    history_from_start = last_switch.history_from_start;
    ep_square = last_switch.ep_square;
    side = color;
    opponent = color ^ 1;
    last_switch.valid = false;
}

void switch_away(int color) {
    last_switch.valid = true;
    last_switch.side = side;
    last_switch.ep_square = ep_square;
    last_switch.history_count = history_count;
    last_switch.history_from_start = history_from_start;
    std::memcpy(last_switch.records, undo_stack, history_count * sizeof(UndoRecord));
    ep_square = -1;
    history_count = 0;
    history_from_start = 0;
    side = color;
    opponent = color ^ 1;
    compute_position_hash();
    last_switch.hash_after = position_hash;
}

// A switch that would leave the side not to move in check describes no
// legal position (the mover could take the king): it is refused and
// nothing changes. Returns whether the side to move is now `color`.
bool set_side_to_move(int color) {
    if (side != color) {
        if (king_in_check(side)) return false;
        if (switches_back(color))
            switch_back(color);
        else
            switch_away(color);
    }
    compute_position_hash();
    generate_moves();
    return true;
}

Next cmd_nothing() { return Next::Loop; }

// The limits of the engine's next move.
const SearchLimits &move_limits() {
    limits.depth = depth_fixed ? fixed_depth : free_depth;
    limits.lines = lines_wanted;
    return limits;
}

// Four coordinate characters, and perhaps a promotion letter: a word the
// GUI means as a move.
bool has_move_shape(const char *w) {
    auto in = [](char c, char low, char high) { return c >= low && c <= high; };
    size_t n = std::strlen(w);
    return (n == 4 || (n == 5 && std::isalpha((unsigned char)w[4]))) && in(w[0], 'a', 'h') &&
           in(w[1], '1', '8') && in(w[2], 'a', 'h') && in(w[3], '1', '8');
}

// In Chess960 XBoard writes castling as O-O and O-O-O, and so does VORN;
// the king taking its rook (e1h1) is read too.
const char *xboard_move_text(Move m) {
    if (chess960_game && (m.flags & MOVE_CASTLE)) return m.to % 8 == 6 ? "O-O" : "O-O-O";
    return move_to_text(m);
}

bool play_xboard_move() {
    if (play_typed_move(line)) return true;
    return chess960_game && play_written_move(word);
}

// A word that names no command is a move.
Next not_a_command() {
    if (!position_refused && play_xboard_move()) return Next::Loop;
    if (has_move_shape(word))
        std::printf("Illegal move: %s\n", word);
    else
        reply_error("unknown command");
    return Next::Loop;
}
Next cmd_new() {
    set_chess960_game(0);  // a variant command follows when the game is one
    start_new_game();
    engine_side = analyzing ? EMPTY : BLACK;
    search_new_game();
    depth_fixed = false;
    position_refused = 0;
    last_switch.valid = false;
    return Next::Loop;
}
Next cmd_quit() { return Next::Quit; }
Next cmd_force() { engine_side = EMPTY; return Next::Loop; }
Next cmd_white() { if (set_side_to_move(WHITE)) engine_side = BLACK; return Next::Loop; }
Next cmd_black() { if (set_side_to_move(BLACK)) engine_side = WHITE; return Next::Loop; }
// "st N": N seconds a move (the time module keeps it short of the GUI's
// flag); the product saturates.
Next cmd_st() {
    int n;
    if (!command_number(&n)) return Next::Loop;
    long long ms = n * 1000LL;
    limits.move_time_ms = ms > INT_MAX ? INT_MAX : ms < INT_MIN ? INT_MIN : int(ms);
    limits.clock.known = false;
    free_depth = PLY_LIMIT;
    time_fixed = true;
    return Next::Loop;
}
Next cmd_sd() {
    int n;
    if (!command_number(&n)) return Next::Loop;
    fixed_depth = n;
    depth_fixed = true;
    return Next::Loop;
}
// The moves and increment of the last "level", for the full search's
// budget: it knows how many moves the clock must last.
int level_moves = 0;
int level_increment_ms = 0;

int moves_to_time_control() {
    if (level_moves <= 0) return 0;
    return level_moves - (history_count / 2) % level_moves;
}

// "time N": the engine's clock in centiseconds, unless "st" fixed the time.
Next cmd_time() {
    int n;
    if (!command_number(&n)) return Next::Loop;
    free_depth = PLY_LIMIT;
    if (time_fixed) return Next::Loop;
    limits.move_time_ms = NO_TIME_LIMIT_MS;
    limits.clock = GameClock{true, n * 10LL, level_increment_ms, moves_to_time_control()};
    return Next::Loop;
}
// level MPS BASE INC: BASE (minutes, or min:sec) is left to "time".
Next cmd_level() {
    time_fixed = false;
    int moves;
    double increment;
    if (std::sscanf(line, "%*s %d %*s %lf", &moves, &increment) == 2) {
        level_moves = moves < 0 ? 0 : moves;
        level_increment_ms = increment > 0 && increment < 1e6 ? int(increment * 1000) : 0;
    }
    return Next::Loop;
}

// The GUI waits for done=1, so it comes last, after the options.
Next cmd_protover() {
    print_xboard_option_features();
    std::printf("feature memory=1 smp=1\n");
    std::printf("feature colors=1 myname=\"VORN 1.81a (bugfix) by Brannoc\"");
    std::printf(" time=1 pause=0 variants=\"normal,fischerandom\" ping=1");
    std::printf(" name=1 reuse=1 setboard=1 ics=1 analyze=1 sigint=0 draw=0 done=1\n");
    return Next::Loop;
}

// Just past the command word in the line: the word's first occurrence,
// since only blanks can stand before it.
const char *after_word() { return std::strstr(line, word) + std::strlen(word); }

// The line after its command word, without the line end and the blanks
// around it.
std::string line_argument() {
    const char *p = after_word();
    while (std::isspace((unsigned char)*p)) ++p;
    std::string text = p;
    while (!text.empty() && std::isspace((unsigned char)text.back())) text.pop_back();
    return text;
}

// Refused options get "Error (WHY): option NAME=VALUE".
void reply_option_error(const std::string &why) {
    std::printf("Error (%s): %s %s\n", why.c_str(), word, line_argument().c_str());
}

// option NAME=VALUE, as the feature option= lines offered them.
Next cmd_option() {
    std::string setting = line_argument(), why;
    size_t equals = setting.find('=');
    std::string name = setting.substr(0, equals);
    std::string value = equals == std::string::npos ? "" : setting.substr(equals + 1);
    if (!set_xboard_option(name, value, &why)) reply_option_error(why);
    return Next::Loop;
}

// The command's number, brought within the option's range, sets the option.
Next set_option_within(const char *option, int most) {
    int n;
    if (!command_number(&n)) return Next::Loop;
    n = n < 1 ? 1 : n > most ? most : n;
    std::string why;
    if (!set_engine_option(option, std::to_string(n), &why)) reply_option_error(why);
    return Next::Loop;
}

// memory N: the megabytes the GUI allows, all given to the hash table.
Next cmd_memory() { return set_option_within("Hash", HASH_MAX_MB); }
// cores N: the threads the full search runs on.
Next cmd_cores() { return set_option_within("Threads", MAX_SEARCH_THREADS); }

// The start position of a Chess960 game comes by setboard; until then the
// board stays as it is.
Next cmd_variant() {
    char name[LINE_SIZE];
    bool known = std::sscanf(line, "%*s %255s", name) == 1 &&
                 (std::strcmp(name, "normal") == 0 || std::strcmp(name, "fischerandom") == 0);
    if (known)
        set_chess960_game(std::strcmp(name, "fischerandom") == 0);
    else
        std::printf("Error: unsupported variant.\n");
    return Next::Loop;
}

Next cmd_ping() {
    int n;
    if (parse_number(after_word(), &n) != nullptr)
        std::printf("pong %d\n", n);
    else
        reply_error("missing number");
    return Next::Loop;
}

// The kibitz text keeps the line's own line end, so an empty line follows.
Next cmd_told() {
    char text[KIBITZ_SIZE] = "";
    if (std::strlen(line) > 5) std::snprintf(text, sizeof text, "%s", line + 5);
    std::printf("tellics kibitz %s\n", text);
    std::printf("tellics draw\n");
    return Next::Loop;
}

// Pondering is the Ponder option of the table, so that the option line
// and these commands agree.
void set_pondering(bool on) {
    std::string why;
    set_engine_option("Ponder", on ? "true" : "false", &why);
}
Next cmd_hard() { set_pondering(true); return Next::Loop; }
Next cmd_easy() { set_pondering(false); return Next::Loop; }
Next cmd_ponder() {
    char setting[LINE_SIZE];
    set_pondering(std::sscanf(line, "%*s %255s", setting) != 1 || std::strcmp(setting, "off") != 0);
    return Next::Loop;
}
// The game is over: whatever the engine was to play, it now plays neither
// side, so it does not think again before the GUI's next game.
Next cmd_result() { engine_side = EMPTY; return Next::Loop; }
Next cmd_go() { engine_side = side; return Next::Loop; }

// The search reorders the ply-0 list, on whose order promotion parsing
// depends, so the list is generated again afterwards.
Next cmd_hint() {
    search_end = Ended::Not;
    Move m = choose_game_move(move_limits(), POST_NONE);
    ply = 0;
    generate_moves();
    bool ended_by_line = search_end == Ended::Line || search_end == Ended::Quit;
    if (!is_empty_move(m) && !ended_by_line) std::printf("Hint: %s\n", xboard_move_text(m));
    return Next::Loop;
}

Next cmd_undo() { take_back_moves(1); return Next::Loop; }
Next cmd_remove() { take_back_moves(2); return Next::Loop; }
Next cmd_post() { post_mode = POST_XBOARD; return Next::Loop; }
Next cmd_nopost() { post_mode = POST_NONE; return Next::Loop; }

// A board with no king of either colour is what GUIs send to clear the
// engine's position (after analysis, for instance); refusing it is no news
// for the user.
bool is_reset_board(const char *fen) {
    while (*fen != 0 && std::isspace((unsigned char)*fen)) ++fen;
    size_t n = std::strcspn(fen, " \t\r\n\v\f");
    return n > 0 && std::memchr(fen, 'K', n) == nullptr && std::memchr(fen, 'k', n) == nullptr;
}

// A refused position gets an error dialog in the GUI, except a reset
// board, which is answered with a plain error line naming the FEN.
void refuse_position(const char *fen) {
    if (is_reset_board(fen)) {
        while (std::isspace((unsigned char)*fen)) ++fen;
        std::printf("Error (illegal position): %.*s\n", int(std::strcspn(fen, "\r\n")), fen);
    } else {
        std::printf("tellusererror Illegal position\n");
    }
    position_refused = 1;
}

Next cmd_setboard() {
    const char *fen = after_word();
    if (load_fen(fen) != nullptr) {
        refuse_position(fen);
        return Next::Loop;
    }
    generate_moves();
    engine_side = EMPTY;
    position_refused = 0;
    last_switch.valid = false;
    return Next::Loop;
}

// ---- listening while the engine thinks ----

constexpr int LINE_PIECE = LINE_SIZE - 1;  // the loop's reader cuts lines so

// The first word of a heard line as the loop reads it: after blanks, up to
// a blank or a NUL. Returns its length.
size_t heard_word(const char *text, int length, const char **word_start) {
    int i = 0;
    while (i < length && std::isspace((unsigned char)text[i])) ++i;
    int end = i;
    while (end < length && text[end] != 0 && !std::isspace((unsigned char)text[end])) ++end;
    *word_start = text + i;
    return size_t(end - i);
}

bool is_word(const char *w, size_t n, const char *name) {
    return std::strlen(name) == n && std::memcmp(w, name, n) == 0;
}

// The lines that end the engine's thinking on its own move without its
// move: each changes the game, or leaves it.
constexpr const char *stopping_words[] = {"force", "new",  "result", "setboard", "white", "black",
                                          "undo",  "remove", "analyze", "exit",   "quit"};

bool stops_thinking(const char *w, size_t n) {
    for (const char *s : stopping_words)
        if (is_word(w, n, s)) return true;
    return false;
}

// Makes a heard line the loop's line, so that a command can be carried
// out from inside the search's poll.
void take_heard_line(const char *text, int length) {
    int n = length < LINE_SIZE - 1 ? length : LINE_SIZE - 1;
    std::memcpy(line, text, size_t(n));
    line[n] = 0;
    if (std::sscanf(line, "%255s", word) != 1) word[0] = 0;
}

// Thinking on its own move: "?" moves now, the stopping words end the
// search without a move, blank lines are dropped, the rest waits.
int hear_thinking(const char *text, int length) {
    const char *w;
    size_t n = heard_word(text, length, &w);
    if (n == 0) return LINE_TAKEN;
    if (is_word(w, n, "?")) {
        search_end = Ended::MoveNow;
        return LINE_TAKEN | LINE_ENDS;
    }
    if (is_word(w, n, "quit")) {
        search_end = Ended::Quit;
        return LINE_TAKEN | LINE_ENDS;
    }
    if (!stops_thinking(w, n)) return LINE_WAITS;
    search_end = Ended::Line;
    turn_held = true;
    return LINE_ENDS;
}

// Polls with `hear`; the end of input ends the search and the program, a
// flood of waiting lines too large to hold moves now.
int poll_with(int (*hear)(const char *, int)) {
    int heard = listen_to_pending_lines(hear, LINE_PIECE);
    if (heard == LISTEN_FULL) search_end = Ended::MoveNow;
    if (heard != LISTEN_QUIET) return 1;
    if (!input_source_ended()) return 0;
    search_end = Ended::Quit;
    return 1;
}

int thinking_poll() { return poll_with(hear_thinking); }

// The legal root moves of the position under analysis, for "stat01".
Move analysis_moves[MAX_PLY_MOVES];
int analysis_move_count;
int analysis_root_history;
int analysis_elapsed_cs;

bool legal_at_root(Move m) {
    for (int i = 0; i < analysis_move_count; ++i)
        if (same_move(analysis_moves[i], m)) return true;
    return false;
}

void list_analysis_moves() {
    analysis_move_count = 0;
    for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i) {
        if (!make_move(move_stack[i].move)) continue;
        unmake_move();
        analysis_moves[analysis_move_count++] = move_stack[i].move;
    }
    analysis_root_history = history_count;
}

// "stat01: TIME NODES DEPTH MOVES-LEFT MOVES [MOVE]": the legal root moves
// not yet searched at this depth and the one being searched now.
void print_status(int elapsed_cs, bool searching) {
    int left = 0;
    Move current = NO_MOVE;
    if (searching && ply > 0) {
        current = undo_stack[analysis_root_history].move;
        bool after = false;
        for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i) {
            Move m = move_stack[i].move;
            if (after && legal_at_root(m)) ++left;
            if (same_move(m, current)) after = true;
        }
    }
    std::printf("stat01: %d %lld %d %d %d", elapsed_cs, (long long)search_nodes(), search_depth, left,
                analysis_move_count);
    if (!is_empty_move(current)) std::printf(" %s", move_to_text(current));
    std::printf("\n");
    std::fflush(stdout);
}

// In analysis every line acts at once: "." and "ping" are answered while
// the search goes on, anything else ends it and is carried out next.
int hear_analysing(const char *text, int length) {
    const char *w;
    size_t n = heard_word(text, length, &w);
    if (is_word(w, n, "quit")) {
        search_end = Ended::Quit;
        return LINE_TAKEN | LINE_ENDS;
    }
    if (n != 0 && !is_word(w, n, ".") && !is_word(w, n, "ping")) return LINE_ENDS;
    take_heard_line(text, length);  // a line without a word is dropped
    if (is_word(w, n, ".")) print_status(search_centiseconds(), true);
    if (is_word(w, n, "ping")) cmd_ping();
    std::fflush(stdout);
    return LINE_TAKEN;
}

int analysis_poll() { return poll_with(hear_analysing); }

// Searches the position with no limit but the deepest ply, printing every
// depth, and never plays. Ends early when a line arrives; `analysis_due`
// then stays set, so that the search starts again after that line.
void analyse() {
    search_end = Ended::Not;
    list_analysis_moves();
    SearchLimits endless;
    endless.rules = TimeRules::XBoard;
    endless.infinite = true;
    endless.lines = lines_wanted;
    SearchListener how = {nullptr, print_xboard_thinking, analysis_poll};
    set_analysis_search(true);
    SearchResult result = search_engine_move(endless, how);
    set_analysis_search(false);
    analysis_elapsed_cs = search_centiseconds();
    analysis_due = result.aborted;
    ply = 0;
    generate_moves();
}

Next cmd_analyze() {
    analyzing = true;
    analysis_due = true;
    engine_side = EMPTY;
    return Next::Loop;
}

// "exit" means something only in analysis; elsewhere it is a word like any
// other.
Next cmd_exit() {
    if (!analyzing) return not_a_command();
    analyzing = false;
    analysis_due = false;
    engine_side = EMPTY;
    return Next::Loop;
}

// A GUI's timer may send "." just after "exit": outside analysis it gets
// no answer, and no error either.
Next cmd_status() {
    if (!analyzing) return Next::Loop;
    print_status(analysis_due ? 0 : analysis_elapsed_cs, false);
    return Next::Loop;
}

struct Command {
    const char *word;
    Next (*run)();
};

constexpr Command commands[] = {
    {"xboard", cmd_nothing},     {"new", cmd_new},
    {"quit", cmd_quit},          {"force", cmd_force},
    {"white", cmd_white},        {"black", cmd_black},
    {"st", cmd_st},              {"sd", cmd_sd},
    {"time", cmd_time},          {"protover", cmd_protover},
    {"variant", cmd_variant},    {"ping", cmd_ping},
    {"told", cmd_told},          {"whispered", cmd_nothing},
    {"heardkibitz", cmd_nothing}, {"heardshout", cmd_nothing},
    {"heardsshout", cmd_nothing}, {"ics", cmd_nothing},
    {"otim", cmd_nothing},       {"accepted", cmd_nothing},
    {"rejected", cmd_nothing},   {"computer", cmd_nothing},
    {"hard", cmd_hard},          {"easy", cmd_easy},
    {"name", cmd_nothing},       {"random", cmd_nothing},
    {"level", cmd_level},        {"go", cmd_go},
    {"hint", cmd_hint},          {"undo", cmd_undo},
    {"remove", cmd_remove},      {"post", cmd_post},
    {"nopost", cmd_nopost},      {"setboard", cmd_setboard},
    {"analyze", cmd_analyze},    {"exit", cmd_exit},
    {".", cmd_status},           {"option", cmd_option},
    {"memory", cmd_memory},      {"cores", cmd_cores},
    {"result", cmd_result},
    {"draw", cmd_nothing},       {"ponder", cmd_ponder},
    {"?", cmd_nothing}};

// ---- pondering ----
// After its move the engine plays the reply it expects on the board and
// searches the position after it with no limit. The GUI's move, when it is
// that reply, turns the search into the engine's own, put on the clock
// from that moment; any other line ends it, the reply is taken back and
// the line carried out. While pondering, "ping" is answered and the limits
// of the next move (time, st, sd, level) are set at once: the engine is not
// on move.

enum class Ponder { Off, Pondering, Hit };
Ponder ponder_state = Ponder::Off;
Move expected_move;

// The engine's move goes to the GUI the moment the search decides it, so
// that no helper thread still coming to a stop holds it back, unless a
// line ended the search without a move.
bool move_sent = false;

// Whether the move of the search just ended is to go out: not when a line
// heard ended the search or the program.
bool move_goes_out(Move m) {
    return search_end != Ended::Line && search_end != Ended::Quit && !is_empty_move(m);
}

void send_engine_move(Move m) {
    if (!move_goes_out(m)) return;
    std::printf("move %s\n", xboard_move_text(m));
    std::fflush(stdout);
    move_sent = true;
}

// A searched move goes out after the line of the depth that chose it,
// when a depth cut short did.
void send_searched_move(Move m) {
    if (!move_goes_out(m)) return;
    show_line_cut_short(m, post_mode);
    send_engine_move(m);
}

// A ponder search has a move to send only once the GUI played the reply
// it pondered on.
void send_move_after_hit(const SearchResult &result) {
    if (ponder_state == Ponder::Hit) send_searched_move(result.move);
}

// The line starts with the expected move: exactly as VORN writes it (in
// Chess960 castling also as O-O or O-O-O), or with the queen's letter left
// out or in capitals.
bool names_expected_move(const char *text, int length) {
    const char *expected = move_to_text(expected_move);
    size_t n = 0;
    while (int(n) < length && text[n] != 0 && !std::isspace((unsigned char)text[n])) ++n;
    const char *castling = xboard_move_text(expected_move);
    if (castling[0] == 'O' && n == std::strlen(castling) && std::strncmp(text, castling, n) == 0)
        return true;
    if (n < 4 || n > 5 || std::strncmp(text, expected, 4) != 0) return false;
    char promotion = n == 5 ? char(std::tolower((unsigned char)text[4])) : 0;
    if (expected[4] == 0) return promotion == 0;
    return promotion == expected[4] || (promotion == 0 && expected[4] == 'q');
}

// The commands that set the limits, carried out while pondering on the
// limits of the next move.
struct LimitCommand {
    const char *word;
    Next (*run)();
};
constexpr LimitCommand limit_commands[] = {
    {"time", cmd_time}, {"st", cmd_st}, {"sd", cmd_sd}, {"level", cmd_level}};

bool set_next_move_limits(const char *w, size_t n, const char *text, int length) {
    for (const LimitCommand &c : limit_commands) {
        if (!is_word(w, n, c.word)) continue;
        take_heard_line(text, length);
        c.run();
        return true;
    }
    return false;
}

int hear_pondering(const char *text, int length) {
    if (ponder_state == Ponder::Hit) return hear_thinking(text, length);
    const char *w;
    size_t n = heard_word(text, length, &w);
    if (n == 0 || is_word(w, n, "?") || is_word(w, n, ".") || is_word(w, n, "hard") ||
        is_word(w, n, "otim"))
        return LINE_TAKEN;
    if (is_word(w, n, "ping")) {
        take_heard_line(text, length);
        cmd_ping();
        std::fflush(stdout);
        return LINE_TAKEN;
    }
    if (set_next_move_limits(w, n, text, length)) return LINE_TAKEN;
    if (is_word(w, n, "quit")) {
        search_end = Ended::Quit;
        return LINE_TAKEN | LINE_ENDS;
    }
    if (!names_expected_move(text, length)) {  // a miss, or a command
        search_end = Ended::Line;
        return LINE_ENDS;
    }
    ponder_state = Ponder::Hit;
    bool done = put_search_on_clock(move_limits());
    return done ? LINE_TAKEN | LINE_ENDS : LINE_TAKEN;
}

int ponder_poll() { return poll_with(hear_pondering); }

bool legal_at_ply_zero(Move m) {
    for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i) {
        if (!same_move(move_stack[i].move, m) || !make_move(m)) continue;
        unmake_move();
        return true;
    }
    return false;
}

// Plays the expected reply for pondering when it is worth it: a legal
// move after which the game goes on, out of the book, with room in the
// game's record to take it back.
bool play_expected_reply(Move reply) {
    if (is_empty_move(reply) || history_count >= GAME_HISTORY_LIMIT - 1) return false;
    if (!legal_at_ply_zero(reply)) return false;
    record_game_move(reply);
    if (game_result() == nullptr && probe_book_telling() == -1) return true;
    take_back_moves(1);
    return false;
}

// Waits, after a ponder search that ended by itself, for the GUI's move.
void wait_for_ponder_line() {
    auto waiting = [] { return ponder_state == Ponder::Pondering && search_end == Ended::Not; };
    while (waiting()) {
        // A hit is taken quietly: it ends the wait without ending a listen.
        if (listen_to_pending_lines(hear_pondering, LINE_PIECE) != LISTEN_QUIET || !waiting())
            return;
        if (input_source_ended())
            search_end = Ended::Quit;
        else
            wait_for_input();
    }
}

// Ponders on `reply`. Returns true on a hit, with the engine's move (or an
// ending line, in search_end); false when the reply was not played.
bool ponder(Move reply, Move *move) {
    if (!play_expected_reply(reply)) return false;
    std::fflush(stdout);
    expected_move = reply;
    // No limit until the hit; the limits of the next move then apply from
    // that moment, as "time", "st", "sd" or "level" heard meanwhile set them.
    SearchLimits pondering;
    pondering.rules = TimeRules::XBoard;
    pondering.ponder = true;
    pondering.lines = lines_wanted;
    ponder_state = Ponder::Pondering;
    search_end = Ended::Not;
    SearchListener how = {nullptr, note_completed_line, ponder_poll, send_move_after_hit};
    if (post_mode == POST_XBOARD) how.depth_done = print_xboard_thinking;
    forget_completed_line();
    move_sent = false;
    search_engine_move(pondering, how);
    wait_for_ponder_line();
    bool hit = ponder_state == Ponder::Hit;
    ponder_state = Ponder::Off;
    ply = 0;
    generate_moves();  // the search reordered the ply-0 list
    if (!hit) {
        take_back_moves(1);
        return false;
    }
    *move = pv_table[0][0];
    return true;
}

// Plays the engine's move, then ponders while it is on and a hit gives the
// next move.
void engine_turn() {
    search_end = Ended::Not;
    move_sent = false;
    send_decided_move = send_searched_move;
    Move m = choose_game_move(move_limits(), post_mode);
    send_decided_move = nullptr;
    bool from_book = engine_move_from_book != 0;
    for (;;) {
        if (search_end == Ended::Line || search_end == Ended::Quit) return;
        if (is_empty_move(m)) {
            engine_side = EMPTY;
            return;
        }
        Move reply = from_book ? NO_MOVE : expected_reply(m);
        if (!move_sent) std::printf("move %s\n", xboard_move_text(m));
        play_game_move(m);
        if (!ponder_allowed || !ponder(reply, &m)) return;
        from_book = false;
    }
}

Next carry_out() {
    for (const Command &c : commands)
        if (std::strcmp(word, c.word) == 0) return c.run();
    return not_a_command();
}

// Carries out the line; in analysis a changed position, or a new number
// of lines, is analysed anew.
Next carry_out_line() {
    uint32_t hash = position_hash;
    int moves = history_count, lines = lines_wanted;
    Next next = carry_out();
    if (analyzing && (position_hash != hash || history_count != moves || lines_wanted != lines))
        analysis_due = true;
    return next;
}

}  // namespace

const SearchLimits &xboard_limits() { return move_limits(); }

static void show_xboard_notice(const char *text) {
    std::printf("telluser %s\n", text);
    std::fflush(stdout);
}

void run_xboard() {
    ignore_interrupts();
    show_notice = show_xboard_notice;
    std::printf("\n");
    start_new_game();
    post_mode = POST_NONE;
    engine_side = EMPTY;
    position_refused = 0;
    last_switch.valid = false;
    depth_fixed = time_fixed = false;
    analyzing = analysis_due = false;
    set_pondering(false);
    limits = SearchLimits{};
    limits.rules = TimeRules::XBoard;
    free_depth = 4;  // the protocol's start-up depth, until a time control
    search_end = Ended::Not;
    turn_held = false;
    search_input_poll = thinking_poll;
    for (;;) {
        std::fflush(stdout);
        if (search_end == Ended::Quit) break;
        // An analysis returns when it is complete or when a line arrives.
        if (analyzing && analysis_due) {
            analyse();
            if (search_end == Ended::Quit) break;
        } else if (!analyzing && side == engine_side && !turn_held) {
            engine_turn();
            continue;
        }
        if (!read_line(line, LINE_SIZE)) break;
        if (line[0] == '\n' || std::sscanf(line, "%255s", word) != 1) continue;
        if (turn_held && stops_thinking(word, std::strlen(word))) turn_held = false;
        if (carry_out_line() == Next::Quit) break;
    }
    search_input_poll = nullptr;
}
