// Pure coordinate notation: e2e4, e7e8q, e1g1 for castling (or e1h1, the
// king taking its own rook, in the Chess960 form).
#include <cstdio>

#include "board.h"

int castle_as_king_takes_rook = 0;

static char move_text_buffer[8];

// The square a castling move names in the Chess960 form: its rook's.
static int castling_rook_square(Move move) {
    return castling_rules[castling_index(move.to)].rook_from;
}

const char *move_to_text(Move move) {
    if ((move.flags & MOVE_CASTLE) && castle_as_king_takes_rook)
        move.to = int8_t(castling_rook_square(move));
    char from_file = char('a' + move.from % 8), to_file = char('a' + move.to % 8);
    int from_rank = 8 - move.from / 8, to_rank = 8 - move.to / 8;
    if (move.flags & MOVE_PROMOTION) {
        char letter = move.promote == KNIGHT   ? 'n'
                      : move.promote == BISHOP ? 'b'
                      : move.promote == ROOK   ? 'r'
                                               : 'q';
        std::snprintf(move_text_buffer, sizeof move_text_buffer, "%c%d%c%d%c", from_file,
                      from_rank, to_file, to_rank, letter);
    } else {
        std::snprintf(move_text_buffer, sizeof move_text_buffer, "%c%d%c%d", from_file,
                      from_rank, to_file, to_rank);
    }
    return move_text_buffer;
}

static bool is_file_char(char c) { return c >= 'a' && c <= 'h'; }
static bool is_rank_char(char c) { return c >= '0' && c <= '9'; }

int parse_move_text(const char *text) {
    // Each check stops at a terminating zero, so short texts are safe.
    if (!is_file_char(text[0]) || !is_rank_char(text[1]) || !is_file_char(text[2]) ||
        !is_rank_char(text[3]))
        return -1;
    // Ranks 0 and 9 pass the character test but give squares off the board,
    // which no generated move has.
    int from = (text[0] - 'a') + 8 * (8 - (text[1] - '0'));
    int to = (text[2] - 'a') + 8 * (8 - (text[3] - '0'));
    for (int i = 0; i < ply_move_start[1]; ++i) {
        Move m = move_stack[i].move;
        // No other move takes a man of one's own, so the Chess960 form of
        // castling is read in either mode. The king's own destination reads
        // as castling only when no plain king step there comes first.
        bool named = m.to == to || ((m.flags & MOVE_CASTLE) && castling_rook_square(m) == to);
        if (m.from != from || !named) continue;
        if (!(m.flags & MOVE_PROMOTION)) return i;
        // The generator pushes a pawn's four promotions as N, B, R, Q.
        switch (text[4]) {
        case 'n': return i;
        case 'b': return i + 1;
        case 'r': return i + 2;
        default: return i + 3;
        }
    }
    return -1;
}

int parse_typed_move(const char *text) {
    // The letter is the fifth character; the rest is ignored anyway.
    char lowered[6] = {};
    for (int i = 0; i < 5 && text[i] != 0; ++i) lowered[i] = text[i];
    if (lowered[4] == 'N' || lowered[4] == 'B' || lowered[4] == 'R' || lowered[4] == 'Q')
        lowered[4] = char(lowered[4] + 32);
    return parse_move_text(lowered);
}
