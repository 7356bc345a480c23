// The XBoard protocol loop: one line a turn, the first word the command.
//
//   command                 effect                                 reply
//   xboard                  nothing                                -
//   new                     initial position, engine plays Black  -
//   quit                    leave the loop                         -
//   force                   engine plays neither side              -
//   white / black           that side to move, engine the other   -
//   st N / sd N / time N    limits: N s a move / N plies / clock   -
//   protover N              -                                      feature line
//   variant NAME            -                                      error unless normal
//   ping N                  -                                      pong N
//   told TEXT               -                                      tellics kibitz, draw
//   whispered heardkibitz heardshout heardsshout ics otim accepted
//   rejected computer name random level: ignored
//   hard / easy             -                                      not implemented /
//                                                                  not pondering
//   go                      engine plays the side to move          its move
//   hint                    silent search, position kept           Hint: MOVE
//   undo / remove           take back one / two moves              -
//   post / nopost           thinking lines on / off                -
//   setboard FEN            install the position, engine in force  tellusererror on a
//                                                                  refused FEN
//   anything else           a move from the start of the line      error if illegal
#include <cstdio>
#include <cstring>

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
Next cmd_new() {
    start_new_game();
    engine_side = BLACK;
    position_refused = 0;
    last_switch.valid = false;
    return Next::Loop;
}
Next cmd_quit() { return Next::Quit; }
Next cmd_force() { engine_side = EMPTY; return Next::Loop; }
Next cmd_white() { if (set_side_to_move(WHITE)) engine_side = BLACK; return Next::Loop; }
Next cmd_black() { if (set_side_to_move(BLACK)) engine_side = WHITE; return Next::Loop; }
Next cmd_st() { int n; if (command_number(&n)) set_time_limit_seconds(n); return Next::Loop; }
Next cmd_sd() { int n; if (command_number(&n)) set_depth_limit(n); return Next::Loop; }
Next cmd_time() { int n; if (command_number(&n)) set_clock_centiseconds(n); return Next::Loop; }

Next cmd_protover() {
    std::printf("feature colors=1 myname=\"VORN 1.81a (bugfix) by Brannoc\"");
    std::printf(" time=1 pause=0 variants=\"normal\" ping=1");
    std::printf(" name=1 reuse=1 setboard=1 ics=1 done=1\n");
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
    {"level", cmd_nothing},      {"go", cmd_go},
    {"hint", cmd_hint},          {"undo", cmd_undo},
    {"remove", cmd_remove},      {"post", cmd_post},
    {"nopost", cmd_nopost},      {"setboard", cmd_setboard}};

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
    if (position_refused || !play_typed_move(line)) reply_error("unknown command");
    return Next::Loop;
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
    for (;;) {
        std::fflush(stdout);
        if (side == engine_side) {
            engine_turn();
            continue;
        }
        if (!read_line(line, LINE_SIZE)) return;
        if (line[0] == '\n' || std::sscanf(line, "%255s", word) != 1) continue;
        if (carry_out() == Next::Quit) return;
    }
}
