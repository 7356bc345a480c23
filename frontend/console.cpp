// The program entry and the console: a prompt, one word at a time.
//
//   word     effect
//   on       the engine plays the side to move
//   off      the engine plays neither side
//   st n     n seconds a move (depth 32)
//   sd n     n plies a move (no time limit)
//   undo     take back one move; the engine stops playing
//   new      the initial position; the engine stops playing
//   chess960 n  a Chess960 game from start position n (0-959) or
//            "random"; the engine stops playing, and castling is O-O or
//            the king taking its rook (e1h1) until "new"
//   d        the board diagram
//   bench    the benchmark; the engine stops playing
//   bye      farewell, close the book, exit
//   quit     the same as bye
//   exit     the same as bye
//   xboard   the XBoard protocol for the rest of the run
//   uci      the UCI protocol for the rest of the run
//   san      the engine announces its moves in algebraic notation
//   coord    the engine announces its moves in coordinates (the default)
//   search s the search to use: classic or full
//   elo n    play at a strength of n Elo; "elo off": full strength
//   book f   play from the Polyglot book in file f; "book off": book.txt
//   nnue s   the full search's evaluation: on (the network) or off
//            (the hand-written one)
//   help     the list of commands
//   other    a move in coordinate or algebraic notation (e2e4, Nf3, O-O)
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "../board/board.h"
#include "../book/book.h"
#include "../search/search.h"
#include "frontend.h"

