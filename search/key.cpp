// The 64-bit keys, drawn at compile time from a fixed 64-bit mixer, and
// kept move by move.
#include "key.h"

#include "../board/board.h"

namespace {

struct KeyTables {
    uint64_t piece[2][6][64];
    uint64_t castle[16];
    uint64_t castle_rook_file[4][8];  // Chess960: each right by its rook's file
    uint64_t ep[64];
    uint64_t side;
};

constexpr uint64_t mix(uint64_t &state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

constexpr KeyTables make_keys() {
    KeyTables k{};
    uint64_t state = 0x564f524e;
    for (auto &colour : k.piece)
        for (auto &piece : colour)
            for (uint64_t &key : piece) key = mix(state);
    for (uint64_t &key : k.castle) key = mix(state);
    for (uint64_t &key : k.ep) key = mix(state);
    k.side = mix(state);
    // Drawn after the others, which keep the keys they always had.
    for (auto &right : k.castle_rook_file)
        for (uint64_t &key : right) key = mix(state);
    return k;
}

constexpr KeyTables keys = make_keys();

// The castling rights' key. In Chess960 the same rights may belong to
// other rooks in another game with the same men (two rooks on one side of
// the king), so each right held is keyed with its rook's file as well.
uint64_t castle_key(int rights) {
    uint64_t k = keys.castle[rights & 15];
    if (chess960_castling)
        for (int i = 0; i < 4; ++i)
            if (rights & (1 << i)) k ^= keys.castle_rook_file[i][castling_rules[i].rook_from & 7];
    return k;
}

}  // namespace

uint64_t position_key() {
    uint64_t k = side == BLACK ? keys.side : 0;
    for (int c = WHITE; c <= BLACK; ++c)
        for (int p = PAWN; p <= KING; ++p)
            for (uint64_t b = piece_bits[c][p]; b != 0; b &= b - 1)
                k ^= keys.piece[c][p][__builtin_ctzll(b)];
    k ^= castle_key(castle_rights);
    if (ep_square != -1) k ^= keys.ep[ep_square];
    return k;
}

uint64_t key_after_move(uint64_t k) {
    const UndoRecord &u = undo_stack[history_count - 1];
    int mover = opponent, other = side;  // the move is made: sides have turned
    int from = u.move.from, to = u.move.to, flags = u.move.flags;
    int placed = square_piece[to];
    int moved = (flags & MOVE_PROMOTION) ? PAWN : placed;
    k ^= keys.side ^ keys.piece[mover][moved][from] ^ keys.piece[mover][placed][to];
    if (u.captured_piece != EMPTY) k ^= keys.piece[other][u.captured_piece][to];
    if (flags & MOVE_EN_PASSANT) k ^= keys.piece[other][PAWN][mover == WHITE ? to + 8 : to - 8];
    if (flags & MOVE_CASTLE) {
        // The king's keys above stand for it; the rook's are added here.
        int rook_from, rook_to;
        castle_rook_squares(to, &rook_from, &rook_to);
        k ^= keys.piece[mover][ROOK][rook_from] ^ keys.piece[mover][ROOK][rook_to];
    }
    k ^= castle_key(u.saved_castle_rights) ^ castle_key(castle_rights);
    if (u.saved_ep_square != -1) k ^= keys.ep[u.saved_ep_square];
    if (ep_square != -1) k ^= keys.ep[ep_square];
    return k;
}

uint64_t key_after_null_move(uint64_t k, int ep_square_before) {
    k ^= keys.side;
    if (ep_square_before != -1) k ^= keys.ep[ep_square_before];
    return k;
}
