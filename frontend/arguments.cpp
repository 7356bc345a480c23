// The command line: no argument starts the console; --help and --version
// answer and end; anything else is refused.
#include <cstdio>
#include <cstring>

#include "../book/book.h"
#include "../search/search.h"
#include "../search/threads.h"
#include "frontend.h"

namespace {

constexpr const char *USAGE =
    "Usage: vorn [bench [DEPTH [THREADS [HASH]]] | --help | --version]\n"
    "\n"
    "VORN is a chess engine. Without arguments it starts its console: type\n"
    "moves (e2e4, Nf3, O-O) and commands at the \"vorn> \" prompt; \"help\"\n"
    "lists them. A chess GUI starts it the same way and sends \"xboard\" or\n"
    "\"uci\" as its first line to speak the XBoard or the UCI protocol.\n"
    "UCI plays the full search; the console and XBoard play the classic one\n"
    "unless told \"search full\" (XBoard: option Search=full).\n"
    "\n"
    "The opening book is the first book.txt found in the working directory,\n"
    "beside the program, or in the installed data folder:\n"
    "%s\n"
    "\n"
    "  bench [DEPTH [THREADS [HASH]]]  search a fixed set of positions with\n"
    "                 UCI's default search (on THREADS threads, 1 by default,\n"
    "                 with a table of HASH megabytes, UCI's Hash by default);\n"
    "                 the last line is \"NODES nodes NPS nps\"\n"
    "  --help         show this text and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "README.md and the docs folder of the source tree tell more.\n";

int refuse(const char *why, const char *argument) {
    std::fprintf(stderr, "vorn: %s: %s\nTry 'vorn --help'.\n", why, argument);
    return 2;
}

// A whole number from `low` to `high`, or nothing.
bool whole_number(const char *text, int low, int high, int *n) {
    const char *end = parse_number(text, n);
    return end != nullptr && *end == 0 && *n >= low && *n <= high;
}

// Refuses `argument` as outside the range that `why_format` names, up to
// `high`.
int refuse_outside(const char *why_format, int high, const char *argument) {
    char why[64];
    std::snprintf(why, sizeof why, why_format, high);
    return refuse(why, argument);
}

// bench [DEPTH [THREADS [HASH]]]: the depth a whole number from 1 to the
// deepest search, the threads from 1 to the most the search runs, the
// table's megabytes within the Hash option's range.
int bench(int argc, char **argv) {
    if (argc > 5) return refuse("bench takes a depth, a thread count and a table size at most", argv[5]);
    int depth = command_line_bench_depth(), threads = 1, hash_mb = HASH_DEFAULT_MB;
    if (argc >= 3 && !whole_number(argv[2], 1, PLY_LIMIT, &depth))
        return refuse_outside("bench takes a depth from 1 to %d", PLY_LIMIT, argv[2]);
    if (argc >= 4 && !whole_number(argv[3], 1, MAX_SEARCH_THREADS, &threads))
        return refuse_outside("bench takes threads from 1 to %d", MAX_SEARCH_THREADS, argv[3]);
    if (argc == 5 && !whole_number(argv[4], 1, HASH_MAX_MB, &hash_mb))
        return refuse_outside("bench takes a table of 1 to %d MB", HASH_MAX_MB, argv[4]);
    return run_command_line_bench(depth, threads, hash_mb);
}

}  // namespace

int run_arguments(int argc, char **argv) {
    if (std::strcmp(argv[1], "bench") == 0) return bench(argc, argv);
    if (argc > 2) return refuse("one argument at most", argv[2]);
    if (std::strcmp(argv[1], "--help") == 0) {
        std::printf(USAGE, *installed_data_directory() ? installed_data_directory() : "(none)");
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("VORN 1.81a\n");
        return 0;
    }
    return refuse("unknown argument", argv[1]);
}
