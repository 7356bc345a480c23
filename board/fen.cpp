// The position loader: Forsyth-Edwards Notation, validated in full before
// anything is installed.
#include <cstring>

#include "board.h"

namespace {

// A candidate position, filled and checked before it replaces the board.
struct FenPosition {
    int color[64];
    int piece[64];
    int side;
    int castle_rights;
    int castle_rook[4];  // by right: the square of the rook it belongs to
    int ep_square;
    int halfmove_clock;
};

// The blanks of every reader of the engine: space, tab, line feed, vertical
// tab, form feed and carriage return.
bool is_blank(char c) { return c != 0 && std::strchr(" \t\n\v\f\r", c) != nullptr; }

// Every field ends at a blank or at the end of the text (a protocol line
// may still carry its line end).
bool is_field_end(char c) { return c == 0 || is_blank(c); }

const char *skip_blanks(const char *p) {
    while (is_blank(*p)) ++p;
    return p;
}

int piece_code(char letter) {
    const char *letters = "pnbrqk";
    const char *at = std::strchr(letters, letter | 32);
    return (letter != 0 && at != nullptr) ? int(at - letters) : -1;
}

const char *read_placement(const char *&p, FenPosition &f) {
    int row = 0, col = 0;
    bool after_digit = false;
    for (; !is_field_end(*p); ++p) {
        char c = *p;
        if (c == '/') {
            if (col != 8) return "FEN: a rank does not have 8 files";
            if (++row > 7) return "FEN: more than 8 ranks";
            col = 0;
            after_digit = false;
        } else if (c >= '1' && c <= '8') {
            // "44" adds up to a rank but is no FEN: empty squares are one digit.
            if (after_digit) return "FEN: two digits in a row in a rank";
            after_digit = true;
            col += c - '0';
            if (col > 8) return "FEN: a rank has more than 8 files";
        } else {
            int code = piece_code(c);
            if (code < 0) return "FEN: unknown letter in the placement";
            if (col >= 8) return "FEN: a rank has more than 8 files";
            after_digit = false;
            f.color[row * 8 + col] = (c >= 'a') ? BLACK : WHITE;
            f.piece[row * 8 + col] = code;
            ++col;
        }
    }
    if (row != 7) return "FEN: the placement does not have 8 ranks";
    if (col != 8) return "FEN: a rank does not have 8 files";
    return nullptr;
}

const char *check_men(const FenPosition &f) {
    int kings[2] = {0, 0}, men[2] = {0, 0}, pawns[2] = {0, 0};
    for (int s = 0; s < 64; ++s) {
        int c = f.color[s];
        if (c == EMPTY) continue;
        ++men[c];
        if (f.piece[s] == KING) ++kings[c];
        if (f.piece[s] == PAWN) {
            ++pawns[c];
            if (s < 8 || s >= 56) return "FEN: a pawn on the first or last rank";
        }
    }
    if (kings[WHITE] != 1 || kings[BLACK] != 1)
        return "FEN: each side needs exactly one king";
    if (pawns[WHITE] > 8 || pawns[BLACK] > 8) return "FEN: more than 8 pawns of one colour";
    if (men[WHITE] > 16 || men[BLACK] > 16) return "FEN: more than 16 men of one colour";
    return nullptr;
}

bool holds(const FenPosition &f, int s, int color, int piece) {
    return f.color[s] == color && f.piece[s] == piece;
}

constexpr const char *NO_CASTLING_ROOK =
    "FEN: castling right without king and rook on their home squares";

// The square of the first man of `color` on its first rank, looking from
// `start` in steps of `step` while still on the rank; -1 when none is there.
int first_on_rank(const FenPosition &f, int color, int piece, int start, int step, int end) {
    for (int s = start; s != end; s += step)
        if (holds(f, s, color, piece)) return s;
    return -1;
}

// One castling letter: K or Q (X-FEN: the outermost rook on that side of
// the king), or a file letter (Shredder-FEN, and X-FEN for an inner rook);
// upper case for White. The right's index, its rook in `rook`, or -1.
int read_castling_letter(const FenPosition &f, char c, int *rook) {
    int color = (c >= 'a') ? BLACK : WHITE, row_start = color == WHITE ? 56 : 0;
    char lower = char(c | 32);
    int king = first_on_rank(f, color, KING, row_start, 1, row_start + 8);
    if (king == -1) return -1;
    if (lower == 'k')
        *rook = first_on_rank(f, color, ROOK, row_start + 7, -1, king);
    else if (lower == 'q')
        *rook = first_on_rank(f, color, ROOK, row_start, 1, king);
    else
        *rook = row_start + (lower - 'a');
    if (*rook == -1 || *rook == king || !holds(f, *rook, color, ROOK)) return -1;
    return (color == WHITE ? 0 : 2) + (*rook < king ? 1 : 0);
}

bool is_castling_letter(char c) {
    char lower = char(c | 32);
    return lower == 'k' || lower == 'q' || (lower >= 'a' && lower <= 'h');
}

const char *read_castling(const char *&p, FenPosition &f) {
    f.castle_rights = 0;
    for (int &r : f.castle_rook) r = -1;
    if (*p == '-') {
        ++p;
        return is_field_end(*p) ? nullptr : "FEN: malformed castling field";
    }
    for (; !is_field_end(*p); ++p) {
        if (!is_castling_letter(*p)) return "FEN: malformed castling field";
        int rook;
        int i = read_castling_letter(f, *p, &rook);
        if (i == -1) return NO_CASTLING_ROOK;
        if (f.castle_rights & (1 << i))
            return f.castle_rook[i] == rook ? "FEN: malformed castling field"
                                             : "FEN: two castling rights on one side of the king";
        f.castle_rights |= 1 << i;
        f.castle_rook[i] = rook;
    }
    return nullptr;
}

const char *read_en_passant(const char *&p, FenPosition &f) {
    f.ep_square = -1;
    if (*p == '-') {
        ++p;
        return nullptr;
    }
    if (p[0] < 'a' || p[0] > 'h' || p[1] < '1' || p[1] > '8')
        return "FEN: malformed en-passant square";
    int s = (p[0] - 'a') + 8 * (8 - (p[1] - '0'));
    p += 2;
    // The pawn that skipped s stands one row beyond it, its start square
    // and s itself are empty.
    int row = f.side == WHITE ? 2 : 5;
    int pawn_at = f.side == WHITE ? s + 8 : s - 8;
    int start = f.side == WHITE ? s - 8 : s + 8;
    if (s / 8 != row) return "FEN: en-passant square on the wrong rank";
    if (!holds(f, pawn_at, f.side ^ 1, PAWN) || f.color[s] != EMPTY ||
        f.color[start] != EMPTY)
        return "FEN: en-passant square without the pawn that skipped it";
    f.ep_square = s;
    return nullptr;
}

// A whole number of at most six digits; anything else is malformed.
bool read_count(const char *&p, int &value) {
    int digits = 0;
    value = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > 6) return false;
        value = value * 10 + (*p++ - '0');
    }
    return digits > 0 && is_field_end(*p);
}

