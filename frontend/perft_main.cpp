// vorn-perft "<FEN>" <depth> [--divide]: leaf counts of the legal move tree.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../board/board.h"

static int usage(const char *why) {
    std::fprintf(stderr, "vorn-perft: %s (usage: vorn-perft \"<FEN>\" <depth> [--divide])\n", why);
    return 2;
}

// Refuses empty text and trailing characters such as "5x". A number too large for long comes back
// as LONG_MAX and fails the upper bound.
static bool parse_depth(const char *text, int *depth) {
    char *end = nullptr;
    long d = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || d < 0 || d > PLY_LIMIT - 2) return false;
    *depth = int(d);
    return true;
}

// Needs a depth of at least 1, as each root move is counted with perft(depth - 1); main prints the
// plain count for depth 0.
static void divide(int depth) {
    generate_moves();
    long long total = 0;
    for (int i = ply_move_start[0]; i < ply_move_start[1]; ++i) {
        Move m = move_stack[i].move;
        // The list may hold illegal moves; make_move refuses those, and a refused move must not be
        // unmade.
        if (!make_move(m)) continue;
        long long n = perft(depth - 1);
        unmake_move();
        std::printf("%s %lld\n", move_to_text(m), n);
        total += n;
    }
    std::printf("\n%lld\n", total);
}

// --divide may stand anywhere; the other two arguments are told apart by order alone, FEN first.
int main(int argc, char **argv) {
    bool want_divide = false;
    const char *args[2];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--divide") == 0)
            want_divide = true;
        else if (count < 2)
            args[count++] = argv[i];
        else
            return usage("too many arguments");
    }
    if (count != 2) return usage("a FEN and a depth are needed");
    int depth;
    if (!parse_depth(args[1], &depth)) return usage("the depth must be a whole number from 0 to 30");
    init_hash_keys();
    reset_board();
    if (const char *fault = load_fen(args[0])) {
        std::fprintf(stderr, "vorn-perft: %s\n", fault);
        return 2;
    }
    if (want_divide && depth > 0)
        divide(depth);
    else
        std::printf("%lld\n", perft(depth));
    return 0;
}
