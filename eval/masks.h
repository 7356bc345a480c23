// Square masks of the full evaluation, internal to eval/: files, rows and
// the spans in front of and behind a pawn, by colour (White moves towards
// row 0). Bit s stands for square s (0 = a8).
#pragma once

#include <cstdint>

#include "../board/bits.h"
#include "../board/types.h"

// King steps between two squares (the larger of the file and row gaps).
inline int distance(int a, int b) {
    int df = a % 8 - b % 8, dr = a / 8 - b / 8;
    df = df < 0 ? -df : df;
    dr = dr < 0 ? -dr : dr;
    return df > dr ? df : dr;
}

struct EvalMasks {
    uint64_t file[8], row[8], adjacent[8];
    uint64_t front[2][64];    // the squares ahead on the pawn's file
    uint64_t passed[2][64];   // ahead on its file and the neighbouring ones
    uint64_t support[2][64];  // the neighbouring files, its row and behind
};

constexpr EvalMasks make_eval_masks() {
    EvalMasks m{};
    for (int s = 0; s < 64; ++s) {
        m.file[s % 8] |= (uint64_t(1) << s);
        m.row[s / 8] |= (uint64_t(1) << s);
    }
    for (int f = 0; f < 8; ++f)
        m.adjacent[f] = (f > 0 ? m.file[f - 1] : 0) | (f < 7 ? m.file[f + 1] : 0);
    for (int s = 0; s < 64; ++s) {
        int r = s / 8, f = s % 8;
        for (int row = 0; row < 8; ++row) {
            int c = row < r ? WHITE : BLACK;  // whose pawn has this row ahead
            if (row == r) {
                m.support[WHITE][s] |= m.row[row] & m.adjacent[f];
                m.support[BLACK][s] |= m.row[row] & m.adjacent[f];
                continue;
            }
            m.front[c][s] |= m.row[row] & m.file[f];
            m.passed[c][s] |= m.row[row] & (m.file[f] | m.adjacent[f]);
            m.support[c ^ 1][s] |= m.row[row] & m.adjacent[f];
        }
    }
    return m;
}

inline constexpr EvalMasks eval_masks = make_eval_masks();

inline constexpr const uint64_t (&file_mask)[8] = eval_masks.file;
inline constexpr const uint64_t (&row_mask)[8] = eval_masks.row;
inline constexpr const uint64_t (&adjacent_files)[8] = eval_masks.adjacent;
inline constexpr const uint64_t (&front_span)[2][64] = eval_masks.front;
inline constexpr const uint64_t (&passed_span)[2][64] = eval_masks.passed;
inline constexpr const uint64_t (&support_span)[2][64] = eval_masks.support;

// The rank counted from colour c's own side: 0 is its first rank.
constexpr int relative_rank(int c, int s) { return c == WHITE ? 7 - s / 8 : s / 8; }
// The square in front of a pawn of colour c.
constexpr int stop_square(int c, int s) { return c == WHITE ? s - 8 : s + 8; }

constexpr uint64_t FILE_A = 0x0101010101010101ull, FILE_H = FILE_A << 7;

// The squares the pawns of colour c attack.
inline uint64_t pawn_attacks(int c, uint64_t pawns) {
    if (c == WHITE) return ((pawns & ~FILE_A) >> 9) | ((pawns & ~FILE_H) >> 7);
    return ((pawns & ~FILE_A) << 7) | ((pawns & ~FILE_H) << 9);
}
