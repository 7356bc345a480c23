// The learned evaluation: a network of the efficiently updatable kind.
// Each side's perspective sees the 768 piece-square features (own and
// enemy men by kind and square, its own back rank at the bottom); a first
// layer turns them into NNUE_HIDDEN sums (the accumulator), which the
// search keeps up to date move by move; a squared clipped activation of
// both perspectives' sums, the side to move's first, feeds one output,
// chosen by the men on the board (the output bucket). Integer weights: the
// accumulator counts NNUE_QA to 1.0, the output weights NNUE_QB. The
// output, times NNUE_SCALE, is centipawns from the side to move's view.
//
// The network in use is the one built into the program until a file is
// loaded; it is read by every search and never changed during one.
#pragma once

#include <cstdint>
#include <vector>

constexpr int NNUE_FEATURES = 768;
// A build for an experiment may choose another hidden size (a multiple of
// 32, for the vector paths) or number of output buckets:
// -DVORN_NNUE_HIDDEN=512, -DVORN_NNUE_BUCKETS=1. Its built-in network then
// has the wrong architecture and scores 0; EvalFile loads one of its own.
#ifndef VORN_NNUE_HIDDEN
#define VORN_NNUE_HIDDEN 512
#endif
#ifndef VORN_NNUE_BUCKETS
#define VORN_NNUE_BUCKETS 8
#endif
constexpr int NNUE_HIDDEN = VORN_NNUE_HIDDEN;
static_assert(NNUE_HIDDEN % 32 == 0, "the vector paths take the hidden layer 32 sums at a time");
constexpr int NNUE_BUCKETS = VORN_NNUE_BUCKETS;
constexpr int NNUE_QA = 255;
constexpr int NNUE_QB = 256;
constexpr int NNUE_SCALE = 400;
// The largest weights a network may have, which keep the arithmetic exact:
// an accumulator of 32 men and the bias stays within 16 bits, and an
// output weight times a clipped value within 16 bits.
constexpr int NNUE_FEATURE_WEIGHT_LIMIT = 32767 / 33;
constexpr int NNUE_OUTPUT_WEIGHT_LIMIT = 127;

// The output bucket of a position with `men` men on the board (2..32).
inline int nnue_bucket(int men) { return (men - 2) * NNUE_BUCKETS / 31; }

// The feature of a man (colour * 6 + piece) on a square (0 = a8) as one
// perspective (WHITE or BLACK) sees it.
inline int nnue_feature(int perspective, int man, int square) {
    int colour = man / 6, piece = man % 6;
    int relative = colour == perspective ? 0 : 1;
    int oriented = perspective == 0 ? square ^ 56 : square;
    return (relative * 6 + piece) * 64 + oriented;
}

struct NetworkWeights {
    alignas(64) int16_t feature_weights[NNUE_FEATURES][NNUE_HIDDEN];
    alignas(64) int16_t feature_bias[NNUE_HIDDEN];
    alignas(64) int16_t output_weights[NNUE_BUCKETS][2 * NNUE_HIDDEN];
    int32_t output_bias[NNUE_BUCKETS];
};

// The first layer's sums from each perspective (by colour).
struct Accumulator {
    alignas(64) int16_t values[2][NNUE_HIDDEN];
};

// What a move changes on the board, as men (colour * 6 + piece) leaving
// and arriving on squares: at most two of each (a capture, castling).
struct BoardChange {
    int removed_count, added_count;
    int removed_man[2], removed_square[2];
    int added_man[2], added_square[2];
};

// The change of the move just made (the top of the undo stack).
BoardChange change_of_last_move();
constexpr BoardChange NO_BOARD_CHANGE = {0, 0, {}, {}, {}, {}};

// The accumulator of the position on the board, from scratch.
void nnue_refresh(Accumulator &acc);
// `after` from `before` and the move's change between them.
void nnue_update(const Accumulator &before, Accumulator &after, const BoardChange &change);
// The network's score of the position on the board, whose accumulator
// `acc` is; centipawns from the side to move's view, scaled toward 0 in
// the drawn endings (draws.h) and short of the mate scores, as the
// hand-written evaluation's are.
int nnue_evaluate(const Accumulator &acc);
// The network's output alone, in the same units (what it was trained to
// give).
int nnue_output(const Accumulator &acc);
// Both from scratch (the board changed only by make_move and unmake_move
// since it last saw it whole).
int nnue_evaluate_position();
int nnue_output_of_position();

// ---- the network in use (nnue_file.cpp) ----
const NetworkWeights &network();
// Loads a network file; nullptr when it is in use, else the one reason it
// was refused (the network in use stays).
const char *load_network_file(const char *path);
// The same for a file's bytes in memory.
const char *load_network_bytes(const unsigned char *bytes, uint64_t size);
// A network as a file holds it (what the trainer writes).
std::vector<unsigned char> network_file_bytes(const NetworkWeights &weights);
// Back to the network built into the program.
void use_builtin_network();
// The built-in network's bytes, as a file holds them.
const unsigned char *builtin_network_bytes(uint64_t *size);

// ---- the arithmetic's paths (nnue_kernels.cpp) ----
// The plain path runs everywhere; the vector paths where the processor has
// the instructions. All give the same scores. The best one is chosen at
// start-up; tests choose each in turn.
constexpr int NNUE_PATH_PLAIN = 0;
constexpr int NNUE_PATH_AVX2 = 1;
constexpr int NNUE_PATH_AVX512 = 2;
bool nnue_path_available(int path);
// False (nothing changed) when the processor lacks the path.
bool nnue_choose_path(int path);
int nnue_path();
const char *nnue_path_name(int path);
