// Loading, holding out and decoding the training positions.
#include "samples.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "../../eval/nnue.h"

namespace {

bool is_folder(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> files_in(const std::string &folder) {
    std::vector<std::string> found;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bin") == 0)
                found.push_back(folder + "/" + name);
        }
        closedir(d);
    }
    // readdir promises no order. Sorting makes the order of the loaded positions repeatable, and a
    // seed's shuffle depends on it because it permutes positions by index.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

bool load_dataset(const std::vector<std::string> &paths, int validation_permille, Dataset *data,
                  std::string *why) {
    std::vector<std::string> files;
    for (const std::string &p : paths) {
        std::vector<std::string> more = is_folder(p) ? files_in(p) : std::vector<std::string>{p};
        files.insert(files.end(), more.begin(), more.end());
    }
    for (const std::string &f : files) {
        std::vector<PositionRecord> records;
        if (!read_records(f.c_str(), &records)) return *why = "cannot read " + f, false;
        // Rounds down: at 10 permille a file of 12345 records holds out 123 and keeps 12222, and a
        // file of fewer than 100 holds out none.
        size_t held = records.size() * size_t(validation_permille) / 1000;
        size_t kept = records.size() - held;
        data->training.insert(data->training.end(), records.begin(), records.begin() + kept);
        data->validation.insert(data->validation.end(), records.begin() + kept, records.end());
    }
    if (data->training.empty()) return *why = "no training positions found", false;
    return true;
}

bool decode_sample(const PositionRecord &r, Sample *s, bool mirrored) {
    int squares[32], men[32];
    int n = record_men(r, squares, men);
    // A position has at least its two kings, so fewer men mean a damaged record. The sample is
    // still untouched here.
    if (n < 2) return false;
    int us = record_side(r), them = us ^ 1;
    s->count = n;
    // XOR with 7 flips the three file bits and leaves the rank: square 12 (file 4, rank 1) becomes
    // 11 (file 3, rank 1).
    int flip = mirrored ? 7 : 0;
    for (int i = 0; i < n; ++i) {
        s->features[0][i] = uint16_t(nnue_feature(us, men[i], squares[i] ^ flip));
        s->features[1][i] = uint16_t(nnue_feature(them, men[i], squares[i] ^ flip));
    }
    s->bucket = nnue_bucket(n);
    // The record holds White's view, with 0, 1 or 2 becoming 0, 0.5 or 1. With Black to move a
    // stored 2 ends as 0 and the score changes sign.
    float white_result = r.result * 0.5f;
    s->score = us == 0 ? r.score : -r.score;
    s->result = us == 0 ? white_result : 1.0f - white_result;
    return true;
}

double fit_score_scale(const std::vector<PositionRecord> &records, size_t sample) {
    // The + 1 keeps the step above zero and the visits within `sample`: 5,000,000 records and a
    // sample of 2,000,000 give a step of 3. The records must not be empty, or the mean divides by
    // zero.
    size_t step = records.size() / sample + 1;
    auto error = [&](double k) {
        double sum = 0;
        size_t n = 0;
        for (size_t i = 0; i < records.size(); i += step, ++n) {
            double p = 1.0 / (1.0 + std::exp(-records[i].score / k));
            double d = p - records[i].result * 0.5;
            sum += d * d;
        }
        return sum / double(n);
    };
    // Golden-section search; the error is unimodal in K.
    double a = 50, b = 2000;
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = error(c), fd = error(d);
    while (b - a > 0.5) {
        // The surviving inner point keeps its error, so each pass evaluates one new K. The
        // assignments run left to right: the old point and its error must be handed over before
        // they are replaced.
        if (fc < fd) {
            b = d, d = c, fd = fc, c = b - g * (b - a), fc = error(c);
        } else {
            a = c, c = d, fc = fd, d = a + g * (b - a), fd = error(d);
        }
    }
    return (a + b) / 2;
}
