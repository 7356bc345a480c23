// The console's "st" and "sd": the number read after the word (on the same
// line or a later one) becomes the search limits, a missing number keeps
// the old ones, and numbers too large for 32 bits saturate.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/frontend.h"
#include "search/search.h"

namespace {

// Runs the whole console on `input` and returns what it printed.
std::string run_console(const char *input) {
    std::FILE *in = fmemopen(const_cast<char *>(input), std::strlen(input), "r");
    if (in == nullptr) {
        ADD_FAILURE() << "fmemopen failed";
        return "";
    }
    set_input_source(in);
    ::testing::internal::CaptureStdout();
    int status = console_main();
    std::fflush(stdout);
    std::string out = ::testing::internal::GetCapturedStdout();
    set_input_source(stdin);
    std::fclose(in);
    EXPECT_EQ(status, 0);
    return out;
}

}  // namespace

TEST(ConsoleLimits, StAndSdSetTheLimitsFromTheFollowingNumber) {
    struct Case { const char *input; int time_ms, depth; };
    const Case cases[] = {
        {"", NO_TIME_LIMIT_MS, 4},  // the start-up values
        {"st 5\n", 5000, 32},
        {"st\n5\n", 5000, 32},
        {"sd\n\n   6\n", NO_TIME_LIMIT_MS, 6},
        {"st 5 sd 6\n", NO_TIME_LIMIT_MS, 6},
        {"sd 6 st 5\n", 5000, 32},
        {"sd 6 e2e4 new\n", NO_TIME_LIMIT_MS, 6},  // a new game keeps them
        {"sd +7\n", NO_TIME_LIMIT_MS, 7},
        // Stored as given, zero and negative values included.
        {"sd 0\n", NO_TIME_LIMIT_MS, 0},
        {"sd -3\n", NO_TIME_LIMIT_MS, -3},
        {"st 0\n", 0, 32},
        {"st -2\n", -2000, 32},
        // The number is read up to its last digit; the rest is the next word.
        {"sd 5d\n", NO_TIME_LIMIT_MS, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        run_console(c.input);
        EXPECT_EQ(console_limits().move_time_ms, c.time_ms);
        EXPECT_EQ(console_limits().depth, c.depth);
    }
}

TEST(ConsoleLimits, MissingNumberKeepsTheOldLimits) {
    struct Case { const char *input; int time_ms, depth; const char *message; };
    const Case cases[] = {
        {"sd 3 st x\n", NO_TIME_LIMIT_MS, 3, "Missing number after st.\n"},
        {"st 9 sd d\n", 9000, 32, "Missing number after sd.\n"},
        {"sd 3 st", NO_TIME_LIMIT_MS, 3, "Missing number after st.\n"},  // end of input
        {"st 9 sd -\n", 9000, 32, "Missing number after sd.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        std::string out = run_console(c.input);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_EQ(console_limits().move_time_ms, c.time_ms);
        EXPECT_EQ(console_limits().depth, c.depth);
    }
    // The word that was no number is then read as the next command.
    std::string out = run_console("st d\n");
    EXPECT_NE(out.find("Missing number after st.\nvorn> \n8  r n b q k b n r"), std::string::npos)
        << out;
}

TEST(ConsoleLimits, NumbersBeyondThirtyTwoBitsSaturate) {
    struct Case { const char *input; int time_ms, depth; };
    const Case cases[] = {
        {"st 2147483\n", 2147483000, 32},
        {"st 2147484\n", INT_MAX, 32},
        {"st -2147484\n", INT_MIN, 32},
        {"st 99999999999999999999999999\n", INT_MAX, 32},
        {"sd 99999999999999999999999999\n", NO_TIME_LIMIT_MS, INT_MAX},
        {"sd -2147483649\n", NO_TIME_LIMIT_MS, INT_MIN},
        {"sd -2147483648\n", NO_TIME_LIMIT_MS, INT_MIN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        std::string out = run_console(c.input);
        EXPECT_EQ(out.find("Missing"), std::string::npos);
        EXPECT_EQ(console_limits().move_time_ms, c.time_ms);
        EXPECT_EQ(console_limits().depth, c.depth);
    }
}
