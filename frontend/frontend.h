// The front ends: the console, the XBoard and UCI protocol loops, the result
// announcement both share, the board diagram and the benchmark.
#pragma once

#include <cstdio>
#include <string>

#include "../board/types.h"
#include "../search/limits.h"

// Thinking output modes of choose_engine_move.
constexpr int POST_NONE = 0;
constexpr int POST_CONSOLE = 1;
constexpr int POST_XBOARD = 2;

int console_main();
// The limits of the console's next engine move.
const SearchLimits &console_limits();
// At start-up, before anything opens a file: each of descriptors 0, 1 and 2
// that is not open is opened on /dev/null (descriptors.cpp).
void open_missing_standard_descriptors();
// The answer to a command line with arguments (argc > 1): --help and
// --version print and give 0; anything else is refused on standard error
// with 2.
int run_arguments(int argc, char **argv);
// `vorn bench [DEPTH [THREADS [HASH]]]`: UCI's default search over a
// fixed set of positions to `depth`, on `threads` threads with a table of
// `hash_mb` MB (openbench.cpp); the last line is "NODES nodes NPS nps".
// Returns the program's exit status.
int run_command_line_bench(int depth, int threads, int hash_mb);
int command_line_bench_depth();  // the depth without DEPTH

// ---- engine options (options.cpp) ----
// One row of the options table. Check: the value 0 or 1. Spin: a number
// from min to max. Combo: the index of one of `vars`. `apply` puts a value
// into effect and returns nullptr, or says why it could not (the option
// then keeps its old value). To offer a new option, add its row to the
// table in options.cpp; every protocol then offers and sets it.
// `uci_default` is the value UCI starts with when it differs from the
// console's and XBoard's (UCI plays the full search by default, the
// others the classic one); SAME_DEFAULT when it does not.
constexpr int SAME_DEFAULT = -1;
constexpr int OPTION_CHECK = 0;
constexpr int OPTION_SPIN = 1;
constexpr int OPTION_COMBO = 2;
// String: any text (UCI "<empty>" reads as the empty text), put into effect
// by `apply_text`; its default is the empty text. XBoard offers it as a
// file. Button: no value; each press calls `apply` with 0.
constexpr int OPTION_STRING = 3;
constexpr int OPTION_BUTTON = 4;
constexpr int OPTION_MAX_VARS = 8;
struct EngineOption {
    const char *name;
    int kind;
    int default_value;
    int min, max;
    const char *vars[OPTION_MAX_VARS];
    const char *(*apply)(int value);
    int uci_default = SAME_DEFAULT;
    // The XBoard command that already sets it (memory, hard and easy,
    // analyze, variant), or nullptr: under XBoard such an option is neither offered
    // nor taken, so the GUI's own setting is the only one.
    const char *xboard_command = nullptr;
    const char *(*apply_text)(const std::string &text) = nullptr;
};
// Sets an option by name (any case) from its text value (check: true,
// false, 1 or 0; combo: one of its choices, any case). On a refusal, `why`
// says what was wrong, in a phrase without a full stop.
bool set_engine_option(const std::string &name, const std::string &value, std::string *why);
// The same for XBoard's "option" command, which refuses the options its
// own commands set.
bool set_xboard_option(const std::string &name, const std::string &value, std::string *why);
int engine_option(const char *name);  // the value in effect
std::string engine_option_text(const char *name);  // a string option's text
// On while the search under way is an analysis (XBoard analyze, UCI go
// infinite): the strength limit then does not apply, as under
// UCI_AnalyseMode, and every line shown is one the search found best.
void set_analysis_search(bool on);
// Every option back to its default (the first call puts all of them into
// effect: the start-up does so before anything else).
void reset_engine_options();
// On entering UCI: every option that nobody has set takes its UCI
// default, so that a console word such as "search classic" carries over.
void adopt_uci_defaults();
void print_uci_options();             // the "option name ..." lines
void print_xboard_option_features();  // the feature option="..." lines (not
                                      // those an XBoard command sets)
