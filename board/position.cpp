// The global position, the initial-position tables, the Zobrist keys and
// the pseudo-random generator that draws them.
#include "board.h"

#include <cstring>

#include "state.h"

// Keeps the global position and all that is derived from it. The square arrays are the source:
// install_position and load_position fill them and the other fields, then compute_position_hash
// rebuilds masks, counts and hash. notice_square_writes catches squares changed directly, and
// board_is_ok checks the stored state against a fresh derivation. init_hash_keys must run before a
// position is set up, or its hash is made of zero keys.
PER_THREAD int square_color[64];
PER_THREAD int square_piece[64];
PER_THREAD int side;
PER_THREAD int opponent;
PER_THREAD int castle_rights;
PER_THREAD int ep_square;
PER_THREAD int halfmove_clock;
PER_THREAD uint32_t position_hash;
PER_THREAD uint64_t color_bits[2];
PER_THREAD uint64_t piece_bits[2][6];
PER_THREAD int piece_count[2][6];
// The squares the masks and counts were last built for; a difference from the arrays above makes
// notice_square_writes rebuild.
PER_THREAD int known_color[64];
PER_THREAD int known_piece[64];
PER_THREAD int ply;
PER_THREAD int history_count;
// Nonzero while the undo records reach back to the initial position; dropping old records clears
// it.
PER_THREAD int history_from_start;

PER_THREAD MoveEntry move_stack[MOVE_STACK_SIZE];
// The list of a ply ends where the next one starts, hence the extra entry.
PER_THREAD int ply_move_start[MAX_SEARCH_PLY + 1];
PER_THREAD UndoRecord undo_stack[UNDO_STACK_SIZE];

uint32_t piece_keys[2][7][64];
uint32_t side_key;
uint32_t ep_keys[64];

static uint32_t random_state;

constexpr int initial_color[64] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr int initial_piece[64] = {
    3, 1, 2, 4, 5, 2, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0,
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    0, 0, 0, 0, 0, 0, 0, 0, 3, 1, 2, 4, 5, 2, 1, 3};

void seed_random(uint32_t seed) { random_state = seed; }

// A fixed linear congruential generator: every key, and so every hash,
// follows from it, so it must not be the platform's rand().
int next_random() {
    // Unsigned overflow wraps and is part of the sequence. From seed 0 the state becomes 2531011,
    // and the first number drawn is 38.
    random_state = random_state * 214013u + 2531011u;
    return int((random_state >> 16) & 32767);
}

uint32_t random_key() {
    uint32_t r = 0;
    // A draw has only 15 bits, so 32 of them are overlapped, each one place higher; bits shifted
    // past the top are lost.
    for (int k = 0; k < 32; ++k) r ^= uint32_t(next_random()) << k;
    return r;
}

void init_hash_keys() {
    // The fixed seed gives the same keys in every run. The order of the draws matters too: 768
    // piece keys, the side key, then 64 en-passant keys. Another order would change the hashes.
    seed_random(0);
    for (int c = WHITE; c <= BLACK; ++c)
        for (int p = PAWN; p <= KING; ++p)
            for (int s = 0; s < 64; ++s) piece_keys[c][p][s] = random_key();
    side_key = random_key();
    for (int s = 0; s < 64; ++s) ep_keys[s] = random_key();
}

// Computes from scratch what make_move maintains by changes, so both must use the same keys.
static uint32_t fresh_hash() {
    uint32_t h = 0;
    // An empty square reads a zero key of the EMPTY row, so the loop has no
    // branch to mispredict.
    for (int s = 0; s < 64; ++s) h ^= piece_keys[square_color[s] & 1][square_piece[s]][s];
    if (side == BLACK) h ^= side_key;
    if (ep_square != -1) h ^= ep_keys[ep_square];
    return h;
}

static bool is_man(int color, int piece) {
    return (color == WHITE || color == BLACK) && piece >= PAWN && piece <= KING;
}

// The masks and counts of whatever arrays are given; squares that hold no
// proper man (board_is_ok refuses them) are left out.
struct Derived {
    uint64_t color_bits[2];
    uint64_t piece_bits[2][6];
    int piece_count[2][6];
};

static void derive(const int color[64], const int piece[64], Derived &d) {
    // The masks are OR-ed together and the counts incremented, so they must start at zero.
    std::memset(&d, 0, sizeof d);
    for (int s = 0; s < 64; ++s) {
        int c = color[s], p = piece[s];
        // An empty square's 6 would index past the two colour rows.
        if (!is_man(c, p)) continue;
        d.color_bits[c] |= square_bit(s);
        d.piece_bits[c][p] |= square_bit(s);
        ++d.piece_count[c][p];
    }
}

