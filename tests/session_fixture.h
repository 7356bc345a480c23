// Runs a protocol loop of the front ends over a scripted session, with no
// opening book, and returns everything it printed: from memory, or through
// a pipe a GUI keeps open while the engine thinks.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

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

// The session through a pipe that stays open, as a GUI's does, until the
// loop has printed `marker` (a search that the end of input would cut
// short can then finish); then the input ends.
inline std::string run_loop_session_open_until(void (*loop)(), const std::string &session,
                                               const std::string &marker) {
    init_hash_keys();
    reset_engine_options();
    close_book_file();
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return "(no pipe)";
    if (write(in[1], session.data(), session.size()) != ssize_t(session.size())) return "(short)";
    std::FILE *in_stream = fdopen(in[0], "r");
    set_input_source(in_stream);
    std::fflush(stdout);
    int saved_stdout = dup(1);
    dup2(out[1], 1);
    close(out[1]);
    std::string output;
    std::thread watcher([&output, &marker, out_end = out[0], writer = in[1]]() mutable {
        char buffer[4096];
        ssize_t n;
        while ((n = read(out_end, buffer, sizeof buffer)) > 0) {
            output.append(buffer, size_t(n));
            if (writer >= 0 && output.find(marker) != std::string::npos) {
                close(writer);
                writer = -1;
            }
        }
        if (writer >= 0) close(writer);
    });
    loop();
    std::fflush(stdout);
    dup2(saved_stdout, 1);  // the pipe's last write end closes: the watcher ends
    close(saved_stdout);
    watcher.join();
    set_input_source(stdin);
    std::fclose(in_stream);
    close(out[0]);
    return output;
}