// OwnBook: 1 while the engine may play moves from its book.
extern int own_book;
// Ponder: 1 while the engine may think on the reply it expects (UCI: it
// names that reply after bestmove; XBoard: "hard" and "easy" set it too).
extern int ponder_allowed;
// MultiPV: the best root moves each search shows, each with its line.
extern int lines_wanted;
void run_xboard();
// The limits of the XBoard loop's next engine move, as its commands set them.
const SearchLimits &xboard_limits();
void run_uci();
// UCI_ShowWDL: 1 while UCI's info lines carry "wdl W D L" after the score.
extern int show_wdl;
// The chances, in thousandths, of a win, a draw and a loss for the side
// whose score it is, from the score in centipawns (or a mate score) and
// the material on the board (wdl.cpp).
struct WinDrawLoss {
    int win, draw, loss;
};
WinDrawLoss win_draw_loss(int score, int material);
// Pawn 1, knight and bishop 3, rook 5, queen 9, of both sides.
int material_on_board();
// The benchmark; returns the limits it searched under, which the console
// keeps for its next moves until "st" or "sd".
SearchLimits run_benchmark();
// The benchmark position (White to move, no castling, no en passant) in the
// form of the board arrays.
extern const int bench_color[64];
extern const int bench_piece[64];
// The last lines of the benchmark report: the rate from the node count and
// the best time, or a notice when no rate can be given.
void print_benchmark_rate(long long nodes, int best_ms);
void display_board();
// UCI's "d", "eval" and "go perft N" (diagnostics.cpp): the position with its
// FEN, keys, side, castling, en passant and check; the static evaluation
// of the search in force (the full one part by part); the leaves below
// each root move and their total.
void print_position_report();
void print_evaluation_report();
void print_perft_divide(int depth);

// Prints at most one result line for the position after a game move.
// Needs ply 0 and the ply-0 move list of the current position.
void announce_result();
// The text of that line, without its line end; nullptr when none is due.
const char *game_result();

// ---- the engine's move choice (thinking.cpp) ----
// The book move when the book has one, else the search's under `limits`,
// with the thinking output of `post_mode`. Leaves the chosen move in
// pv_table[0][0], the empty move when the side to move has no legal move.
struct SearchResult;
SearchResult choose_engine_move(const SearchLimits &limits, int post_mode);
// What the protocol loop under way listens with during a search (see
// SearchListener::poll); null at the console, which does not listen.
extern int (*search_input_poll)();
// What the protocol loop under way does with a searched move the moment
// the search decides it, before the helper threads are joined (see
// SearchListener::decided): XBoard sends it. Null: the loop sends the
// move after choose_engine_move returns.
extern void (*send_decided_move)(Move move);
// The principal variation, each move after a blank, then the line end;
// flushed.
void print_pv();
void print_moves(const Move *moves, int length);
// Hands each line of a completed depth to `print`, best first: with one
// line wanted, the search's principal variation with `score` as line 0;
// with several, each root line numbered from 1.
struct RootLine;
void for_each_depth_line(int score, void (*print)(int line, const RootLine &found));
// After a search at a limited strength that played a line below the best:
// prints the mark (a printf format of the level's Elo, the move and the
// line's number, best 1) that says the level chose it, then hands that
// line to `print` (as line 0), so the output shows the move played with
// the score and line the search gave it, after the best line.
void for_line_played(const char *mark, void (*print)(int line, const RootLine &found));
// When a depth cut short changed the move to `move`: the line of that
// depth which did, for a front end to show after the completed depths'
// lines, so that the last line shown is the move's own; otherwise null.
const RootLine *line_cut_short(Move move);
// Under the console's or XBoard's thinking output (`post_mode`), the full
// search's line_cut_short, printed as one more thinking line; the classic
// search's output stays its completed depths.
void show_line_cut_short(Move move, int post_mode);
// Whether the last choose_engine_move took its move from the book.
extern int engine_move_from_book;
// The line of the last completed depth is noted here by the front ends'
// depth reports (the first two moves); forgotten before each search.
void note_completed_line(int depth, int score);
void forget_completed_line();
// The reply the engine expects to `move`, which its last search chose: the
// second move of the line that chose it; the empty move when unknown.
Move expected_reply(Move move);
// One XBoard thinking line for a completed depth: depth, score, elapsed
// centiseconds, nodes and the line.
void print_xboard_thinking(int depth, int score);
int search_centiseconds();

