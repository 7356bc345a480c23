// The full search: principal variation search over the transposition
// table, with null-move pruning, late-move reductions and pruning,
// futility, razoring and mate-distance pruning, a check extension, and moves ordered
// by the table's move, captures by victim and attacker, killers, counter
// moves and history; a static score corrected by what searches found for
// the same pawns; a capture search that drops losing captures, keeps its
// results in the table and, at its first ply, tries the quiet moves that
// check.
#include "full.h"

#include <cmath>
#include <cstring>

#include "../board/board.h"
#include "../eval/eval.h"
#include "../eval/score.h"
#include "ablation.h"
#include "parameters.h"
#include "accumulators.h"
#include "eval_cache.h"
#include "abort.h"
#include "key.h"
#include "search.h"
#include "see.h"
#include "threads.h"
#include "timeman.h"
#include "tt.h"

PER_THREAD int selective_depth;

namespace {

// A search that must not miss a mate within its depth: every move to the
// full depth, without pruning and reductions, trusting no table entry of
// an earlier search. Set from the limits at the search's start.
PER_THREAD bool full_width_search = false;

constexpr int DEEPEST = MAX_SEARCH_PLY - 2;  // evaluated, never expanded
constexpr int UNDO_LIMIT = UNDO_STACK_SIZE - 1;
constexpr int piece_value[7] = {100, 300, 300, 500, 900, 0, 0};

// Ordering scores, from first to last: the table's move, good captures and
// promotions, killers, the counter move, quiet moves by history, then the
// captures that lose material.
constexpr int ORDER_TABLE_MOVE = 1 << 30;
constexpr int ORDER_GOOD_CAPTURE = 1 << 29;
constexpr int ORDER_KILLER = 1 << 28;
constexpr int ORDER_BAD_CAPTURE = -(1 << 28);
constexpr int HISTORY_MAX = 16384;
// The margins, reductions, history steps and their depths are in
// parameters.h.
constexpr int VERIFY_DEPTH = 6;  // null-move cuts from here on may be verified
constexpr int ALWAYS_VERIFY_DEPTH = 12;  // and from here on always are
constexpr int SINGULAR_CUT = -100;
constexpr int CAPTURE_HISTORY_MAX = 8192;

// The nodes the root's best move took, the last time one took the lead.
PER_THREAD int64_t best_root_nodes;

// One record per ply of the line being searched: how the ply was reached,
// what the node there has found so far, and the learned evaluation's
// accumulator, which follows the moves (see play and play_null).
struct PlyState {
    uint64_t key;
    // The move that reached the ply (the empty move at the root and after
    // a null move), and the man that made it, as colour * 6 + piece.
    Move reached_by;
    int moved_man;
    // Reached by a null move, whose record is kept for the unwinding.
    bool null_move;
    NullMoveRecord null_record;
    // The move a search of the ply leaves out (the test of whether the
    // table's move is the only good one), or the empty move.
    Move excluded;
    int doubled;  // the double extensions on the line to the ply
    // The corrected static score, -INFINITE_SCORE in check.
    int static_eval;
    Move killers[2];
    NetworkPly network;
};
PER_THREAD PlyState plies[MAX_SEARCH_PLY + 1];

// The line each ply's search has found (a triangular table: the line from
// ply p starts at line[p][p]).
PER_THREAD Move line[MAX_SEARCH_PLY][MAX_SEARCH_PLY];
PER_THREAD int line_length[MAX_SEARCH_PLY];

// The move-order histories, by side, from and target square.
PER_THREAD int history[2][64][64];
// By side, moving man, target square and the man taken (EMPTY for a
// promotion that takes nothing).
PER_THREAD int capture_history[2][6][64][7];
PER_THREAD Move counter_moves[64][64];
// How well a quiet move (by its man and target) did after a given move
// (by its man and target): as the reply to the opponent's last move, and
// as the follow-up to one's own move before it. The colours in the
// indices keep the two apart.
using FollowUpTable = int16_t[12][64];
PER_THREAD FollowUpTable follow_up[12][64];
// Shared by every thread: filled once, read only.
int reduction_table[64][64];

// How far the search's score has lately come out from the static score in
// positions with the same pawns, by side to move, in 1/CORRECTION_GRAIN of
// a centipawn: the static score is moved by it, since what the evaluation
// misjudges about a pawn structure it tends to misjudge throughout a game.
constexpr int CORRECTION_SLOTS = 1 << 14;
constexpr int CORRECTION_GRAIN = 256;
constexpr int CORRECTION_LIMIT = 64 * CORRECTION_GRAIN;
PER_THREAD int correction[2][CORRECTION_SLOTS];

// The evaluation the full search reads.
int network_score_here() { return network_score(plies, ply); }

int raw_static_score() {
    if (network_in_use) return cached_network_eval(plies[ply].key, network_score_here);
    return use_full_eval ? cached_full_eval(plies[ply].key) : evaluate_unchecked();
}

// The slot for the side to move and the pawns on the board, by a
// multiplicative hash of the two sides' pawn sets (its high bits mix best).
int &correction_slot() {
    uint64_t k = piece_bits[WHITE][PAWN] * 0x9E3779B97F4A7C15ull ^
                 piece_bits[BLACK][PAWN] * 0xC2B2AE3D27D4EB4Full;
    return correction[side][(k >> 40) & (CORRECTION_SLOTS - 1)];
}

// A search of full width (a mate search) leaves the correction out, as it
// leaves out earlier searches' table entries: its scores do not depend on
// what searches before it found.
int corrected(int raw) {
    return use_correction && !full_width_search ? raw + correction_slot() / CORRECTION_GRAIN : raw;
}

int static_score() { return corrected(raw_static_score()); }

// Moves the slot toward the difference the search found between its score
// and the uncorrected static score, more for a deeper search.
void correct_static_score(int searched, int raw, int depth) {
    int &slot = correction_slot();
    int weight = depth + 1 < 16 ? depth + 1 : 16;
    int target = (searched - raw) * CORRECTION_GRAIN;
    int v = (slot * (256 - weight) + target * weight) / 256;
    slot = v > CORRECTION_LIMIT ? CORRECTION_LIMIT : v < -CORRECTION_LIMIT ? -CORRECTION_LIMIT : v;
}

// Whether the static score (of a node not in check) rose since the side to
// move last moved: a position getting better is pruned and reduced less.
bool improving_at(int static_eval) {
    int before = ply >= 2 ? plies[ply - 2].static_eval : -INFINITE_SCORE;
    if (before == -INFINITE_SCORE && ply >= 4) before = plies[ply - 4].static_eval;
    return before == -INFINITE_SCORE || static_eval > before;
}

bool in_check_now() {
    uint64_t king = piece_bits[side][KING];
    return king == 0 || is_attacked(__builtin_ctzll(king), opponent);
}

void count_node() {
    if ((++node_count & 1023) == 0) check_time();
    if (ply > selective_depth) selective_depth = ply;
}

// An entry may cut the search: in a search of full width, only one it
// stored itself, since an earlier search's may come from a pruned tree.
bool trusted(const TableEntry &e) { return !full_width_search || tt_current(e); }

bool is_quiet(Move m) { return (m.flags & (MOVE_CAPTURE | MOVE_PROMOTION)) == 0; }

int victim_of(Move m) { return (m.flags & MOVE_EN_PASSANT) ? PAWN : square_piece[int(m.to)]; }

// A capture that gives up material once the exchange on its square is
// played out. Taking a man worth as much or more cannot lose.
bool loses_material(Move m) {
    if (!use_exchange_pruning) return false;
    int attacker = square_piece[int(m.from)];
    if (attacker != KING && piece_value[attacker] <= piece_value[victim_of(m)]) return false;
    return exchange_value(m) < 0;
}

int captured_man(Move m) { return (m.flags & MOVE_CAPTURE) ? victim_of(m) : EMPTY; }

int &capture_history_of(Move m, int victim) {
    return capture_history[side][square_piece[int(m.from)]][int(m.to)][victim];
}

int &capture_history_of(Move m) { return capture_history_of(m, captured_man(m)); }

// The man taken first, then (a pawn's worth is 3200) the capture's history.
int capture_order(Move m) {
    int victim = captured_man(m);
    int promoted = (m.flags & MOVE_PROMOTION) ? piece_value[int(m.promote)] : 0;
    int by_value = (piece_value[victim] + promoted) * 8 - square_piece[int(m.from)];
    return use_capture_history ? by_value * 4 + capture_history_of(m, victim) : by_value;
}

// The follow-up table after the move that reached ply `at`: none at the
// root or after a null move.
FollowUpTable *follow_up_after(int at) {
    if (at < 1 || is_empty_move(plies[at].reached_by)) return nullptr;
    return &follow_up[plies[at].moved_man][int(plies[at].reached_by.to)];
}

// A quiet move's history: its own, and as a reply and as a follow-up.
int quiet_history(Move m, FollowUpTable *reply, FollowUpTable *follow) {
    int man = side * 6 + square_piece[int(m.from)], to = int(m.to);
    int h = history[side][int(m.from)][to];
    if (reply != nullptr) h += (*reply)[man][to];
    if (follow != nullptr) h += (*follow)[man][to];
    return h;
}

void score_moves(Move table_move) {
    Move before = plies[ply].reached_by;
    Move counter = is_empty_move(before) ? NO_MOVE : counter_moves[int(before.from)][int(before.to)];
    FollowUpTable *reply = follow_up_after(ply), *follow = follow_up_after(ply - 1);
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        MoveEntry &e = move_stack[i];
        Move m = e.move;
        if (same_move(m, table_move))
            e.score = ORDER_TABLE_MOVE;
        else if (!is_quiet(m))
            e.score = capture_order(m) + ORDER_GOOD_CAPTURE;  // until pick() finds it loses
        else if (!use_quiet_order)
            e.score = 0;
        else if (same_move(m, plies[ply].killers[0]))
            e.score = ORDER_KILLER + 2;
        else if (same_move(m, plies[ply].killers[1]))
            e.score = ORDER_KILLER + 1;
        else if (same_move(m, counter))
            e.score = ORDER_KILLER;
        else
            e.score = quiet_history(m, reply, follow);
    }
}

