// The training loop. A batch is cut into LANES slices; each slice's
// gradient is summed in its own buffer, in order, by whichever thread takes
// it; the lanes are then added in lane order, parameter range by range, and
// Adam steps each parameter. Every sum is made in the same order whatever
// the thread count, so a seed names one network.
#include "train.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Part of what a seed means: another number of lanes groups the float sums differently, rounds
// differently and so trains a slightly different network. Each lane also costs a gradient buffer
// of PARAMETERS floats.
constexpr int LANES = 16;
constexpr double BETA1 = 0.9, BETA2 = 0.999, EPSILON = 1e-8;

// Runs job(i) for i in [0, count) on `threads` threads, i taken in turn.
template <typename Job>
void in_parallel(int count, int threads, Job job) {
    // Jobs run at the same time on the threaded path, so each may write only what belongs to its
    // own index.
    if (threads <= 1 || count <= 1) {
        for (int i = 0; i < count; ++i) job(i);
        return;
    }
    std::vector<std::thread> pool;
    for (int t = 0; t < threads && t < count; ++t)
        pool.emplace_back([&, t] {
            // A fixed stride, with no shared counter: for 16 jobs on 6 threads, thread 0 runs 0, 6
            // and 12. The lambda copies t because the loop goes on changing it, while job can be
            // held by reference since the pool is joined before returning.
            for (int i = t; i < count; i += threads) job(i);
        });
    for (std::thread &th : pool) th.join();
}

