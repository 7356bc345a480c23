// Each worker is a process of its own (the engine's search state is the
// process's), playing the games numbered worker, worker + workers, ...
// Whole games are appended to worker-N.bin, then worker-N.state records
// the count; a worker stopped between the two is truncated back to the
// state on resume, so the files only ever hold whole games.
#include "workers.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "../../eval/nnue.h"

namespace {

volatile sig_atomic_t stop_requested = 0;

void request_stop(int) { stop_requested = 1; }

struct WorkerState {
    long long games = 0, positions = 0, bytes = 0;
    long long results[3] = {0, 0, 0};  // by RESULT_*
    long long adjudicated = 0, plies = 0;
};

std::string path_of(const RunSettings &s, int worker, const char *ending) {
    return s.folder + "/worker-" + std::to_string(worker) + ending;
}

bool load_state(const std::string &path, WorkerState *w) {
    std::ifstream in(path);
    if (!in) return false;
    in >> w->games >> w->positions >> w->bytes >> w->results[0] >> w->results[1] >> w->results[2] >>
        w->adjudicated >> w->plies;
    return bool(in);
}

// Written beside and renamed over, so a state file is never half written.
void save_state(const std::string &path, const WorkerState &w) {
    std::string temporary = path + ".new";
    {
        std::ofstream out(temporary);
        out << w.games << ' ' << w.positions << ' ' << w.bytes << ' ' << w.results[0] << ' '
            << w.results[1] << ' ' << w.results[2] << ' ' << w.adjudicated << ' ' << w.plies << '\n';
    }
    std::rename(temporary.c_str(), path.c_str());
}

// The game's seed from the run's seed and the game's number.
uint64_t game_seed(uint64_t run_seed, long long game) {
    uint64_t z = run_seed * 0x9E3779B97F4A7C15ull + uint64_t(game) * 0xD1B54A32D192ED03ull;
    z = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9ull;
    return z ^ (z >> 29);
}

int run_worker(const RunSettings &s, int worker) {
    signal(SIGINT, SIG_IGN);  // the parent passes a stop on as SIGTERM
    signal(SIGTERM, request_stop);
    WorkerState w;
    std::string data_path = path_of(s, worker, ".bin"), state_path = path_of(s, worker, ".state");
    load_state(state_path, &w);
    // Bytes past the last recorded game belong to one that never ended.
    if (truncate(data_path.c_str(), w.bytes) != 0 && w.bytes != 0) {
        std::fprintf(stderr, "vorn-datagen: cannot truncate %s\n", data_path.c_str());
        return 1;
    }
    std::FILE *data = std::fopen(data_path.c_str(), "ab");
    if (data == nullptr) {
        std::fprintf(stderr, "vorn-datagen: cannot write %s\n", data_path.c_str());
        return 1;
    }
    if (const char *fault = prepare_selfplay(s.hash_megabytes, s.network)) {
        std::fprintf(stderr, "vorn-datagen: the network %s is refused: %s\n", s.network.c_str(), fault);
        return 1;
    }
    std::vector<PositionRecord> kept;
    // A stop ends the run after the game under way, which is kept whole. A
    // worker's share of the target ends it at the first game that reaches
    // it, so a run with a target holds the same games however it was
    // stopped and resumed on the way.
    long long share = (s.positions + s.workers - 1) / s.workers;
    while (!stop_requested && (s.positions == 0 || w.positions < share)) {
        kept.clear();
        long long number = w.games * s.workers + worker;
        GameOutcome g = play_selfplay_game(game_seed(s.seed, number), s.game, &kept);
        if (!write_records(data, kept.data(), kept.size()) || std::fflush(data) != 0) {
            std::fprintf(stderr, "vorn-datagen: cannot write %s\n", data_path.c_str());
            return 1;
        }
        ++w.games;
        w.positions += (long long)kept.size();
        w.bytes += (long long)(kept.size() * sizeof(PositionRecord));
        ++w.results[g.result];
        w.adjudicated += g.adjudicated;
        w.plies += g.plies;
        save_state(state_path, w);
    }
    std::fclose(data);
    return 0;
}

WorkerState totals(const RunSettings &s) {
    WorkerState sum;
    for (int i = 0; i < s.workers; ++i) {
        WorkerState w;
        if (!load_state(path_of(s, i, ".state"), &w)) continue;
        sum.games += w.games, sum.positions += w.positions, sum.bytes += w.bytes;
        for (int r = 0; r < 3; ++r) sum.results[r] += w.results[r];
        sum.adjudicated += w.adjudicated, sum.plies += w.plies;
    }
    return sum;
}

void report(const WorkerState &t, long long at_start, double seconds) {
    double rate = seconds > 0 ? double(t.positions - at_start) / seconds : 0;
    std::printf("games %lld positions %lld (%.0f a second) white %lld draws %lld black %lld "
                "adjudicated %lld plies a game %.1f\n",
                t.games, t.positions, rate, t.results[RESULT_WHITE_WON], t.results[RESULT_DRAW],
                t.results[RESULT_BLACK_WON], t.adjudicated,
                t.games > 0 ? double(t.plies) / double(t.games) : 0.0);
    std::fflush(stdout);
}

// The FNV-1a hash of the network's bytes, in hexadecimal ("missing" for a
// file that cannot be read).
std::string network_fingerprint(const std::string &network) {
    std::vector<unsigned char> bytes;
    if (network == "builtin") {
        uint64_t size;
        const unsigned char *p = builtin_network_bytes(&size);
        bytes.assign(p, p + size);
    } else {
        std::ifstream in(network, std::ios::binary);
        if (!in) return "missing";
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char b : bytes) h = (h ^ b) * 0x100000001b3ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", (unsigned long long)h);
    return text;
}

// The run's settings are kept in the folder: a resumed run must play the
// same games, so a later start with other settings is refused.
bool settings_agree(const RunSettings &s) {
    std::ostringstream text;
    const GameSettings &g = s.game;
    text << "seed " << s.seed << " workers " << s.workers << " soft_nodes " << g.soft_nodes
         << " hard_nodes " << g.hard_nodes << " random_plies " << g.random_plies << " opening_limit "
         << g.opening_limit << " win " << g.win_score << ' ' << g.win_plies << " draw "
         << g.draw_score << ' ' << g.draw_plies << ' ' << g.draw_from_ply << " max_plies "
         << g.max_plies << " hash " << s.hash_megabytes;
    // A run with a network names it and its bytes' hash (a run with the
    // hand-written evaluation names none, as runs always did).
    if (!s.network.empty()) text << " network " << s.network << ' ' << network_fingerprint(s.network);
    text << '\n';
    std::string path = s.folder + "/run.txt";
    std::ifstream in(path);
    if (in) {
        std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (before == text.str()) return true;
        std::fprintf(stderr, "vorn-datagen: %s was started with other settings:\n%s", path.c_str(),
                     before.c_str());
        return false;
    }
    std::ofstream out(path);
    out << text.str();
    return bool(out);
}

}  // namespace

