// vorn-datagen: training positions from the full search's games against
// itself. See docs/nnue.md.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../../eval/nnue.h"
#include "workers.h"

namespace {

// Turns the command line into one RunSettings and hands it to run_generator, whose return value
// becomes the exit status. Options are read in one pass, each overwriting a default. The network
// file is checked before the folder is made, so a refused network creates no folder. Bad arguments
// and a refused network exit with 2, an unusable folder with 1.
const char *usage =
    "usage: vorn-datagen FOLDER [options]\n"
    "Plays the full search against itself and appends the positions worth\n"
    "training on to FOLDER/worker-N.bin (32-byte records); a run started\n"
    "again in the same folder with the same settings resumes where it stopped.\n"
    "  --workers N       processes (default: the processors online)\n"
    "  --seed N          the run's seed (default 1)\n"
    "  --positions N     stop once each worker has its share of N positions\n"
    "                    (default: run until stopped)\n"
    "  --nodes N         soft node budget a move (default 5000)\n"
    "  --hard-nodes N    hard node budget a move (default 20 times the soft one)\n"
    "  --random-plies N  random plies of the opening, or one more (default 8)\n"
    "  --hash MB         each worker's table (default 16)\n"
    "  --network FILE    the full search evaluates with this network (\"builtin\":\n"
    "                    the program's own) rather than the hand-written terms\n"
    "  --report S        seconds between progress lines (default 60)\n";

// Steps i onto the value, so the caller's loop goes on at the next option. Negative numbers and
// text after the digits, as in "12x", are refused.
bool number_after(int &i, int argc, char **argv, long long *value) {
    if (i + 1 >= argc) return false;
    char *end = nullptr;
    *value = std::strtoll(argv[++i], &end, 10);
    return *end == 0 && *value >= 0;
}

}  // namespace

int main(int argc, char **argv) {
    // The folder must come first: a leading option prints the usage and exits with 0.
    if (argc < 2 || argv[1][0] == '-') {
        std::fputs(usage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    RunSettings s;
    s.folder = argv[1];
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    s.workers = online > 0 ? int(online) : 1;
    // 0 means not given; the default has to wait for the final soft budget, whatever order the
    // options come in.
    long long hard = 0;
    for (int i = 2; i < argc; ++i) {
        const char *a = argv[i];
        if (!std::strcmp(a, "--network") && i + 1 < argc) {
            s.network = argv[++i];
            continue;
        }
        long long v = 0;
        if (!number_after(i, argc, argv, &v)) {
            std::fprintf(stderr, "vorn-datagen: %s needs a whole number\n%s", a, usage);
            return 2;
        }
        // The lower bound is part of the match, so "--nodes 0" falls through to the error at the
        // end, while the seed, the target and the random plies accept 0.
        if (!std::strcmp(a, "--workers") && v >= 1) s.workers = int(v);
        else if (!std::strcmp(a, "--seed")) s.seed = uint64_t(v);
        else if (!std::strcmp(a, "--positions")) s.positions = v;
        else if (!std::strcmp(a, "--nodes") && v >= 1) s.game.soft_nodes = v;
        else if (!std::strcmp(a, "--hard-nodes") && v >= 1) hard = v;
        else if (!std::strcmp(a, "--random-plies")) s.game.random_plies = int(v);
        else if (!std::strcmp(a, "--hash") && v >= 1) s.hash_megabytes = int(v);
        else if (!std::strcmp(a, "--report") && v >= 1) s.report_seconds = int(v);
        else {
            std::fprintf(stderr, "vorn-datagen: unknown option or value: %s %lld\n%s", a, v, usage);
            return 2;
        }
    }
    // --nodes 2000 alone gives 40000 here; with --hard-nodes 1000 the next line raises the budget
    // to 2000.
    s.game.hard_nodes = hard > 0 ? hard : 20 * s.game.soft_nodes;
    if (s.game.hard_nodes < s.game.soft_nodes) s.game.hard_nodes = s.game.soft_nodes;
    // Tested once here, before any worker starts; each worker prepares the network again for
    // itself.
    if (!s.network.empty() && s.network != "builtin") {
        if (const char *fault = load_network_file(s.network.c_str())) {
            std::fprintf(stderr, "vorn-datagen: the network %s is refused: %s\n", s.network.c_str(), fault);
            return 2;
        }
    }
    // The result is ignored because the folder already exists when a run is resumed; stat decides.
    mkdir(s.folder.c_str(), 0777);
    struct stat st;
    if (stat(s.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "vorn-datagen: cannot make the folder %s\n", s.folder.c_str());
        return 1;
    }
    return run_generator(s);
}
