// The options table: what a text value sets, what is refused and why, and
// that a refused value leaves the option as it was.
#include <gtest/gtest.h>

#include <string>

#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// The option to read back is named apart from the one tried, because the tried name may be in
// another case or, as with "Own Book", no option at all.
struct Case {
    const char *name, *value;
    bool accepted;
    const char *option;  // the option read back, and its value afterwards
    int after;
};

TEST(Options, ValuesSetOrRefusedAndTheOldValueStays) {
    // Rows run in order on the same options, so each expected value builds on the rows above it:
    // 64 is set once and must then survive four refused Hash values.
    const Case cases[] = {
        {"OwnBook", "false", true, "OwnBook", 0},
        {"ownbook", "TRUE", true, "OwnBook", 1},
        {"OwnBook", "0", true, "OwnBook", 0},
        {"OwnBook", "maybe", false, "OwnBook", 0},
        {"Search", "full", true, "Search", SEARCH_FULL},
        {"SEARCH", "Classic", true, "Search", SEARCH_CLASSIC},
        {"Search", "fast", false, "Search", SEARCH_CLASSIC},
        {"Hash", "1", true, "Hash", 1},
        {"Hash", "64", true, "Hash", 64},
        {"Hash", "0", false, "Hash", 64},
        {"Hash", "4097", false, "Hash", 64},
        {"Hash", "12x", false, "Hash", 64},
        {"Hash", "", false, "Hash", 64},
        {"Own Book", "true", false, "OwnBook", 0},
    };
    reset_engine_options();
    for (const Case &c : cases) {
        std::string why;
        EXPECT_EQ(set_engine_option(c.name, c.value, &why), c.accepted) << c.name << "=" << c.value;
        // The reason must be filled in exactly when the value is refused.
        EXPECT_EQ(why.empty(), c.accepted) << why;
        EXPECT_EQ(engine_option(c.option), c.after) << c.name << "=" << c.value;
    }
    // The table ends on values set by its rows, and own_book is read directly to show that the
    // option drives the variable itself.
    EXPECT_EQ(hash_megabytes(), 64);
    EXPECT_EQ(own_book, 0);
    reset_engine_options();
    EXPECT_EQ(own_book, 1);
    EXPECT_EQ(search_mode, SEARCH_CLASSIC);
    EXPECT_EQ(hash_megabytes(), HASH_DEFAULT_MB);
}

TEST(Options, RefusalsSayWhatTheOptionTakes) {
    std::string why;
    set_engine_option("Search", "fast", &why);
    EXPECT_EQ(why, "Search takes classic or full, not \"fast\"");
    set_engine_option("Hash", "0", &why);
    EXPECT_EQ(why, "Hash takes a whole number from 1 to " + std::to_string(HASH_MAX_MB) + ", not \"0\"");
    set_engine_option("Threads", "0", &why);
    EXPECT_EQ(why, "Threads takes a whole number from 1 to 256, not \"0\"");
    set_engine_option("Cores", "2", &why);
    EXPECT_EQ(why, "no option named \"Cores\"");
}

TEST(Options, AHashSizeOutOfReachKeepsTheTable) {
    ASSERT_TRUE(set_hash_megabytes(2));
    EXPECT_FALSE(set_hash_megabytes(HASH_MAX_MB + 1));
    EXPECT_FALSE(set_hash_megabytes(-1));
    EXPECT_EQ(hash_megabytes(), 2);
    // Options outlive a test, so the 2 MB table is not left to whatever runs next in the process.
    reset_engine_options();
}

}  // namespace

// UCI plays the full search unless the search was chosen before it began
// (a console word carries over); the console and XBoard play the classic.
TEST(Options, UciStartsWithTheFullSearchUnlessOneWasChosen) {
    std::string why;
    reset_engine_options();
    EXPECT_EQ(search_mode, SEARCH_CLASSIC);
    adopt_uci_defaults();
    EXPECT_EQ(search_mode, SEARCH_FULL);
    reset_engine_options();
    EXPECT_EQ(search_mode, SEARCH_CLASSIC);
    ASSERT_TRUE(set_engine_option("search", "classic", &why));
    adopt_uci_defaults();
    EXPECT_EQ(search_mode, SEARCH_CLASSIC);
    reset_engine_options();
}
