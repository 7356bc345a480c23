// The UCI line stream, entered the way a GUI does: the console reads
// "uci" and the rest of the input is the protocol session. The first
// byte picks the depth cap of the searches and the search (UCI starts
// with the full one; the classic one is chosen as a GUI would choose it). The same input then stands
// behind a "go infinite" as the lines pending until its "stop".
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_process_setup();
    fuzz_write_small_book();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    bool full = size > 0 && (data[0] & 0x80) != 0;
    const char *entry = full ? "uci\n" : "uci\nsetoption name Search value classic\n";
    fuzz_run_protocol(entry, data, size);
    fuzz_run_pending_stop(entry, "go infinite\n", "stop\n", data, size);
    return 0;
}