void score_captures() {
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i)
        move_stack[i].score = capture_order(move_stack[i].move);
}

// Brings the best-scored of the moves from `index` on to `index`.
// score_moves leaves every capture among the good ones; the exchange is
// judged only when one comes up, and a capture that loses drops to the
// losing ones and the choice is made again. A node cut by an early move
// never judges the rest, and the order is the one that judging every
// capture first would give.
void pick(int index) {
    for (;;) {
        int best = index, best_score = move_stack[index].score;
        for (int j = index + 1; j < ply_move_start[ply + 1]; ++j)
            if (move_stack[j].score > best_score) best = j, best_score = move_stack[j].score;
        MoveEntry &chosen = move_stack[best];
        // A capture's history may put it a little below ORDER_GOOD_CAPTURE,
        // never down among the killers.
        bool unjudged = best_score > ORDER_KILLER + 2 && best_score < ORDER_TABLE_MOVE;
        if (unjudged && loses_material(chosen.move)) {
            chosen.score += ORDER_BAD_CAPTURE - ORDER_GOOD_CAPTURE;
            continue;
        }
        MoveEntry e = move_stack[index];
        move_stack[index] = chosen;
        chosen = e;
        return;
    }
}

// A bonus (or, negative, a malus) that shrinks as the score nears its
// bound, so that old successes fade.
template <typename T>
void nudge(T &h, int bonus, int bound = HISTORY_MAX) {
    h += bonus - h * (bonus < 0 ? -bonus : bonus) / bound;
}

