// The one reader of standard input: console words and numbers, protocol
// lines, and a look at the next pending line that never blocks, so that a
// search can listen while it thinks. Bytes come in with POSIX read into a
// buffer of our own: stdio's buffer would hide pending input from poll.
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>

#include "frontend.h"

namespace {

constexpr int READ_CHUNK = 4096;
// Bytes already taken are dropped once this many have gathered.
constexpr size_t KEEP_TAKEN = 1 << 16;
// A console word longer than this is taken in pieces of this length, as a
// line is, so that no input can make the reader hold more.
constexpr size_t LONGEST_WORD = LONGEST_LINE;
// During a search the reader holds at most this many bytes of lines that
// wait for its end; beyond it the listener is told the input is full.
constexpr size_t MOST_HELD = 2 * LONGEST_LINE;

std::FILE *source = stdin;
// Bytes read but not yet taken: pending[taken..] in arrival order.
std::string pending;
size_t taken = 0;
bool ended = false;  // the source reported its end (or an error)
// The lines a listener has already heard and kept: pending[taken..heard).
// They are heard again once the loop has taken something since, or by
// another listener.
size_t heard = 0;
size_t heard_from = 0;  // the value of `taken` when they were heard
int (*heard_by)(const char *, int) = nullptr;

// A memory stream (in tests) has no descriptor and never makes us wait.
int source_fd() { return fileno(source); }

// Whatever was written must be seen before the program waits: a person
// at a terminal waits for the prompt, a program at a pipe for the move.
void flush_output() { std::fflush(stdout); }

// Reads once from the source, waiting for bytes only when `wait` is set.
// Returns whether any bytes arrived.
bool read_more(bool wait) {
    if (ended) return false;
    if (wait) flush_output();
    char chunk[READ_CHUNK];
    long n;
    int fd = source_fd();
    if (fd < 0) {
        n = long(std::fread(chunk, 1, sizeof chunk, source));
    } else {
        if (!wait) {
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 0) <= 0) return false;
        }
        do n = long(read(fd, chunk, sizeof chunk));
        while (n < 0 && errno == EINTR);
    }
    if (n <= 0) {
        ended = true;
        return false;
    }
    if (taken >= KEEP_TAKEN || (taken > 0 && taken == pending.size())) {
        pending.erase(0, taken);
        heard = heard >= taken ? heard - taken : 0;
        heard_from = heard_from == taken ? 0 : size_t(-1);
        taken = 0;
    }
    pending.append(chunk, size_t(n));
    return true;
}

// The next byte, waiting for it; EOF at the end of input.
int next_byte() {
    while (taken == pending.size())
        if (!read_more(true)) return EOF;
    return (unsigned char)pending[taken++];
}

// Gives back the byte that next_byte just returned.
void unread_byte() { --taken; }

bool is_blank(int c) { return c != EOF && std::isspace(c); }

int skip_blanks() {
    int c;
    do c = next_byte();
    while (is_blank(c));
    return c;
}

void add_digit(long long &v, int digit) {
    if (v <= LLONG_MAX / 100) v = v * 10 + digit;  // saturated below anyway
}

int saturate(bool negative, long long v) {
    if (negative) v = -v;
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

}  // namespace

void set_input_source(std::FILE *stream) {
    source = stream;
    pending.clear();
    taken = 0;
    heard = heard_from = 0;
    ended = false;
}

const char *read_word() {
    static std::string word;
    int c = skip_blanks();
    if (c == EOF) return nullptr;
    word.clear();
    do {
        word.push_back(char(c));
        if (word.size() == LONGEST_WORD) return word.c_str();  // the rest is the next word
        c = next_byte();
    } while (c != EOF && !is_blank(c));
    if (c != EOF) unread_byte();
    return word.c_str();
}

void put_back_word(const char *word) {
    pending.insert(taken, word);
    heard = heard_from = taken;
}

bool read_number(int *value) {
    int c = skip_blanks();
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = next_byte();
    }
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF) unread_byte();
        return false;
    }
    long long v = 0;
    for (; c != EOF && std::isdigit(c); c = next_byte()) add_digit(v, c - '0');
    if (c != EOF) unread_byte();
    *value = saturate(negative, v);
    return true;
}

const char *parse_number(const char *text, int *value) {
    while (*text != 0 && std::isspace((unsigned char)*text)) ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    if (!std::isdigit((unsigned char)*text)) return nullptr;
    long long v = 0;
    for (; std::isdigit((unsigned char)*text); ++text) add_digit(v, *text - '0');
    *value = saturate(negative, v);
    return text;
}

bool read_line(char *buffer, int size) {
    int n = 0, c = EOF;
    while (n < size - 1 && (c = next_byte()) != EOF) {
        buffer[n++] = char(c);
        if (c == '\n') break;
    }
    buffer[n] = 0;
    return n > 0;
}

bool read_whole_line(std::string *line) {
    line->clear();
    int c;
    while ((c = next_byte()) != EOF) {
        if (c == '\n') return true;
        line->push_back(char(c));
        if (line->size() == size_t(LONGEST_LINE)) return true;
    }
    return !line->empty();
}

namespace {

// The end of the piece that starts at `at`: just past its line end, or
// `piece` bytes on when no line end comes within them; npos while the
// piece is incomplete (a last piece counts once the input has ended).
size_t piece_end(size_t at, size_t piece) {
    size_t nl = pending.find('\n', at);
    if (nl != std::string::npos && nl - at < piece) return nl + 1;
    if (pending.size() - at >= piece) return at + piece;
    return ended && at < pending.size() ? pending.size() : std::string::npos;
}

}  // namespace

int listen_to_pending_lines(int (*hear)(const char *line, int length), int piece) {
    if (heard_from != taken || heard < taken || heard_by != hear) heard = taken;
    heard_from = taken;
    heard_by = hear;
    for (;;) {
        size_t end;
        while ((end = piece_end(heard, size_t(piece))) != std::string::npos) {
            int verdict = hear(pending.data() + heard, int(end - heard));
            if (verdict & LINE_TAKEN)
                pending.erase(heard, end - heard);
            else if (!(verdict & LINE_ENDS))
                heard = end;
            // A line that ended the search and stays is heard again.
            if (verdict & LINE_ENDS) return LISTEN_ENDED;
        }
        if (pending.size() - taken >= MOST_HELD) return LISTEN_FULL;
        bool had_ended = ended;
        // At the end of input a last line without its line end is heard.
        if (!read_more(false) && (had_ended || !ended)) return LISTEN_QUIET;
        heard_from = taken;  // reading may have moved the bytes
    }
}

bool input_source_ended() { return ended; }

void wait_for_input() { read_more(true); }

void ignore_interrupts() { std::signal(SIGINT, SIG_IGN); }
