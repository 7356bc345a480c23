// The full evaluation: a middle-game and an end-game score, blended by the
// pieces left. Material and square tables, mobility, pawn structure and
// passed pawns, king safety, rooks on open files, outposts, threats and
// the bishop pair; the end-game score is scaled down where the stronger
// side can hardly win.
#include "eval.h"

#include "../board/board.h"
#include "../board/sliders.h"
#include "draws.h"
#include "full_pawns.h"
#include "masks.h"
#include "tunable.h"

namespace {

struct Score {
    int mg, eg;
};

TUNABLE int value_mg[6] = {82, 334, 356, 460, 1035, 0};
TUNABLE int value_eg[6] = {105, 304, 335, 584, 1015, 0};
constexpr int phase_weight[6] = {0, 1, 1, 2, 4, 0};
constexpr int FULL_PHASE = 24;

// How far a square is from the centre: 0 on d4..e5, 6 in a corner.
constexpr int centre_distance(int s) {
    int f = s % 8, r = s / 8;
    int df = f < 4 ? 3 - f : f - 4, dr = r < 4 ? 3 - r : r - 4;
    return df + dr;
}

// Square tables from White's side (square 0 is a8), built from the
// distance to the centre and the rank rather than typed in.
struct SquareTables {
    int mg[6][64], eg[6][64];
};

// Corrections to those shapes that the weight tuner can fit: by piece, by
// file folded onto one half (0 = the a and h files, 3 = d and e) and by the
// rank counted from the piece's own side. All zero: fitted ones scored
// worse on games the fit had not seen.
struct SquareShape {
    int file_mg[6][4], file_eg[6][4], rank_mg[6][8], rank_eg[6][8];
};

TUNABLE SquareShape square_shape = {};

constexpr SquareTables make_square_tables(const SquareShape &shape) {
    SquareTables t{};
    constexpr int pawn_rank_mg[8] = {0, 0, 2, 6, 12, 18, 25, 0};
    constexpr int pawn_rank_eg[8] = {0, 0, 0, 4, 10, 20, 35, 0};
    constexpr int pawn_file_mg[8] = {-4, 0, 4, 10, 10, 4, 0, -4};
    for (int s = 0; s < 64; ++s) {
        int d = centre_distance(s), rank = 7 - s / 8, f = s % 8;
        bool centre_rank = rank >= 3 && rank <= 4;
        t.mg[PAWN][s] = pawn_rank_mg[rank] + (centre_rank ? pawn_file_mg[f] : 0);
        t.eg[PAWN][s] = pawn_rank_eg[rank];
        t.mg[KNIGHT][s] = 24 - 8 * d + (rank >= 3 && rank <= 5 ? 6 : 0);
        t.eg[KNIGHT][s] = 18 - 6 * d;
        t.mg[BISHOP][s] = 10 - 3 * d;
        t.eg[BISHOP][s] = 9 - 3 * d;
        t.mg[ROOK][s] = f >= 2 && f <= 5 ? 4 : 0;
        t.eg[ROOK][s] = 0;
        t.mg[QUEEN][s] = 4 - d - (rank == 0 ? 2 : 0);
        t.eg[QUEEN][s] = 12 - 4 * d;
        constexpr int king_file_mg[8] = {10, 20, 12, -10, -5, -10, 24, 12};
        t.mg[KING][s] = rank == 0 ? king_file_mg[f] : -15 * rank - 10;
        t.eg[KING][s] = 30 - 10 * d;
        int folded = f < 4 ? f : 7 - f;
        for (int p = PAWN; p <= KING; ++p) {
            t.mg[p][s] += shape.file_mg[p][folded] + shape.rank_mg[p][rank];
            t.eg[p][s] += shape.file_eg[p][folded] + shape.rank_eg[p][rank];
        }
    }
    return t;
}

TUNABLE SquareTables square_tables = make_square_tables(square_shape);

// Mobility: the score of a piece by the squares it reaches. The first
// squares count most (a knight with one or two is nearly trapped), later
// ones less: the curve rises as n / (n + knee), scaled so that its slope at
// a typical count is the weight per square below, and it crosses zero at
// that count. The typical counts are the mean ones in recent games; the
// knee is that count times the factor, a larger factor a straighter curve.
TUNABLE int mobility_mg[6] = {0, 5, 8, 4, 1, 0};
TUNABLE int mobility_eg[6] = {0, 8, 5, 5, 6, 0};
constexpr double mobility_centre[6] = {0, 4.4, 6.1, 6.1, 13.2, 0};
constexpr double mobility_knee[6] = {0, 2, 2, 2, 3, 0};
constexpr int MAX_MOBILITY = 28;

struct MobilityTables {
    int mg[6][MAX_MOBILITY], eg[6][MAX_MOBILITY];
};

constexpr int rounded(double x) { return int(x < 0 ? x - 0.5 : x + 0.5); }

constexpr MobilityTables make_mobility_tables(const int (&slope_mg)[6], const int (&slope_eg)[6]) {
    MobilityTables t{};
    for (int p = KNIGHT; p <= QUEEN; ++p) {
        double c = mobility_centre[p], knee = c * mobility_knee[p];
        auto curve = [c, knee](double n) { return (c + knee) * (c + knee) * n / (knee * (n + knee)); };
        for (int n = 0; n < MAX_MOBILITY; ++n) {
            t.mg[p][n] = rounded(slope_mg[p] * (curve(n) - curve(c)));
            t.eg[p][n] = rounded(slope_eg[p] * (curve(n) - curve(c)));
        }
    }
    return t;
}

TUNABLE MobilityTables mobility_tables = make_mobility_tables(mobility_mg, mobility_eg);

// King danger per square of the zone a piece attacks.
TUNABLE int attack_weight[6] = {0, 2, 2, 2, 4, 0};

TUNABLE int BISHOP_PAIR_MG = 36, BISHOP_PAIR_EG = 82;
TUNABLE int ROOK_OPEN_MG = 24, ROOK_OPEN_EG = 16;
TUNABLE int ROOK_HALF_OPEN_MG = 20, ROOK_HALF_OPEN_EG = 16;
TUNABLE int ROOK_SEVENTH_MG = 49, ROOK_SEVENTH_EG = 10;
TUNABLE int OUTPOST_MG = 31, OUTPOST_EG = 26;
TUNABLE int PAWN_THREAT_MG = 27, PAWN_THREAT_EG = 37;
TUNABLE int MINOR_THREAT_MG = 53, MINOR_THREAT_EG = 0;
TUNABLE int TEMPO = 6;
TUNABLE int shelter_gap[4] = {0, 0, 22, 23};  // the nearest own pawn 1, 2, 3, 4+ ranks ahead
TUNABLE int STORM = -10;
TUNABLE int KING_DANGER_CAP = 525;
// King danger for a safe check by piece kind, and for a square beside the
// king that the attacker reaches and only the king guards.
TUNABLE int safe_check[6] = {0, 6, 6, 6, 7, 0};
TUNABLE int WEAK_ZONE = 2;
TUNABLE int HANGING_MG = 16, HANGING_EG = 27;
TUNABLE int ROOK_THREAT_MG = 62, ROOK_THREAT_EG = -11;
TUNABLE int PASSER_ENEMY_KING = 10, PASSER_OWN_KING = 6, PASSER_FREE = 6, PASSER_SAFE = 9;

// A test's position may lack a king; a8 then stands in for it.
int king_square(int c) {
    uint64_t king = piece_bits[c][KING];
    return king != 0 ? lowest_square(king) : 0;
}

uint64_t piece_attacks(int piece, int s, uint64_t occupied) {
    switch (piece) {
    case KNIGHT: return square_masks.knight[s];
    case BISHOP: return bishop_attacks(s, occupied);
    case ROOK: return rook_attacks(s, occupied);
    case QUEEN: return bishop_attacks(s, occupied) | rook_attacks(s, occupied);
    default: return square_masks.king[s];
    }
}

// What one colour's pieces (not pawns) are worth where they stand and
// what they attack; fills the squares they attack for the threat terms.
struct SideState {
    uint64_t attacked_by_minor;
    uint64_t attacked;
    uint64_t attacked_by[6];  // by piece kind, pawns and king left out
    uint64_t all;  // every square its men attack, the king's and the pawns' included
    int king_attack_units, king_attackers;
};

// What pieces() works out once a side and hands to each kind of piece.
struct SideView {
    uint64_t occupied, own_pawns, enemy_pawns, usable, zone, pawn_guarded;
    int seventh, enemy_back, enemy_king_colour;
};

// One kind of piece, written out for each kind so that the tests of the
// kind fold away.
template <int P>
void piece_kind(const SideView &view, int c, SideState &st, Score &v) {
    for (uint64_t b = piece_bits[c][P]; b != 0; b &= b - 1) {
        int s = lowest_square(b), idx = c == WHITE ? s : s ^ 56;
        v.mg += value_mg[P] + square_tables.mg[P][idx];
        v.eg += value_eg[P] + square_tables.eg[P][idx];
        uint64_t a = piece_attacks(P, s, view.occupied);
        st.attacked |= a;
        st.attacked_by[P] |= a;
        if (P <= BISHOP) st.attacked_by_minor |= a;
        int n = count_bits(a & view.usable);
        v.mg += mobility_tables.mg[P][n];
        v.eg += mobility_tables.eg[P][n];
        if (uint64_t z = a & view.zone) {
            ++st.king_attackers;
            st.king_attack_units += attack_weight[P] * count_bits(z);
        }
        int f = s % 8;
        if (P == ROOK) {
            if ((file_mask[f] & view.own_pawns) == 0) {
                bool open = (file_mask[f] & view.enemy_pawns) == 0;
                v.mg += open ? ROOK_OPEN_MG : ROOK_HALF_OPEN_MG;
                v.eg += open ? ROOK_OPEN_EG : ROOK_HALF_OPEN_EG;
            }
            if (s / 8 == view.seventh &&
                ((row_mask[view.seventh] & view.enemy_pawns) ||
                 (row_mask[view.enemy_back] & piece_bits[view.enemy_king_colour][KING]))) {
                v.mg += ROOK_SEVENTH_MG;
                v.eg += ROOK_SEVENTH_EG;
            }
        } else if (P <= BISHOP) {
            // Guarded by a pawn of its own, on ranks 4 to 6, and no enemy pawn
            // can come to attack it.
            int rank = relative_rank(c, s);
            if ((view.pawn_guarded & square_bit(s)) && rank >= 3 && rank <= 5 &&
                (passed_span[c][s] & adjacent_files[f] & view.enemy_pawns) == 0) {
                v.mg += OUTPOST_MG / (P == BISHOP ? 2 : 1);
                v.eg += OUTPOST_EG / (P == BISHOP ? 2 : 1);
            }
        }
    }
}

// The squares that count for a piece's mobility: not those the enemy pawns
// attack, not the own king's, and not those of own pawns that are blocked
// or still on their second or third rank (the pieces cannot go there and
// the pawns will not soon move away). Squares of the other own men count:
// a piece that guards them is working.
uint64_t mobility_area(int c, const FullPawnStructure &ps) {
    uint64_t occupied = color_bits[WHITE] | color_bits[BLACK], pawns = piece_bits[c][PAWN];
    uint64_t blocked = pawns & (c == WHITE ? occupied << 8 : occupied >> 8);
    uint64_t low = pawns & (c == WHITE ? row_mask[6] | row_mask[5] : row_mask[1] | row_mask[2]);
    return ~ps.attacks[c ^ 1] & ~piece_bits[c][KING] & ~blocked & ~low;
}

Score pieces(const FullPawnStructure &ps, int c, SideState &st) {
    Score v{0, 0};
    int enemy_king = king_square(c ^ 1);
    SideView view;
    view.occupied = color_bits[WHITE] | color_bits[BLACK];
    view.own_pawns = piece_bits[c][PAWN];
    view.enemy_pawns = piece_bits[c ^ 1][PAWN];
    view.usable = mobility_area(c, ps);
    view.zone = square_masks.king[enemy_king] | square_bit(enemy_king);
    view.pawn_guarded = ps.attacks[c];
    view.seventh = c == WHITE ? 1 : 6;
    view.enemy_back = c == WHITE ? 0 : 7;
    view.enemy_king_colour = c ^ 1;
    st = SideState{ps.attacks[c], 0, {}, 0, 0, 0};
    piece_kind<KNIGHT>(view, c, st, v);
    piece_kind<BISHOP>(view, c, st, v);
    piece_kind<ROOK>(view, c, st, v);
    piece_kind<QUEEN>(view, c, st, v);
    if (piece_count[c][BISHOP] >= 2) {
        v.mg += BISHOP_PAIR_MG;
        v.eg += BISHOP_PAIR_EG;
    }
    st.all = st.attacked | st.attacked_by_minor | square_masks.king[king_square(c)];
    return v;
}

// Of the men in a mask, the one nearest to colour c's first rank.
int nearest_to_home(int c, uint64_t men) {
    return c == WHITE ? highest_square(men) : lowest_square(men);
}

// The pawn shelter in front of a king on its file and the two beside it,
// and the enemy pawns storming them; only the middle game counts it.
int shelter(int c, int king) {
    int f = king % 8, v = 0;
    uint64_t own = piece_bits[c][PAWN], enemy = piece_bits[c ^ 1][PAWN];
    int centre = f < 1 ? 1 : f > 6 ? 6 : f;
    for (int file = centre - 1; file <= centre + 1; ++file) {
        uint64_t ahead = passed_span[c][king] & file_mask[file];
        uint64_t mine = ahead & own, theirs = ahead & enemy;
        int nearest = 7;
        if (mine) nearest = relative_rank(c, nearest_to_home(c, mine));
        int own_rank = relative_rank(c, king);
        int gap = nearest - own_rank;
        v -= shelter_gap[gap < 1 ? 0 : gap > 4 ? 3 : gap - 1];
        if (theirs) {
            int storm = relative_rank(c, nearest_to_home(c, theirs)) - own_rank;
            if (storm <= 3) v -= STORM * (4 - storm);
        }
    }
    return v;
}

// The kinds of piece that can check colour c's king from a square that
// nothing of c guards and no man of the attacker stands on.
int safe_check_units(int c, const SideState &own, const SideState &enemy) {
    uint64_t occupied = color_bits[WHITE] | color_bits[BLACK];
    int king = king_square(c);
    uint64_t safe = ~color_bits[c ^ 1] & ~own.all;
    uint64_t diagonal = bishop_attacks(king, occupied);
    uint64_t straight = rook_attacks(king, occupied);
    int units = 0;
    if (enemy.attacked_by[KNIGHT] & square_masks.knight[king] & safe) units += safe_check[KNIGHT];
    if (enemy.attacked_by[BISHOP] & diagonal & safe) units += safe_check[BISHOP];
    if (enemy.attacked_by[ROOK] & straight & safe) units += safe_check[ROOK];
    if (enemy.attacked_by[QUEEN] & (diagonal | straight) & safe) units += safe_check[QUEEN];
    return units;
}

// The shelter from the pawn structure's entry, worked out when the king
// stands elsewhere than when it was last.
int kept_shelter(FullPawnStructure &ps, int c, int king) {
    if (ps.shelter_king[c] != king) {
        ps.shelter[c] = int16_t(shelter(c, king));
        ps.shelter_king[c] = int8_t(king);
    }
    return ps.shelter[c];
}

Score king_terms(FullPawnStructure &ps, int c, const SideState &own, const SideState &enemy) {
    int king = king_square(c);
    Score v{kept_shelter(ps, c, king), 0};
    // The checks count only with an attacker in the zone.
    int checks = enemy.king_attackers > 0 ? safe_check_units(c, own, enemy) : 0;
    if (enemy.king_attackers >= 2 || (enemy.king_attackers == 1 && checks > 0)) {
        uint64_t weak = square_masks.king[king] & (enemy.attacked | enemy.attacked_by_minor) &
                        ~(own.attacked | own.attacked_by_minor);
        int u = enemy.king_attack_units + checks + WEAK_ZONE * count_bits(weak);
        int danger = u * u / (piece_count[c ^ 1][QUEEN] > 0 ? 2 : 4);
        v.mg -= danger < KING_DANGER_CAP ? danger : KING_DANGER_CAP;
        v.eg -= u;
    }
    return v;
}

// Passed pawns with the pieces: a free path and the kings' race.
Score passers(const FullPawnStructure &ps, int c, const SideState &own, const SideState &enemy) {
    Score v{0, 0};
    uint64_t occupied = color_bits[WHITE] | color_bits[BLACK];
    int own_king = king_square(c);
    int enemy_king = king_square(c ^ 1);
    for (uint64_t b = ps.passed[c]; b != 0; b &= b - 1) {
        int s = lowest_square(b), rank = relative_rank(c, s), stop = stop_square(c, s);
        if (rank < 3) continue;
        int w = rank - 2;  // 1..4
        v.eg += w * (PASSER_ENEMY_KING * distance(enemy_king, stop) -
                     PASSER_OWN_KING * distance(own_king, stop));
        if ((occupied & square_bit(stop)) == 0) {
            bool path_free = (front_span[c][s] & occupied) == 0;
            bool path_safe = (front_span[c][s] & enemy.attacked) == 0;
            int bonus = w * (path_free ? PASSER_FREE : 2) + (path_safe ? w * PASSER_SAFE : 0);
            if (own.attacked & square_bit(stop)) bonus += w * 2;
            v.mg += bonus / 2;
            v.eg += bonus;
        } else {
            v.eg -= w * 4;
        }
    }
    return v;
}

// Threats beyond the direct ones, chosen by hand rather than fitted.
constexpr int PUSH_THREAT_MG = 16, PUSH_THREAT_EG = 12;
constexpr int MINOR_ON_MINOR_MG = 16, MINOR_ON_MINOR_EG = 20;
constexpr int KING_THREAT_MG = 4, KING_THREAT_EG = 24;
constexpr int PINNED_MG = 24, PINNED_EG = 20;
constexpr int QUEEN_LINE_MG = 20, QUEEN_LINE_EG = 10;
constexpr int DOUBLE_THREAT_MG = 48, DOUBLE_THREAT_EG = 48;

// A row's attacks in the form of a line's, for pinned_on().
uint64_t row_line_attacks(int s, uint64_t occupied, uint64_t) { return row_attacks(s, occupied); }

// Of the men in `counted`, those that stand alone between the square
// `target` and one of `snipers` on one line through it (a file, a row or a
// diagonal, read by `along`): the nearest men of colour c's enemy on each
// side of the target are lifted, and a sniper that then sees the target
// pins the man on its side. A line's squares run in the order of their
// numbers, so the sides are the squares below and above the target. Most
// lines hold no sniper or nothing to count, and are passed over unread.
template <uint64_t (*along)(int, uint64_t, uint64_t)>
uint64_t pinned_on(int c, int target, uint64_t line, uint64_t snipers, uint64_t counted,
                   uint64_t occupied) {
    if ((line & snipers) == 0 || (line & counted) == 0) return 0;
    uint64_t near = along(target, occupied, line);
    uint64_t shields = near & color_bits[c ^ 1] & counted;
    if (shields == 0) return 0;
    uint64_t seen = along(target, occupied & ~shields, line) & ~near & snipers;
    uint64_t below = square_bit(target) - 1, pinned = 0;
    if (seen & below) pinned |= shields & below;
    if (seen & ~below) pinned |= shields & ~below;
    return pinned;
}

// The men in `counted` pinned to `target` along its diagonals.
uint64_t pinned_diagonally(int c, int target, uint64_t snipers, uint64_t counted,
                           uint64_t occupied) {
    return pinned_on<line_attacks>(c, target, slider_masks.diagonal[target], snipers, counted,
                                   occupied) |
           pinned_on<line_attacks>(c, target, slider_masks.anti_diagonal[target], snipers,
                                   counted, occupied);
}

// The men in `counted` pinned to `target` along its file and row.
uint64_t pinned_straight(int c, int target, uint64_t snipers, uint64_t counted,
                         uint64_t occupied) {
    return pinned_on<line_attacks>(c, target, slider_masks.file[target], snipers, counted,
                                   occupied) |
           pinned_on<row_line_attacks>(c, target, row_mask[target / 8], snipers, counted,
                                       occupied);
}

// Our pieces against their king's and queen's lines: a man pinned to its
// king that cannot take the pinner along the line (a knight, a bishop on a
// file or row, a rook on a diagonal, a queen), a knight or rook pinned to
// the queen by our bishop, and our rook on a file or row with their queen
// with one man between.
Score pins(int c) {
    Score v{0, 0};
    uint64_t occupied = color_bits[WHITE] | color_bits[BLACK];
    const uint64_t *theirs = piece_bits[c ^ 1];
    uint64_t diagonal = piece_bits[c][BISHOP] | piece_bits[c][QUEEN];
    uint64_t straight = piece_bits[c][ROOK] | piece_bits[c][QUEEN];
    int n = 0;
    if (theirs[KING]) {
        int king = king_square(c ^ 1);
        n += count_bits(pinned_diagonally(c, king, diagonal,
                                          theirs[KNIGHT] | theirs[ROOK] | theirs[QUEEN], occupied));
        n += count_bits(pinned_straight(c, king, straight,
                                        theirs[KNIGHT] | theirs[BISHOP] | theirs[QUEEN], occupied));
    }
    v.mg += n * PINNED_MG;
    v.eg += n * PINNED_EG;
    int q = 0;
    for (uint64_t b = theirs[QUEEN]; b != 0; b &= b - 1) {
        int s = lowest_square(b);
        q += count_bits(
            pinned_diagonally(c, s, piece_bits[c][BISHOP], theirs[KNIGHT] | theirs[ROOK], occupied));
        // A rook behind one man of either colour on the queen's file or row.
        if ((slider_masks.file[s] | row_mask[s / 8]) & piece_bits[c][ROOK]) {
            uint64_t near = rook_attacks(s, occupied);
            q += count_bits(rook_attacks(s, occupied & ~near) & ~near & piece_bits[c][ROOK]);
        }
    }
    v.mg += q * QUEEN_LINE_MG;
    v.eg += q * QUEEN_LINE_EG;
    return v;
}

// A pawn push to a square their pawns do not attack, and that we guard or
// they do not, after which the pawn attacks a piece.
int push_threats(int c, const SideState &own, const SideState &enemy_state,
                 const FullPawnStructure &ps, uint64_t targets) {
    uint64_t empty = ~(color_bits[WHITE] | color_bits[BLACK]);
    uint64_t pawns = piece_bits[c][PAWN];
    uint64_t third = row_mask[c == WHITE ? 5 : 2];
    uint64_t pushed = (c == WHITE ? pawns >> 8 : pawns << 8) & empty;
    pushed |= (c == WHITE ? (pushed & third) >> 8 : (pushed & third) << 8) & empty;
    pushed &= ~ps.attacks[c ^ 1] & (own.all | ~enemy_state.all);
    return count_bits(pawn_attacks(c, pushed) & targets & ~ps.attacks[c]);
}

// The rest of the threats: pushes, minors on minors, the king's, pins and
// x-rays, and two threats at once against the side to move, which can
// answer only one of them. `winning` holds the pieces the direct threats
// already found.
Score more_threats(int c, const SideState &own, const SideState &enemy_state,
                   const FullPawnStructure &ps, uint64_t enemy, uint64_t winning) {
    Score v = pins(c);
    int n = push_threats(c, own, enemy_state, ps, enemy);
    v.mg += n * PUSH_THREAT_MG;
    v.eg += n * PUSH_THREAT_EG;
    uint64_t minors = piece_bits[c ^ 1][KNIGHT] | piece_bits[c ^ 1][BISHOP];
    int m = count_bits(minors & (own.attacked_by[KNIGHT] | own.attacked_by[BISHOP]) &
                       ~ps.attacks[c ^ 1] & ~ps.attacks[c]);
    v.mg += m * MINOR_ON_MINOR_MG;
    v.eg += m * MINOR_ON_MINOR_EG;
    uint64_t near_king = piece_bits[c][KING] ? square_masks.king[king_square(c)] : 0;
    int k = count_bits((enemy | piece_bits[c ^ 1][PAWN]) & near_king & ~enemy_state.all);
    v.mg += k * KING_THREAT_MG;
    v.eg += k * KING_THREAT_EG;
    if (side != c && count_bits(winning) >= 2) {
        v.mg += DOUBLE_THREAT_MG;
        v.eg += DOUBLE_THREAT_EG;
    }
    return v;
}

// Enemy pieces our pawns attack, heavy pieces our minors attack, queens our
// rooks attack, and pieces of theirs we attack that nothing of theirs guards.
Score threats(int c, const SideState &own, const SideState &enemy_state,
              const FullPawnStructure &ps) {
    Score v{0, 0};
    uint64_t enemy = color_bits[c ^ 1] & ~piece_bits[c ^ 1][PAWN] & ~piece_bits[c ^ 1][KING];
    uint64_t by_pawn = enemy & ps.attacks[c];
    uint64_t heavy = piece_bits[c ^ 1][ROOK] | piece_bits[c ^ 1][QUEEN];
    uint64_t by_minor = heavy & own.attacked_by_minor & ~ps.attacks[c];
    uint64_t by_rook = piece_bits[c ^ 1][QUEEN] & own.attacked_by[ROOK];
    uint64_t hanging = enemy & own.all & ~enemy_state.all;
    int n = count_bits(by_pawn);
    v.mg += n * PAWN_THREAT_MG;
    v.eg += n * PAWN_THREAT_EG;
    int m = count_bits(by_minor);
    v.mg += m * MINOR_THREAT_MG;
    v.eg += m * MINOR_THREAT_EG;
    int q = count_bits(by_rook);
    v.mg += q * ROOK_THREAT_MG;
    v.eg += q * ROOK_THREAT_EG;
    int h = count_bits(hanging);
    v.mg += h * HANGING_MG;
    v.eg += h * HANGING_EG;
    // A heavy piece a minor attacks that a pawn attacks too is among by_pawn.
    uint64_t winning = by_pawn | by_minor | by_rook | hanging;
    Score more = more_threats(c, own, enemy_state, ps, enemy, winning);
    v.mg += more.mg;
    v.eg += more.eg;
    return v;
}

void king_square_score(int c, Score &v) {
    int king = king_square(c), idx = c == WHITE ? king : king ^ 56;
    v.mg += square_tables.mg[KING][idx];
    v.eg += square_tables.eg[KING][idx];
}

int non_pawn(int c) {
    return piece_count[c][KNIGHT] * 3 + piece_count[c][BISHOP] * 3 + piece_count[c][ROOK] * 5 +
           piece_count[c][QUEEN] * 9;
}

// Out of 64: how much of the end-game score the side ahead keeps. Without
// pawns, a minor piece more does not win; bishops of opposite colours
// alone draw often.
int end_game_scale(int strong) {
    int weak = strong ^ 1;
    if (piece_count[strong][PAWN] == 0 && non_pawn(strong) - non_pawn(weak) <= 3)
        return non_pawn(strong) <= 3 ? 0 : 12;
    if (non_pawn(WHITE) == 3 && non_pawn(BLACK) == 3 && piece_count[WHITE][BISHOP] == 1 &&
        piece_count[BLACK][BISHOP] == 1) {
        constexpr uint64_t light = 0x55AA55AA55AA55AAull;
        bool white_light = (piece_bits[WHITE][BISHOP] & light) != 0;
        bool black_light = (piece_bits[BLACK][BISHOP] & light) != 0;
        if (white_light != black_light) return 32;
    }
    return 64;
}

// With a rook or more ahead against a side without pawns, the mate comes
// from driving its king to the edge with the other king close by.
int mop_up(int strong) {
    int weak = strong ^ 1;
    if (piece_count[weak][PAWN] != 0 || non_pawn(strong) - non_pawn(weak) < 5) return 0;
    int w = king_square(weak), s = king_square(strong);
    return 12 * centre_distance(w) + 6 * (7 - distance(w, s));
}

}  // namespace

