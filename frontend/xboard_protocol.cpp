// The XBoard protocol loop: one line a turn, the first word the command.
//
//   command                 effect                                 reply
//   xboard                  nothing                                -
//   new                     initial position, engine plays Black  -
//   quit                    leave the loop                         -
//   force                   engine plays neither side              -
//   white / black           that side to move, engine the other   -
//   st N                    N seconds a move, fixed until level    -
//   sd N                    at most N plies, until the next new    -
//   time N                  the clock: a thirtieth of N cs a move  -
//   level ...               back to the clock after st             -
//   protover N              -                                      feature lines: the
//                                                                  options, memory, the rest
//   variant NAME            -                                      error unless normal
//   ping N                  -                                      pong N
//   told TEXT               -                                      tellics kibitz, draw
//   whispered heardkibitz heardshout heardsshout ics otim accepted
//   rejected computer name random: ignored
//   hard / easy             -                                      not implemented /
//                                                                  not pondering
//   go                      engine plays the side to move          its move
//   hint                    silent search, position kept           Hint: MOVE
//   undo / remove           take back one / two moves              -
//   post / nopost           thinking lines on / off                -
//   setboard FEN            install the position, engine in force  tellusererror on a
//                                                                  refused FEN
//   analyze                 analyse the position until exit        thinking lines
//   exit                    leave analysis, engine plays neither  -
//   option NAME=VALUE       set an option of the table (options.cpp) Error (WHY): ... if
//                                                                  refused
//   memory N                the hash table gets N MB               Error (WHY): ... if
//                                                                  refused
//   .                       in analysis: the search's progress     stat01: ...
//                           (elsewhere ignored)
//   ?                       while thinking on its move: move now   its move
//   anything else           a move from the start of the line      error if illegal
//
// While the engine thinks on its own move (after go, a move, or hint) only
// "?" acts at once; any other line waits, and the lines behind it, until
// the move is played. In analysis every line acts at once: "." and "ping"
// are answered while the search goes on, anything else ends the search and
// is carried out, and analysis starts again on a changed position.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "../board/board.h"
#include "../search/search.h"
#include "frontend.h"

