// The three paths of the network's arithmetic. The vector ones are
// compiled for their instructions function by function (the target
// attribute), so the rest of the program stays portable; the processor is
// asked once, at start-up, which it can run. The output's products fit 16
// bits (the loader refuses output weights beyond +/-127, and a clipped
// value is at most 255), and the sums wrap at 32 bits on every path, so all
// paths give the same score.
#include "nnue_kernels.h"

#include <immintrin.h>

#include "nnue.h"

namespace {

constexpr int H = NNUE_HIDDEN;

// A row at a time, so that the compiler's own vectors (SSE2 on any x86-64)
// take each loop whole; the sums wrap at 16 bits as the vector paths' do.
void update_plain(int16_t *__restrict out, const int16_t *in, const int16_t *const *add,
                  int add_count, const int16_t *const *sub, int sub_count) {
    for (int i = 0; i < H; ++i) out[i] = in[i];
    for (int k = 0; k < add_count; ++k)
        for (int i = 0; i < H; ++i) out[i] = int16_t(out[i] + add[k][i]);
    for (int k = 0; k < sub_count; ++k)
        for (int i = 0; i < H; ++i) out[i] = int16_t(out[i] - sub[k][i]);
}

int clipped(int x) { return x < 0 ? 0 : x > NNUE_QA ? NNUE_QA : x; }

int32_t output_plain(const int16_t *us, const int16_t *them, const int16_t *weights) {
    uint32_t sum = 0;
    for (int i = 0; i < H; ++i) {
        int a = clipped(us[i]), b = clipped(them[i]);
        sum += uint32_t(a * int16_t(a * weights[i]));
        sum += uint32_t(b * int16_t(b * weights[H + i]));
    }
    return int32_t(sum);
}

#if defined(__x86_64__)

__attribute__((target("avx2"))) void update_avx2(int16_t *out, const int16_t *in,
                                                  const int16_t *const *add, int add_count,
                                                  const int16_t *const *sub, int sub_count) {
    for (int i = 0; i < H; i += 16) {
        __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i *>(in + i));
        for (int k = 0; k < add_count; ++k)
            v = _mm256_add_epi16(v, _mm256_load_si256(reinterpret_cast<const __m256i *>(add[k] + i)));
        for (int k = 0; k < sub_count; ++k)
            v = _mm256_sub_epi16(v, _mm256_load_si256(reinterpret_cast<const __m256i *>(sub[k] + i)));
        _mm256_store_si256(reinterpret_cast<__m256i *>(out + i), v);
    }
}

__attribute__((target("avx2"))) __m256i screlu_sum_avx2(__m256i sum, const int16_t *x,
                                                        const int16_t *w) {
    const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(NNUE_QA);
    for (int i = 0; i < H; i += 16) {
        __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i *>(x + i));
        v = _mm256_min_epi16(_mm256_max_epi16(v, zero), top);
        __m256i vw = _mm256_mullo_epi16(v, _mm256_load_si256(reinterpret_cast<const __m256i *>(w + i)));
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(vw, v));
    }
    return sum;
}

__attribute__((target("avx2"))) int32_t output_avx2(const int16_t *us, const int16_t *them,
                                                     const int16_t *weights) {
    __m256i sum = screlu_sum_avx2(_mm256_setzero_si256(), us, weights);
    sum = screlu_sum_avx2(sum, them, weights + H);
    __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4e));
    s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xb1));
    return _mm_cvtsi128_si32(s);
}

__attribute__((target("avx512f,avx512bw"))) void update_avx512(int16_t *out, const int16_t *in,
                                                               const int16_t *const *add,
                                                               int add_count,
                                                               const int16_t *const *sub,
                                                               int sub_count) {
    for (int i = 0; i < H; i += 32) {
        __m512i v = _mm512_load_si512(in + i);
        for (int k = 0; k < add_count; ++k) v = _mm512_add_epi16(v, _mm512_load_si512(add[k] + i));
        for (int k = 0; k < sub_count; ++k) v = _mm512_sub_epi16(v, _mm512_load_si512(sub[k] + i));
        _mm512_store_si512(out + i, v);
    }
}

__attribute__((target("avx512f,avx512bw"))) __m512i screlu_sum_avx512(__m512i sum, const int16_t *x,
                                                                      const int16_t *w) {
    const __m512i zero = _mm512_setzero_si512(), top = _mm512_set1_epi16(NNUE_QA);
    for (int i = 0; i < H; i += 32) {
        __m512i v = _mm512_min_epi16(_mm512_max_epi16(_mm512_load_si512(x + i), zero), top);
        __m512i vw = _mm512_mullo_epi16(v, _mm512_load_si512(w + i));
        sum = _mm512_add_epi32(sum, _mm512_madd_epi16(vw, v));
    }
    return sum;
}

__attribute__((target("avx512f,avx512bw"))) int32_t output_avx512(const int16_t *us,
                                                                  const int16_t *them,
                                                                  const int16_t *weights) {
    __m512i sum = screlu_sum_avx512(_mm512_setzero_si512(), us, weights);
    sum = screlu_sum_avx512(sum, them, weights + H);
    // Added up from memory: the header's shuffles and extracts trip the
    // compiler's uninitialised-value warning, and this runs once a score.
    alignas(64) int32_t lanes[16];
    _mm512_store_si512(lanes, sum);
    uint32_t total = 0;
    for (int32_t lane : lanes) total += uint32_t(lane);
    return int32_t(total);
}

#endif

const NnueKernels paths[3] = {
    {update_plain, output_plain},
#if defined(__x86_64__)
    {update_avx2, output_avx2},
    {update_avx512, output_avx512},
#else
    {update_plain, output_plain},
    {update_plain, output_plain},
#endif
};

int best_path() {
    for (int p = NNUE_PATH_AVX512; p > NNUE_PATH_PLAIN; --p)
        if (nnue_path_available(p)) return p;
    return NNUE_PATH_PLAIN;
}

int path_in_use = best_path();

}  // namespace

NnueKernels nnue_kernels = paths[path_in_use];

bool nnue_path_available(int path) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (path == NNUE_PATH_AVX2) return __builtin_cpu_supports("avx2");
    if (path == NNUE_PATH_AVX512)
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#endif
    return path == NNUE_PATH_PLAIN;
}

bool nnue_choose_path(int path) {
    if (path < NNUE_PATH_PLAIN || path > NNUE_PATH_AVX512 || !nnue_path_available(path)) return false;
    path_in_use = path;
    nnue_kernels = paths[path];
    return true;
}

int nnue_path() { return path_in_use; }

const char *nnue_path_name(int path) {
    constexpr const char *names[3] = {"plain", "AVX2", "AVX-512"};
    return path >= 0 && path < 3 ? names[path] : "?";
}
