// The board subsystem: the one global position, its hash, the move stack and
// undo stack, move notation, move generation, making and unmaking moves,
// attack and check tests, the repetition count and the FEN loader.
#pragma once

#include <cstdint>

#include "types.h"

// ---- the position (position.cpp) ----
extern PER_THREAD int square_color[64];  // WHITE, BLACK or EMPTY
extern PER_THREAD int square_piece[64];  // PAWN..KING or EMPTY
extern PER_THREAD int side;
extern PER_THREAD int opponent;  // always side ^ 1
extern PER_THREAD int castle_rights;
extern PER_THREAD int ep_square;  // square skipped by the last double step, or -1
extern PER_THREAD int halfmove_clock;
extern PER_THREAD uint32_t position_hash;
extern PER_THREAD int ply;
extern PER_THREAD int history_count;  // records in use on undo_stack

// 1 while undo_stack[0] is the first move of a game that began at the
// initial position; the opening book is consulted only then.
extern PER_THREAD int history_from_start;

// What the board derives from the two arrays, kept up to date by make_move
// and unmake_move instead of being recomputed. Bit s of a mask stands for
// square s, so taking a mask's lowest bit first visits ascending squares.
extern PER_THREAD uint64_t color_bits[2];     // the squares of each colour's men
extern PER_THREAD uint64_t piece_bits[2][6];  // by colour and piece
extern PER_THREAD int piece_count[2][6];

extern PER_THREAD MoveEntry move_stack[MOVE_STACK_SIZE];
extern PER_THREAD int ply_move_start[MAX_SEARCH_PLY + 1];
extern PER_THREAD UndoRecord undo_stack[UNDO_STACK_SIZE];

// Hash keys, drawn once by init_hash_keys.
// By colour, piece and square; the EMPTY row stays zero (no piece, no key).
extern uint32_t piece_keys[2][7][64];
extern uint32_t side_key;
extern uint32_t ep_keys[64];

void seed_random(uint32_t seed);
int next_random();  // 0..32767
uint32_t random_key();
void init_hash_keys();
void reset_board();
// Sets up a position with no moves played (the book is then not asked).
void install_position(const int color[64], const int piece[64], int side_to_move,
                      int castling, int en_passant, int halfmoves);
// Recomputes everything derived from the arrays, side and en-passant
// square: the masks, the counts and the hash. Whoever writes those directly
// calls it before asking the board anything else.
void compute_position_hash();
// Takes in men written straight into the arrays since the board last saw
// them (a trial position, a test's rearrangement): when the arrays differ
// from the board's own copy, the masks and counts are rebuilt. evaluate and
// king_in_check call it, so they answer for the arrays as they are.
void notice_square_writes();

// The position with its game record, to be set up on another thread's
// board (a search thread starts from the main thread's position).
struct PositionCopy {
    int color[64], piece[64];
    int side, castle_rights, ep_square, halfmove_clock;
    int history_count, history_from_start;
    UndoRecord undo[UNDO_STACK_SIZE];
};
void save_position(PositionCopy *copy);
// Sets up the copy at ply 0, everything derived recomputed.
void load_position(const PositionCopy &copy);

// Every invariant of the position: the two board arrays agree, one king a
// side, opponent == side ^ 1, and the hash, masks, counts and the board's
// copy of the arrays equal a fresh recomputation.
bool board_is_ok();

// Drops the oldest undo records so that a game move can always be recorded
// with a whole search line on top of it. Called before every game move.
void make_room_for_game_move();

// ---- castling (castling.cpp) ----
// A castling right belongs to one rook. Right i (bit 1 << i of
// castle_rights: White's king side, White's queen side, Black's king side,
// Black's queen side) moves the king from its square to the g or c file and
// its rook to the f or d file, whatever files they start on (Chess960).
// The rules are fixed for a game: install_position sets those of standard
// chess, and a position with rooks elsewhere sets its own after it.
struct CastlingRule {
    int king_from, king_to, rook_from, rook_to;
    uint64_t must_be_empty;  // the squares both men cross or reach, but for their own
    uint64_t king_passes;    // the squares the king crosses before it arrives
};
extern CastlingRule castling_rules[4];
// By square: the rights that stay when a man leaves or reaches the square.
extern int castle_keep_mask[64];
// 1 when some right's king or rook does not stand where standard chess has
// them (e1/e8, the corners).
extern int chess960_castling;
// The right that a castling move with the king arriving on `king_to` uses.
inline int castling_index(int king_to) { return (king_to < 8 ? 2 : 0) | ((king_to & 7) == 2); }
// Sets the rules for the rooks on the squares given, by right (-1: the
// corner), and the kings where they stand now.
void set_castling_rooks(const int rook_square[4]);
// Where the rook of a castling move stands before and after it, by the
// king's destination square (the move's `to`).
inline void castle_rook_squares(int king_to, int *rook_from, int *rook_to) {
    const CastlingRule &rule = castling_rules[castling_index(king_to)];
    *rook_from = rule.rook_from;
    *rook_to = rule.rook_to;
}