void add_pawn_men(int c, uint64_t pawns, int &mg, int &eg) {
    for (uint64_t b = pawns; b != 0; b &= b - 1) {
        int s = lowest_square(b), idx = c == WHITE ? s : s ^ 56;
        mg += value_mg[PAWN] + square_tables.mg[PAWN][idx];
        eg += value_eg[PAWN] + square_tables.eg[PAWN][idx];
    }
}

int evaluate_full() {
    notice_square_writes();
    return evaluate_full_unchecked();
}

namespace {

// The evaluation's parts, each side's, kept apart for a report.
enum Part { PIECES, PAWNS, KING_SQUARE, KING_SAFETY, PASSERS, THREATS, PART_COUNT };

// How the sides' totals came together: White's middle- and end-game totals
// less Black's, the phase (FULL_PHASE in the middle game, 0 with no
// pieces), the share of the end-game total kept (of 64) and the mop-up.
struct Blend {
    int mg, eg, phase, scale, mop_up;
};

struct Parts {
    Score part[PART_COUNT][2];
    Blend blend;
};

// The one body of the evaluation, for the search (`record` null) and for
// the report. Kept out of line, so that the terms it calls, each called
// from here alone, are folded into it.
__attribute__((noinline)) int evaluate_recording(Parts *record) {
    FullPawnStructure &ps = full_pawn_structure();
    SideState st[2];
    Score side_score[2];
    auto add = [record, &side_score](int part, int c, Score v) {
        side_score[c].mg += v.mg;
        side_score[c].eg += v.eg;
        if (record != nullptr) record->part[part][c] = v;
    };
    for (int c = WHITE; c <= BLACK; ++c) {
        side_score[c] = {0, 0};
        add(PIECES, c, pieces(ps, c, st[c]));
        add(PAWNS, c, {ps.mg[c], ps.eg[c]});
        Score k{0, 0};
        king_square_score(c, k);
        add(KING_SQUARE, c, k);
    }
    for (int c = WHITE; c <= BLACK; ++c) {
        add(KING_SAFETY, c, king_terms(ps, c, st[c], st[c ^ 1]));
        add(PASSERS, c, passers(ps, c, st[c], st[c ^ 1]));
        add(THREATS, c, threats(c, st[c], st[c ^ 1], ps));
    }
    Blend b{side_score[WHITE].mg - side_score[BLACK].mg, side_score[WHITE].eg - side_score[BLACK].eg,
            0, 64, 0};
    for (int c = WHITE; c <= BLACK; ++c)
        for (int p = KNIGHT; p <= QUEEN; ++p) b.phase += piece_count[c][p] * phase_weight[p];
    if (b.phase > FULL_PHASE) b.phase = FULL_PHASE;
    b.scale = end_game_scale(b.eg > 0 ? WHITE : BLACK);
    b.mop_up = mop_up(WHITE) - mop_up(BLACK);
    if (record != nullptr) record->blend = b;
    int eg = b.eg * b.scale / 64 + b.mop_up;
    int score = (b.mg * b.phase + eg * (FULL_PHASE - b.phase)) / FULL_PHASE;
    return within_static_limit(scale_toward_draw((side == WHITE ? score : -score) + TEMPO));
}

}  // namespace