// ---- Chess960 (game.cpp) ----
// 1 while the game is one of Chess960: castling is written as the king
// taking its rook (XBoard's move command writes O-O instead) and no book
// is consulted (books are of standard chess).
extern int chess960_game;
void set_chess960_game(int on);
// Whether the engine may take its move from the book now.
bool book_allowed();
// A Chess960 game from start position `number` (0-959).
void start_chess960_game(int number);

// ---- game moves shared by the loops (game.cpp) ----
// Plays a move at the top level: ply back to 0, the new move list, the
// result line. Returns 0 (nothing changed) when the move is illegal.
int play_game_move(Move move);
// The same without the result line (a UCI GUI judges the game itself).
int record_game_move(Move move);
// Finds and plays a move typed in coordinate notation, the promotion
// letter in either case; 0 when it names no legal move.
int play_typed_move(const char *text);
// The same for coordinate or standard algebraic notation (Nf3, O-O).
int play_written_move(const char *text);
// How the protocol in force shows the user a notice: the console as a
// sentence, XBoard as telluser, UCI as info string. Each loop sets it.
extern void (*show_notice)(const char *text);
void show_console_notice(const char *text);
// probe_book, making known a book closed for a fault found in play.
int probe_book_telling();
// Takes back `count` moves when that many were played; returns 1 if it did.
int take_back_moves(int count);
void start_new_game();
// Searches (or asks the book) and returns the engine's move, the empty
// move when there is none.
Move choose_game_move(const SearchLimits &limits, int post_mode);

// ---- input (input.cpp) ----
// The one reader of standard input. Everything it reads comes from
// `stream`: standard input (read with POSIX read, polled without waiting)
// or, in tests, a memory stream. Switching drops whatever was pending.
void set_input_source(std::FILE *stream);
// The next whitespace-separated word; nullptr at end of input. A word of
// more than a mebibyte comes in pieces of that length, each a word of its
// own, so that no input makes the reader hold more. The text stays valid
// until the next call.
const char *read_word();
// Gives back the word read_word just returned: the next read starts with
// it (a command reads a word that turns out not to be its own).
void put_back_word(const char *word);
// A signed decimal integer after optional white space; saturates at the
// 32-bit range. False when no digits follow (nothing but blanks and a
// sign is consumed).
bool read_number(int *value);
// One line of at most size - 1 characters, line end included when it fits.
bool read_line(char *buffer, int size);
// One whole line without its line end (a line of more than LONGEST_LINE
// bytes is taken in pieces); false at end of input.
constexpr int LONGEST_LINE = 1 << 20;
bool read_whole_line(std::string *line);
// Listening during a search. Shows `hear` every complete pending line it
// has not yet heard, oldest first, cut into pieces of at most `piece` bytes
// as the protocol's line reader cuts them (line end included), without
// waiting. `hear` answers with LINE_ flags: a line taken is removed from
// the input (it has been acted on); a line not taken stays, in order, for
// the loop to carry out after the search; LINE_ENDS stops the listening
// there and ends the search (a line that ends and is not taken is heard
// again by the next look). A new listener, or the loop taking input,
// starts the hearing again from the first pending line.
constexpr int LINE_WAITS = 0;
constexpr int LINE_TAKEN = 1;
constexpr int LINE_ENDS = 2;
// The results: nothing ended the search; a line did; the lines that wait
// fill what the reader holds during a search (2 MiB), so nothing behind
// them can be heard until the search ends.
constexpr int LISTEN_QUIET = 0;
constexpr int LISTEN_ENDED = 1;
constexpr int LISTEN_FULL = 2;
int listen_to_pending_lines(int (*hear)(const char *line, int length), int piece);
// True once the source has reported its end, lines still pending or not.
bool input_source_ended();
// Waits until more bytes arrive or the input ends.
void wait_for_input();
void ignore_interrupts();
// Parses an optionally signed decimal integer at `text` after blanks,
// saturating; returns nullptr when there are no digits.
const char *parse_number(const char *text, int *value);
