// The UCI line stream, entered the way a GUI does: the console reads
// "uci" and the rest of the input is the protocol session. The first
// byte picks the depth cap of the searches. The same input then stands
// behind a "go infinite" as the lines pending until its "stop".
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_process_setup();
    fuzz_write_small_book();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_run_protocol("uci\n", data, size);
    fuzz_run_pending_stop("uci\n", "go infinite\n", "stop\n", data, size);
    return 0;
}
