// Runs a protocol loop of the front ends over a scripted session held in
// memory, with no opening book, and returns everything it printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/board.h"
#include "book/book.h"
#include "frontend/frontend.h"

inline std::string run_loop_session(void (*loop)(), const std::string &session) {
    init_hash_keys();
    reset_engine_options();
    close_book_file();
    std::FILE *in = fmemopen(const_cast<char *>(session.data()), session.size(), "r");
    set_input_source(in);
    testing::internal::CaptureStdout();
    loop();
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    set_input_source(stdin);
    std::fclose(in);
    return out;
}
