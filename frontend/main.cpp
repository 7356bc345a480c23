#include "frontend.h"

int main(int argc, char **argv) {
    if (argc > 1) return run_arguments(argc, argv);
    return console_main();
}
