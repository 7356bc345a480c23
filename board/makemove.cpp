// Making and taking back moves, with legality decided by making the move;
// the attack and check tests; the repetition count.
#include "board.h"

constexpr int castle_keep_mask[64] = {
    7,  15, 15, 15, 3,  15, 15, 11,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    13, 15, 15, 15, 12, 15, 15, 14};

// One row per castling move, found by the king's destination square.
struct CastleRule {
    int king_to;
    int must_be_empty[3];  // -1 pads
    int must_be_safe[2];
    int rook_from, rook_to;
};

constexpr CastleRule castle_rules[4] = {
    {62, {61, 62, -1}, {61, 62}, 63, 61},
    {58, {57, 58, 59}, {58, 59}, 56, 59},
    {6, {5, 6, -1}, {5, 6}, 7, 5},
    {2, {1, 2, 3}, {2, 3}, 0, 3}};

static const CastleRule &castle_rule(int king_to) {
    int i = 0;
    while (i < 3 && castle_rules[i].king_to != king_to) ++i;
    return castle_rules[i];
}

static void move_piece(int from, int to) {
    square_color[to] = square_color[from];
    square_piece[to] = square_piece[from];
    square_color[from] = EMPTY;
    square_piece[from] = EMPTY;
}

static void clear_square(int s) {
    square_color[s] = EMPTY;
    square_piece[s] = EMPTY;
}

// Checks the path and, when it is clear, moves the rook.
static bool castle_rook(int king_to) {
    if (king_in_check(side)) return false;
    const CastleRule &rule = castle_rule(king_to);
    for (int s : rule.must_be_empty)
        if (s != -1 && square_color[s] != EMPTY) return false;
    for (int s : rule.must_be_safe)
        if (is_attacked(s, opponent)) return false;
    move_piece(rule.rook_from, rule.rook_to);
    return true;
}

int make_move(Move move) {
    int from = move.from, to = move.to, flags = move.flags;
    if ((flags & MOVE_CASTLE) && !castle_rook(to)) return 0;

    ++ply;
    UndoRecord &u = undo_stack[history_count++];
    u.move = move;
    u.captured_piece = square_piece[to];
    u.saved_castle_rights = castle_rights;
    u.saved_ep_square = ep_square;
    u.saved_halfmove_clock = halfmove_clock;
    u.saved_position_hash = position_hash;

    castle_rights &= castle_keep_mask[from] & castle_keep_mask[to];
    if (flags & MOVE_PAWN_DOUBLE)
        ep_square = side == WHITE ? to + 8 : to - 8;
    else
        ep_square = -1;
    if (flags & (MOVE_CAPTURE | MOVE_PAWN))
        halfmove_clock = 0;
    else
        ++halfmove_clock;

    square_color[to] = side;
    square_piece[to] = (flags & MOVE_PROMOTION) ? move.promote : square_piece[from];
    clear_square(from);
    if (flags & MOVE_EN_PASSANT) clear_square(side == WHITE ? to + 8 : to - 8);

    side ^= 1;
    opponent ^= 1;
    if (king_in_check(opponent)) {
        unmake_move();
        return 0;
    }
    compute_position_hash();
    return 1;
}

void unmake_move() {
    side ^= 1;
    opponent ^= 1;
    --ply;
    const UndoRecord &u = undo_stack[--history_count];
    castle_rights = u.saved_castle_rights;
    ep_square = u.saved_ep_square;
    halfmove_clock = u.saved_halfmove_clock;
    position_hash = u.saved_position_hash;

    int from = u.move.from, to = u.move.to, flags = u.move.flags;
    square_color[from] = side;
    square_piece[from] = (flags & MOVE_PROMOTION) ? PAWN : square_piece[to];
    if (u.captured_piece == EMPTY) {
        clear_square(to);
    } else {
        square_color[to] = opponent;
        square_piece[to] = u.captured_piece;
    }
    if (flags & MOVE_CASTLE) {
        const CastleRule &rule = castle_rule(to);
        move_piece(rule.rook_to, rule.rook_from);
    }
    if (flags & MOVE_EN_PASSANT) {
        int s = side == WHITE ? to + 8 : to - 8;
        square_color[s] = opponent;
        square_piece[s] = PAWN;
    }
}

// Whether the piece p of `color` on square i attacks `target`. Only the one
// line that joins the two squares can carry an attack, so a piece off every
// line of its kind costs a few comparisons instead of a walk along all its
// rays; the answer is the one the full ray walk gives.
static bool piece_attacks(int i, int p, int color, int target) {
    int dr = target / 8 - i / 8, df = target % 8 - i % 8;
    int adr = dr < 0 ? -dr : dr, adf = df < 0 ? -df : df;
    switch (p) {
    case PAWN: return dr == (color == WHITE ? -1 : 1) && adf == 1;
    case KNIGHT: return adr * adf == 2;
    case KING: return adr <= 1 && adf <= 1 && adr + adf != 0;
    case BISHOP: if (adr != adf || adr == 0) return false; break;
    case ROOK: if ((dr != 0) == (df != 0)) return false; break;
    default: if ((adr != adf && dr != 0 && df != 0) || adr + adf == 0) return false;
    }
    // On a line the square index moves by a fixed step and cannot wrap.
    int step = 8 * ((dr > 0) - (dr < 0)) + (df > 0) - (df < 0);
    for (int s = i + step; s != target; s += step)
        if (square_color[s] != EMPTY) return false;
    return true;
}

// Walks the attacking side's pieces over the whole board.
int is_attacked(int square, int color) {
    for (int i = 0; i < 64; ++i)
        if (square_color[i] == color && piece_attacks(i, square_piece[i], color, square)) return 1;
    return 0;
}

int king_in_check(int color) {
    for (int i = 0; i < 64; ++i)
        if (square_piece[i] == KING && square_color[i] == color)
            return is_attacked(i, color ^ 1);
    return 1;
}

int count_repetitions() {
    // After a FEN or a trimmed history the clock can exceed the records
    // that exist; the window then starts at the first record.
    int first = history_count - halfmove_clock;
    if (first < 0) first = 0;
    int r = 0;
    for (int i = first; i < history_count; ++i)
        if (undo_stack[i].saved_position_hash == position_hash) ++r;
    return r;
}

int has_legal_move() {
    for (int i = 0; i < ply_move_start[1]; ++i) {
        if (make_move(move_stack[i].move)) {
            unmake_move();
            return 1;
        }
    }
    return 0;
}
