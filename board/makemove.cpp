// Making and taking back moves, with legality decided by making the move;
// the repetition count. The hash is updated by the keys of the squares
// that change rather than recomputed.
#include "board.h"

#include "state.h"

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

void castle_rook_squares(int king_to, int *rook_from, int *rook_to) {
    const CastleRule &rule = castle_rule(king_to);
    *rook_from = rule.rook_from;
    *rook_to = rule.rook_to;
}

// Checks the path and, when it is clear, moves the rook.
static bool castle_rook(int king_to) {
    if (king_attacked(side)) return false;
    const CastleRule &rule = castle_rule(king_to);
    for (int s : rule.must_be_empty)
        if (s != -1 && square_color[s] != EMPTY) return false;
    for (int s : rule.must_be_safe)
        if (is_attacked(s, opponent)) return false;
    shift_man(rule.rook_from, rule.rook_to, side, ROOK);
    return true;
}

// The square just behind `to` as `color` moves: the one a double step
// skips, and that of the pawn an en-passant capture takes.
static int square_behind(int to, int color) { return color == WHITE ? to + 8 : to - 8; }

// The hash after a made move, from the one before it; `mover` has moved.
static uint32_t hash_after(const UndoRecord &u, int mover, int moved, int placed) {
    int from = u.move.from, to = u.move.to, flags = u.move.flags, other = mover ^ 1;
    uint32_t h = u.saved_position_hash ^ side_key;
    h ^= piece_keys[mover][moved][from] ^ piece_keys[mover][placed][to];
    if (u.captured_piece != EMPTY) h ^= piece_keys[other][u.captured_piece][to];
    if (flags & MOVE_EN_PASSANT) h ^= piece_keys[other][PAWN][square_behind(to, mover)];
    if (flags & MOVE_CASTLE) {
        const CastleRule &rule = castle_rule(to);
        h ^= piece_keys[mover][ROOK][rule.rook_from] ^ piece_keys[mover][ROOK][rule.rook_to];
    }
    if (u.saved_ep_square != -1) h ^= ep_keys[u.saved_ep_square];
    if (ep_square != -1) h ^= ep_keys[ep_square];
    return h;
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
        ep_square = square_behind(to, side);
    else
        ep_square = -1;
    if (flags & (MOVE_CAPTURE | MOVE_PAWN))
        halfmove_clock = 0;
    else
        ++halfmove_clock;

    int moved = square_piece[from];
    int placed = (flags & MOVE_PROMOTION) ? move.promote : moved;
    if (u.captured_piece != EMPTY) {
        lift_man(to, opponent, u.captured_piece);
        --piece_count[opponent][u.captured_piece];
    }
    lift_man(from, side, moved);
    put_man(to, side, placed);
    if (flags & MOVE_PROMOTION) {
        --piece_count[side][PAWN];
        ++piece_count[side][placed];
    }
    if (flags & MOVE_EN_PASSANT) {
        lift_man(square_behind(to, side), opponent, PAWN);
        --piece_count[opponent][PAWN];
    }

    side ^= 1;
    opponent ^= 1;
    if (king_attacked(opponent)) {
        unmake_move();
        return 0;
    }
    position_hash = hash_after(u, opponent, moved, placed);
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
    int placed = square_piece[to];
    lift_man(to, side, placed);
    if (flags & MOVE_PROMOTION) {
        put_man(from, side, PAWN);
        ++piece_count[side][PAWN];
        --piece_count[side][placed];
    } else {
        put_man(from, side, placed);
    }
    if (u.captured_piece != EMPTY) {
        put_man(to, opponent, u.captured_piece);
        ++piece_count[opponent][u.captured_piece];
    }
    if (flags & MOVE_CASTLE) {
        const CastleRule &rule = castle_rule(to);
        shift_man(rule.rook_to, rule.rook_from, side, ROOK);
    }
    if (flags & MOVE_EN_PASSANT) {
        put_man(square_behind(to, side), opponent, PAWN);
        ++piece_count[opponent][PAWN];
    }
}

void make_null_move(NullMoveRecord *r) {
    r->saved_ep_square = ep_square;
    r->saved_halfmove_clock = halfmove_clock;
    r->saved_position_hash = position_hash;
    if (ep_square != -1) position_hash ^= ep_keys[ep_square];
    position_hash ^= side_key;
    ep_square = -1;
    halfmove_clock = 0;
    side ^= 1;
    opponent ^= 1;
    ++ply;
}

void unmake_null_move(const NullMoveRecord &r) {
    --ply;
    side ^= 1;
    opponent ^= 1;
    ep_square = r.saved_ep_square;
    halfmove_clock = r.saved_halfmove_clock;
    position_hash = r.saved_position_hash;
}

int count_repetitions() {
    // After a FEN or a trimmed history the clock can exceed the records
    // that exist; the window then starts at the first record.
    int first = history_count - halfmove_clock;
    if (first < 0) first = 0;
    // The hash leaves castling rights out, but a position with other
    // rights is another position under the rules: both must match.
    int r = 0;
    for (int i = first; i < history_count; ++i)
        if (undo_stack[i].saved_position_hash == position_hash &&
            undo_stack[i].saved_castle_rights == castle_rights)
            ++r;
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
