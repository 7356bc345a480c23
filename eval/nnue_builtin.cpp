// The network built into the program: the file's bytes, taken in whole by
// the assembler when this file is compiled (the build names the file).
#include "nnue.h"

#ifndef VORN_NETWORK_FILE
#error "the build names the network file in VORN_NETWORK_FILE"
#endif

asm(".section .rodata\n"
    ".balign 64\n"
    ".global vorn_builtin_network_start, vorn_builtin_network_end\n"
    ".hidden vorn_builtin_network_start, vorn_builtin_network_end\n"
    "vorn_builtin_network_start:\n"
    ".incbin \"" VORN_NETWORK_FILE "\"\n"
    "vorn_builtin_network_end:\n"
    ".previous\n");

extern "C" const unsigned char vorn_builtin_network_start[], vorn_builtin_network_end[];

const unsigned char *builtin_network_bytes(uint64_t *size) {
    *size = uint64_t(vorn_builtin_network_end - vorn_builtin_network_start);
    return vorn_builtin_network_start;
}
