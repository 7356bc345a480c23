// The network file: a header that names the architecture, the weights as
// the program holds them (little-endian), and a checksum of the weights.
// A file is read whole and checked before it replaces the network in use.
//
//   8 bytes  "VORNNNUE"
//   7 x u32  features, hidden, buckets, activation (1: squared clipped),
//            QA, QB, scale
//   u64      bytes of weights that follow
//   weights  feature weights int16[features][hidden], feature bias
//            int16[hidden], output weights int16[buckets][2 * hidden],
//            output bias int32[buckets]
//   u64      FNV-1a hash of the weights' bytes
#include <cstdio>
#include <cstring>
#include <vector>

#include "nnue.h"

namespace {

constexpr char MAGIC[8] = {'V', 'O', 'R', 'N', 'N', 'N', 'U', 'E'};
constexpr uint32_t ACTIVATION_SQUARED_CLIPPED = 1;
constexpr uint32_t architecture[7] = {NNUE_FEATURES, NNUE_HIDDEN, NNUE_BUCKETS,
                                      ACTIVATION_SQUARED_CLIPPED, NNUE_QA, NNUE_QB, NNUE_SCALE};
constexpr uint64_t HEADER_BYTES = sizeof MAGIC + sizeof architecture + 8;
constexpr uint64_t WEIGHT_BYTES = sizeof(NetworkWeights::feature_weights) +
                                  sizeof(NetworkWeights::feature_bias) +
                                  sizeof(NetworkWeights::output_weights) +
                                  sizeof(NetworkWeights::output_bias);
constexpr uint64_t FILE_BYTES = HEADER_BYTES + WEIGHT_BYTES + 8;

NetworkWeights weights;

uint64_t fnv1a(const unsigned char *p, uint64_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint64_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

uint64_t read_u64(const unsigned char *p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

template <typename T, size_t N>
bool within(const T (&values)[N], int limit) {
    for (T v : values)
        if (v > limit || v < -limit) return false;
    return true;
}

// The weights' parts in the file's order.
template <typename Weights, typename Visit>
void for_each_part(Weights &w, Visit visit) {
    visit(w.feature_weights, sizeof w.feature_weights);
    visit(w.feature_bias, sizeof w.feature_bias);
    visit(w.output_weights, sizeof w.output_weights);
    visit(w.output_bias, sizeof w.output_bias);
}

const char *check_weights(const NetworkWeights &w) {
    for (const auto &r : w.feature_weights)
        if (!within(r, NNUE_FEATURE_WEIGHT_LIMIT)) return "a feature weight is out of range";
    if (!within(w.feature_bias, NNUE_FEATURE_WEIGHT_LIMIT)) return "a feature bias is out of range";
    for (const auto &r : w.output_weights)
        if (!within(r, NNUE_OUTPUT_WEIGHT_LIMIT)) return "an output weight is out of range";
    return nullptr;
}

bool builtin_loaded = [] {
    use_builtin_network();
    return true;
}();

}  // namespace

const NetworkWeights &network() { return weights; }

const char *load_network_bytes(const unsigned char *bytes, uint64_t size) {
    if (size == 0) return "the file is empty";
    if (size < HEADER_BYTES || std::memcmp(bytes, MAGIC, sizeof MAGIC) != 0)
        return "not a network file of this program";
    uint32_t header[7];
    std::memcpy(header, bytes + sizeof MAGIC, sizeof header);
    if (std::memcmp(header, architecture, sizeof header) != 0 ||
        read_u64(bytes + sizeof MAGIC + sizeof header) != WEIGHT_BYTES)
        return "the network has another architecture";
    if (size < FILE_BYTES) return "the file is truncated";
    if (size > FILE_BYTES) return "the file has bytes past the network";
    const unsigned char *payload = bytes + HEADER_BYTES;
    if (fnv1a(payload, WEIGHT_BYTES) != read_u64(payload + WEIGHT_BYTES))
        return "the file is corrupt (its checksum does not match)";
    static NetworkWeights candidate;
    for_each_part(candidate, [&](void *part, size_t bytes) {
        std::memcpy(part, payload, bytes);
        payload += bytes;
    });
    if (const char *fault = check_weights(candidate)) return fault;
    weights = candidate;
    return nullptr;
}

const char *load_network_file(const char *path) {
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr) return "the file cannot be opened";
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t n;
    // Read no further than a network and one byte more needs.
    while (bytes.size() <= FILE_BYTES && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return "the file cannot be read";
    return load_network_bytes(bytes.data(), bytes.size());
}

void use_builtin_network() {
    uint64_t size;
    const unsigned char *bytes = builtin_network_bytes(&size);
    // A build whose network file is damaged scores every position 0; the
    // tests see to it that the shipped one loads.
    if (load_network_bytes(bytes, size) != nullptr) weights = NetworkWeights{};
}

std::vector<unsigned char> network_file_bytes(const NetworkWeights &w) {
    std::vector<unsigned char> out(MAGIC, MAGIC + sizeof MAGIC);
    auto append = [&](const void *p, size_t n) {
        const unsigned char *b = static_cast<const unsigned char *>(p);
        out.insert(out.end(), b, b + n);
    };
    append(architecture, sizeof architecture);
    append(&WEIGHT_BYTES, 8);
    for_each_part(w, append);
    uint64_t hash = fnv1a(out.data() + HEADER_BYTES, WEIGHT_BYTES);
    append(&hash, 8);
    return out;
}
