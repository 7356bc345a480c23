// vorn-data: the training data's converter. `text` writes records as FEN
// lines, `pack` reads such lines back into records, `stats` summarises.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../../board/board.h"
#include "record.h"

namespace {

const char *usage =
    "usage: vorn-data text FILE.bin...        records as \"FEN | score | result\" lines\n"
    "       vorn-data pack FILE.txt OUT.bin   such lines back into records\n"
    "       vorn-data stats FILE.bin...       counts, results and scores\n";

// Files are read and printed one at a time, so when a later file cannot be read, the lines of the
// earlier ones are already on stdout; the exit status 1 marks the output as incomplete.
int to_text(int count, char **files) {
    for (int i = 0; i < count; ++i) {
        std::vector<PositionRecord> records;
        if (!read_records(files[i], &records)) {
            std::fprintf(stderr, "vorn-data: cannot read %s\n", files[i]);
            return 1;
        }
        for (const PositionRecord &r : records) std::printf("%s\n", record_to_text(r).c_str());
    }
    return 0;
}

// Parses the whole input before the output is opened: a bad line ends the run with an existing
// OUT.bin untouched.
int pack(const char *in_path, const char *out_path) {
    std::ifstream in(in_path);
    if (!in) {
        std::fprintf(stderr, "vorn-data: cannot read %s\n", in_path);
        return 1;
    }
    std::vector<PositionRecord> records;
    std::string line, why;
    for (int number = 1; std::getline(in, line); ++number) {
        // Blank lines are skipped but still counted, so the number in an error message matches the
        // line in the file. The \r covers the empty lines of a file with CRLF ends.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        PositionRecord r;
        if (!record_from_text(line, &r, &why)) {
            std::fprintf(stderr, "vorn-data: %s line %d: %s\n", in_path, number, why.c_str());
            return 1;
        }
        records.push_back(r);
    }
    std::FILE *out = std::fopen(out_path, "wb");
    bool ok = out != nullptr && write_records(out, records.data(), records.size());
    // Buffered bytes may reach the disk only at the close, so a failing fclose counts as a failed
    // write. It runs after a failed write too, to release the file.
    if (out != nullptr && std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "vorn-data: cannot write %s\n", out_path);
        return 1;
    }
    return 0;
}

int stats(int count, char **files) {
    long long n = 0, results[3] = {0, 0, 0}, by_men[33] = {}, absolute = 0, black_to_move = 0;
    for (int i = 0; i < count; ++i) {
        std::vector<PositionRecord> records;
        if (!read_records(files[i], &records)) {
            std::fprintf(stderr, "vorn-data: cannot read %s\n", files[i]);
            return 1;
        }
        for (const PositionRecord &r : records) {
            ++n;
            // Index 2 is a White win, 1 a draw, 0 a Black win; a result of 3 or more is counted as
            // a draw.
            ++results[r.result < 3 ? r.result : 1];
            ++by_men[__builtin_popcountll(r.occupied) & 63 & 31];
            // Summed without sign, so that scores of -100 and 300 give a mean of 200, not 100.
            absolute += r.score < 0 ? -r.score : r.score;
            black_to_move += record_side(r);
        }
    }
    std::printf("positions %lld\n", n);
    // No positions is a success, but the percentages below would divide by zero.
    if (n == 0) return 0;
    std::printf("results white %.1f%% draw %.1f%% black %.1f%%\n", 100.0 * results[2] / n,
                100.0 * results[1] / n, 100.0 * results[0] / n);
    std::printf("black to move %.1f%%, mean |score| %.0f cp\n", 100.0 * black_to_move / n,
                double(absolute) / n);
    std::printf("men on the board:");
    for (int m = 2; m <= 32; ++m)
        if (by_men[m] > 0) std::printf(" %d:%.1f%%", m, 100.0 * by_men[m] / n);
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    init_hash_keys();
    std::string what = argc > 1 ? argv[1] : "";
    if (what == "text" && argc > 2) return to_text(argc - 2, argv + 2);
    if (what == "pack" && argc == 4) return pack(argv[2], argv[3]);
    if (what == "stats" && argc > 2) return stats(argc - 2, argv + 2);
    // Help that was asked for goes to stdout with status 0; a wrong command or argument count
    // gives the same text on stderr with status 2, apart from the 1 of a failed file.
    std::fputs(usage, what == "--help" ? stdout : stderr);
    return what == "--help" ? 0 : 2;
}
