// The millisecond clock. A steady clock, so that the deadline cannot jump
// when the wall clock is set.
#include <chrono>

#include "search.h"

int clock_has_ms = 0;

int get_ms() {
    auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
    long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    if (ms % 1000 != 0) clock_has_ms = 1;
    return int(uint32_t(uint64_t(ms)));
}

uint32_t ms_between(int since, int now) { return uint32_t(now) - uint32_t(since); }
