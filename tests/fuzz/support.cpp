// The shared part of the fuzz targets. Four engine functions are reached
// through the linker's --wrap, so that the engine code itself stays as the
// program has it:
// - choose_engine_move: the limits an input sets ("st 100000", "sd 30") are
//   capped for the call, so every execution is fast;
//   after four searches in one input, each further one is abandoned at
//   its first clock poll, which keeps long inputs fast and still plays.
//   Every choice is checked: a legal move, or none when none is legal.
// - search_engine_move: the same caps and check for the UCI loop, which
//   searches without the book; a call from within choose_engine_move is
//   left alone, as that one is capped and checked already. "go infinite"
//   has no time limit, so the time cap bounds it too.
// - open_book_file: the generator is reseeded with a constant after the
//   calendar-time seed, so a crashing input replays the same book choices.
// - A search that fuzz_run_pending_stop watches has no depth cap and a
//   long time cap; its polls are counted (see there).
// - ignore_interrupts: the fuzzer keeps its own SIGINT handling.
// - set_search_threads: at most 4 threads, whatever an input asks.
#include "support.h"

#include <cstdlib>
#include <cstring>
#include <vector>
#include <unistd.h>

#include "board/board.h"
#include "book/book.h"
#include "frontend/frontend.h"
#include "search/search.h"

SearchResult real_choose_engine_move(const SearchLimits &limits, int post_mode)
    asm("__real__Z18choose_engine_moveRK12SearchLimitsi");
void real_open_book_file() asm("__real__Z14open_book_filev");
SearchResult real_search_engine_move(const SearchLimits &limits, const SearchListener &how)
    asm("__real__Z18search_engine_moveRK12SearchLimitsRK14SearchListener");
SearchResult wrapped_search_engine_move(const SearchLimits &limits, const SearchListener &how)
    asm("__wrap__Z18search_engine_moveRK12SearchLimitsRK14SearchListener");
SearchResult wrapped_choose_engine_move(const SearchLimits &limits, int post_mode)
    asm("__wrap__Z18choose_engine_moveRK12SearchLimitsi");
void wrapped_open_book_file() asm("__wrap__Z14open_book_filev");
void wrapped_ignore_interrupts() asm("__wrap__Z17ignore_interruptsv");
void real_set_search_threads(int count) asm("__real__Z18set_search_threadsi");
void wrapped_set_search_threads(int count) asm("__wrap__Z18set_search_threadsi");

namespace {

constexpr int TIME_CAP_MS = 250;
constexpr int SEARCHES_PER_INPUT = 4;
// The polls a watched search may make before the stop behind the pending
// lines must have ended it, and a time cap far beyond them (so that only
// the listening can end it in time).
constexpr int MOST_POLLS_TO_STOP = 8;
constexpr int WATCHED_TIME_CAP_MS = 20000;

int depth_cap = 1;
int searches_left = 0;
bool inside_choice = false;
// The next search is the watched one; the watched one is under way.
bool watch_next = false;
bool watching = false;
int (*watched_poll)() = nullptr;
int polls = 0;
bool ended_by_poll = false;

int smaller(int a, int b) { return a < b ? a : b; }

// Whatever the limits, the move choice ends at ply 0 with a legal move of
// the position, or with none exactly when there is none.
void check_choice() {
    fuzz_require(ply == 0, "the move choice ends at ply 0");
    Move m = pv_table[0][0];
    if (is_empty_move(m)) {
        fuzz_require(!has_legal_move(), "no move chosen although one is legal");
        return;
    }
    fuzz_require(make_move(m) == 1, "the chosen move is legal");
    unmake_move();
}

// The watched search's poll: the protocol's own, counted.
int counting_poll() {
    ++polls;
    int r = watched_poll != nullptr ? watched_poll() : 0;
    if (r != 0) ended_by_poll = true;
    fuzz_require(r != 0 || polls < MOST_POLLS_TO_STOP,
                 "a search hears the stop behind the pending lines within a few polls");
    return r;
}

// The search itself; the watched one listens through counting_poll.
SearchResult run_search(const SearchLimits &limits, const SearchListener &how) {
    if (!watching) return real_search_engine_move(limits, how);
    watching = false;
    watched_poll = how.poll;
    polls = 0;
    ended_by_poll = false;
    SearchListener counted = how;
    counted.poll = counting_poll;
    SearchResult result = real_search_engine_move(limits, counted);
    fuzz_require(ended_by_poll, "the watched search ends by what it hears");
    return result;
}

}  // namespace