void adjust_capture_history(Move m, int bonus) {
    nudge(capture_history_of(m), bonus, CAPTURE_HISTORY_MAX);
}

// The move that cut gains (when it is a capture), the captures tried before
// it lose.
void reward_captures(Move m, int depth, const Move *tried, int tried_count) {
    if (!use_capture_history) return;
    int bonus = depth * depth < CAPTURE_BONUS_MAX ? depth * depth : CAPTURE_BONUS_MAX;
    if (!is_quiet(m)) adjust_capture_history(m, bonus);
    for (int i = 0; i < tried_count; ++i)
        if (!same_move(tried[i], m)) adjust_capture_history(tried[i], -bonus);
}

void adjust_history(Move m, int bonus, FollowUpTable *reply, FollowUpTable *follow) {
    int man = side * 6 + square_piece[int(m.from)], to = int(m.to);
    nudge(history[side][int(m.from)][to], bonus);
    if (reply != nullptr) nudge((*reply)[man][to], bonus);
    if (follow != nullptr) nudge((*follow)[man][to], bonus);
}

void reward_quiet(Move m, int depth, const Move *tried, int tried_count) {
    int bonus = HISTORY_BONUS_SQUARE * depth * depth + HISTORY_BONUS_LINEAR * depth;
    if (bonus > HISTORY_BONUS_MAX) bonus = HISTORY_BONUS_MAX;
    FollowUpTable *reply = follow_up_after(ply), *follow = follow_up_after(ply - 1);
    adjust_history(m, bonus, reply, follow);
    for (int i = 0; i < tried_count; ++i)
        if (!same_move(tried[i], m)) adjust_history(tried[i], -bonus, reply, follow);
    if (!same_move(plies[ply].killers[0], m)) {
        plies[ply].killers[1] = plies[ply].killers[0];
        plies[ply].killers[0] = m;
    }
    Move before = plies[ply].reached_by;
    if (!is_empty_move(before)) counter_moves[int(before.from)][int(before.to)] = m;
}

void update_line(Move m) {
    line[ply][ply] = m;
    for (int j = ply + 1; j < line_length[ply + 1]; ++j) line[ply][j] = line[ply + 1][j];
    line_length[ply] = line_length[ply + 1];
}

// The root's best line so far and its score, where the front ends read
// them.
void publish_line(int score) {
    root_score = score;
    int n = line_length[0] < PLY_LIMIT ? line_length[0] : PLY_LIMIT;
    for (int j = 0; j < n; ++j) pv_table[0][j] = line[0][j];
    pv_length[0] = n;
}

uint64_t pieces_of(int color) {
    return piece_bits[color][KNIGHT] | piece_bits[color][BISHOP] | piece_bits[color][ROOK] |
           piece_bits[color][QUEEN];
}

bool has_pieces(int color) { return pieces_of(color) != 0; }

// Whether a null move's cut at this depth needs a search without the pass
// to agree. Zugzwang comes mostly to a side with one knight, bishop or
// rook beside its pawns; with more, only a deep cut, which would prune the
// most, is checked.
bool cut_needs_verifying(int depth) {
    if (depth < VERIFY_DEPTH) return false;
    if (depth >= ALWAYS_VERIFY_DEPTH) return true;
    uint64_t pieces = pieces_of(side);
    return (pieces & (pieces - 1)) == 0 && piece_bits[side][QUEEN] == 0;
}

// The one place where the search makes and takes back its moves and null
// moves (the unwinding of an abandoned search too): whatever follows the
// board move by move (the key, the line's record, and later the learned
// evaluation's accumulators) is kept here.

