// The network's inner loops, internal to eval/: one table of functions for
// the path in use (plain, AVX2 or AVX-512), filled at start-up.
#pragma once

#include <cstdint>

struct NnueKernels {
    // out = in + the rows of `add` - the rows of `sub`, NNUE_HIDDEN values.
    void (*update)(int16_t *out, const int16_t *in, const int16_t *const *add, int add_count,
                   const int16_t *const *sub, int sub_count);
    // The sum over both perspectives of clamp(x, 0, NNUE_QA)^2 times the
    // weight, the side to move's NNUE_HIDDEN weights first; as the vector
    // paths add, modulo 2^32.
    int32_t (*output)(const int16_t *us, const int16_t *them, const int16_t *weights);
};

extern NnueKernels nnue_kernels;