namespace {

int engine_side = EMPTY;
// The limits of the engine's moves, as "st" and "sd" set them.
SearchLimits limits;
// The engine's own moves in algebraic notation instead of coordinates.
bool announce_san = false;

enum class Next { Loop, Exit };

void print_banner() {
    std::printf("\n");
    std::printf("Brannoc's Quillmate (VORN)\n");
    std::printf("version 1.81a (bugfix), 12/12/06\n");
    std::printf("\n");
    std::printf("\"help\" displays a list of commands.\n");
    std::printf("\n");
}

void print_help() {
    std::printf("on - computer plays for the side to move\n");
    std::printf("off - computer stops playing\n");
    std::printf("st n - search for n seconds per move\n");
    std::printf("sd n - search n ply per move\n");
    std::printf("undo - takes back a move\n");
    std::printf("new - starts a new game\n");
    std::printf("chess960 n - starts a Chess960 game from position n (0-959) or \"random\"\n");
    std::printf("d - display the board\n");
    std::printf("bench - run the built-in benchmark\n");
    std::printf("bye - exit the program\n");
    std::printf("xboard - switch to XBoard mode\n");
    std::printf("search classic|full - choose the search\n");
    std::printf("nnue on|off - the full search evaluates with the network or the hand-written terms\n");
    std::printf("elo n - play at a strength of n Elo (%d to %d); elo off - full strength\n",
                WEAKEST_ELO, STRONGEST_ELO);
    std::printf("book file - play from a Polyglot book; book off - from book.txt\n");
    std::printf("Enter moves in coordinate notation, e.g., e2e4, e7e8Q\n");
    std::printf("uci - switch to UCI mode\n");
    std::printf("quit, exit - exit the program\n");
    std::printf("san - show the computer's moves in algebraic notation\n");
    std::printf("coord - show the computer's moves in coordinate notation\n");
    std::printf("Moves in algebraic notation work too, e.g., Nf3, exd5, O-O, e8=Q\n");
}

// "st" and "sd" keep the old limits when no number follows.
bool read_limit(const char *word, int *n) {
    if (read_number(n)) return true;
    std::printf("Missing number after %s.\n", word);
    return false;
}

Next on(const char *) { engine_side = side; return Next::Loop; }
Next off(const char *) { engine_side = EMPTY; return Next::Loop; }
// "st" sets the time a move (products beyond 32 bits saturate) and lifts
// the depth; "sd" sets the depth and lifts the time.
Next st(const char *w) {
    int n;
    if (!read_limit(w, &n)) return Next::Loop;
    long long ms = n * 1000LL;
    limits.move_time_ms = ms > INT_MAX ? INT_MAX : ms < INT_MIN ? INT_MIN : int(ms);
    limits.depth = PLY_LIMIT;
    return Next::Loop;
}
Next sd(const char *w) {
    int n;
    if (!read_limit(w, &n)) return Next::Loop;
    limits.depth = n;
    limits.move_time_ms = NO_TIME_LIMIT_MS;
    return Next::Loop;
}
Next undo(const char *) { if (take_back_moves(1)) engine_side = EMPTY; return Next::Loop; }
Next new_game(const char *) {
    set_chess960_game(0);
    start_new_game();
    search_new_game();
    engine_side = EMPTY;
    return Next::Loop;
}
// "chess960 N" (0-959) or "chess960 random".
Next chess960(const char *) {
    const char *choice = read_word();
    if (choice == nullptr) return Next::Loop;
    int number = -1;
    if (std::strcmp(choice, "random") == 0) {
        number = int(std::random_device{}() % CHESS960_STARTS);
    } else {
        const char *end = parse_number(choice, &number);
        if (end == nullptr || *end != 0 || number < 0 || number >= CHESS960_STARTS) {
            std::printf("Chess960 start positions run from 0 to %d, or \"random\".\n",
                        CHESS960_STARTS - 1);
            return Next::Loop;
        }
    }
    start_chess960_game(number);
    search_new_game();
    engine_side = EMPTY;
    std::printf("Chess960 start position %d.\n", number);
    display_board();
    return Next::Loop;
}

Next show(const char *) { display_board(); return Next::Loop; }
Next bench(const char *) {
    limits = run_benchmark();
    engine_side = EMPTY;
    return Next::Loop;
}
Next help(const char *) { print_help(); return Next::Loop; }
Next san(const char *) { announce_san = true; return Next::Loop; }
Next coord(const char *) { announce_san = false; return Next::Loop; }

// "search" and "elo" read their word as "st" and "sd" read their number:
// a word that is not theirs is left for the loop to read as a command.
const char *read_choice(bool (*is_choice)(const char *)) {
    const char *word = read_word();
    if (word == nullptr || is_choice(word)) return word;
    put_back_word(word);
    return nullptr;
}

bool is_search_name(const char *word) {
    std::string why;
    return set_engine_option("Search", word, &why);
}

Next search(const char *) {
    if (read_choice(is_search_name) == nullptr) std::printf("Missing classic or full after search.\n");
    return Next::Loop;
}

bool is_off(const char *word) { return std::strcmp(word, "off") == 0; }

// "book FILE" opens a Polyglot book; "book off" goes back to book.txt.
Next book(const char *) {
    const char *file = read_word();
    if (file == nullptr) return Next::Loop;
    std::string why;
    if (!set_engine_option("BookFile", is_off(file) ? "" : file, &why))
        std::printf("%s.\n", why.c_str());
    return Next::Loop;
}

Next nnue(const char *) {
    const char *choice = read_word();
    std::string why;
    bool on = choice != nullptr && std::strcmp(choice, "on") == 0;
    if (choice != nullptr && (on || std::strcmp(choice, "off") == 0))
        set_engine_option("UseNNUE", on ? "true" : "false", &why);
    else
        std::printf("nnue takes on or off.\n");
    return Next::Loop;
}

// "elo N" sets the Elo and turns the limit on; "elo off" turns it off.
Next elo(const char *) {
    std::string why;
    int n;
    if (read_number(&n)) {
        if (set_engine_option("UCI_Elo", std::to_string(n), &why))
            set_engine_option("UCI_LimitStrength", "true", &why);
        else
            std::printf("The strength runs from %d to %d Elo; \"elo off\" plays at full strength.\n",
                        WEAKEST_ELO, STRONGEST_ELO);
    } else if (read_choice(is_off) != nullptr) {
        set_engine_option("UCI_LimitStrength", "false", &why);
    } else {
        std::printf("Missing number or off after elo.\n");
    }
    return Next::Loop;
}

Next bye(const char *) {
    std::printf("Share and enjoy!\n");
    close_book_file();
    return Next::Exit;
}

Next xboard(const char *) {
    run_xboard();
    close_book_file();
    return Next::Exit;
}

Next uci(const char *) {
    run_uci();
    close_book_file();
    return Next::Exit;
}

struct Command {
    const char *word;
    Next (*run)(const char *word);
};

constexpr Command commands[] = {
    {"on", on},     {"off", off},       {"st", st},     {"sd", sd},
    {"undo", undo}, {"new", new_game},  {"d", show},    {"bench", bench},
    {"bye", bye},   {"quit", bye},      {"exit", bye},  {"xboard", xboard},
    {"uci", uci},   {"san", san},       {"coord", coord}, {"help", help},
    {"search", search}, {"elo", elo},     {"chess960", chess960}, {"nnue", nnue}, {"book", book}};

void engine_turn() {
    limits.lines = lines_wanted;
    Move m = choose_game_move(limits, POST_CONSOLE);
    if (is_empty_move(m)) {
        std::printf("(no legal moves)\n");
        engine_side = EMPTY;
        return;
    }
    const char *text = move_to_text(m);
    if (announce_san) {
        generate_moves();  // the algebraic text is worked out from the list
        text = move_to_san(m);
    }
    std::printf("Computer's move: %s\n", text);
    play_game_move(m);
}

Next carry_out(const char *word) {
    for (const Command &c : commands)
        if (std::strcmp(word, c.word) == 0) return c.run(word);
    if (!play_written_move(word)) std::printf("Illegal move.\n");
    return Next::Loop;
}

}  // namespace

const SearchLimits &console_limits() { return limits; }

int console_main() {
    show_notice = show_console_notice;
    print_banner();
    init_hash_keys();
    reset_engine_options();
    reset_board();
    open_book_file();
    generate_moves();
    engine_side = EMPTY;
    limits = SearchLimits{};
    limits.depth = 4;  // until "st" or "sd"
    for (;;) {
        if (side == engine_side) {
            engine_turn();
            continue;
        }
        std::printf("vorn> ");
        const char *word = read_word();
        if (word == nullptr) return 0;
        if (carry_out(word) == Next::Exit) return 0;
    }
}
