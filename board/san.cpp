// Standard algebraic notation (Nf3, exd5, O-O, e8=Q), read and written
// against the legal moves of the ply-0 list.
#include <cstring>

#include "board.h"

namespace {

constexpr const char *PIECE_LETTERS = "PNBRQK";
constexpr int SAN_TEXT_LIMIT = 16;  // longer than any move with its marks

// What a SAN text says about its move; -1 where it says nothing.
struct SanMove {
    int piece;
    int from_file, from_rank;
    int to;
    bool capture;
    int promote;  // 0 when no piece is named
    int castle_file;  // 6 or 2 for castling (the king's file), else -1
};

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }
int square_of(char file, char rank) { return (file - 'a') + 8 * ('8' - rank); }

int piece_of_letter(char c) {
    const char *at = c != 0 ? std::strchr(PIECE_LETTERS, c) : nullptr;
    return at != nullptr ? int(at - PIECE_LETTERS) : -1;
}

bool is_legal(Move m) {
    if (!make_move(m)) return false;
    unmake_move();
    return true;
}

// A promotion suffix: "=Q" or "Q" after the rank, the letter in either case.
// Shortens `n` past it and returns the piece, 0 when there is none, -1 when
// the suffix is malformed.
int take_promotion(const char *s, int &n) {
    if (n < 3) return 0;
    char c = s[n - 1];
    if (c >= 'a' && c <= 'z') c = char(c - 32);
    int piece = piece_of_letter(c);
    bool after_rank = is_rank(s[n - 2]);
    bool after_equals = s[n - 2] == '=';
    if (!after_rank && !after_equals) return 0;
    if (piece < KNIGHT || piece > QUEEN) return after_equals ? -1 : 0;
    n -= after_equals ? 2 : 1;
    return piece;
}

bool read_castling(const char *s, SanMove &san) {
    if (std::strcmp(s, "O-O") == 0 || std::strcmp(s, "0-0") == 0) san.castle_file = 6;
    else if (std::strcmp(s, "O-O-O") == 0 || std::strcmp(s, "0-0-0") == 0) san.castle_file = 2;
    return san.castle_file >= 0;
}

// s[0..n) without its check and annotation marks.
bool read_san(const char *s, int n, SanMove &san) {
    san = {PAWN, -1, -1, -1, false, 0, -1};
    char core[SAN_TEXT_LIMIT];
    std::memcpy(core, s, size_t(n));
    core[n] = 0;
    if (read_castling(core, san)) return true;
    int at = 0;
    if (piece_of_letter(core[0]) > PAWN) san.piece = piece_of_letter(core[at++]);
    if (san.piece == PAWN) {
        san.promote = take_promotion(core, n);
        if (san.promote < 0) return false;
    }
    // The destination square ends what is left; a capture mark and the
    // origin's file and rank may stand before it.
    if (n - at < 2 || !is_file(core[n - 2]) || !is_rank(core[n - 1])) return false;
    san.to = square_of(core[n - 2], core[n - 1]);
    int end = n - 2;
    if (end > at && core[end - 1] == 'x') {
        san.capture = true;
        --end;
    }
    if (at < end && is_file(core[at])) san.from_file = core[at++] - 'a';
    if (at < end && is_rank(core[at]) && san.piece != PAWN) san.from_rank = '8' - core[at++];
    // A pawn capture names its file; the capture mark may be left out.
    if (san.piece == PAWN && san.from_file >= 0) san.capture = true;
    return at == end;
}

bool fits(const SanMove &san, Move m) {
    if (san.castle_file >= 0)
        return (m.flags & MOVE_CASTLE) && m.to % 8 == san.castle_file;
    if (m.flags & MOVE_CASTLE) return false;  // castling is written O-O
    if (square_piece[m.from] != san.piece || m.to != san.to) return false;
    if (san.from_file >= 0 && m.from % 8 != san.from_file) return false;
    if (san.from_rank >= 0 && m.from / 8 != san.from_rank) return false;
    if (san.piece == PAWN && san.from_file < 0 && m.from % 8 != san.to % 8) return false;
    // A capture mark on a quiet move names no move.
    if (san.capture && !(m.flags & MOVE_CAPTURE)) return false;
    if (m.flags & MOVE_PROMOTION) return m.promote == (san.promote ? san.promote : QUEEN);
    return san.promote == 0;
}

bool is_mark(char c) { return c == '+' || c == '#' || c == '!' || c == '?'; }

}  // namespace

int parse_san_move(const char *text) {
    int n = 0;
    while (n < SAN_TEXT_LIMIT && text[n] != 0) ++n;
    if (n == SAN_TEXT_LIMIT) return -1;
    while (n > 0 && is_mark(text[n - 1])) --n;
    SanMove san;
    if (n == 0 || !read_san(text, n, san)) return -1;
    int found = -1;
    for (int i = 0; i < ply_move_start[1]; ++i) {
        if (!fits(san, move_stack[i].move) || !is_legal(move_stack[i].move)) continue;
        if (found >= 0) return -1;  // ambiguous
        found = i;
    }
    return found;
}

namespace {

char san_buffer[SAN_TEXT_LIMIT];

// How `m` must name its origin so that no other legal move of the same
// kind of piece to the same square reads the same: "", a file, a rank or
// both.
void write_origin(Move m, char *&out) {
    bool rivals = false, same_file = false, same_rank = false;
    for (int i = 0; i < ply_move_start[1]; ++i) {
        Move o = move_stack[i].move;
        if (o.to != m.to || o.from == m.from || square_piece[o.from] != square_piece[m.from])
            continue;
        if (!is_legal(o)) continue;
        rivals = true;
        same_file |= o.from % 8 == m.from % 8;
        same_rank |= o.from / 8 == m.from / 8;
    }
    if (!rivals) return;
    if (!same_file || same_rank) *out++ = char('a' + m.from % 8);
    if (same_file) *out++ = char('8' - m.from / 8);
}

// "+" when the move gives check, "#" when it mates.
const char *check_mark(Move m) {
    make_move(m);
    const char *mark = "";
    if (king_in_check(side)) {
        mark = "#";
        generate_moves();
        for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i)
            if (is_legal(move_stack[i].move)) {
                mark = "+";
                break;
            }
    }
    unmake_move();
    return mark;
}

}  // namespace

const char *move_to_san(Move m) {
    char *out = san_buffer;
    int piece = square_piece[m.from];
    if (m.flags & MOVE_CASTLE) {
        std::strcpy(out, m.to % 8 == 6 ? "O-O" : "O-O-O");
        out += std::strlen(out);
    } else {
        if (piece != PAWN) {
            *out++ = PIECE_LETTERS[piece];
            write_origin(m, out);
        } else if (m.flags & MOVE_CAPTURE) {
            *out++ = char('a' + m.from % 8);
        }
        if (m.flags & MOVE_CAPTURE) *out++ = 'x';
        *out++ = char('a' + m.to % 8);
        *out++ = char('8' - m.to / 8);
        if (m.flags & MOVE_PROMOTION) {
            *out++ = '=';
            *out++ = PIECE_LETTERS[m.promote];
        }
    }
    std::strcpy(out, check_mark(m));
    return san_buffer;
}
