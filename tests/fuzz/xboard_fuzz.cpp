// The XBoard line stream, entered the way a GUI does: the console reads
// "xboard" and the rest of the input is the protocol session. The first
// byte picks the depth cap of the searches. The same input then stands
// behind the engine's thinking on a move of an hour as the lines pending
// until its "?" (from a position out of the book, so that it searches).
#include "support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_process_setup();
    fuzz_write_small_book();
    return 0;
}

namespace {
constexpr const char *think_an_hour =
    "new\nforce\n"
    "setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\n"
    "st 3600\ngo\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_run_protocol("xboard\n", data, size);
    fuzz_run_pending_stop("xboard\n", think_an_hour, "?\n", data, size);
    return 0;
}