// The SplitMix64 generator: the state moves on by a constant and the result is a scrambled copy of
// it, so the same starting state gives the same sequence on every platform.
uint64_t splitmix(uint64_t &state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The order of the training positions in an epoch, from the seed and the
// epoch alone (a resumed run shuffles as the first run did).
void shuffle(std::vector<uint32_t> &order, uint64_t seed, int epoch) {
    // Starts again from the identity, not from the last epoch's order; otherwise a resumed run,
    // which has no last order, would shuffle differently. Indices are 32 bits, so the training set
    // must stay below 2^32 positions.
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + uint64_t(epoch) + 1;
    // Fisher-Yates from the end: place i swaps with a place in [0, i]. The order must not be
    // empty, as size() - 1 would wrap around; load_dataset refuses a set without training
    // positions.
    for (size_t i = order.size() - 1; i > 0; --i) std::swap(order[i], order[splitmix(state) % (i + 1)]);
}

// Adam's running means of the gradient (m) and of its square (v), one entry per parameter, and the
// number of steps taken, which also sets the place on the learning rate's curve.
struct Optimiser {
    std::vector<float> m, v;
    long long step = 0;
};

// Only the output weights have the output limit; every other parameter, biases included, is held
// to FEATURE_CLIP.
float clip_of(size_t i) { return i >= OUTPUT_WEIGHTS && i < OUTPUT_BIAS ? OUTPUT_CLIP : FEATURE_CLIP; }

// The checkpoint: the step, the epoch done, the parameters and Adam's moments.
bool save_checkpoint(const std::string &path, int epoch, const std::vector<float> &p,
                     const Optimiser &o) {
    // Written beside the old checkpoint and renamed over it only when complete, so an interrupted
    // or failed write leaves the previous one usable.
    std::string temporary = path + ".new";
    std::FILE *f = std::fopen(temporary.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(&o.step, sizeof o.step, 1, f) == 1 && std::fwrite(&epoch, sizeof epoch, 1, f) == 1 &&
              std::fwrite(p.data(), sizeof(float), p.size(), f) == p.size() &&
              std::fwrite(o.m.data(), sizeof(float), p.size(), f) == p.size() &&
              std::fwrite(o.v.data(), sizeof(float), p.size(), f) == p.size();
    // fclose comes first so that the file is closed even after a failed write, and its own result
    // counts because buffered data may fail only here.
    ok = std::fclose(f) == 0 && ok;
    return ok && std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The vectors must already have their full size, which decides how much is read. On failure they
// may be partly overwritten, so the caller must not train on with them.
bool load_checkpoint(const std::string &path, int *epoch, std::vector<float> &p, Optimiser &o) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    // The file has no header and holds raw values of this machine. The end-of-file test at the end
    // refuses a checkpoint of a larger network, as the short reads refuse one of a smaller.
    bool ok = std::fread(&o.step, sizeof o.step, 1, f) == 1 && std::fread(epoch, sizeof *epoch, 1, f) == 1 &&
              std::fread(p.data(), sizeof(float), p.size(), f) == p.size() &&
              std::fread(o.m.data(), sizeof(float), p.size(), f) == p.size() &&
              std::fread(o.v.data(), sizeof(float), p.size(), f) == p.size() && std::fgetc(f) == EOF;
    std::fclose(f);
    return ok;
}

bool write_network(const std::string &path, const std::vector<float> &p) {
    // Static storage keeps the weights off the stack; it also means that two threads must not run
    // this at once.
    static NetworkWeights w;
    quantise(p.data(), &w);
    std::vector<unsigned char> bytes = network_file_bytes(w);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The state of one run. epoch() shuffles, then for each batch calls gradients(), which fills the
// lanes, and step(), which consumes them. The dataset is held by reference and must outlive the
// trainer.
struct Trainer {
    const Dataset &data;
    TrainSettings s;
    std::vector<float> p;
    Optimiser adam;
    std::vector<std::vector<float>> lane_grad;
    std::vector<double> lane_loss;
    std::vector<uint32_t> order;

    Trainer(const Dataset &d, const TrainSettings &settings) : data(d), s(settings) {
        p = initial_parameters(s.seed);
        adam.m.assign(PARAMETERS, 0.0f);
        adam.v.assign(PARAMETERS, 0.0f);
        lane_grad.assign(LANES, std::vector<float>(PARAMETERS, 0.0f));
        lane_loss.assign(LANES, 0.0);
        order.resize(data.training.size());
    }

    double rate_at(long long step, long long steps) const {
        // The first step gets the full rate and step steps - 1 the lowest. With 0.001 and a share
        // of 0.01 the rate goes from 0.001 through 0.000505 halfway to 0.00001.
        double t = steps > 1 ? double(step) / double(steps - 1) : 1;
        double low = s.learning_rate * s.final_rate_share;
        return low + (s.learning_rate - low) * 0.5 * (1 + std::cos(M_PI * t));
    }

    // Which positions of the epoch are mirrored: by their place in the
    // epoch's order, a different half each epoch.
    uint64_t mirror_key = 0;
    bool mirrored(size_t i) const {
        uint64_t z = (uint64_t(i) + mirror_key) * 0x9E3779B97F4A7C15ull;
        return (z ^ (z >> 29)) >> 63;
    }

    // The gradient of positions [first, first + count) of the epoch's order.
    void gradients(size_t first, size_t count) {
        in_parallel(LANES, s.threads, [&](int lane) {
            std::vector<float> &g = lane_grad[lane];
            std::fill(g.begin(), g.end(), 0.0f);
            double loss = 0;
            // Neighbouring lanes share a bound, so no position is lost or taken twice: a batch of
            // 100 gives lane 0 places 0 to 5, lane 1 places 6 to 11 and lane 15 places 93 to 99.
            // In a batch smaller than LANES some lanes are empty.
            size_t a = first + count * lane / LANES, b = first + count * (lane + 1) / LANES;
            Sample sample;
            for (size_t i = a; i < b; ++i)
                if (decode_sample(data.training[order[i]], &sample, s.mirror && mirrored(i)))
                    loss += accumulate_gradient(p.data(), sample, s.loss, g.data());
            lane_loss[lane] = loss;
        });
    }

    // Lanes added in order and one Adam step, parameter range by range.
    void step(double rate, size_t count) {
        // Counted before the corrections: at step 0 both would be zero and divide by zero. At step
        // 1, c1 is 0.1 and m is 0.1 g, so m / c1 gives back g and the parameter moves by about the
        // rate, whatever the gradient's size.
        ++adam.step;
        double c1 = 1 - std::pow(BETA1, double(adam.step)), c2 = 1 - std::pow(BETA2, double(adam.step));
        constexpr int RANGES = 64;
        in_parallel(RANGES, s.threads, [&](int r) {
            // The ranges do not overlap, so threads update p and the moments without locks. RANGES
            // only divides the work; unlike LANES it does not affect the result.
            size_t a = PARAMETERS * r / RANGES, b = PARAMETERS * (r + 1) / RANGES;
            for (size_t i = a; i < b; ++i) {
                float g = 0;
                for (int l = 0; l < LANES; ++l) g += lane_grad[l][i];
                g /= float(count);
                float m = adam.m[i] = float(BETA1 * adam.m[i] + (1 - BETA1) * g);
                float v = adam.v[i] = float(BETA2 * adam.v[i] + (1 - BETA2) * g * g);
                float x = p[i] - float(rate * (m / c1) / (std::sqrt(v / c2) + EPSILON));
                float clip = clip_of(i);
                // Clipping after every step keeps the float network within what quantise can
                // represent.
                p[i] = x > clip ? clip : x < -clip ? -clip : x;
            }
        });
    }

    double epoch(int number) {
        shuffle(order, s.seed, number);
        mirror_key = s.seed * 0xD1B54A32D192ED03ull + uint64_t(number);
        // Rounded up for the short last batch: 100,000 positions in batches of 16,384 make 7
        // steps, the last of 1,696. The curve spans all of s.epochs even when stop_after ends the
        // run sooner, so a resumed run continues on the same curve.
        long long per_epoch = (long long)((order.size() + s.batch - 1) / s.batch);
        long long steps = per_epoch * s.epochs;
        double loss = 0;
        for (size_t first = 0; first < order.size(); first += size_t(s.batch)) {
            size_t count = std::min(size_t(s.batch), order.size() - first);
            gradients(first, count);
            // Each batch's loss is taken before its own step, so the epoch's figure averages over
            // changing weights, while mean_loss measures one fixed network.
            for (double l : lane_loss) loss += l;
            step(rate_at(adam.step, steps), count);
        }
        return loss / double(order.size());
    }
};

// The program's integer score of the written file against the float
// network's, over validation positions: what quantising costs.
void report_quantisation(const std::string &path, const std::vector<float> &p,
                         const std::vector<PositionRecord> &records) {
    if (const char *fault = load_network_file(path.c_str())) {
        std::printf("the written network is refused: %s\n", fault);
        return;
    }
    double sum = 0, worst = 0;
    size_t n = 0;
    Sample sample;
    for (size_t i = 0; i < records.size() && n < 20000; ++i) {
        // The integer score is read from the installed position, so the record must be installed
        // before the comparison. Skipped records do not count towards the 20000.
        if (!install_record(records[i]) || !decode_sample(records[i], &sample)) continue;
        double d = std::fabs(nnue_output_of_position() - forward(p.data(), sample) * NNUE_SCALE);
        sum += d, worst = std::max(worst, d), ++n;
    }
    if (n > 0)
        std::printf("%s: the program's score against the float network's: mean |difference| %.2f cp, "
                    "largest %.0f cp, over %zu positions\n",
                    path.c_str(), sum / double(n), worst, n);
}

}  // namespace

double mean_loss(const float *p, const std::vector<PositionRecord> &records, const LossSettings &loss,
                 int threads) {
    if (records.empty()) return 0;
    // One partial sum per lane, added in lane order, so that the mean has the same rounding for
    // any thread count.
    std::vector<double> part(LANES, 0.0);
    in_parallel(LANES, threads, [&](int lane) {
        Sample sample;
        size_t a = records.size() * lane / LANES, b = records.size() * (lane + 1) / LANES;
        for (size_t i = a; i < b; ++i)
            if (decode_sample(records[i], &sample)) part[lane] += sample_loss(p, sample, loss);
    });
    double sum = 0;
    for (double x : part) sum += x;
    return sum / double(records.size());
}

int train_network(const Dataset &data, TrainSettings s) {
    // Must come before the Trainer is built, since it copies the settings.
    if (s.loss.score_scale <= 0) s.loss.score_scale = fit_score_scale(data.training, 2000000);
    std::printf("%zu training and %zu validation positions; score scale K %.1f, score weight %.2f, "
                "%d hidden, %d buckets, %d threads\n",
                data.training.size(), data.validation.size(), s.loss.score_scale, s.loss.score_weight, H,
                NNUE_BUCKETS, s.threads);
    Trainer t(data, s);
    std::string checkpoint = s.out + ".ckpt", curve = s.out + ".csv";
    int done = 0;
    // The checkpoint holds no settings: seed, batch size, epochs and rates must be given again as
    // before for the run to continue on the same course.
    if (s.resume && !load_checkpoint(checkpoint, &done, t.p, t.adam)) {
        std::fprintf(stderr, "vorn-train: cannot resume from %s\n", checkpoint.c_str());
        return 1;
    }
    std::FILE *log = std::fopen(curve.c_str(), done > 0 ? "a" : "w");
    if (log == nullptr) {
        std::fprintf(stderr, "vorn-train: cannot write %s\n", curve.c_str());
        return 1;
    }
    // Row 0 is the untrained network's validation loss. A resumed run appends to the curve and
    // does not write it again.
    if (done == 0) {
        double before = mean_loss(t.p.data(), data.validation, s.loss, s.threads);
        std::fprintf(log, "epoch,training_loss,validation_loss,seconds\n0,,%.6f,0\n", before);
        std::fflush(log);
    }
    auto start = std::chrono::steady_clock::now();
    int last = s.stop_after > 0 && s.stop_after < s.epochs ? s.stop_after : s.epochs;
    // Epoch numbers go on from the checkpoint, since the shuffle and the mirroring derive from
    // them.
    for (int e = done + 1; e <= last; ++e) {
        double training = t.epoch(e);
        double validation = mean_loss(t.p.data(), data.validation, s.loss, s.threads);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(log, "%d,%.6f,%.6f,%.0f\n", e, training, validation, seconds);
        std::fflush(log);
        if (!s.quiet)
            std::printf("epoch %d: training loss %.6f, validation loss %.6f, %.0f s (%.2fM positions a second)\n",
                        e, training, validation, seconds,
                        double(data.training.size()) * (e - done) / seconds / 1e6);
        std::fflush(stdout);
        if (!save_checkpoint(checkpoint, e, t.p, t.adam) || !write_network(s.out, t.p)) {
            std::fprintf(stderr, "vorn-train: cannot write %s\n", s.out.c_str());
            return 1;
        }
    }
    std::fclose(log);
    // A run stopped early ends without the quantisation report; the checkpoint and the network of
    // its last epoch are already written.
    if (s.stop_after > 0 && s.stop_after < s.epochs) return 0;
    report_quantisation(s.out, t.p, data.validation.empty() ? data.training : data.validation);
    return 0;
}