// The FEN of Chess960 start position `number` (0..959, in the usual
// numbering: 518 is the standard one), castling in X-FEN; nullptr for a
// number out of range (chess960.cpp). Valid until the next call.
constexpr int CHESS960_STARTS = 960;
const char *chess960_start_fen(int number);

// ---- notation (notation.cpp, san.cpp) ----
// Coordinate notation, as the engine writes moves: e2e4, e1g1, e7e8q.
// While castle_as_king_takes_rook is 1, castling is written as the king
// taking its own rook (e1h1), the form Chess960 needs; the parsers read
// both forms whatever it is.
extern int castle_as_king_takes_rook;
const char *move_to_text(Move move);
// The index in move_stack of the ply-0 move the text names, or -1; only a
// lower-case promotion letter counts (anything else is a queen), and the
// move may still leave the king in check.
int parse_move_text(const char *text);
// The same, reading the promotion letter in either case (e7e8N), as people
// type it.
int parse_typed_move(const char *text);
// Standard algebraic notation against the legal moves of the ply-0 list:
// Nf3, exd5 (or ed5), O-O and 0-0, e8=Q or e8Q (e8 alone is a queen),
// Nbd2, R1e2, with any trailing +, #, ! and ? marks. The index of the one
// legal move the text names; -1 when it names none or several, or when it
// marks a capture the move does not make.
int parse_san_move(const char *text);
// A legal move of the ply-0 list in standard algebraic notation, with "+"
// or "#"; the text stays valid until the next call.
const char *move_to_san(Move move);

// ---- generation (movegen.cpp) ----
extern PER_THREAD int history_scores[64][64];
void generate_moves();
void generate_captures();
// The quiet moves that give check directly (checks.cpp): no captures,
// promotions or castling, and no check uncovered by the man that moves.
void generate_quiet_checks();
void push_move(int from, int to, int flags);
void push_promotions(int from, int to, int flags);

// ---- making moves (makemove.cpp) ----
int make_move(Move move);  // 1 when made, 0 when refused (nothing changed)
void unmake_move();
int is_attacked(int square, int color);
// Every man of either colour in `occupied` that attacks the square, with
// the lines drawn through `occupied` only: lifting men off it uncovers
// the ones behind them (an exchange worked out in advance).
uint64_t attackers_of(int square, uint64_t occupied);
int king_in_check(int color);
// For a quiet move that is not castling (no capture, no promotion), read
// off the masks without making it: whether make_move would accept it (the
// mover's king is then not attacked), and whether the other king stands
// attacked after it. The full search asks before it makes a move it may
// prune unmade.
int quiet_move_is_legal(Move move);
int quiet_move_gives_check(Move move);
// Earlier positions since the last capture or pawn move equal to this one:
// the same hash and the same castling rights.
int count_repetitions();
// The side to move passes, for the full search: no man moves, the
// en-passant right lapses, and the half-move clock restarts, so that the
// repetition count looks no further back than the pass. Nothing goes on
// the undo stack; unmake_null_move takes it back.
void make_null_move(NullMoveRecord *record);
void unmake_null_move(const NullMoveRecord &record);
// 1 when some move of the ply-0 list is legal: tried in list order, the
// first that make_move accepts is taken back at once.
int has_legal_move();

// ---- FEN (fen.cpp) ----
// Installs the position when the FEN is sound and returns nullptr; else
// returns a message naming the fault and leaves the position untouched.
// The installed position has no moves played; its move list is not
// generated. Castling is read in X-FEN (KQkq: the outermost rook on that
// side of the king; a file letter: the rook on that file) and in
// Shredder-FEN (HAha), so Chess960 positions load too.
const char *load_fen(const char *fen);
// The castling field of the position as a FEN writes it (fen_write.cpp):
// X-FEN (KQkq, a rook's file for one that is not the outermost on its side
// of the king), or with `shredder` Shredder-FEN (every right by its rook's
// file, HAha); "-" when no right is left. Valid until the next call.
const char *castling_field(int shredder);
// The FEN of the position (fen_write.cpp), with `fullmove` as its move
// number (the board does not count moves); the text stays valid until the
// next call. The en-passant square is written after every double step, as
// the board keeps it; castling in X-FEN (castling_field(0)).
const char *position_to_fen(int fullmove);
// The same for a position given by its parts (squares as the board numbers
// them, -1 for no en-passant square), which need not be a legal one; the
// rights are those of standard chess (KQkq).
const char *fen_of(const int color[64], const int piece[64], int to_move, int castling,
                   int en_passant, int halfmoves, int fullmove);

// ---- perft (perft.cpp) ----
// Leaf positions of the legal move tree `depth` plies below the position,
// walked with the same generator and make/unmake the engine plays with.
long long perft(int depth);
// The same split by root move (depth at least 1): each legal move, in
// generation order, with the leaves below it; returns the total.
long long perft_divide(int depth, void (*each)(Move move, long long leaves));
