// The command line: no argument starts the console; --help and --version
// answer and end; anything else is refused.
#include <cstdio>
#include <cstring>

#include "frontend.h"

namespace {

constexpr const char *USAGE =
    "Usage: vorn [--help | --version]\n"
    "\n"
    "VORN is a chess engine. Without arguments it starts its console: type\n"
    "moves (e2e4, Nf3, O-O) and commands at the \"vorn> \" prompt; \"help\"\n"
    "lists them. A chess GUI starts it the same way and sends \"xboard\" or\n"
    "\"uci\" as its first line to speak the XBoard or the UCI protocol.\n"
    "UCI plays the full search; the console and XBoard play the classic one\n"
    "unless told \"search full\" (XBoard: option Search=full).\n"
    "\n"
    "The opening book is book.txt in the working directory or, when there is\n"
    "none there, beside the program.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "README.md and the docs folder of the source tree tell more.\n";

int refuse(const char *why, const char *argument) {
    std::fprintf(stderr, "vorn: %s: %s\nTry 'vorn --help'.\n", why, argument);
    return 2;
}

}  // namespace

int run_arguments(int argc, char **argv) {
    if (argc > 2) return refuse("one argument at most", argv[2]);
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("VORN 1.81a\n");
        return 0;
    }
    return refuse("unknown argument", argv[1]);
}
