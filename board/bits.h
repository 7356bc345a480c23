// Square masks for the attack test and the generator: what a knight, a
// king or a pawn reaches from each square, and the eight rays. Internal to
// the board subsystem. Bit s of a mask stands for square s (0 = a8).
#pragma once

#include <cstdint>

inline uint64_t square_bit(int s) { return uint64_t(1) << s; }
inline int lowest_square(uint64_t b) { return __builtin_ctzll(b); }
inline int highest_square(uint64_t b) { return 63 - __builtin_clzll(b); }
// The men in a mask. The portable build may not assume the processor's
// population-count instruction, and the compiler's fallback is a call into
// its support library. On x86-64 the processor is asked once, at start-up,
// and the instruction is written out directly where it has one (every
// x86-64 processor of the last fifteen years); elsewhere, and until the
// answer is in, a sum of bit fields counts inline.
inline int sum_bit_fields(uint64_t b) {
    b -= (b >> 1) & 0x5555555555555555ull;
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return int((b * 0x0101010101010101ull) >> 56);
}

#if defined(__x86_64__) && !defined(__POPCNT__)
inline const bool processor_counts_bits = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") != 0;
}();
#endif

inline int count_bits(uint64_t b) {
#if defined(__POPCNT__)
    return __builtin_popcountll(b);
#elif defined(__x86_64__)
    if (!processor_counts_bits) return sum_bit_fields(b);
    uint64_t n;
    asm("popcntq %1, %0" : "=r"(n) : "rm"(b) : "cc");
    return int(n);
#else
    return sum_bit_fields(b);
#endif
}

// The eight directions in the order the queen and the king try them:
// up-left, up, up-right, left, right, down-left, down, down-right ("up" is
// towards row 0). The first four lower the square index, the last four
// raise it, so the nearest man on a ray is its highest or its lowest bit.
constexpr int ray_step[8] = {-9, -8, -7, -1, 1, 7, 8, 9};
constexpr int ray_row_step[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int ray_col_step[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
inline bool ray_goes_down(int d) { return d < 4; }

// Rays of the bishop and the rook, in their generation order.
constexpr int diagonal_rays[4] = {0, 2, 5, 7};
constexpr int straight_rays[4] = {1, 3, 4, 6};

struct SquareMasks {
    uint64_t ray[8][64];  // the squares beyond s in each direction
    uint64_t diagonal[64], straight[64];  // the union of those rays
    uint64_t knight[64], king[64];
    uint64_t pawn_attackers[2][64];  // squares from which a pawn attacks s
};

constexpr bool on_board(int row, int col) { return row >= 0 && row < 8 && col >= 0 && col < 8; }

constexpr uint64_t mask_at(int row, int col) {
    return on_board(row, col) ? uint64_t(1) << (row * 8 + col) : 0;
}

constexpr SquareMasks make_square_masks() {
    SquareMasks m{};
    constexpr int knight_rows[8] = {-2, -2, -1, -1, 1, 1, 2, 2};
    constexpr int knight_cols[8] = {-1, 1, -2, 2, -2, 2, -1, 1};
    for (int s = 0; s < 64; ++s) {
        int r = s / 8, c = s % 8;
        for (int d = 0; d < 8; ++d) {
            for (int k = 1; on_board(r + k * ray_row_step[d], c + k * ray_col_step[d]); ++k)
                m.ray[d][s] |= mask_at(r + k * ray_row_step[d], c + k * ray_col_step[d]);
            m.king[s] |= mask_at(r + ray_row_step[d], c + ray_col_step[d]);
            m.knight[s] |= mask_at(r + knight_rows[d], c + knight_cols[d]);
        }
        for (int d : diagonal_rays) m.diagonal[s] |= m.ray[d][s];
        for (int d : straight_rays) m.straight[s] |= m.ray[d][s];
        // A White pawn takes towards row 0, so it attacks s from row r + 1.
        m.pawn_attackers[0][s] = mask_at(r + 1, c - 1) | mask_at(r + 1, c + 1);
        m.pawn_attackers[1][s] = mask_at(r - 1, c - 1) | mask_at(r - 1, c + 1);
    }
    return m;
}

constexpr SquareMasks square_masks = make_square_masks();

// The first man on ray d from s, or -1.
inline int first_on_ray(int d, int s, uint64_t occupied) {
    uint64_t b = square_masks.ray[d][s] & occupied;
    if (b == 0) return -1;
    return ray_goes_down(d) ? highest_square(b) : lowest_square(b);
}