const char *read_fields(const char *p, FenPosition &f) {
    for (int s = 0; s < 64; ++s) f.color[s] = f.piece[s] = EMPTY;
    p = skip_blanks(p);
    if (*p == 0) return "FEN: empty";
    if (const char *e = read_placement(p, f)) return e;
    if (const char *e = check_men(f)) return e;

    p = skip_blanks(p);
    if (*p == 0) return "FEN: missing side to move";
    if ((*p != 'w' && *p != 'b') || !is_field_end(p[1]))
        return "FEN: malformed side to move";
    f.side = *p++ == 'w' ? WHITE : BLACK;

    p = skip_blanks(p);
    if (*p == 0) return "FEN: missing castling field";
    if (const char *e = read_castling(p, f)) return e;

    p = skip_blanks(p);
    if (*p == 0) return "FEN: missing en-passant field";
    if (const char *e = read_en_passant(p, f)) return e;
    if (!is_field_end(*p)) return "FEN: malformed en-passant square";

    // EPD records and many tools stop after the en-passant field: that
    // reads as a fresh count, "0 1".
    p = skip_blanks(p);
    f.halfmove_clock = 0;
    if (*p == 0) return nullptr;
    if (!read_count(p, f.halfmove_clock)) return "FEN: malformed halfmove clock";

    p = skip_blanks(p);
    int fullmove = 0;
    if (*p != 0 && (!read_count(p, fullmove) || fullmove < 1))
        return "FEN: malformed fullmove number";
    p = skip_blanks(p);
    if (*p != 0) return "FEN: unexpected text after the last field";
    return nullptr;
}

}  // namespace

const char *load_fen(const char *fen) {
    FenPosition f;
    if (const char *e = read_fields(fen, f)) return e;

    // The side not to move must not be in check; test it on the real board
    // and put the old position back afterwards.
    int saved_color[64], saved_piece[64];
    std::memcpy(saved_color, square_color, sizeof saved_color);
    std::memcpy(saved_piece, square_piece, sizeof saved_piece);
    std::memcpy(square_color, f.color, sizeof saved_color);
    std::memcpy(square_piece, f.piece, sizeof saved_piece);
    bool illegal = king_in_check(f.side ^ 1);
    std::memcpy(square_color, saved_color, sizeof saved_color);
    std::memcpy(square_piece, saved_piece, sizeof saved_piece);
    notice_square_writes();
    if (illegal) return "FEN: the side not to move is in check";

    install_position(f.color, f.piece, f.side, f.castle_rights, f.ep_square, f.halfmove_clock);
    set_castling_rooks(f.castle_rook);
    return nullptr;
}
