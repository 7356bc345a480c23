// The learned evaluation: the accumulator kept move by move equals a fresh
// one, every arithmetic path scores alike, the score is colour-symmetric,
// and a network file that is not sound is refused with the network in use
// kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board_fixture.h"
#include "eval/nnue.h"

namespace {

// Positions with castling on both wings, en passant, promotions with and
// without capture, and few men.
const char *positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbqkb1r/pp1p1ppp/5n2/2pPp3/8/8/PPP1PPPP/RNBQKBNR w KQkq c6 0 4",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
    "8/8/4k3/8/8/4K3/8/8 w - - 0 1",
};

// A network of random weights as large as a file may hold, so that the
// sums reach the edges of their ranges.
NetworkWeights random_network(uint64_t seed, int feature_limit, int output_limit) {
    // Static because the weights are too bulky for the stack; the return copies them, so a later
    // call does not disturb a network already handed out.
    static NetworkWeights w;
    uint64_t state = seed;
    auto next = [&](int limit) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Gives a value from -limit to limit: for 127 the remainder modulo 255 is 0 to 254, and
        // taking off 127 leaves -127 to 127.
        return int((state >> 33) % uint64_t(2 * limit + 1)) - limit;
    };
    for (auto &row : w.feature_weights)
        for (int16_t &v : row) v = int16_t(next(feature_limit));
    for (int16_t &v : w.feature_bias) v = int16_t(next(feature_limit));
    for (auto &row : w.output_weights)
        for (int16_t &v : row) v = int16_t(next(output_limit));
    for (int32_t &v : w.output_bias) v = next(1 << 20);
    return w;
}

// Installs the weights by way of the file format, so they pass the loader's checks as a file's
// would; a null result means accepted. A failed ASSERT here leaves this helper but not the test
// that called it.
void use_network(const NetworkWeights &w) {
    std::vector<unsigned char> bytes = network_file_bytes(w);
    ASSERT_EQ(load_network_bytes(bytes.data(), bytes.size()), nullptr);
}

// In ascending order of the path constants, so back() is the highest path this machine can run,
// which TearDown selects again.
std::vector<int> available_paths() {
    std::vector<int> paths;
    for (int p = NNUE_PATH_PLAIN; p <= NNUE_PATH_AVX512; ++p)
        if (nnue_path_available(p)) paths.push_back(p);
    return paths;
}

// Compares the whole memory of the two objects, so a field added to Accumulator is covered without
// a change here.
bool same_accumulator(const Accumulator &a, const Accumulator &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Reads the current ply's list, so generate_moves must have run for this position. Each accepted
// move is taken back at once, which leaves the board as it was.
std::vector<Move> legal_moves() {
    std::vector<Move> legal;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i)
        if (make_move(move_stack[i].move)) {
            unmake_move();
            legal.push_back(move_stack[i].move);
        }
    return legal;
}

class Network : public testing::Test {
  protected:
    // The network and the arithmetic path are global, and the tests change both; without this the
    // next test would start with the last ones chosen.
    void TearDown() override {
        use_builtin_network();
        nnue_choose_path(available_paths().back());
    }
};

// Plays a random walk of moves and take-backs from each position on each path, and after every
// step compares the accumulator kept for that depth with one rebuilt from the board.
TEST_F(Network, TheIncrementalAccumulatorEqualsAFreshOneAfterEveryMoveAndUnmove) {
    use_network(random_network(1, 300, 127));
    int kinds[4] = {0, 0, 0, 0};  // captures, promotions, castling, en passant seen
    for (int path : available_paths()) {
        ASSERT_TRUE(nnue_choose_path(path));
        // Seeded anew for each path, so all paths play the same games and a mismatch on one of
        // them points to its arithmetic.
        uint64_t state = 12345;
        for (const char *fen : positions) {
            ASSERT_TRUE(set_position(fen));
            // One accumulator for each depth of the walk. The limit of 40 below keeps the depth
            // within the array.
            static Accumulator stack[MAX_SEARCH_PLY + 1];
            nnue_refresh(stack[0]);
            int depth = 0;
            for (int step = 0; step < 400; ++step) {
                generate_moves();
                std::vector<Move> legal = legal_moves();
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                // Going back is forced at a dead end or at depth 40. Otherwise the top four bits
                // decide: 0 to 3 out of 16 values, a quarter of the steps. At depth 0 there is
                // nothing to take back.
                bool back = depth > 0 && (legal.empty() || depth >= 40 || (state >> 60) < 4);
                Accumulator fresh;
                if (back) {
                    // Nothing is recomputed on the way back: the parent's entry must still be
                    // right, so this also shows that nnue_update left its source alone.
                    unmake_move();
                    --depth;
                } else {
                    // The rarer kinds of move are taken whenever a coin says so.
                    std::vector<Move> rare;
                    for (Move x : legal)
                        if (x.flags & (MOVE_PROMOTION | MOVE_CASTLE | MOVE_EN_PASSANT)) rare.push_back(x);
                    // The coin is bit 59, next to the four bits used for going back. With no rare
                    // move to hand the whole legal list serves.
                    const std::vector<Move> &from = !rare.empty() && (state >> 59) & 1 ? rare : legal;
                    Move m = from[(state >> 33) % from.size()];
                    // The kinds overlap: a promotion by capture adds to both of the first two
                    // counters, and en passant counts as a capture too.
                    kinds[0] += (m.flags & MOVE_CAPTURE) != 0;
                    kinds[1] += (m.flags & MOVE_PROMOTION) != 0;
                    kinds[2] += (m.flags & MOVE_CASTLE) != 0;
                    kinds[3] += (m.flags & MOVE_EN_PASSANT) != 0;
                    ASSERT_TRUE(make_move(m));
                    // Must come after make_move, since change_of_last_move describes the move just
                    // made; the child's entry is derived from its parent's.
                    nnue_update(stack[depth], stack[depth + 1], change_of_last_move());
                    ++depth;
                }
                if (legal.empty() && depth == 0) break;
                nnue_refresh(fresh);
                ASSERT_TRUE(same_accumulator(stack[depth], fresh))
                    << nnue_path_name(path) << " " << fen << " step " << step << " at "
                    << position_to_fen(1);
            }
        }
    }
    // Summed over all paths and positions. A zero would mean that the walks never tried that kind
    // of move and the comparison above proved nothing about it.
    for (int k : kinds) EXPECT_GT(k, 0);
}

