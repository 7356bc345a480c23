// Counting the legal move tree: the check that generation and make/unmake
// agree with the rules.
#include "board.h"

long long perft(int depth) {
    if (depth == 0) return 1;
    generate_moves();
    long long leaves = 0;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        if (!make_move(move_stack[i].move)) continue;
        leaves += perft(depth - 1);
        unmake_move();
    }
    return leaves;
}

long long perft_divide(int depth, void (*each)(Move move, long long leaves)) {
    generate_moves();
    long long total = 0;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        Move m = move_stack[i].move;
        if (!make_move(m)) continue;
        long long n = perft(depth - 1);
        unmake_move();
        each(m, n);
        total += n;
    }
    return total;
}
