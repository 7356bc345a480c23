#include "frontend.h"

int main() {
    open_missing_standard_descriptors();
    return console_main();
}