namespace {

constexpr int LINE_SIZE = 256;
constexpr int KIBITZ_SIZE = 251;

int engine_side = EMPTY;
int post_mode = POST_NONE;
// Set by a refused setboard: moves are refused until a new position.
int position_refused = 0;
// "sd" fixes the depth until "new"; "st" fixes the time a move until
// "level", so that the "time" sent before every move changes neither.
bool depth_fixed = false;
bool time_fixed = false;
// Analysis: on from "analyze" to "exit"; `analysis_due` while the position
// has not been analysed to the end.
bool analyzing = false;
bool analysis_due = false;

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

// A word that names no command is a move.
Next not_a_command() {
    if (position_refused || !play_typed_move(line)) reply_error("unknown command");
    return Next::Loop;
}
Next cmd_new() {
    start_new_game();
    engine_side = analyzing ? EMPTY : BLACK;
    clear_hash_table();
    depth_fixed = false;
    position_refused = 0;
    last_switch.valid = false;
    return Next::Loop;
}
Next cmd_quit() { return Next::Quit; }
Next cmd_force() { engine_side = EMPTY; return Next::Loop; }
Next cmd_white() { if (set_side_to_move(WHITE)) engine_side = BLACK; return Next::Loop; }
Next cmd_black() { if (set_side_to_move(BLACK)) engine_side = WHITE; return Next::Loop; }
// Sets the time a move as `set_time` does (it also sets depth 32), unless
// it is fixed, and keeps a fixed depth.
void set_time_keeping_fixed(void (*set_time)(int), int n, bool may_change_time) {
    int depth = depth_limit, time = time_limit_ms;
    set_time(n);
    if (depth_fixed) depth_limit = depth;
    if (!may_change_time) time_limit_ms = time;
}

Next cmd_st() {
    int n;
    if (!command_number(&n)) return Next::Loop;
    set_time_keeping_fixed(set_time_limit_seconds, n, true);
    time_fixed = true;
    return Next::Loop;
}
Next cmd_sd() {
    int n;
    if (!command_number(&n)) return Next::Loop;
    depth_limit = n;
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

Next cmd_time() {
    int n;
    if (!command_number(&n)) return Next::Loop;
    set_time_keeping_fixed(set_clock_centiseconds, n, !time_fixed);
    if (!time_fixed) set_game_clock(int(n * 10LL > INT_MAX ? INT_MAX : n * 10LL),
                                    level_increment_ms, moves_to_time_control());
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

Next cmd_protover() {
    print_xboard_option_features();
    std::printf("feature memory=1\n");
    std::printf("feature colors=1 myname=\"VORN 1.81a (bugfix) by Brannoc\"");
    std::printf(" time=1 pause=0 variants=\"normal\" ping=1");
    std::printf(" name=1 reuse=1 setboard=1 ics=1 done=1\n");
    return Next::Loop;
}

// The line after its command word, without the line end and the blanks
// around it.
std::string line_argument() {
    std::string text = std::strstr(line, word) + std::strlen(word);
    while (!text.empty() && std::isspace((unsigned char)text.back())) text.pop_back();
    size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? "" : text.substr(start);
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
    if (!set_engine_option(name, value, &why)) reply_option_error(why);
    return Next::Loop;
}

// memory N: the megabytes the GUI allows, all given to the hash table
// (within its range).
Next cmd_memory() {
    int n;
    if (!command_number(&n)) return Next::Loop;
    n = n < 1 ? 1 : n > HASH_MAX_MB ? HASH_MAX_MB : n;
    std::string why;
    if (!set_engine_option("Hash", std::to_string(n), &why)) reply_option_error(why);
    return Next::Loop;
}

Next cmd_variant() {
    char name[LINE_SIZE];
    if (std::sscanf(line, "%*s %255s", name) != 1 || std::strcmp(name, "normal") != 0)
        std::printf("Error: unsupported variant.\n");
    return Next::Loop;
}

Next cmd_ping() {
    const char *p = line;
    while (*p == ' ' || *p == '\t') ++p;
    p += std::strlen(word);
    int n;
    if (parse_number(p, &n) != nullptr)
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

Next cmd_hard() { std::printf("not implemented\n"); return Next::Loop; }
Next cmd_easy() { std::printf("not pondering\n"); return Next::Loop; }
Next cmd_go() { engine_side = side; return Next::Loop; }

// The search reorders the ply-0 list, on whose order promotion parsing
// depends, so the list is generated again afterwards.
Next cmd_hint() {
    Move m = choose_game_move(POST_NONE);
    ply = 0;
    generate_moves();
    if (!is_empty_move(m)) std::printf("Hint: %s\n", move_to_text(m));
    return Next::Loop;
}

Next cmd_undo() { take_back_moves(1); return Next::Loop; }
Next cmd_remove() { take_back_moves(2); return Next::Loop; }
Next cmd_post() { post_mode = POST_XBOARD; return Next::Loop; }
Next cmd_nopost() { post_mode = POST_NONE; return Next::Loop; }

Next cmd_setboard() {
    const char *fen = std::strstr(line, "setboard") + std::strlen("setboard");
    if (load_fen(fen) != nullptr) {
        std::printf("tellusererror Illegal position\n");
        position_refused = 1;
        return Next::Loop;
    }
    generate_moves();
    engine_side = EMPTY;
    position_refused = 0;
    last_switch.valid = false;
    return Next::Loop;
}

// ---- listening while the engine thinks ----

void take_pending_line() {
    read_line(line, LINE_SIZE);
    if (std::sscanf(line, "%255s", word) != 1) word[0] = 0;
}

// Thinking on its own move, the engine hears only "move now".
int move_now_poll() {
    static std::string first;
    if (!peek_pending_word(&first) || first != "?") return 0;
    take_pending_line();
    return 1;
}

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
    std::printf("stat01: %d %lld %d %d %d", elapsed_cs, (long long)node_count, search_depth, left,
                analysis_move_count);
    if (!is_empty_move(current)) std::printf(" %s", move_to_text(current));
    std::printf("\n");
    std::fflush(stdout);
}

// In analysis every line acts at once: "." and "ping" are answered while
// the search goes on, anything else (and the end of input) ends it.
int analysis_poll() {
    static std::string first;
    if (!peek_pending_word(&first)) return input_has_ended() ? 1 : 0;
    bool status = first == ".", ping = first == "ping";
    if (!first.empty() && !status && !ping) return 1;
    take_pending_line();  // a line without a word is skipped, as always
    if (status) print_status(search_centiseconds(), true);
    if (ping) cmd_ping();
    std::fflush(stdout);
    return 0;
}

// Searches the position with no limit but the deepest ply, printing every
// depth, and never plays. Ends early when a line arrives; `analysis_due`
// then stays set, so that the search starts again after that line.
void analyse() {
    list_analysis_moves();
    int saved_time = time_limit_ms, saved_depth = depth_limit;
    time_limit_ms = INT_MAX;
    depth_limit = PLY_LIMIT;
    SearchListener how = {nullptr, print_xboard_thinking, analysis_poll};
    search_engine_move(how);
    time_limit_ms = saved_time;
    depth_limit = saved_depth;
    analysis_elapsed_cs = search_centiseconds();
    analysis_due = search_aborted != 0;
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
    {"memory", cmd_memory}};

void engine_turn() {
    Move m = choose_game_move(post_mode);
    if (is_empty_move(m)) {
        engine_side = EMPTY;
        return;
    }
    std::printf("move %s\n", move_to_text(m));
    play_game_move(m);
}

Next carry_out() {
    for (const Command &c : commands)
        if (std::strcmp(word, c.word) == 0) return c.run();
    return not_a_command();
}

// Carries out the line; in analysis a changed position is analysed anew.
Next carry_out_line() {
    uint32_t hash = position_hash;
    int moves = history_count;
    Next next = carry_out();
    if (analyzing && (position_hash != hash || history_count != moves)) analysis_due = true;
    return next;
}

}  // namespace

void run_xboard() {
    ignore_interrupts();
    std::printf("\n");
    start_new_game();
    post_mode = POST_NONE;
    engine_side = EMPTY;
    position_refused = 0;
    last_switch.valid = false;
    depth_fixed = time_fixed = false;
    analyzing = analysis_due = false;
    search_input_poll = move_now_poll;
    for (;;) {
        std::fflush(stdout);
        // An analysis returns when it is complete or when a line arrives.
        if (analyzing && analysis_due) {
            analyse();
        } else if (!analyzing && side == engine_side) {
            engine_turn();
            continue;
        }
        if (!read_line(line, LINE_SIZE)) break;
        if (line[0] == '\n' || std::sscanf(line, "%255s", word) != 1) continue;
        if (carry_out_line() == Next::Quit) break;
    }
    search_input_poll = nullptr;
}
