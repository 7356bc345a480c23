// The network's features and its forward pass: the accumulator from
// scratch or from its parent's by a move's change, and the output.
#include "nnue.h"

#include "../board/bits.h"
#include "../board/board.h"
#include "draws.h"
#include "nnue_kernels.h"
#include "score.h"

namespace {

// Points into the network in use, with no copy. Loading another network overwrites these weights,
// so accumulators built earlier need a refresh.
const int16_t *row(int perspective, int man, int square) {
    return network().feature_weights[nnue_feature(perspective, man, square)];
}

}  // namespace

// Call after the move is made: `side` is then the opponent of the mover, and the destination
// square already holds the arriving man.
BoardChange change_of_last_move() {
    const UndoRecord &u = undo_stack[history_count - 1];
    int mover = side ^ 1, from = u.move.from, to = u.move.to, flags = u.move.flags;
    int placed = square_piece[to];
    // On a promotion the destination holds the new piece, so the man leaving `from` has to be
    // named a pawn.
    int moved = (flags & MOVE_PROMOTION) ? PAWN : placed;
    BoardChange c = {1, 1, {mover * 6 + moved}, {from}, {mover * 6 + placed}, {to}};
    if (u.captured_piece != EMPTY) {
        c.removed_man[1] = side * 6 + u.captured_piece;
        c.removed_square[1] = to;
        c.removed_count = 2;
    } else if (flags & MOVE_EN_PASSANT) {
        c.removed_man[1] = side * 6 + PAWN;
        // The captured pawn stands one row behind the destination: for White landing on 20 (e6) it
        // leaves 28 (e5).
        c.removed_square[1] = mover == WHITE ? to + 8 : to - 8;
        c.removed_count = 2;
    } else if (flags & MOVE_CASTLE) {
        int rook_from, rook_to;
        castle_rook_squares(to, &rook_from, &rook_to);
        c.removed_man[1] = c.added_man[1] = mover * 6 + ROOK;
        c.removed_square[1] = rook_from;
        c.added_square[1] = rook_to;
        c.removed_count = c.added_count = 2;
    }
    return c;
}

void nnue_refresh(Accumulator &acc) {
    for (int perspective = WHITE; perspective <= BLACK; ++perspective) {
        const int16_t *rows[32];
        int n = 0;
        for (int colour = WHITE; colour <= BLACK; ++colour)
            for (int piece = PAWN; piece <= KING; ++piece)
                for (uint64_t b = piece_bits[colour][piece]; b != 0; b &= b - 1)
                    rows[n++] = row(perspective, colour * 6 + piece, __builtin_ctzll(b));
        // The bias is the starting sum, and one row is added per man; nothing is subtracted.
        nnue_kernels.update(acc.values[perspective], network().feature_bias, rows, n, nullptr, 0);
    }
}

// `before` and `after` must be different objects, as the plain path's output pointer is
// `__restrict`. With both counts 0 this is a copy.
void nnue_update(const Accumulator &before, Accumulator &after, const BoardChange &change) {
    for (int perspective = WHITE; perspective <= BLACK; ++perspective) {
        const int16_t *added[2], *removed[2];
        for (int k = 0; k < change.added_count; ++k)
            added[k] = row(perspective, change.added_man[k], change.added_square[k]);
        for (int k = 0; k < change.removed_count; ++k)
            removed[k] = row(perspective, change.removed_man[k], change.removed_square[k]);
        // Additions come first and may pass 16 bits; the sums wrap, so the subtractions bring them
        // back exactly.
        nnue_kernels.update(after.values[perspective], before.values[perspective], added,
                            change.added_count, removed, change.removed_count);
    }
}

int nnue_output(const Accumulator &acc) {
    int men = count_bits(color_bits[WHITE] | color_bits[BLACK]);
    // With 8 buckets, 2 men give 0, 6 give 32 / 31 = 1 and 32 give 240 / 31 = 7.
    int bucket = nnue_bucket(men);
    const NetworkWeights &net = network();
    int32_t sum = nnue_kernels.output(acc.values[side], acc.values[side ^ 1],
                                      net.output_weights[bucket]);
    // The sum counts NNUE_QA^2 * NNUE_QB to 1.0; the bias NNUE_QA * NNUE_QB.
    int64_t out = int64_t(sum / NNUE_QA) + net.output_bias[bucket];
    // Multiplied in 64 bits, since `out` times 400 can pass 32. An `out` of 32640 gives 32640 *
    // 400 / 65280 = 200.
    return int(out * NNUE_SCALE / (NNUE_QA * NNUE_QB));
}

// The drawn endings' step, as for the hand-written evaluation; and no
// static score in the mate range.
int nnue_evaluate(const Accumulator &acc) { return within_static_limit(scale_toward_draw(nnue_output(acc))); }

int nnue_evaluate_position() {
    Accumulator acc;
    // `acc` starts uninitialised; the refresh writes both perspectives before anything reads them.
    nnue_refresh(acc);
    return nnue_evaluate(acc);
}

int nnue_output_of_position() {
    Accumulator acc;
    nnue_refresh(acc);
    return nnue_output(acc);
}
