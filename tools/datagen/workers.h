// The generator's run: worker processes, each with its own data file and
// state file in the run's folder, resumed where they stopped, and the
// totals reported as they grow.
#pragma once

#include <cstdint>
#include <string>

#include "selfplay.h"

struct RunSettings {
    std::string folder;
    int workers = 1;
    uint64_t seed = 1;
    long long positions = 0;  // the run's target over all workers; 0: until stopped
    int report_seconds = 60;
    int hash_megabytes = 16;
    // The full search's evaluation: empty for the hand-written one,
    // "builtin" for the network built into the program, else a network file.
    std::string network;
    GameSettings game;
};

// Runs (or resumes) the run in settings.folder until the target is reached
// or the process is told to stop (SIGINT, SIGTERM); returns the exit status.
int run_generator(const RunSettings &settings);
