// Pseudo-legal move generation into the shared move stack, in a fixed order
// that the search's tie-breaking and the promotion parser rely on.
#include "board.h"

#include "state.h"

PER_THREAD int history_scores[64][64];

static void append(int from, int to, int promote, int flags, int score) {
    MoveEntry &e = move_stack[ply_move_start[ply + 1]++];
    e.move.from = int8_t(from);
    e.move.to = int8_t(to);
    e.move.promote = int8_t(promote);
    e.move.flags = uint8_t(flags);
    e.score = score;
}

void push_promotions(int from, int to, int flags) {
    for (int p = KNIGHT; p <= QUEEN; ++p)
        append(from, to, p, flags | MOVE_PROMOTION, 1000000 + 10 * p);
}

void push_move(int from, int to, int flags) {
    if ((flags & MOVE_PAWN) && (side == WHITE ? to <= 7 : to >= 56)) {
        push_promotions(from, to, flags);
        return;
    }
    int score = square_color[to] != EMPTY
                    ? 1000000 + 10 * square_piece[to] - square_piece[from]
                    : history_scores[from][to];
    append(from, to, 0, flags, score);
}

// Pawn captures towards file a, then towards file h; `forward` is -8 for
// White and +8 for Black.
static void pawn_captures(int i, int forward) {
    int col = i % 8;
    if (col != 0 && square_color[i + forward - 1] == opponent)
        push_move(i, i + forward - 1, MOVE_PAWN | MOVE_CAPTURE);
    if (col != 7 && square_color[i + forward + 1] == opponent)
        push_move(i, i + forward + 1, MOVE_PAWN | MOVE_CAPTURE);
}

static void pawn_moves(int i) {
    int forward = side == WHITE ? -8 : 8;
    pawn_captures(i, forward);
    if (square_color[i + forward] != EMPTY) return;
    push_move(i, i + forward, MOVE_PAWN);
    bool on_start_row = side == WHITE ? i >= 48 : i <= 15;
    if (on_start_row && square_color[i + 2 * forward] == EMPTY)
        push_move(i, i + 2 * forward, MOVE_PAWN | MOVE_PAWN_DOUBLE);
}

static void pawn_tactical_moves(int i) {
    int forward = side == WHITE ? -8 : 8;
    pawn_captures(i, forward);
    bool before_last_row = side == WHITE ? i <= 15 : i >= 48;
    if (before_last_row && square_color[i + forward] == EMPTY)
        push_move(i, i + forward, MOVE_PAWN);
}

// A knight or a king. Its moves have always been tried in ascending order
// of the squares they lead to (the knight's from two rows up and one column
// left to two rows down and one right), so the targets are taken from the
// lowest bit.
static void leaper_moves(int i, uint64_t reach, uint64_t targets) {
    for (uint64_t b = reach & targets; b != 0; b &= b - 1) {
        int n = lowest_square(b);
        push_move(i, n, square_color[n] == EMPTY ? 0 : MOVE_CAPTURE);
    }
}

