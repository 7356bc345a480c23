// The forward pass and its gradient, one sample at a time; the loops over
// the hidden layer are what the compiler vectorises.
#include "model.h"

#include <algorithm>
#include <cmath>

namespace {

// Evaluates the network on a sample, adds up the gradient of its loss and converts the trained
// floats to integers. Parameters and gradient are flat arrays with one layout, addressed through
// the same offsets. Feature rows are summed into two hidden vectors, output_of turns these into
// one number, and the loss compares its sigmoid with target_of. accumulate_gradient walks back
// through that path by hand, so a change to the activation, output or loss must be made there too.
uint64_t splitmix(uint64_t &state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float uniform(uint64_t &state, float limit) {
    // The top 53 bits fill a double's precision and give u in [0, 1); u = 0.75 with limit 0.15
    // yields 0.075.
    double u = double(splitmix(state) >> 11) / double(1ull << 53);
    return float((2 * u - 1) * limit);
}

// Both perspectives' sums of a sample.
void accumulate(const float *p, const Sample &s, float *us, float *them) {
    const float *bias = p + FEATURE_BIAS;
    for (int j = 0; j < H; ++j) us[j] = them[j] = bias[j];
    for (int i = 0; i < s.count; ++i) {
        // Both views read the same weight table, one row of H per feature, through their own
        // feature lists.
        const float *a = p + FEATURE_WEIGHTS + size_t(s.features[0][i]) * H;
        const float *b = p + FEATURE_WEIGHTS + size_t(s.features[1][i]) * H;
        for (int j = 0; j < H; ++j) us[j] += a[j], them[j] += b[j];
    }
}

float squared_clipped(float x) {
    float c = x < 0 ? 0 : x > 1 ? 1 : x;
    return c * c;
}

float output_of(const float *p, const Sample &s, const float *us, const float *them) {
    const float *w = p + OUTPUT_WEIGHTS + size_t(s.bucket) * 2 * H;
    float sum = p[OUTPUT_BIAS + s.bucket];
#pragma omp simd reduction(+ : sum)
    for (int j = 0; j < H; ++j) sum += w[j] * squared_clipped(us[j]) + w[H + j] * squared_clipped(them[j]);
    return sum;
}

float sigmoid(float x) { return 1.0f / (1.0f + std::exp(-x)); }

float target_of(const Sample &s, const LossSettings &loss) {
    float from_score = sigmoid(float(s.score / loss.score_scale));
    float w = float(loss.score_weight);
    // With weight 0.7, score 0 and result 1 the target is 0.7 * 0.5 + 0.3 * 1 = 0.65.
    return w * from_score + (1 - w) * s.result;
}

}  // namespace

std::vector<float> initial_parameters(uint64_t seed) {
    std::vector<float> p(PARAMETERS, 0.0f);
    // One stream runs through the loops in turn, so reordering them changes the parameters a seed
    // gives. The output biases stay 0.
    uint64_t state = seed;
    // About 30 men feed each sum: weights of this size give sums near 1.
    for (size_t i = FEATURE_WEIGHTS; i < FEATURE_BIAS; ++i) p[i] = uniform(state, 0.15f);
    for (size_t i = FEATURE_BIAS; i < OUTPUT_WEIGHTS; ++i) p[i] = uniform(state, 0.1f) + 0.1f;
    // The output sums 2 * H activations of at most 1, and this limit keeps the variance from the
    // weights at or below 1/3 for any H.
    for (size_t i = OUTPUT_WEIGHTS; i < OUTPUT_BIAS; ++i) p[i] = uniform(state, 1.0f / std::sqrt(2.0f * H));
    return p;
}

float forward(const float *p, const Sample &s) {
    alignas(64) float us[H], them[H];
    accumulate(p, s, us, them);
    return output_of(p, s, us, them);
}

float sample_loss(const float *p, const Sample &s, const LossSettings &loss) {
    // Puts the output on the scale that target_of gives the score, so the two sigmoids can be
    // compared.
    float scale = float(NNUE_SCALE / loss.score_scale);
    float d = sigmoid(forward(p, s) * scale) - target_of(s, loss);
    return d * d;
}

// Adds to grad without clearing it, so a batch can be summed over several calls; the caller must
// zero it first. Returns the same loss as sample_loss.
float accumulate_gradient(const float *p, const Sample &s, const LossSettings &loss, float *grad) {
    alignas(64) float us[H], them[H], d_us[H], d_them[H];
    accumulate(p, s, us, them);
    float scale = float(NNUE_SCALE / loss.score_scale);
    float predicted = sigmoid(output_of(p, s, us, them) * scale);
    // With predicted 0.75, target 0.5 and scale 1, error is 0.25 and d_out is 2 * 0.25 * 0.75 *
    // 0.25 = 0.09375.
    float error = predicted - target_of(s, loss);
    // d(error^2)/d(output), through the sigmoid.
    float d_out = 2 * error * predicted * (1 - predicted) * scale;
    const float *w = p + OUTPUT_WEIGHTS + size_t(s.bucket) * 2 * H;
    float *gw = grad + OUTPUT_WEIGHTS + size_t(s.bucket) * 2 * H;
    grad[OUTPUT_BIAS + s.bucket] += d_out;
    for (int j = 0; j < H; ++j) {
        float cu = us[j] < 0 ? 0 : us[j] > 1 ? 1 : us[j];
        float ct = them[j] < 0 ? 0 : them[j] > 1 ? 1 : them[j];
        gw[j] += d_out * cu * cu;
        gw[H + j] += d_out * ct * ct;
        // The activation's slope is 2x inside the clip, 0 outside it.
        d_us[j] = us[j] > 0 && us[j] < 1 ? d_out * w[j] * 2 * us[j] : 0;
        d_them[j] = them[j] > 0 && them[j] < 1 ? d_out * w[H + j] * 2 * them[j] : 0;
    }
    float *gb = grad + FEATURE_BIAS;
    // The bias enters both sums, so it collects both slopes.
    for (int j = 0; j < H; ++j) gb[j] += d_us[j] + d_them[j];
    for (int i = 0; i < s.count; ++i) {
        float *a = grad + FEATURE_WEIGHTS + size_t(s.features[0][i]) * H;
        float *b = grad + FEATURE_WEIGHTS + size_t(s.features[1][i]) * H;
        for (int j = 0; j < H; ++j) a[j] += d_us[j];
        for (int j = 0; j < H; ++j) b[j] += d_them[j];
    }
    return error * error;
}

void quantise(const float *p, NetworkWeights *w) {
    auto to_int = [](float v, float unit, int limit) {
        long q = std::lround(double(v) * unit);
        // Rounds to nearest, then clamps: a weight past the limit is cut, and the integer network
        // then departs from the float one.
        return int(std::max<long>(-limit, std::min<long>(limit, q)));
    };
    for (int f = 0; f < NNUE_FEATURES; ++f)
        for (int j = 0; j < H; ++j)
            w->feature_weights[f][j] =
                int16_t(to_int(p[FEATURE_WEIGHTS + size_t(f) * H + j], NNUE_QA, NNUE_FEATURE_WEIGHT_LIMIT));
    for (int j = 0; j < H; ++j)
        w->feature_bias[j] = int16_t(to_int(p[FEATURE_BIAS + j], NNUE_QA, NNUE_FEATURE_WEIGHT_LIMIT));
    for (int b = 0; b < NNUE_BUCKETS; ++b) {
        for (int j = 0; j < 2 * H; ++j)
            w->output_weights[b][j] = int16_t(
                to_int(p[OUTPUT_WEIGHTS + size_t(b) * 2 * H + j], NNUE_QB, NNUE_OUTPUT_WEIGHT_LIMIT));
        // Scaled by both units and not clamped, so the product must fit an int32_t.
        w->output_bias[b] = int32_t(std::lround(double(p[OUTPUT_BIAS + b]) * NNUE_QA * NNUE_QB));
    }
}
