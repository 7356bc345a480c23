// The network as the trainer fits it: every parameter in one flat array of
// floats, the accumulator's 1.0 as 1.0 (the program's NNUE_QA), so that
// the output times NNUE_SCALE is centipawns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "../../eval/nnue.h"
#include "samples.h"

constexpr int H = NNUE_HIDDEN;

// Offsets of the parts in the flat array.
constexpr size_t FEATURE_WEIGHTS = 0;                                // [768][H]
constexpr size_t FEATURE_BIAS = FEATURE_WEIGHTS + size_t(NNUE_FEATURES) * H;  // [H]
constexpr size_t OUTPUT_WEIGHTS = FEATURE_BIAS + H;                  // [buckets][2H]
constexpr size_t OUTPUT_BIAS = OUTPUT_WEIGHTS + size_t(NNUE_BUCKETS) * 2 * H;  // [buckets]
constexpr size_t PARAMETERS = OUTPUT_BIAS + NNUE_BUCKETS;

// The largest magnitudes the quantised weights can hold.
constexpr float FEATURE_CLIP = float(NNUE_FEATURE_WEIGHT_LIMIT) / NNUE_QA;
constexpr float OUTPUT_CLIP = float(NNUE_OUTPUT_WEIGHT_LIMIT) / NNUE_QB;

// How the loss reads a position: the target blends the sigmoid of the
// search's score with the game's result.
struct LossSettings {
    double score_scale;  // K: the sigmoid of score / K
    double score_weight; // lambda: the share of the score in the target
};

// Random first weights from the seed.
std::vector<float> initial_parameters(uint64_t seed);

// The network's output (times NNUE_SCALE: centipawns) for a sample.
float forward(const float *p, const Sample &s);
// Adds the gradient of one sample's loss to `grad`; returns the loss.
float accumulate_gradient(const float *p, const Sample &s, const LossSettings &loss, float *grad);
// The loss of one sample, without a gradient.
float sample_loss(const float *p, const Sample &s, const LossSettings &loss);

// Rounded to the program's integers (clipped to what they can hold).
void quantise(const float *p, NetworkWeights *w);