// Makes the move and keeps the key and the line's record; false when the
// move is illegal.
bool play(Move m) {
    if (!make_move(m)) return false;
    PlyState &now = plies[ply];
    now.key = key_after_move(plies[ply - 1].key);
    tt_prefetch(now.key);
    if (network_in_use) {
        network_after_move(now.network);
        network_slot_prefetch(now.key);
    } else if (use_full_eval) {
        eval_cache_prefetch(now.key);
    }
    now.null_move = false;
    now.reached_by = m;
    now.moved_man = opponent * 6 + square_piece[int(m.to)];
    return true;
}

void take_back() { unmake_move(); }

// The side to move passes.
void play_null() {
    int ep_before = ep_square;
    // This node has no move list yet: the reply's list starts where it
    // would have.
    ply_move_start[ply + 1] = ply_move_start[ply];
    make_null_move(&plies[ply + 1].null_record);
    PlyState &now = plies[ply];
    now.null_move = true;
    now.key = key_after_null_move(plies[ply - 1].key, ep_before);
    now.reached_by = NO_MOVE;
    now.doubled = plies[ply - 1].doubled;
    if (network_in_use) network_after_null_move(now.network);
}

void take_back_null() { unmake_null_move(plies[ply].null_record); }

// Takes back whatever reached the ply under way.
void take_back_any() {
    if (plies[ply].null_move)
        take_back_null();
    else
        take_back();
}

bool has_legal_reply() {
    generate_moves();
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        if (make_move(move_stack[i].move)) {
            unmake_move();
            return true;
        }
    }
    return false;
}

// The table's score in place of the static score where its bound says
// more: a lower bound above it, an upper bound below it.
int table_estimate(int static_eval, const TableEntry *entry) {
    if (!use_table_estimate || entry == nullptr || !trusted(*entry)) return static_eval;
    int s = tt_score_out(entry->score, ply), bound = tt_bound(*entry);
    if (s >= MATE_BOUND || s <= -MATE_BOUND) return static_eval;
    bool says_more = ((bound & BOUND_LOWER) != 0 && s > static_eval) ||
                     ((bound & BOUND_UPPER) != 0 && s < static_eval);
    return says_more ? s : static_eval;
}

// A move's score against the node's best and window: keeps the best and
// the line, and says whether the move cuts the node.
bool improves(int x, Move m, int &best, int &alpha, int beta) {
    if (x <= best) return false;
    best = x;
    if (x <= alpha) return false;
    alpha = x;
    update_line(m);
    return x >= beta;
}

int quiescence_evasions(int alpha, int beta);

// The capture search. At its first ply (`checks`, not in check), the quiet
// moves that check directly and do not lose the man are tried after the
// captures, so that a mating attack or a fork by check just past the
// horizon is seen; the reply to one must get out of check.
int quiescence_full(int alpha, int beta, bool checks = false) {
    count_node();
    line_length[ply] = ply;
    if (ply >= DEEPEST || history_count >= UNDO_LIMIT) return static_score();
    // Just below the root (a search of one ply, or a root move reduced to
    // none) a stalemate is the draw it is, not the static score.
    if (ply == 1 && !has_legal_reply()) return in_check_now() ? -MATE_SCORE + ply : 0;
    // A quiet check and its evasion may repeat a position: the line ends.
    if (ply > 0 && count_repetitions() != 0) return 0;

    // Evaluated before the probe, while the bucket that play() prefetched
    // is on its way from memory.
    int stand = static_score();
    const TableEntry *entry = use_table ? tt_probe(plies[ply].key) : nullptr;
    if (entry != nullptr && trusted(*entry)) {
        int s = tt_score_out(entry->score, ply), bound = tt_bound(*entry);
        if ((bound == BOUND_LOWER && s >= beta) || (bound == BOUND_UPPER && s <= alpha) ||
            bound == BOUND_EXACT)
            return s;
    }
    // The capture search's result is kept at depth 0 where it overwrites
    // nothing deeper about the position.
    bool keep = use_table && use_capture_store && !full_width_search &&
                (entry == nullptr || entry->depth == 0);
    // The table's bound says more than the static score where it lies
    // beyond it on the side it bounds.
    stand = table_estimate(stand, entry);
    if (stand >= beta) {
        if (keep) tt_store(plies[ply].key, NO_MOVE, tt_score_in(stand, ply), 0, BOUND_LOWER);
        return stand;
    }
    int best = stand, original_alpha = alpha;
    Move best_move = NO_MOVE;
    if (stand > alpha) alpha = stand;

    generate_captures();
    score_captures();
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        pick(i);
        Move m = move_stack[i].move;
        bool promotion = (m.flags & MOVE_PROMOTION) != 0;
        if (!promotion) {
            bool hopeless = stand + piece_value[victim_of(m)] + DELTA_MARGIN <= alpha;
            if (hopeless || loses_material(m)) continue;
        }
        if (!play(m)) continue;
        int x = -quiescence_full(-beta, -alpha);
        take_back();
        if (x > alpha) best_move = m;
        if (improves(x, m, best, alpha, beta)) break;
    }
    if (checks && best < beta) {
        generate_quiet_checks();
        for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
            Move m = move_stack[i].move;
            if (exchange_value(m) < 0 || !play(m)) continue;
            int x = -quiescence_evasions(-beta, -alpha);
            take_back();
            if (x > alpha) best_move = m;
            if (improves(x, m, best, alpha, beta)) break;
        }
    }
    if (keep) {
        int bound = best >= beta ? BOUND_LOWER : best > original_alpha ? BOUND_EXACT : BOUND_UPPER;
        tt_store(plies[ply].key, best_move, tt_score_in(best, ply), 0, bound);
    }
    return best;
}

