// Polyglot books: the position's key from the format's table, a binary
// search of the file for it, and a move drawn among its entries by weight.
// The file stays open and is read an entry at a time, never past its end.
#include "polyglot.h"

#include <cstdio>
#include <cstring>

#include "../board/board.h"

namespace {

constexpr int ENTRY_BYTES = 16;
constexpr int CASTLING_KEYS = 768, EN_PASSANT_KEYS = 772, WHITE_TO_MOVE_KEY = 780;
// More moves than any position has: a file with more entries for one key
// than this is read no further for it.
constexpr int MOST_ENTRIES = 256;
constexpr int SCAN_ENTRIES = 4096;  // entries read at a time when checking a file
constexpr size_t NAME_ROOM = 200;

std::FILE *book = nullptr;
long entry_count = 0;
char book_name[NAME_ROOM];
char refusal[NAME_ROOM + 120];
bool refusal_pending = false;

uint64_t big_endian(const unsigned char *bytes, int count) {
    uint64_t v = 0;
    for (int i = 0; i < count; ++i) v = v << 8 | bytes[i];
    return v;
}

PolyglotEntry decode(const unsigned char *bytes) {
    return {big_endian(bytes, 8), uint16_t(big_endian(bytes + 8, 2)),
            uint16_t(big_endian(bytes + 10, 2)), uint32_t(big_endian(bytes + 12, 4))};
}

bool read_entry(long index, PolyglotEntry *e) {
    unsigned char bytes[ENTRY_BYTES];
    if (index < 0 || index >= entry_count) return false;
    if (std::fseek(book, index * ENTRY_BYTES, SEEK_SET) != 0) return false;
    if (std::fread(bytes, 1, ENTRY_BYTES, book) != size_t(ENTRY_BYTES)) return false;
    *e = decode(bytes);
    return true;
}

// The first entry whose key is not below `key`; entry_count when none.
long first_entry_at(uint64_t key) {
    long low = 0, high = entry_count;
    PolyglotEntry e;
    while (low < high) {
        long middle = low + (high - low) / 2;
        if (!read_entry(middle, &e)) return entry_count;
        if (e.key < key) low = middle + 1;
        else high = middle;
    }
    return low;
}

// The promotion field holds 0 (none) or knight, bishop, rook, queen as 1 to
// 4; a move from a square to itself is none.
bool names_a_move(uint16_t move) {
    return (move >> 12 & 7) <= 4 && (move & 0x3f) != (move >> 6 & 0x3f);
}

// The refusal's text, with the entry's number (from 1) when one is to blame.
const char *refuse(const char *path, const char *why, long entry) {
    int n = std::snprintf(refusal, sizeof refusal, "%.*s is no usable Polyglot book: %s",
                          int(NAME_ROOM), path, why);
    if (entry >= 0 && n > 0 && size_t(n) < sizeof refusal)
        std::snprintf(refusal + n, sizeof refusal - size_t(n), " (entry %ld)", entry + 1);
    return refusal;
}

// Every entry names a move, and the keys never fall.
const char *check_entries(std::FILE *f, const char *path, long count) {
    static unsigned char chunk[SCAN_ENTRIES * ENTRY_BYTES];
    uint64_t last = 0;
    for (long done = 0; done < count;) {
        long n = count - done < SCAN_ENTRIES ? count - done : SCAN_ENTRIES;
        if (std::fread(chunk, ENTRY_BYTES, size_t(n), f) != size_t(n))
            return refuse(path, "it could not be read to its end", done);
        for (long i = 0; i < n; ++i) {
            PolyglotEntry e = decode(chunk + i * ENTRY_BYTES);
            if (done + i > 0 && e.key < last) return refuse(path, "its keys are out of order", done + i);
            if (!names_a_move(e.move)) return refuse(path, "an entry names no move", done + i);
            last = e.key;
        }
        done += n;
    }
    return nullptr;
}

void close_book() {
    if (book != nullptr) std::fclose(book);
    book = nullptr;
    entry_count = 0;
}

// Polyglot numbers squares from a1 (0) to h8 (63); the board from a8.
int board_square(int polyglot_square) { return polyglot_square ^ 56; }

// Whether a pawn of the side to move stands beside the pawn that has just
// made a double step: only then does the en-passant file count in the key.
bool en_passant_capture_possible() {
    if (ep_square < 0) return false;
    int pawn = ep_square + (side == WHITE ? 8 : -8), file = pawn % 8;
    auto own_pawn = [](int s) { return square_color[s] == side && square_piece[s] == PAWN; };
    return (file > 0 && own_pawn(pawn - 1)) || (file < 7 && own_pawn(pawn + 1));
}

}  // namespace

