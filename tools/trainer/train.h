// The training run: epochs of shuffled mini-batches with Adam, the
// gradient of each batch summed over a fixed number of lanes (so that the
// result is the same whatever the number of threads), a checkpoint and a
// network file after every epoch, and the loss by epoch.
#pragma once

#include <cstdint>
#include <string>

#include "model.h"
#include "samples.h"

struct TrainSettings {
    int epochs = 20;
    int stop_after = 0;  // ends the run after this epoch (0: at the last); resume goes on
    int batch = 16384;
    double learning_rate = 0.001;
    double final_rate_share = 0.01;  // the rate falls along a cosine to this share
    uint64_t seed = 1;
    int threads = 1;
    // The scale and the score's share that games chose (docs/nnue.md); a
    // scale of 0 is fitted to the data.
    LossSettings loss = {300, 1.0};
    std::string out;               // the network file; beside it .ckpt and .csv
    bool mirror = true;  // half the positions of each epoch mirrored (see decode_sample)
    bool resume = false;
    bool quiet = false;
};

// Returns the exit status; the network is written to settings.out.
int train_network(const Dataset &data, TrainSettings settings);

// The mean loss over positions, with the threads given.
double mean_loss(const float *p, const std::vector<PositionRecord> &records,
                 const LossSettings &loss, int threads);