// In check after a quiet check: every legal move is searched, the replies
// by the capture search, and no legal move is a mate.
int quiescence_evasions(int alpha, int beta) {
    count_node();
    line_length[ply] = ply;
    if (ply >= DEEPEST || history_count >= UNDO_LIMIT) return static_score();
    if (count_repetitions() != 0) return 0;
    generate_moves();
    score_moves(NO_MOVE);
    int best = -INFINITE_SCORE, legal = 0;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        pick(i);
        Move m = move_stack[i].move;
        if (!play(m)) continue;
        ++legal;
        int x = -quiescence_full(-beta, -alpha);
        take_back();
        if (improves(x, m, best, alpha, beta)) break;
    }
    return legal == 0 ? -MATE_SCORE + ply : best;
}

int search(int alpha, int beta, int depth, bool in_check, bool null_allowed);

// A capture that wins enough to beat beta by a margin, first by the capture
// search and then by a shallow null-window search, cuts the node: the full
// search would very likely fail high too. Returns -INFINITE_SCORE when none
// does.
int probcut(int beta, int depth, int static_eval, const TableEntry *entry) {
    int cut_beta = beta + PROBCUT_MARGIN;
    // The table already says a search this deep stays below.
    int stored_depth = depth - PROBCUT_REDUCTION + 1;  // of the node after a capture
    if (entry != nullptr && entry->depth >= stored_depth &&
        tt_score_out(entry->score, ply) < cut_beta && (tt_bound(*entry) & BOUND_UPPER) != 0)
        return -INFINITE_SCORE;
    generate_captures();
    score_captures();
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        pick(i);
        Move m = move_stack[i].move;
        if (exchange_value(m) < cut_beta - static_eval) continue;
        if (!play(m)) continue;
        plies[ply].doubled = plies[ply - 1].doubled;
        bool gives_check = in_check_now();
        int x = -quiescence_full(-cut_beta, -cut_beta + 1);
        if (x >= cut_beta)
            x = -search(-cut_beta, -cut_beta + 1, depth - PROBCUT_REDUCTION, gives_check, true);
        take_back();
        if (x >= cut_beta) {
            if (use_table) tt_store(plies[ply].key, m, tt_score_in(x, ply), stored_depth, BOUND_LOWER);
            return x;
        }
    }
    return -INFINITE_SCORE;
}

// Passes the turn and searches the reply at a reduced depth with a null
// window at beta: when even that fails high, the node is cut.
bool null_move_cuts(int beta, int depth, int static_eval) {
    int r = NULL_REDUCTION + depth * NULL_DEPTH_SHARE / 256 + (static_eval - beta > NULL_EVAL_MARGIN ? 1 : 0);
    play_null();
    int x = -search(-beta, -beta + 1, depth - 1 - r, false, false);
    take_back_null();
    return x >= beta;
}

// Whether the table's move is the only good one: every other move, searched
// to half the depth with a null window a margin below the stored score,
// fails low. Returns 1 (search the table's move a ply deeper), 2 away from
// the principal variation when the others fall far short (a few times in a
// line at most), 0, -1 when another move comes near and the stored score
// is at or above beta (the table's move is a ply shallower: it is not the
// only way to refute the opponent's), or SINGULAR_CUT when the other moves
// reach even beta: then several moves refute the opponent's, and the node
// is cut.
int singular_extension(int beta, int depth, bool pv_node, bool in_check, bool excluding,
                       Move table_move, const TableEntry *entry) {
    if (!use_singular || full_width_search || ply == 0 || in_check || excluding ||
        depth < SINGULAR_DEPTH || entry == nullptr || is_empty_move(table_move) ||
        entry->depth < depth - 3 || (tt_bound(*entry) & BOUND_LOWER) == 0 || ply >= DEEPEST - 8 ||
        ply >= 2 * search_depth)
        return 0;
    int stored = tt_score_out(entry->score, ply);
    if (stored >= MATE_BOUND || stored <= -MATE_BOUND) return 0;
    int singular_beta = stored - SINGULAR_MARGIN * depth / 16;
    plies[ply].excluded = table_move;
    int x = search(singular_beta - 1, singular_beta, (depth - 1) / 2, false, false);
    plies[ply].excluded = NO_MOVE;
    line_length[ply] = ply;
    if (x < singular_beta)
        return !pv_node && x < singular_beta - DOUBLE_MARGIN && plies[ply].doubled < DOUBLE_LIMIT ? 2 : 1;
    if (singular_beta >= beta) return SINGULAR_CUT;
    return stored >= beta ? -1 : 0;
}

