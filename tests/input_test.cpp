// The input reader over a real pipe, fed piece by piece as a GUI writes:
// what a look at the pending line sees before and after a line is whole,
// and how the readers split lines, blanks and line ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "frontend/frontend.h"

namespace {

// A pipe the reader reads from; the test writes the other end.
struct PipeInput {
    int write_fd = -1;
    std::FILE *read_end = nullptr;
};

PipeInput open_pipe_input() {
    int fds[2];
    PipeInput p;
    if (pipe(fds) != 0) return p;
    p.write_fd = fds[1];
    p.read_end = fdopen(fds[0], "r");
    set_input_source(p.read_end);
    return p;
}

void send(const PipeInput &p, const std::string &bytes) {
    ASSERT_EQ(write(p.write_fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

void end_input(PipeInput &p) {
    close(p.write_fd);
    p.write_fd = -1;
}

void close_pipe_input(PipeInput &p) {
    if (p.write_fd >= 0) close(p.write_fd);
    set_input_source(stdin);
    std::fclose(p.read_end);
}

std::string peek() {
    std::string line;
    return peek_pending_line(&line) ? line : "(none)";
}

TEST(InputReader, ALineSplitAcrossWritesIsPendingOnlyWhenWhole) {
    PipeInput p = open_pipe_input();
    ASSERT_NE(p.read_end, nullptr);
    EXPECT_EQ(peek(), "(none)");
    send(p, "pi");
    EXPECT_EQ(peek(), "(none)");
    send(p, "ng 7\r\nst");
    EXPECT_EQ(peek(), "ping 7\r\n");  // looking takes nothing
    EXPECT_EQ(peek(), "ping 7\r\n");
    std::string word;
    ASSERT_TRUE(peek_pending_word(&word));
    EXPECT_EQ(word, "ping");
    char line[256];
    ASSERT_TRUE(read_line(line, sizeof line));
    EXPECT_STREQ(line, "ping 7\r\n");
    EXPECT_EQ(peek(), "(none)");
    EXPECT_FALSE(input_has_ended());
    send(p, "op\n");
    EXPECT_EQ(peek(), "stop\n");
    close_pipe_input(p);
}

TEST(InputReader, SeveralLinesInOneWriteComeOutInOrder) {
    PipeInput p = open_pipe_input();
    send(p, "new\n\ngo\r\nquit\n");
    std::string line, word;
    struct Line {
        const char *text, *first_word;
    } expected[] = {{"new", "new"}, {"", ""}, {"go\r", "go"}, {"quit", "quit"}};
    for (const Line &e : expected) {
        EXPECT_EQ(peek(), std::string(e.text) + "\n");
        ASSERT_TRUE(peek_pending_word(&word));
        EXPECT_EQ(word, e.first_word);
        ASSERT_TRUE(read_whole_line(&line));
        EXPECT_EQ(line, e.text);
    }
    close_pipe_input(p);
}

// The console reads words across line ends and blanks of any kind.
TEST(InputReader, WordsAndNumbersAcrossLinesAndLineEnds) {
    PipeInput p = open_pipe_input();
    send(p, "  st\r\n\t-12 e2e4\r\nsd x\n");
    end_input(p);
    int n = 0;
    EXPECT_STREQ(read_word(), "st");
    EXPECT_TRUE(read_number(&n));
    EXPECT_EQ(n, -12);
    EXPECT_STREQ(read_word(), "e2e4");
    EXPECT_STREQ(read_word(), "sd");
    EXPECT_FALSE(read_number(&n));
    EXPECT_STREQ(read_word(), "x");
    EXPECT_EQ(read_word(), nullptr);
    close_pipe_input(p);
}

// Protocol lines are taken in pieces of at most 255 characters; whole
// lines may be far longer than one read of the pipe.
TEST(InputReader, LinesLongerThanTheBuffers) {
    PipeInput p = open_pipe_input();
    std::string moves(10000, 'a');
    send(p, moves + "\n" + std::string(300, 'b') + "\n");
    std::string line;
    ASSERT_TRUE(read_whole_line(&line));
    EXPECT_EQ(line, moves);
    char piece[256];
    ASSERT_TRUE(read_line(piece, sizeof piece));
    EXPECT_EQ(std::string(piece), std::string(255, 'b'));
    ASSERT_TRUE(read_line(piece, sizeof piece));
    EXPECT_EQ(std::string(piece), std::string(45, 'b') + "\n");
    close_pipe_input(p);
}

// A last line without its line end is a line once the input has ended.
TEST(InputReader, EndOfInputInTheMiddleOfALine) {
    PipeInput p = open_pipe_input();
    send(p, "quit");
    EXPECT_EQ(peek(), "(none)");
    EXPECT_FALSE(input_has_ended());
    end_input(p);
    EXPECT_EQ(peek(), "quit");
    EXPECT_FALSE(input_has_ended());
    char line[256];
    ASSERT_TRUE(read_line(line, sizeof line));
    EXPECT_STREQ(line, "quit");
    EXPECT_TRUE(input_has_ended());
    EXPECT_FALSE(read_line(line, sizeof line));
    EXPECT_EQ(read_word(), nullptr);
    close_pipe_input(p);
}

// Resident memory of this process in kibibytes, from /proc/self/status.
long resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long kib = -1;
    while (status >> key)
        if (key == "VmRSS:" && status >> kib) break;
    return kib;
}

// A console word of 100 MB, NUL bytes as a stray pipe might carry, comes
// in pieces of at most a mebibyte: the memory stays flat while it is read,
// and the command behind it is read as ever.
TEST(InputReader, AHugeWordIsReadInPiecesInBoundedMemory) {
    constexpr long WORD_MB = 100, BOUND_KIB = 32 * 1024;
    PipeInput p = open_pipe_input();
    ASSERT_NE(p.read_end, nullptr);
    long before = resident_kib();
    ASSERT_GT(before, 0);
    std::thread writer([&p] {
        std::string block(1 << 20, '\0');
        for (long i = 0; i < WORD_MB; ++i) send(p, block);
        send(p, " bye\n");
        end_input(p);
    });
    long pieces = 0, most = before;
    const char *word;
    while ((word = read_word()) != nullptr && std::strcmp(word, "bye") != 0) {
        ++pieces;
        long now = resident_kib();
        if (now > most) most = now;
    }
    writer.join();
    ASSERT_NE(word, nullptr);
    EXPECT_STREQ(word, "bye");
    EXPECT_EQ(read_word(), nullptr);
    EXPECT_EQ(pieces, WORD_MB);
    EXPECT_LT(most - before, BOUND_KIB) << "resident memory grew from " << before << " KiB";
    close_pipe_input(p);
}

}  // namespace
