// The generator's games and records: a seed plays one game, the kept
// positions are the ones worth training on, and records survive the text
// form and back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "search/search.h"
#include "tools/datagen/record.h"
#include "tools/datagen/selfplay.h"

namespace {

// Small node budgets keep the self-play games short enough for a unit test; the other settings
// keep their defaults.
GameSettings quick_games() {
    GameSettings g;
    g.soft_nodes = 300;
    g.hard_nodes = 3000;
    return g;
}

// Plays seeds first_seed, first_seed + 1 and so on, one game each, and gathers the kept positions
// of all of them in playing order. The search mode is a global, so it is put back to classic for
// whatever runs next in the process.
std::vector<PositionRecord> play_games(uint64_t first_seed, int games) {
    prepare_selfplay(1);
    std::vector<PositionRecord> kept;
    for (int i = 0; i < games; ++i) play_selfplay_game(first_seed + i, quick_games(), &kept);
    search_mode = SEARCH_CLASSIC;
    return kept;
}

// Compares raw bytes, so every field counts, and so would any padding in the struct.
bool same_record(const PositionRecord &a, const PositionRecord &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SelfPlayData, ASeedPlaysOneGameAndKeepsOnlyQuietScoredPositions) {
    // Both runs play seeds 7, 8 and 9 in one process, so state left over from the first run would
    // show up as a difference in the second.
    std::vector<PositionRecord> first = play_games(7, 3), again = play_games(7, 3);
    // Without a minimum the loops below could pass on an empty list.
    ASSERT_GT(first.size(), 50u);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_TRUE(same_record(first[i], again[i])) << i;
    int results[3] = {0, 0, 0};
    for (const PositionRecord &r : first) {
        // Installing the record puts its position on the global board, which the check test on the
        // next line reads.
        ASSERT_TRUE(install_record(r)) << record_to_text(r);
        EXPECT_FALSE(king_in_check(side)) << record_to_text(r);
        EXPECT_LT(r.score < 0 ? -r.score : r.score, 9000);
        // This has to stop the test on failure, since the result is used as an index into three
        // counters.
        ASSERT_LE(r.result, 2);
        ++results[r.result];
    }
    EXPECT_EQ(results[0] + results[1] + results[2], int(first.size()));
}

TEST(SelfPlayData, RecordsRoundTripThroughTheirTextForm) {
    std::vector<PositionRecord> records = play_games(11, 2);
    ASSERT_FALSE(records.empty());
    for (const PositionRecord &r : records) {
        std::string text = record_to_text(r), why;
        PositionRecord back;
        ASSERT_TRUE(record_from_text(text, &back, &why)) << text << ": " << why;
        EXPECT_TRUE(same_record(r, back)) << text << " came back as " << record_to_text(back);
    }
}

TEST(SelfPlayData, RecordsRoundTripThroughAFile) {
    std::vector<PositionRecord> records = play_games(3, 1), back;
    std::string path = testing::TempDir() + "records.bin";
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(write_records(f, records.data(), records.size()));
    // A record cut short, as a writer stopped mid-write leaves it.
    std::fwrite(&records[0], 1, 7, f);
    std::fclose(f);
    // The 7 stray bytes must neither fail the read nor add a record: only whole records come back.
    ASSERT_TRUE(read_records(path.c_str(), &back));
    ASSERT_EQ(back.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) EXPECT_TRUE(same_record(records[i], back[i]));
    std::remove(path.c_str());
}

TEST(SelfPlayData, TheTextFormIsReadAndItsFaultsNamed) {
    init_hash_keys();
    PositionRecord r;
    std::string why;
    ASSERT_TRUE(record_from_text("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 41 | -35 | 0.5", &r, &why)) << why;
    EXPECT_EQ(r.score, -35);
    EXPECT_EQ(r.result, RESULT_DRAW);
    EXPECT_EQ(r.fullmove, 41);
    // Squares count from a8 along the rows: file d is 3, row 6 is two rows down, so 3 + 8 * 2 =
    // 19.
    EXPECT_EQ(r.ep_square, 19);  // d6
    EXPECT_EQ(record_to_text(r), "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 41 | -35 | 0.5");
    struct Bad {
        const char *line, *fault;
    } bad[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 | 12", "expected"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 | twelve | 1", "score"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1 | 12 | 2", "result"},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1 | 12 | 1", "king"},
    };
    // Only a key word of each message is looked for, so the rest of the wording may change.
    for (const Bad &b : bad) {
        EXPECT_FALSE(record_from_text(b.line, &r, &why)) << b.line;
        EXPECT_NE(why.find(b.fault), std::string::npos) << b.line << ": " << why;
    }
}

TEST(SelfPlayData, ADamagedRecordIsRefused) {
    init_hash_keys();
    PositionRecord r;
    std::string why;
    ASSERT_TRUE(record_from_text("4k3/8/8/8/8/8/8/4K3 w - - 0 1 | 0 | 0.5", &r, &why));
    // Each copy spoils one field of a record that parsed, so a refusal points to that field.
    PositionRecord no_king = r;
    no_king.men[0] = 0x33;  // two white queens where the kings stood
    PositionRecord bad_code = r;
    bad_code.men[0] = 0xff;
    PositionRecord bad_ep = r;
    // Squares run from 0 to 63, so 70 is off the board.
    bad_ep.ep_square = 70;
    for (const PositionRecord &d : {no_king, bad_code, bad_ep}) EXPECT_FALSE(install_record(d));
}

}  // namespace
