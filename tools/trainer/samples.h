// The trainer's data: records read into memory, split into training and
// validation positions, and decoded into the network's features.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../datagen/record.h"

struct Dataset {
    std::vector<PositionRecord> training, validation;
};

// Reads every *.bin under the paths (files, or folders of files), in name
// order; the last `validation_permille` of each file's records (its last
// games) are held out. False, with the reason, when a path cannot be read.
bool load_dataset(const std::vector<std::string> &paths, int validation_permille, Dataset *data,
                  std::string *why);

// One position as the network sees it.
struct Sample {
    int count;                // men on the board
    uint16_t features[2][32];  // the side to move's perspective first
    int bucket;
    float score;   // the search's score, centipawns, the side to move's view
    float result;  // 1 won, 0.5 drawn, 0 lost, for the side to move
};

// False for a damaged record. `mirrored`: every man moved to the same rank
// of the mirrored file (a to h), which changes nothing the network is
// asked (it sees no castling rights): the same position's value, twice
// the positions to learn from.
bool decode_sample(const PositionRecord &r, Sample *s, bool mirrored = false);

// The scale K for which sigmoid(score / K) best predicts the results (least
// squares), over at most `sample` records spread through the data.
double fit_score_scale(const std::vector<PositionRecord> &records, size_t sample);