// Returns -INFINITE_SCORE when the node is not cut by its table entry;
// sets the table's move and entry.
int table_cut(int alpha, int beta, int depth, bool pv_node, Move *table_move,
              const TableEntry **found) {
    const TableEntry *entry = use_table ? tt_probe(plies[ply].key) : nullptr;
    *found = entry;
    if (entry == nullptr) return -INFINITE_SCORE;
    *table_move = move_from_bits(entry->move);
    if (pv_node || entry->depth < depth || !trusted(*entry)) return -INFINITE_SCORE;
    int s = tt_score_out(entry->score, ply), bound = tt_bound(*entry);
    if (bound == BOUND_EXACT || (bound == BOUND_LOWER && s >= beta) ||
        (bound == BOUND_UPPER && s <= alpha))
        return s;
    return -INFINITE_SCORE;
}

// How many plies less a late move is searched first: more for later moves
// and deeper nodes; less on the principal variation, for killers and
// counters and for quiet moves with a good history, more for a bad one
// and for losing captures (ordered below every quiet move).
int late_move_reduction(int depth, int legal, int order, bool pv_node, bool table_capture,
                        bool improving) {
    int r = reduction_table[depth < 63 ? depth : 63][legal < 63 ? legal : 63];
    if (pv_node) --r;
    if (!improving && use_improving) ++r;
    if (table_capture) ++r;
    if (order >= ORDER_KILLER)
        --r;
    else if (order > ORDER_BAD_CAPTURE / 2 && use_quiet_order)
        r -= order / HISTORY_REDUCTION_STEP;
    if (r < 0) r = 0;
    if (r > depth - 2) r = depth - 2;
    return r;
}

// A quiet move not worth searching near the leaves: one that comes after
// enough quiet moves were tried (fewer away from the principal variation),
// or one whose history says such moves keep failing here. Killers and
// counters are ordered above every history, never below zero, so they are
// never cut by theirs.
bool late_quiet_hopeless(int depth, bool pv_node, int quiet_count, int order) {
    if (!use_futility || depth > LATE_PRUNING_DEPTH) return false;
    int enough = LATE_PRUNING_BASE + depth * depth;
    if (!pv_node) enough = enough * LATE_PRUNING_SHARE / 100;
    if (quiet_count > enough) return true;
    return use_quiet_order && depth <= HISTORY_PRUNING_DEPTH && order < -HISTORY_PRUNING_STEP * depth;
}

// A repetition, or fifty moves unless the last one mated: the game is
// drawn here.
bool drawn_by_rule(bool in_check) {
    return count_repetitions() != 0 || (halfmove_clock >= 100 && (!in_check || has_legal_reply()));
}

