// The XBoard line stream, entered the way a GUI does: the console reads
// "xboard" and the rest of the input is the protocol session. The first
// byte picks the depth cap of the searches.
#include <cstring>
#include <vector>

#include "support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_process_setup();
    fuzz_write_small_book();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    static const char entry[] = "xboard\n";
    std::vector<char> session(entry, entry + std::strlen(entry));
    session.insert(session.end(), data + 1, data + size);
    fuzz_begin_input(data[0]);
    fuzz_run_console(session.data(), session.size());
    fuzz_check_game_state();
    return 0;
}
