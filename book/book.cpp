// The opening book: every line of book.txt that continues the game so far
// votes for its next move; one move is drawn, weighted by its votes.
#include "book.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include <unistd.h>

#include "../board/board.h"
#include "polyglot.h"

// The folder `make install` puts the book in, fixed when the program is
// built (CMake passes it); none for a build that says nothing.
#ifndef VORN_DATA_DIR
#define VORN_DATA_DIR ""
#endif

namespace {

std::FILE *book_file = nullptr;

constexpr int BOOK_HORIZON = 25;  // half-moves after which the book is not asked
constexpr int MAX_CANDIDATES = 50;
constexpr int LINE_BUFFER = 256;

struct Candidate {
    Move move;
    int count;
};

// The 32-bit finaliser of murmur3: each input bit flips about half of the
// output bits. The generator's first draw after seeding is bits 16..30 of
// a linear function of the seed, so raw seconds one apart drew numbers a
// few units apart, and programs started within a minute played the same
// first book move.
uint32_t mix32(uint32_t h) {
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

// The calendar time and the process id, to vary the book's choices from
// run to run and between programs started in the same second.
uint32_t calendar_seconds() { return uint32_t(std::time(nullptr)); }
uint32_t process_id() { return uint32_t(getpid()); }

constexpr const char *BOOK_NAME = "book.txt";
constexpr size_t PATH_BUFFER = 4096;

// The folder of the running program, with its closing slash, from the
// link the system keeps to it; false when it cannot be told.
bool program_directory(char *path, size_t size) {
    ssize_t n = readlink("/proc/self/exe", path, size - 1);
    if (n <= 0) return false;
    path[n] = 0;
    char *slash = std::strrchr(path, '/');
    if (slash == nullptr) return false;
    slash[1] = 0;
    return true;
}

// Opens the book in `folder`, when its path fits the buffer.
std::FILE *open_in(const char *folder) {
    char path[PATH_BUFFER];
    size_t n = std::strlen(folder);
    const char *slash = n > 0 && folder[n - 1] == '/' ? "" : "/";
    int length = std::snprintf(path, sizeof path, "%s%s%s", folder, slash, BOOK_NAME);
    if (length < 0 || size_t(length) >= sizeof path) return nullptr;
    return std::fopen(path, "r");
}

// The working directory's book, else the one beside the program (a GUI or
// a shell in another folder still finds it), else the installed one.
std::FILE *open_first_book() {
    if (std::FILE *f = std::fopen(BOOK_NAME, "r")) return f;
    char folder[PATH_BUFFER];
    if (program_directory(folder, sizeof folder))
        if (std::FILE *f = open_in(folder)) return f;
    if (*installed_data_directory() == 0) return nullptr;
    return open_in(installed_data_directory());
}

void build_played_text(char *played) {
    played[0] = 0;
    size_t length = 0;
    for (int i = 0; i < history_count; ++i) {
        const char *t = move_to_text(undo_stack[i].move);
        size_t n = std::strlen(t);
        std::memcpy(played + length, t, n);
        played[length + n] = ' ';
        length += n + 1;
        played[length] = 0;
    }
}

// Adds a line's vote; once the tally is full, further distinct moves are
// ignored (their lines do not count toward the total either).
bool tally_vote(Candidate *tally, int &size, Move m) {
    for (int i = 0; i < size; ++i) {
        if (same_move(tally[i].move, m)) {
            ++tally[i].count;
            return true;
        }
    }
    if (size == MAX_CANDIDATES) return false;
    tally[size++] = {m, 1};
    return true;
}

// A candidate counts only when it is legal here: a hand-edited book can
// name a generated but illegal move (a pinned piece, castling through check).
bool playable(Move m) {
    if (!make_move(m)) return false;
    unmake_move();
    return true;
}

}  // namespace

uint32_t book_seed(uint32_t seconds, uint32_t process_id) {
    return mix32(mix32(seconds) ^ process_id);
}

void open_book_file() {
    seed_random(book_seed(calendar_seconds(), process_id()));
    book_file = open_first_book();
    if (book_file == nullptr) std::printf("Opening book missing.\n");
}

const char *installed_data_directory() { return VORN_DATA_DIR; }

void close_book_file() {
    if (book_file != nullptr) std::fclose(book_file);
    book_file = nullptr;
}

int book_line_matches(const char *played, const char *line) {
    size_t n = std::strlen(played);
    if (n == 0) return 1;
    return std::strncmp(played, line, n) == 0 ? 1 : 0;
}

int book_best = 0;

int probe_book() {
    if (polyglot_book_open()) return probe_polyglot_book(book_best != 0);
    if (book_file == nullptr || !history_from_start) return -1;
    if (history_count > BOOK_HORIZON) return -1;

    // The candidates are tried with make_move, which relies on the board's
    // masks: men written straight into the arrays are taken in first.
    notice_square_writes();
    char played[LINE_BUFFER];
    build_played_text(played);
    size_t played_length = std::strlen(played);

    std::rewind(book_file);
    char line[LINE_BUFFER];
    Candidate tally[MAX_CANDIDATES];
    int size = 0, total = 0;
    while (std::fgets(line, sizeof line, book_file) != nullptr) {
        if (!book_line_matches(played, line)) continue;
        int index = parse_move_text(line + played_length);
        if (index == -1) continue;
        Move m = move_stack[index].move;
        if (playable(m) && tally_vote(tally, size, m)) ++total;
    }
    if (total == 0) return -1;

    int r = next_random() % total;
    for (int i = 0; i < size; ++i) {
        r -= tally[i].count;
        if (r < 0) return int(move_bits(tally[i].move));
    }
    return int(move_bits(tally[size - 1].move));
}