void rebuild_derived_state() {
    Derived d;
    derive(square_color, square_piece, d);
    std::memcpy(color_bits, d.color_bits, sizeof color_bits);
    std::memcpy(piece_bits, d.piece_bits, sizeof piece_bits);
    std::memcpy(piece_count, d.piece_count, sizeof piece_count);
    std::memcpy(known_color, square_color, sizeof known_color);
    std::memcpy(known_piece, square_piece, sizeof known_piece);
}

void compute_position_hash() {
    rebuild_derived_state();
    position_hash = fresh_hash();
}

// Copies just the undo records in use. The ply, masks, counts and hash are not kept: load_position
// sets ply to 0 and recomputes the rest.
void save_position(PositionCopy *copy) {
    std::memcpy(copy->color, square_color, sizeof copy->color);
    std::memcpy(copy->piece, square_piece, sizeof copy->piece);
    copy->side = side;
    copy->castle_rights = castle_rights;
    copy->ep_square = ep_square;
    copy->halfmove_clock = halfmove_clock;
    copy->history_count = history_count;
    copy->history_from_start = history_from_start;
    std::memcpy(copy->undo, undo_stack, sizeof(UndoRecord) * size_t(history_count));
}

void load_position(const PositionCopy &copy) {
    std::memcpy(square_color, copy.color, sizeof square_color);
    std::memcpy(square_piece, copy.piece, sizeof square_piece);
    side = copy.side;
    opponent = side ^ 1;
    castle_rights = copy.castle_rights;
    ep_square = copy.ep_square;
    halfmove_clock = copy.halfmove_clock;
    history_count = copy.history_count;
    history_from_start = copy.history_from_start;
    std::memcpy(undo_stack, copy.undo, sizeof(UndoRecord) * size_t(history_count));
    ply = 0;
    // Comes after side and ep_square are set, since both enter the hash.
    compute_position_hash();
}

// Leaves position_hash as it was; after direct writes compute_position_hash is what renews it.
void notice_square_writes() {
    if (std::memcmp(known_color, square_color, sizeof known_color) != 0 ||
        std::memcmp(known_piece, square_piece, sizeof known_piece) != 0)
        rebuild_derived_state();
}

void install_position(const int color[64], const int piece[64], int side_to_move,
                      int castling, int en_passant, int halfmoves) {
    for (int s = 0; s < 64; ++s) {
        square_color[s] = color[s];
        square_piece[s] = piece[s];
    }
    side = side_to_move;
    opponent = side_to_move ^ 1;
    castle_rights = castling;
    ep_square = en_passant;
    halfmove_clock = halfmoves;
    ply = 0;
    history_count = 0;
    history_from_start = 0;
    compute_position_hash();
    set_standard_castling();
    // The ply-0 list starts at the bottom of move_stack; generate_moves reads this entry as its
    // starting point.
    ply_move_start[0] = 0;
}

void reset_board() {
    // 15 sets all four castling bits, and -1 means no en-passant square.
    install_position(initial_color, initial_piece, WHITE, 15, -1, 0);
    // Must follow install_position, which clears the flag.
    history_from_start = 1;
}

bool board_is_ok() {
    int kings[2] = {0, 0};
    for (int s = 0; s < 64; ++s) {
        int c = square_color[s], p = square_piece[s];
        if ((c == EMPTY) != (p == EMPTY)) return false;
        // Also guards the next line, where the colour indexes kings.
        if (c != EMPTY && (c < WHITE || c > BLACK || p < PAWN || p > KING)) return false;
        if (p == KING) ++kings[c];
    }
    if (kings[WHITE] != 1 || kings[BLACK] != 1) return false;
    if ((side != WHITE && side != BLACK) || opponent != (side ^ 1)) return false;
    if (castle_rights < 0 || castle_rights > 15) return false;
    if (ep_square < -1 || ep_square > 63) return false;
    if (history_count < 0 || history_count > UNDO_STACK_SIZE) return false;
    Derived d;
    derive(square_color, square_piece, d);
    // Squares written directly and not yet noticed fail here, as does a hash that has drifted from
    // the board.
    return std::memcmp(known_color, square_color, sizeof known_color) == 0 &&
           std::memcmp(known_piece, square_piece, sizeof known_piece) == 0 &&
           std::memcmp(d.color_bits, color_bits, sizeof color_bits) == 0 &&
           std::memcmp(d.piece_bits, piece_bits, sizeof piece_bits) == 0 &&
           std::memcmp(d.piece_count, piece_count, sizeof piece_count) == 0 &&
           position_hash == fresh_hash();
}

void make_room_for_game_move() {
    if (history_count < GAME_HISTORY_LIMIT) return;
    // At exactly the limit one record goes, leaving a place for the coming move's record within
    // the limit.
    int drop = history_count - GAME_HISTORY_LIMIT + 1;
    // The ranges may overlap; going upward reads each record before it is overwritten.
    for (int i = drop; i < history_count; ++i) undo_stack[i - drop] = undo_stack[i];
    history_count -= drop;
    history_from_start = 0;
}
