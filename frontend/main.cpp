/*
 * Runs the command line when arguments are given, the console otherwise.
 */
#include "frontend.h"

int main(int argc, char **argv) {
    open_missing_standard_descriptors();
    if (argc > 1) return run_arguments(argc, argv);
    return console_main();
}