int search(int alpha, int beta, int depth, bool in_check, bool null_allowed) {
    if (in_check && ply < DEEPEST - 8) ++depth;
    bool root = ply == 0, pv_node = beta - alpha > 1;
    // At the horizon too: the capture search would carry the line on past
    // the draw.
    if (depth <= 0) {
        if (root || !drawn_by_rule(in_check))
            return quiescence_full(alpha, beta, !in_check && !full_width_search);
        line_length[ply] = ply;
        return 0;
    }
    count_node();
    line_length[ply] = ply;
    if (!root) {
        if (drawn_by_rule(in_check)) return 0;
        if (ply >= DEEPEST || history_count >= UNDO_LIMIT) return static_score();
        // No line from here can beat a mate found nearer the root.
        if (alpha < -MATE_SCORE + ply) alpha = -MATE_SCORE + ply;
        if (beta > MATE_SCORE - ply - 1) beta = MATE_SCORE - ply - 1;
        if (alpha >= beta) return alpha;
    }
    // Evaluated before the probe, as in the capture search: the table
    // cuts few of these nodes, and the bucket arrives meanwhile.
    // The uncorrected score is kept for the correction's update: the
    // search below may move the correction.
    int raw_eval = in_check ? -INFINITE_SCORE : raw_static_score();
    int static_eval = plies[ply].static_eval = in_check ? raw_eval : corrected(raw_eval);
    bool improving = use_improving && !in_check && improving_at(static_eval);
    Move table_move = NO_MOVE;
    const TableEntry *entry = nullptr;
    bool excluding = !is_empty_move(plies[ply].excluded);
    if (!excluding) {
        int cut = table_cut(alpha, beta, depth, pv_node, &table_move, &entry);
        if (cut != -INFINITE_SCORE) return cut;
    }
    // A copy: the searches below may give the entry's place to another.
    TableEntry stored_entry{};
    if (entry != nullptr) stored_entry = *entry, entry = &stored_entry;
    // A node the table knows nothing of is new to the search, its move
    // order a guess: it is searched a ply less, and the next visit orders
    // by what this one found.
    if (use_unknown_reduction && !full_width_search && !excluding && depth >= UNKNOWN_REDUCTION_DEPTH &&
        is_empty_move(table_move))
        --depth;
    int estimate = in_check ? static_eval : table_estimate(static_eval, entry);

    if (!full_width_search && !pv_node && !in_check && !excluding && beta < MATE_BOUND &&
        beta > -MATE_BOUND) {
        if (use_futility && depth <= FUTILITY_DEPTH &&
            estimate - FUTILITY_MARGIN * (depth - improving) >= beta)
            return estimate;
        // Far below alpha near the leaves: when the captures cannot bring
        // the score back either, the node fails low without its quiet moves.
        if (use_futility && depth <= RAZOR_DEPTH && estimate + RAZOR_BASE + RAZOR_STEP * depth <= alpha) {
            int x = quiescence_full(alpha, beta);
            if (x <= alpha) return x;
            line_length[ply] = ply;
        }
        // A pass that still fails high cuts the node; where zugzwang is
        // likely, only once a search without the pass here agrees, since in
        // zugzwang passing is the best move there is.
        if (use_null_move && null_allowed && depth >= 2 && estimate >= beta && has_pieces(side) &&
            null_move_cuts(beta, depth, estimate) &&
            (!cut_needs_verifying(depth) || search(beta - 1, beta, depth - 4, false, false) >= beta))
            return beta;
        if (use_probcut && depth >= PROBCUT_DEPTH && beta + PROBCUT_MARGIN < MATE_BOUND) {
            int x = probcut(beta, depth, estimate, entry);
            if (x != -INFINITE_SCORE) return x;
            line_length[ply] = ply;
        }
    }

    int table_extension =
        singular_extension(beta, depth, pv_node, in_check, excluding, table_move, entry);
    if (table_extension == SINGULAR_CUT) return beta;

    generate_moves();
    if (root) filter_root_moves();
    score_moves(table_move);
    Move quiets[MAX_PLY_MOVES], captures[MAX_PLY_MOVES];
    int quiet_count = 0, capture_count = 0, legal = 0, best = -INFINITE_SCORE, original_alpha = alpha;
    Move best_move = NO_MOVE;
    // Away from the principal variation, a table move that captures says
    // the quiet moves here are unlikely to matter.
    bool table_capture = !pv_node && !is_empty_move(table_move) && !is_quiet(table_move);
    bool frontier_hopeless =
        use_futility && depth <= FRONTIER_DEPTH && !in_check &&
        estimate + FRONTIER_BASE + FRONTIER_STEP * depth <= alpha;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i) {
        pick(i);
        Move m = move_stack[i].move;
        if (excluding && same_move(m, plies[ply].excluded)) continue;
        bool quiet = is_quiet(m);
        int order = move_stack[i].score;
        int64_t nodes_before = node_count;
        // A quiet move pruned unless it checks; one that does not castle is
        // judged from the masks, and made only when it checks.
        bool prunable = !full_width_search && !root && quiet && !in_check && best > -MATE_BOUND &&
                        (frontier_hopeless || late_quiet_hopeless(depth, pv_node, quiet_count, order));
        bool judged_unmade = prunable && (m.flags & MOVE_CASTLE) == 0;
        if (judged_unmade) {
            if (!quiet_move_is_legal(m)) continue;
            ++legal;
            if (!quiet_move_gives_check(m)) continue;
            play(m);
        } else {
            if (!play(m)) continue;
            ++legal;
        }
        bool gives_check = judged_unmade || in_check_now();
        if (prunable && !gives_check) {
            take_back();
            continue;
        }
        int x, reduction = 0;
        int extension = same_move(m, table_move) ? table_extension : 0;
        int next_depth = depth - 1 + extension;
        plies[ply].doubled = plies[ply - 1].doubled + (extension == 2);
        if (legal == 1) {
            x = -search(-beta, -alpha, next_depth, gives_check, true);
        } else {
            if (use_reductions && !full_width_search && depth >= REDUCTION_DEPTH && !in_check && !gives_check &&
                (quiet || order < 0))
                reduction = late_move_reduction(depth, legal, order, pv_node, table_capture, improving);
            x = -search(-alpha - 1, -alpha, next_depth - reduction, gives_check, true);
            if (x > alpha && reduction > 0)
                x = -search(-alpha - 1, -alpha, next_depth, gives_check, true);
            if (x > alpha && x < beta) x = -search(-beta, -alpha, next_depth, gives_check, true);
        }
        take_back();
        if (x > best) {
            best = x;
            if (x > alpha) {
                best_move = m;
                alpha = x;
                update_line(m);
                if (root) {
                    publish_line(x);
                    best_root_nodes = node_count - nodes_before;
                }
                if (x >= beta) {
                    if (quiet && use_quiet_order) reward_quiet(m, depth, quiets, quiet_count);
                    reward_captures(m, depth, captures, capture_count);
                    break;
                }
            }
        }
        if (quiet && quiet_count < MAX_PLY_MOVES) quiets[quiet_count++] = m;
        if (!quiet && capture_count < MAX_PLY_MOVES) captures[capture_count++] = m;
    }
    if (legal == 0) return excluding ? alpha : in_check ? -MATE_SCORE + ply : 0;
    if (best == -INFINITE_SCORE) best = alpha;  // every legal move was pruned
    int bound = best >= beta ? BOUND_LOWER : best > original_alpha ? BOUND_EXACT : BOUND_UPPER;
    // A bound that points the way the static score already lies says
    // nothing of its error.
    if (use_correction && !in_check && !excluding && !full_width_search &&
        (is_empty_move(best_move) || is_quiet(best_move)) && best > -MATE_BOUND &&
        best < MATE_BOUND && !(bound == BOUND_LOWER && best <= static_eval) &&
        !(bound == BOUND_UPPER && best >= static_eval))
        correct_static_score(best, raw_eval, depth);
    if (use_table && !excluding) tt_store(plies[ply].key, best_move, tt_score_in(best, ply), depth, bound);
    return best;
}

