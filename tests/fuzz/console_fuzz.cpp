// The console's word stream. The first byte picks the depth cap of the
// searches; the rest is typed at the prompt, from start-up to end of input.
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_process_setup();
    fuzz_write_small_book();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    fuzz_begin_input(data[0]);
    fuzz_run_console(reinterpret_cast<const char *>(data) + 1, size - 1);
    fuzz_check_game_state();
    return 0;
}