int run_generator(const RunSettings &s) {
    if (!settings_agree(s)) return 2;
    signal(SIGINT, request_stop);
    signal(SIGTERM, request_stop);
    std::vector<pid_t> children;
    for (int i = 0; i < s.workers; ++i) {
        pid_t pid = fork();
        if (pid == 0) std::_Exit(run_worker(s, i));
        if (pid < 0) {
            std::perror("vorn-datagen: fork");
            stop_requested = 1;
            break;
        }
        children.push_back(pid);
    }
    auto start = std::chrono::steady_clock::now();
    WorkerState first = totals(s);
    std::printf("%d workers in %s, %lld positions so far\n", s.workers, s.folder.c_str(),
                first.positions);
    std::fflush(stdout);
    auto last_report = start;
    int running = int(children.size());
    while (running > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        while (waitpid(-1, nullptr, WNOHANG) > 0) --running;
        auto now = std::chrono::steady_clock::now();
        if (stop_requested) {
            for (pid_t pid : children) kill(pid, SIGTERM);
            stop_requested = 0;  // told once
        }
        if (now - last_report >= std::chrono::seconds(s.report_seconds) || running == 0) {
            report(totals(s), first.positions, std::chrono::duration<double>(now - start).count());
            last_report = now;
        }
    }
    return 0;
}