// The rays of a bishop, rook or queen, in the order they are tried.
static const int *slider_rays(int p) {
    static constexpr int all_rays[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    return p == BISHOP ? diagonal_rays : p == ROOK ? straight_rays : all_rays;
}

// Along each ray, the empty squares outward, then the first man when it is
// the opponent's.
static void slider_moves(int i, int p, uint64_t occupied) {
    const int *rays = slider_rays(p);
    for (int k = 0; k < (p == QUEEN ? 8 : 4); ++k) {
        int d = rays[k];
        int blocker = first_on_ray(d, i, occupied);
        uint64_t free = square_masks.ray[d][i] & ~occupied;
        if (blocker != -1) free &= ~square_masks.ray[d][blocker];
        // The free squares are the ray's first ones, so they are met in turn.
        for (int n = i + ray_step[d]; free != 0; n += ray_step[d]) {
            push_move(i, n, 0);
            free &= ~square_bit(n);
        }
        if (blocker != -1 && square_color[blocker] == opponent) push_move(i, blocker, MOVE_CAPTURE);
    }
}

static void slider_captures(int i, int p, uint64_t occupied, uint64_t enemy) {
    const int *rays = slider_rays(p);
    for (int k = 0; k < (p == QUEEN ? 8 : 4); ++k) {
        int blocker = first_on_ray(rays[k], i, occupied);
        if (blocker != -1 && (enemy & square_bit(blocker))) push_move(i, blocker, MOVE_CAPTURE);
    }
}

// The king side first; the path is tested when the move is made. Like any
// move, castling is ordered as a capture while its destination holds a man
// (the search's move order has always been so).
static void castling_moves() {
    int first = side == WHITE ? 0 : 2;
    for (int i = first; i < first + 2; ++i)
        if (castle_rights & (1 << i))
            push_move(castling_rules[i].king_from, castling_rules[i].king_to, MOVE_CASTLE);
}

// The capturer on the file nearer to file a comes first.
static void en_passant_moves() {
    if (ep_square == -1) return;
    int col = ep_square % 8;
    int left = side == WHITE ? ep_square + 7 : ep_square - 9;
    int right = side == WHITE ? ep_square + 9 : ep_square - 7;
    int flags = MOVE_PAWN | MOVE_EN_PASSANT | MOVE_CAPTURE;
    if (col != 0 && square_color[left] == side && square_piece[left] == PAWN)
        push_move(left, ep_square, flags);
    if (col != 7 && square_color[right] == side && square_piece[right] == PAWN)
        push_move(right, ep_square, flags);
}

void generate_moves() {
    ply_move_start[ply + 1] = ply_move_start[ply];
    uint64_t occupied = color_bits[WHITE] | color_bits[BLACK], own = color_bits[side];
    for (uint64_t men = own; men != 0; men &= men - 1) {
        int i = lowest_square(men);
        switch (square_piece[i]) {
        case PAWN: pawn_moves(i); break;
        case KNIGHT: leaper_moves(i, square_masks.knight[i], ~own); break;
        case KING: leaper_moves(i, square_masks.king[i], ~own); break;
        default: slider_moves(i, square_piece[i], occupied);
        }
    }
    castling_moves();
    en_passant_moves();
}

// The side's pawns that have a capture or a push to the last row: the
// others are passed over by generate_captures without a look.
static uint64_t active_pawns(uint64_t empty, uint64_t enemy) {
    constexpr uint64_t file_a = 0x0101010101010101ull, file_h = file_a << 7;
    uint64_t pawns = piece_bits[side][PAWN];
    if (side == WHITE)  // a White pawn on s takes on s - 9 and s - 7
        return pawns & (((enemy << 9) & ~file_a) | ((enemy << 7) & ~file_h) |
                        ((empty << 8) & 0xff00ull));
    return pawns & (((enemy >> 7) & ~file_a) | ((enemy >> 9) & ~file_h) |
                    ((empty >> 8) & (0xffull << 48)));
}

void generate_captures() {
    ply_move_start[ply + 1] = ply_move_start[ply];
    uint64_t occupied = color_bits[WHITE] | color_bits[BLACK], enemy = color_bits[opponent];
    uint64_t idle = piece_bits[side][PAWN] & ~active_pawns(~occupied, enemy);
    for (uint64_t men = color_bits[side] & ~idle; men != 0; men &= men - 1) {
        int i = lowest_square(men);
        switch (square_piece[i]) {
        case PAWN: pawn_tactical_moves(i); break;
        case KNIGHT: leaper_moves(i, square_masks.knight[i], enemy); break;
        case KING: leaper_moves(i, square_masks.king[i], enemy); break;
        default: slider_captures(i, square_piece[i], occupied, enemy);
        }
    }
    en_passant_moves();
}
