#include "frontend.h"

int main() { return console_main(); }
