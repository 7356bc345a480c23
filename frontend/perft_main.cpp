// vorn-perft "<FEN>" <depth> [--divide]: leaf counts of the legal move tree.
// vorn-perft --chess960 <N> <depth> [--divide]: the same from Chess960 start
// position N (0-959); with depth "fen", its FEN instead. In a Chess960
// position, --divide writes castling as the king taking its rook.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../board/board.h"

static int usage(const char *why) {
    std::fprintf(stderr,
                 "vorn-perft: %s (usage: vorn-perft \"<FEN>\" <depth> [--divide], or "
                 "vorn-perft --chess960 <0-959> <depth|fen> [--divide])\n",
                 why);
    return 2;
}

static bool parse_whole(const char *text, long low, long high, int *value) {
    char *end = nullptr;
    long d = std::strtol(text, &end, 10);
    if (end == text || *end != 0 || d < low || d > high) return false;
    *value = int(d);
    return true;
}

static void print_root_move(Move m, long long leaves) {
    std::printf("%s %lld\n", move_to_text(m), leaves);
}

static void divide(int depth) {
    long long total = perft_divide(depth, print_root_move);
    std::printf("\n%lld\n", total);
}

int main(int argc, char **argv) {
    bool want_divide = false, chess960 = false;
    const char *args[2];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--divide") == 0)
            want_divide = true;
        else if (std::strcmp(argv[i], "--chess960") == 0)
            chess960 = true;
        else if (count < 2)
            args[count++] = argv[i];
        else
            return usage("too many arguments");
    }
    if (count != 2) return usage("a FEN and a depth are needed");
    const char *fen = args[0];
    if (chess960) {
        int number;
        if (!parse_whole(args[0], 0, CHESS960_STARTS - 1, &number))
            return usage("the start position's number must be from 0 to 959");
        fen = chess960_start_fen(number);
        if (std::strcmp(args[1], "fen") == 0) return std::printf("%s\n", fen) < 0;
    }
    int depth;
    if (!parse_whole(args[1], 0, PLY_LIMIT - 2, &depth))
        return usage("the depth must be a whole number from 0 to 30");
    init_hash_keys();
    reset_board();
    if (const char *fault = load_fen(fen)) {
        std::fprintf(stderr, "vorn-perft: %s\n", fault);
        return 2;
    }
    // A Chess960 position's castling is written as the king taking its rook.
    castle_as_king_takes_rook = chess960 || chess960_castling;
    if (want_divide && depth > 0)
        divide(depth);
    else
        std::printf("%lld\n", perft(depth));
    return 0;
}