void init_reductions() {
    static bool done = false;
    if (done && !search_parameters_vary) return;
    done = true;
    for (int d = 1; d < 64; ++d)
        for (int n = 1; n < 64; ++n) {
            double r = LMR_BASE / 100.0 + std::log(double(d)) * std::log(double(n)) / (LMR_DIVISOR / 100.0);
            reduction_table[d][n] = n < 3 ? 0 : int(r);
        }
}

void prepare() {
    std::memset(plies, 0, sizeof plies);
    std::memset(line, 0, sizeof line);
    std::memset(line_length, 0, sizeof line_length);
    // Earlier searches' history still helps, at half weight.
    for (auto &by_side : history)
        for (auto &from : by_side)
            for (int &h : from) h /= 2;
    for (auto &by_side : capture_history)
        for (auto &by_piece : by_side)
            for (auto &to : by_piece)
                for (int &h : to) h /= 2;
    selective_depth = 0;
    plies[0].key = position_key();
    plies[0].reached_by = NO_MOVE;
    decide_evaluation();
    if (network_in_use) network_at_root(plies[0].network);
}

PER_THREAD bool root_in_check;
PER_THREAD int last_score;

// What the first pass of the last depth (the one for the best line)
// found: its move, its nodes and the nodes its best move took. The time
// is planned on these alone, so that several lines keep to the budget of
// one: the other passes only show more lines.
struct FirstPass {
    Move move;
    int64_t nodes, best_nodes;
};
PER_THREAD FirstPass first_pass;

// The root at one depth; the best line (line 0) with a window around the
// last depth's score that widens on failure. The line is published as
// soon as a root move improves it, so none is left when no move is.
int search_root_window(int depth, int line_number) {
    pv_length[0] = 0;
    bool in_check = root_in_check;
    if (!use_aspiration || line_number > 0 || depth < ASPIRATION_DEPTH || last_score > MATE_BOUND ||
        last_score < -MATE_BOUND)
        return search(-INFINITE_SCORE, INFINITE_SCORE, depth, in_check, false);
    int delta = ASPIRATION_DELTA;
    int alpha = last_score - delta, beta = last_score + delta;
    for (;;) {
        int x = search(alpha, beta, depth, in_check, false);
        if (x > alpha && x < beta) return x;
        delta *= 2;
        if (x <= alpha) alpha = x - delta < -INFINITE_SCORE ? -INFINITE_SCORE : x - delta;
        if (x >= beta) beta = x + delta > INFINITE_SCORE ? INFINITE_SCORE : x + delta;
        if (delta > 1000) alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
    }
}

int search_root_line(int depth, int line_number) {
    int64_t before = node_count;
    int score = search_root_window(depth, line_number);
    if (line_number == 0) first_pass = {pv_table[0][0], node_count - before, best_root_nodes};
    return score;
}

}  // namespace

int hash_permille_full() { return tt_permille_full(); }

void full_clear_history() {
    std::memset(history, 0, sizeof history);
    std::memset(capture_history, 0, sizeof capture_history);
    std::memset(counter_moves, 0, sizeof counter_moves);
    std::memset(follow_up, 0, sizeof follow_up);
    std::memset(correction, 0, sizeof correction);
}

void full_new_search() {
    init_reductions();
    tt_new_search();
}

void full_deepen(const SearchListener &listener) {
    const SearchLimits &limits = search_limits();
    full_width_search = limits.full_width || limits.mate != 0;
    prepare();
    root_in_check = in_check_now();
    int score = 0, stable = 0;
    last_score = 0;
    Move last_best = NO_MOVE;
    // The limit is read at every depth: a search put on the clock while it
    // runs (pondering) may have been given one. A helper deepens past it
    // until the main thread stops it: it only fills the table, and a helper
    // idle while the main thread finishes its last depth is a core wasted.
    for (int d = 1; d <= (on_helper_thread() ? PLY_LIMIT : depth_in_force(search_limits())); ++d) {
        search_depth = d;
        best_root_nodes = 0;
        int score_before = last_score;
        score = last_score = search_root_lines(d, search_root_line);
        if (listener.depth_done != nullptr) listener.depth_done(d, score);
        if (node_count >= limits.soft_nodes) break;
        stable = same_move(first_pass.move, last_best) ? stable + 1 : 0;
        last_best = first_pass.move;
        // A mate is sure once the depth covers its distance; several
        // lines deepen until each is such a mate.
        int mate_plies = slowest_line_mate();
        if (mate_plies < 1000 && d > mate_plies) break;
        int best_share = first_pass.nodes > 0 && first_pass.best_nodes > 0
                             ? int(first_pass.best_nodes * 1000 / first_pass.nodes)
                             : 500;
        if (!on_helper_thread() &&
            soft_time_is_up(stable, d > 1 ? score_before - score : 0, best_share))
            break;
    }
}

void full_unwind() {
    while (ply > 0) take_back_any();
}
