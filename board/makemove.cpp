// Making and taking back moves, with legality decided by making the move;
// the repetition count. The hash is updated by the keys of the squares
// that change rather than recomputed.
#include "board.h"

#include "state.h"

// A move is about to be made: what it changes is recorded to put it back.
static UndoRecord &push_undo_record(Move move, int captured) {
    ++ply;
    UndoRecord &u = undo_stack[history_count++];
    u.move = move;
    u.captured_piece = captured;
    u.saved_castle_rights = castle_rights;
    u.saved_ep_square = ep_square;
    u.saved_halfmove_clock = halfmove_clock;
    u.saved_position_hash = position_hash;
    return u;
}

// Castling: the path must be empty but for the king and its rook, and the
// king neither in check nor passing an attacked square; where it arrives is
// tested once the move is made, as every move's is.
static bool castling_is_open(const CastlingRule &rule) {
    if ((color_bits[WHITE] | color_bits[BLACK]) & rule.must_be_empty) return false;
    if (king_attacked(side)) return false;
    for (uint64_t b = rule.king_passes; b != 0; b &= b - 1)
        if (is_attacked(lowest_square(b), opponent)) return false;
    return true;
}

// Both men lift before either lands: in Chess960 the king may arrive on
// the rook's square or the rook on the king's.
static void move_castling_men(int king_from, int king_to, int rook_from, int rook_to) {
    lift_man(king_from, side, KING);
    lift_man(rook_from, side, ROOK);
    put_man(king_to, side, KING);
    put_man(rook_to, side, ROOK);
}

static void unmake_castling(const UndoRecord &u) {
    const CastlingRule &rule = castling_rules[castling_index(u.move.to)];
    move_castling_men(rule.king_to, rule.king_from, rule.rook_to, rule.rook_from);
}

static int make_castling(Move move) {
    const CastlingRule &rule = castling_rules[castling_index(move.to)];
    if (!castling_is_open(rule)) return 0;
    UndoRecord &u = push_undo_record(move, EMPTY);
    castle_rights &= castle_keep_mask[rule.king_from];
    ep_square = -1;
    ++halfmove_clock;
    move_castling_men(rule.king_from, rule.king_to, rule.rook_from, rule.rook_to);
    side ^= 1;
    opponent ^= 1;
    if (king_attacked(opponent)) {
        unmake_move();
        return 0;
    }
    uint32_t h = u.saved_position_hash ^ side_key;
    h ^= piece_keys[opponent][KING][rule.king_from] ^ piece_keys[opponent][KING][rule.king_to];
    h ^= piece_keys[opponent][ROOK][rule.rook_from] ^ piece_keys[opponent][ROOK][rule.rook_to];
    if (u.saved_ep_square != -1) h ^= ep_keys[u.saved_ep_square];
    position_hash = h;
    return 1;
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
    if (u.saved_ep_square != -1) h ^= ep_keys[u.saved_ep_square];
    if (ep_square != -1) h ^= ep_keys[ep_square];
    return h;
}

int make_move(Move move) {
    int from = move.from, to = move.to, flags = move.flags;
    if (flags & MOVE_CASTLE) return make_castling(move);

    UndoRecord &u = push_undo_record(move, square_piece[to]);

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

    if (u.move.flags & MOVE_CASTLE) {
        unmake_castling(u);
        return;
    }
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
