// Making and taking back moves, with legality decided by making the move;
// the attack and check tests; the repetition count.
#include "board.h"

#include "tables.h"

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

int is_attacked(int square, int color) {
    for (int i = 0; i < 64; ++i) {
        if (square_color[i] != color) continue;
        int p = square_piece[i];
        if (p == PAWN) {
            int col = i % 8;
            int forward = color == WHITE ? -8 : 8;
            if (col != 0 && i + forward - 1 == square) return 1;
            if (col != 7 && i + forward + 1 == square) return 1;
            continue;
        }
        for (int d = 0; d < direction_count[p]; ++d) {
            for (int n = step_square(i, direction_offsets[p][d]); n != -1;
                 n = step_square(n, direction_offsets[p][d])) {
                if (n == square) return 1;
                if (square_color[n] != EMPTY || !is_slider[p]) break;
            }
        }
    }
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