uint64_t polyglot_key() {
    uint64_t key = 0;
    for (int s = 0; s < 64; ++s) {
        if (square_color[s] == EMPTY) continue;
        int colour = square_color[s] == WHITE ? 1 : 0;
        key ^= polyglot_random[64 * (2 * square_piece[s] + colour) + board_square(s)];
    }
    for (int right = 0; right < 4; ++right)
        if (castle_rights & (1 << right)) key ^= polyglot_random[CASTLING_KEYS + right];
    if (en_passant_capture_possible()) key ^= polyglot_random[EN_PASSANT_KEYS + ep_square % 8];
    if (side == WHITE) key ^= polyglot_random[WHITE_TO_MOVE_KEY];
    return key;
}

const char *open_polyglot_book(const char *path) {
    if (*path == 0) {
        close_book();
        return nullptr;
    }
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr) return refuse(path, "it cannot be opened", -1);
    long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    const char *fault = nullptr;
    if (size < 0) fault = refuse(path, "its size cannot be told", -1);
    else if (size % ENTRY_BYTES != 0) fault = refuse(path, "its size is not a whole number of 16-byte entries", -1);
    else if (size == 0) fault = refuse(path, "it holds no entries", -1);
    else if (std::fseek(f, 0, SEEK_SET) != 0) fault = refuse(path, "it cannot be read", -1);
    else fault = check_entries(f, path, size / ENTRY_BYTES);
    if (fault != nullptr) {
        std::fclose(f);
        return fault;
    }
    close_book();
    book = f;
    entry_count = size / ENTRY_BYTES;
    std::snprintf(book_name, sizeof book_name, "%s", path);
    refusal_pending = false;
    return nullptr;
}

bool polyglot_book_open() { return book != nullptr; }

int polyglot_entries(PolyglotEntry *entries, int room) {
    if (book == nullptr) return 0;
    uint64_t key = polyglot_key();
    int found = 0;
    PolyglotEntry e;
    for (long i = first_entry_at(key); found < room && read_entry(i, &e) && e.key == key; ++i)
        entries[found++] = e;
    return found;
}

int polyglot_move(uint16_t move) {
    int to = board_square(move & 0x3f), from = board_square(move >> 6 & 0x3f);
    int promote = move >> 12 & 7;
    // Castling is the king taking its own rook.
    if (square_piece[from] == KING && square_color[from] == side && square_piece[to] == ROOK &&
        square_color[to] == side)
        to = from + (to > from ? 2 : -2);
    for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i) {
        Move m = move_stack[i].move;
        if (m.from != from || m.to != to || (promote == 0 ? m.promote != 0 : m.promote != promote))
            continue;
        if (!make_move(m)) return -1;
        unmake_move();
        return int(move_bits(m));
    }
    return -1;
}

int probe_polyglot_book(bool best) {
    static PolyglotEntry entries[MOST_ENTRIES];
    // The moves are tried with make_move, which relies on the board's
    // masks: men written straight into the arrays are taken in first.
    notice_square_writes();
    int count = polyglot_entries(entries, MOST_ENTRIES);
    int moves[MOST_ENTRIES];
    long total = 0;
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
        moves[i] = polyglot_move(entries[i].move);
        if (moves[i] == -1) {
            refuse(book_name, "a move of this position is not legal in it", -1);
            refusal_pending = true;
            close_book();
            return -1;
        }
        total += entries[i].weight;
        if (best && entries[i].weight > 0 && (chosen == -1 || entries[i].weight > entries[chosen].weight))
            chosen = i;
    }
    if (best || total == 0) return chosen == -1 ? -1 : moves[chosen];
    long r = (long(next_random()) << 15 | next_random()) % total;
    for (int i = 0; i < count; ++i) {
        r -= entries[i].weight;
        if (r < 0) return moves[i];
    }
    return -1;
}

const char *polyglot_refusal() {
    if (!refusal_pending) return nullptr;
    refusal_pending = false;
    return refusal;
}