TEST_F(Network, EveryPathScoresATableOfPositionsAlike) {
    // The real network, a random one, and one whose largest weights make
    // the 32-bit sums wrap.
    std::vector<NetworkWeights> networks = {network(), random_network(2, 400, 127),
                                            random_network(3, NNUE_FEATURE_WEIGHT_LIMIT, 127)};
    std::vector<int> paths = available_paths();
    for (size_t n = 0; n < networks.size(); ++n) {
        use_network(networks[n]);
        for (const char *fen : positions) {
            ASSERT_TRUE(set_position(fen));
            // The loop over the paths leaves its last one selected, so the plain path has to be
            // chosen again before each reference score.
            ASSERT_TRUE(nnue_choose_path(NNUE_PATH_PLAIN));
            int plain = nnue_evaluate_position();
            for (int path : paths) {
                ASSERT_TRUE(nnue_choose_path(path));
                EXPECT_EQ(nnue_evaluate_position(), plain) << nnue_path_name(path) << " network " << n << " " << fen;
            }
        }
    }
}

TEST_F(Network, APositionAndItsColourFlippedMirrorScoreTheSame) {
    for (const char *fen : positions) {
        ASSERT_TRUE(set_position(fen));
        int score = nnue_evaluate_position();
        ASSERT_TRUE(set_position(mirrored_fen(fen).c_str()));
        // Equal and not negated: with the colours exchanged, a score counted from White's side
        // would change its sign.
        EXPECT_EQ(nnue_evaluate_position(), score) << fen;
    }
}

TEST_F(Network, TheBuiltInNetworkLoadsAndScores) {
    uint64_t size = 0;
    const unsigned char *bytes = builtin_network_bytes(&size);
    EXPECT_EQ(load_network_bytes(bytes, size), nullptr);
    // Not the all-zero network a damaged build falls back to.
    ASSERT_TRUE(set_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1"));
    EXPECT_LT(nnue_evaluate_position(), -100);  // White without its queen
}

std::string write_file(const std::string &name, const std::vector<unsigned char> &bytes) {
    std::string path = testing::TempDir() + name;
    std::FILE *f = std::fopen(path.c_str(), "wb");
    // An empty vector may have a null data pointer, so the write is skipped; opening the file has
    // already created it with no bytes.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

TEST_F(Network, AFileThatIsNotASoundNetworkIsRefusedAndTheNetworkInUseStays) {
    std::vector<unsigned char> good = network_file_bytes(random_network(4, 300, 100));
    std::vector<unsigned char> truncated(good.begin(), good.end() - 100), longer = good;
    longer.push_back(0);
    std::vector<unsigned char> other = good, flipped = good, wild = good;
    other[12] ^= 1;                    // another hidden-layer size in the header
    flipped[good.size() / 2] ^= 0x10;  // one byte of the weights
    // An output weight beyond what the arithmetic holds, the checksum mended.
    NetworkWeights w = random_network(4, 300, 100);
    // The same seed and limits as for the good file, so this weight is the one difference. Every
    // other output weight lies within 100 either way.
    w.output_weights[0][0] = 200;
    wild = network_file_bytes(w);
    // The reason is a fragment looked for inside the message, so the wording around it may change
    // freely.
    struct Case {
        std::string path;
        const char *reason;
    } cases[] = {
        {testing::TempDir() + "no-such-network.nnue", "cannot be opened"},
        {write_file("empty.nnue", {}), "empty"},
        {write_file("text.nnue", {'h', 'e', 'l', 'l', 'o', '\n', 0, 0, 0, 0, 0, 0, 0, 0}), "not a network"},
        {write_file("truncated.nnue", truncated), "truncated"},
        {write_file("longer.nnue", longer), "past the network"},
        {write_file("other.nnue", other), "another architecture"},
        {write_file("flipped.nnue", flipped), "corrupt"},
        {write_file("wild.nnue", wild), "out of range"},
    };
    ASSERT_TRUE(set_position(positions[1]));
    int before = nnue_evaluate_position();
    for (const Case &c : cases) {
        const char *fault = load_network_file(c.path.c_str());
        ASSERT_NE(fault, nullptr) << c.path;
        EXPECT_NE(std::strstr(fault, c.reason), nullptr) << c.path << ": " << fault;
        // The refusal must come before any weight in use is replaced; a loader that filled them in
        // as it read would change this score.
        EXPECT_EQ(nnue_evaluate_position(), before) << c.path;
        std::remove(c.path.c_str());
    }
    std::string path = write_file("good.nnue", good);
    EXPECT_EQ(load_network_file(path.c_str()), nullptr);
    // The counterpart of the refusals: a sound file does change the score, so the equal scores
    // above are not due to a position that no network would alter.
    EXPECT_NE(nnue_evaluate_position(), before);
    std::remove(path.c_str());
}

}  // namespace
