// Fail-hard negamax alpha-beta with a one-ply check extension, capture-only
// quiescence, PV and history ordering, and a clock poll every 1024 nodes.
#include "search.h"

#include <climits>

#include "../board/board.h"
#include "../eval/eval.h"
#include "../eval/score.h"
#include "abort.h"

// Triangular table: row p holds the best line found from ply p, in entries p up to pv_length[p] -
// 1, so a length is an absolute ply and not a count of moves.
PER_THREAD Move pv_table[PLY_LIMIT][PLY_LIMIT];
PER_THREAD int pv_length[PLY_LIMIT];
PER_THREAD int64_t node_count;
PER_THREAD int following_pv;
PER_THREAD int root_score;

constexpr int PV_BONUS = 10000000;
constexpr int DEEPEST_PLY = PLY_LIMIT - 1;
constexpr int UNDO_LIMIT = UNDO_STACK_SIZE - 1;

// History scores saturate below INT_MAX less the PV bonus, so that neither
// a search of many hours nor the bonus added to a history score can
// overflow; no real search comes near the bound.
constexpr int HISTORY_LIMIT = INT_MAX - PV_BONUS;

static void raise_history(Move m, int depth) {
    int &h = history_scores[int(m.from)][int(m.to)];
    h = h > HISTORY_LIMIT - depth ? HISTORY_LIMIT : h + depth;
}

static void count_node() {
    if (++node_count % 1024 == 0) check_time();
}

// Call after unmake_move, when ply is the parent's again and the child's row is still intact. At
// ply 2 with pv_length[3] = 5, entries 3 and 4 are copied behind m and the length becomes 5.
static void update_pv(Move m) {
    pv_table[ply][ply] = m;
    for (int j = ply + 1; j < pv_length[ply + 1]; ++j) pv_table[ply][j] = pv_table[ply + 1][j];
    pv_length[ply] = pv_length[ply + 1];
}

int alpha_beta(int alpha, int beta, int depth) {
    if (depth == 0) return quiescence(alpha, beta);
    count_node();
    // Emptied before any early return, or the parent's update_pv would copy a line left by a
    // sibling.
    pv_length[ply] = ply;
    if (ply > 0) {
        if (count_repetitions() != 0) return 0;
        if (ply >= DEEPEST_PLY) return evaluate_unchecked();
    }
    if (history_count >= UNDO_LIMIT) return evaluate_unchecked();

    int in_check = king_in_check(side);
    // Keeps a checked side out of quiescence, which tries captures alone: depth 1 becomes 2, so
    // the replies are searched at depth 1.
    if (in_check) ++depth;
    generate_moves();
    if (ply == 0) filter_root_moves();
    if (following_pv) order_pv_move();

    bool found_legal = false;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        pick_next_move(i);
        Move m = move_stack[i].move;
        if (!make_move(m)) continue;
        found_legal = true;
        // The window is negated and swapped for the opponent: 20 to 50 here is -50 to -20 there.
        int x = -alpha_beta(-beta, -alpha, depth - 1);
        unmake_move();
        if (x > alpha) {
            raise_history(m, depth);
            if (x >= beta) return beta;
            alpha = x;
            update_pv(m);
            if (ply == 0) root_score = x;
        }
    }
    // Adding ply makes a later mate less bad for the mated side, so the winner prefers the
    // shortest.
    if (!found_legal) return in_check ? -MATE_SCORE + ply : 0;
    // Tested after the loop so that checkmate takes precedence over the fifty-move draw.
    if (halfmove_clock >= 100) return 0;
    return alpha;
}

int quiescence(int alpha, int beta) {
    count_node();
    pv_length[ply] = ply;
    if (ply >= DEEPEST_PLY || history_count >= UNDO_LIMIT) return evaluate_unchecked();

    // The side to move may decline every capture, so the static score serves as a lower bound.
    int x = evaluate_unchecked();
    if (x >= beta) return beta;
    if (x > alpha) alpha = x;

    generate_captures();
    if (following_pv) order_pv_move();
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        pick_next_move(i);
        Move m = move_stack[i].move;
        if (!make_move(m)) continue;
        x = -quiescence(-beta, -alpha);
        unmake_move();
        if (x > alpha) {
            if (x >= beta) return beta;
            alpha = x;
            update_pv(m);
        }
    }
    return alpha;
}

// One step of a selection sort, so that a cutoff saves ordering the rest.
void pick_next_move(int index) {
    int best = index, best_score = -1;
    for (int j = index; j < ply_move_start[ply + 1]; ++j) {
        if (move_stack[j].score > best_score) {
            best_score = move_stack[j].score;
            best = j;
        }
    }
    MoveEntry e = move_stack[index];
    move_stack[index] = move_stack[best];
    move_stack[best] = e;
}

void order_pv_move() {
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        if (same_move(move_stack[i].move, pv_table[0][ply])) {
            following_pv = 1;
            move_stack[i].score += PV_BONUS;
            return;
        }
    }
    // Both callers ask only while the flag is set, so once a node lacks the line's move the rest
    // of the search runs without the bonus until the flag is set anew.
    following_pv = 0;
}
