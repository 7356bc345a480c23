// vorn-train: fits the network to the generator's positions. See
// docs/nnue.md.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../board/board.h"
#include "train.h"

namespace {

// The defaults are repeated here by hand: they must be kept in step with TrainSettings and with
// main's own default for the held-out share.
const char *usage =
    "usage: vorn-train OUT.nnue DATA... [options]\n"
    "Trains the network on the records in DATA (files, or folders of *.bin) and\n"
    "writes it to OUT.nnue after every epoch, with OUT.nnue.ckpt (to resume) and\n"
    "OUT.nnue.csv (the loss by epoch) beside it.\n"
    "  --epochs N               (default 20)\n"
    "  --batch N                positions a step (default 16384)\n"
    "  --lr X                   Adam's first rate (default 0.001)\n"
    "  --final-lr X             the share of it at the end (default 0.01)\n"
    "  --lambda X               the score's share of the target, the rest the game's\n"
    "                           result (default 1.0)\n"
    "  --scale K                the score's sigmoid scale (default 300; 0: fitted to\n"
    "                           the results)\n"
    "  --seed N                 (default 1)\n"
    "  --threads N              (default: the processors online)\n"
    "  --validation-permille N  held out of each file's end (default 10)\n"
    "  --stop-after N           end after epoch N (a later --resume goes on)\n"
    "  --no-mirror              learn from the positions only as they are, not also\n"
    "                           with the files mirrored\n"
    "  --resume                 go on from OUT.nnue.ckpt\n";

}  // namespace

int main(int argc, char **argv) {
    // Help that was asked for goes to stdout with status 0; too few arguments print the same text
    // to stderr with status 2.
    if (argc < 3) {
        std::fputs(usage, argc == 2 && !std::strcmp(argv[1], "--help") ? stdout : stderr);
        return argc == 2 && !std::strcmp(argv[1], "--help") ? 0 : 2;
    }
    init_hash_keys();
    TrainSettings s;
    s.out = argv[1];
    // sysconf gives -1 when it cannot tell, and the run then falls back to one thread.
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    s.threads = online > 0 ? int(online) : 1;
    int validation_permille = 10;
    std::vector<std::string> paths;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // The two options without a value are handled before the check below, which would
        // otherwise take the next argument from them. One assignment serves both: --resume sets
        // its flag to true, --no-mirror sets mirror to false.
        if (a == "--resume" || a == "--no-mirror") {
            (a == "--resume" ? s.resume : s.mirror) = a == "--resume";
            continue;
        }
        // Anything not starting with two dashes is data, so paths and options may be mixed in any
        // order after the output name.
        if (a.compare(0, 2, "--") != 0) {
            paths.push_back(a);
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "vorn-train: %s needs a value\n%s", a.c_str(), usage);
            return 2;
        }
        char *end = nullptr;
        double v = std::strtod(argv[++i], &end);
        // The number must use up the whole argument, so 12x is refused, while 1e3 passes as the
        // whole number 1000. A NaN fails v >= 0.
        bool whole = *end == 0 && v >= 0 && v == std::floor(v);
        bool ok = *end == 0 && v >= 0;
        // A value outside its option's range fails the condition and falls through to the last
        // branch, so --lambda 1.5 ends with the same message as an unknown option. When an option
        // is repeated, the last value holds.
        if (a == "--epochs" && whole) s.epochs = int(v);
        else if (a == "--stop-after" && whole) s.stop_after = int(v);
        else if (a == "--batch" && whole && v >= 1) s.batch = int(v);
        else if (a == "--lr" && ok) s.learning_rate = v;
        else if (a == "--final-lr" && ok && v <= 1) s.final_rate_share = v;
        else if (a == "--lambda" && ok && v <= 1) s.loss.score_weight = v;
        else if (a == "--scale" && ok) s.loss.score_scale = v;
        else if (a == "--seed" && whole) s.seed = uint64_t(v);
        else if (a == "--threads" && whole && v >= 1) s.threads = int(v);
        else if (a == "--validation-permille" && whole && v < 1000) validation_permille = int(v);
        else {
            std::fprintf(stderr, "vorn-train: unknown option or value: %s %s\n%s", a.c_str(), argv[i], usage);
            return 2;
        }
    }
    Dataset data;
    std::string why;
    // Options without any data path also end here, as no training positions are found.
    if (!load_dataset(paths, validation_permille, &data, &why)) {
        std::fprintf(stderr, "vorn-train: %s\n", why.c_str());
        return 1;
    }
    return train_network(data, s);
}
