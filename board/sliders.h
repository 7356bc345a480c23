// The squares a bishop or a rook attacks, for the board's attack tests
// and for the evaluation, without a loop over rays: along a file or a
// diagonal each row holds one square of the line, so reversing the rows (a
// byte swap) reverses the line, and the borrow of a subtraction runs from
// the piece to the first man on each side (o - 2s, the same on the
// reversed line). A row's own squares come from a table by the six inner
// squares' men. Bit s stands for square s (0 = a8).
#pragma once

#include <cstdint>

struct SliderMasks {
    uint64_t file[64], diagonal[64], anti_diagonal[64];  // the line through s, s left out
    uint8_t row[8][64];  // by column and the six inner squares' men: the columns reached
};

constexpr SliderMasks make_slider_masks() {
    SliderMasks m{};
    for (int s = 0; s < 64; ++s) {
        int r = s / 8, c = s % 8;
        for (int t = 0; t < 64; ++t) {
            int tr = t / 8, tc = t % 8;
            if (t == s) continue;
            uint64_t bit = uint64_t(1) << t;
            if (tc == c) m.file[s] |= bit;
            if (tr - r == tc - c) m.diagonal[s] |= bit;
            if (tr - r == c - tc) m.anti_diagonal[s] |= bit;
        }
    }
    for (int c = 0; c < 8; ++c)
        for (int inner = 0; inner < 64; ++inner) {
            int men = inner << 1, reach = 0;
            for (int k = c - 1; k >= 0; --k) {
                reach |= 1 << k;
                if (men & (1 << k)) break;
            }
            for (int k = c + 1; k < 8; ++k) {
                reach |= 1 << k;
                if (men & (1 << k)) break;
            }
            m.row[c][inner] = uint8_t(reach);
        }
    return m;
}

inline constexpr SliderMasks slider_masks = make_slider_masks();

inline uint64_t line_attacks(int s, uint64_t occupied, uint64_t line) {
    uint64_t piece = uint64_t(1) << s;
    uint64_t forward = occupied & line, reverse = __builtin_bswap64(forward);
    forward -= piece;
    reverse -= __builtin_bswap64(piece);
    return (forward ^ __builtin_bswap64(reverse)) & line;
}

inline uint64_t row_attacks(int s, uint64_t occupied) {
    int shift = s & 56;
    return uint64_t(slider_masks.row[s & 7][(occupied >> (shift + 1)) & 63]) << shift;
}

inline uint64_t bishop_attacks(int s, uint64_t occupied) {
    return line_attacks(s, occupied, slider_masks.diagonal[s]) |
           line_attacks(s, occupied, slider_masks.anti_diagonal[s]);
}

inline uint64_t rook_attacks(int s, uint64_t occupied) {
    return line_attacks(s, occupied, slider_masks.file[s]) | row_attacks(s, occupied);
}