// Runs one move choice under the caps (on the time the rules would give,
// as a fixed time a move) and checks it. Pondering and analysis keep
// their flags: the time cap bounds them all the same.
template <typename Choice>
SearchResult capped_choice(const SearchLimits &given, Choice choose) {
    SearchLimits capped = given;
    int budget = plan_budget(given, SEARCH_CLASSIC).hard_ms;
    capped.clock.known = false;
    capped.infinite = capped.ponder = false;
    if (watch_next) {
        watch_next = false;
        watching = true;
        capped.move_time_ms = smaller(budget, WATCHED_TIME_CAP_MS);
    } else if (searches_left > 0) {
        --searches_left;
        capped.depth = smaller(depth_in_force(given), depth_cap);
        capped.move_time_ms = smaller(budget, TIME_CAP_MS);
    } else {
        capped.depth = 1;
        capped.move_time_ms = 0;
    }
    capped.rules = TimeRules::Console;  // the capped time as it stands
    inside_choice = true;
    SearchResult result = choose(capped);
    inside_choice = false;
    watching = false;  // a book move leaves it unused
    check_choice();
    return result;
}

SearchResult wrapped_choose_engine_move(const SearchLimits &limits, int post_mode) {
    return capped_choice(limits, [=](const SearchLimits &l) {
        return real_choose_engine_move(l, post_mode);
    });
}

SearchResult wrapped_search_engine_move(const SearchLimits &limits, const SearchListener &how) {
    if (inside_choice) return run_search(limits, how);
    return capped_choice(limits, [&](const SearchLimits &l) { return run_search(l, how); });
}

void wrapped_open_book_file() {
    real_open_book_file();
    seed_random(0x5eed);
}

void wrapped_ignore_interrupts() {}

// A few threads at most: each has megabytes of its own, and an input may
// ask for 256.
void wrapped_set_search_threads(int count) { real_set_search_threads(count < 4 ? count : 4); }

static char scratch_dir[] = "/tmp/vorn-fuzz-XXXXXX";

static void remove_scratch_dir() {
    std::remove("book.txt");
    rmdir(scratch_dir);
}

void fuzz_process_setup() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    if (mkdtemp(scratch_dir) == nullptr || chdir(scratch_dir) != 0) std::abort();
    std::atexit(remove_scratch_dir);
}

void fuzz_begin_input(uint8_t depth_byte) {
    depth_cap = 1 + depth_byte % 3;
    // Until the session chooses for itself.
    search_mode = (depth_byte & 0x80) != 0 ? SEARCH_FULL : SEARCH_CLASSIC;
    searches_left = SEARCHES_PER_INPUT;
}

void fuzz_write_book(const char *text, size_t size) {
    std::FILE *f = std::fopen("book.txt", "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(text, 1, size, f) != size) std::abort();
    std::fclose(f);
}

void fuzz_write_small_book() {
    static const char book[] =
        "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6 e1g1\n"
        "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5\n"
        "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3 a7a6\n"
        "e2e4 e7e6 d2d4 d7d5 b1c3 f8b4\n"
        "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5\n"
        "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7 e2e4 d7d6\n"
        "c2c4 e7e5 b1c3 g8f6 g2g3\n"
        "g1f3 d7d5 g2g3 g8f6 f1g2\n";
    fuzz_write_book(book, sizeof book - 1);
}

void fuzz_run_console(const char *text, size_t size) {
    std::FILE *in = fmemopen(const_cast<char *>(text), size, "r");
    if (in == nullptr) std::abort();
    set_input_source(in);
    console_main();
    close_book_file();
    set_input_source(stdin);
    std::fclose(in);
}

void fuzz_run_protocol(const char *entry, const uint8_t *data, size_t size) {
    if (size == 0) return;
    std::vector<char> session(entry, entry + std::strlen(entry));
    session.insert(session.end(), data + 1, data + size);
    fuzz_begin_input(data[0]);
    fuzz_run_console(session.data(), session.size());
    fuzz_check_game_state();
}

void fuzz_run_pending_stop(const char *entry, const char *start, const char *stop,
                           const uint8_t *data, size_t size) {
    if (size == 0) return;
    std::vector<char> session(entry, entry + std::strlen(entry));
    session.insert(session.end(), start, start + std::strlen(start));
    session.insert(session.end(), data + 1, data + size);
    session.push_back('\n');
    session.insert(session.end(), stop, stop + std::strlen(stop));
    fuzz_begin_input(data[0]);
    watch_next = true;
    fuzz_run_console(session.data(), session.size());
    watch_next = false;
    fuzz_check_game_state();
}

void fuzz_check_game_state() {
    fuzz_require(board_is_ok(), "board_is_ok after the session");
    fuzz_require(ply == 0, "ply back at 0 after the session");
    fuzz_require(history_count <= GAME_HISTORY_LIMIT, "game history within its limit");
}

void fuzz_require(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "engine invariant broken: %s\n", what);
    std::abort();
}