int evaluate_full_unchecked() { return evaluate_recording(nullptr); }

void explain_full_evaluation(FullEvaluationReport *r) {
    static const char *const names[FULL_REPORT_PARTS] = {
        "material", "pieces", "pawns", "king square", "king safety", "passed pawns", "threats"};
    notice_square_writes();
    Parts f;
    int total = evaluate_recording(&f);
    for (int c = WHITE; c <= BLACK; ++c) {
        Score material{0, 0};
        for (int p = PAWN; p < KING; ++p) {
            material.mg += piece_count[c][p] * value_mg[p];
            material.eg += piece_count[c][p] * value_eg[p];
        }
        int pawns_mg = piece_count[c][PAWN] * value_mg[PAWN], pawns_eg = piece_count[c][PAWN] * value_eg[PAWN];
        // The material is shown apart from the pieces' and pawns' other terms.
        Score shown[FULL_REPORT_PARTS] = {
            material,
            {f.part[PIECES][c].mg - (material.mg - pawns_mg), f.part[PIECES][c].eg - (material.eg - pawns_eg)},
            {f.part[PAWNS][c].mg - pawns_mg, f.part[PAWNS][c].eg - pawns_eg},
            f.part[KING_SQUARE][c], f.part[KING_SAFETY][c], f.part[PASSERS][c], f.part[THREATS][c]};
        for (int p = 0; p < FULL_REPORT_PARTS; ++p) {
            r->name[p] = names[p];
            r->mg[p][c] = shown[p].mg;
            r->eg[p][c] = shown[p].eg;
        }
    }
    r->phase = f.blend.phase;
    r->full_phase = FULL_PHASE;
    r->scale = f.blend.scale;
    r->mop_up = f.blend.mop_up;
    r->tempo = TEMPO;
    r->total = total;
}
