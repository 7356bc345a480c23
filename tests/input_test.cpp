// The input reader over a real pipe, fed piece by piece as a GUI writes:
// what the search's listening hears before and after a line is whole, how
// it takes acting lines from among waiting ones and bounds what it holds,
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

// A listener that records what it hears and answers from a script: lines
// starting with "act" are taken, "end" ends the search (left in place the
// first time it is heard, taken the second), the rest wait.
std::string heard;
int ends_heard = 0;
int hear_and_record(const char *line, int length) {
    std::string text(line, size_t(length));
    heard += text + "|";
    if (text.rfind("act", 0) == 0) return LINE_TAKEN;
    if (text.rfind("end", 0) != 0) return LINE_WAITS;
    return ++ends_heard % 2 == 0 ? LINE_TAKEN | LINE_ENDS : LINE_ENDS;
}

// What one look hears, and what it returned.
std::string listen_once(int *result = nullptr) {
    heard.clear();
    int r = listen_to_pending_lines(hear_and_record, 255);
    if (result != nullptr) *result = r;
    return heard;
}

TEST(InputReader, ALineSplitAcrossWritesIsHeardOnlyWhenWhole) {
    PipeInput p = open_pipe_input();
    ASSERT_NE(p.read_end, nullptr);
    EXPECT_EQ(listen_once(), "");
    send(p, "pi");
    EXPECT_EQ(listen_once(), "");
    send(p, "ng 7\r\nst");
    EXPECT_EQ(listen_once(), "ping 7\r\n|");
    EXPECT_EQ(listen_once(), "");  // heard once, kept, not heard again
    char line[256];
    ASSERT_TRUE(read_line(line, sizeof line));
    EXPECT_STREQ(line, "ping 7\r\n");
    send(p, "op\n");
    EXPECT_EQ(listen_once(), "stop\n|");
    close_pipe_input(p);
}

// Lines that act are taken wherever they stand; the lines that wait stay
// in their order for the loop, and one that ends the search stops the look.
TEST(InputReader, ListeningTakesActingLinesFromAmongWaitingOnes) {
    PipeInput p = open_pipe_input();
    send(p, "wait 1\nact 1\nwait 2\nend\nwait 3\nact 2\n");
    int result = -1;
    EXPECT_EQ(listen_once(&result), "wait 1\n|act 1\n|wait 2\n|end\n|");
    EXPECT_EQ(result, LISTEN_ENDED);
    EXPECT_EQ(listen_once(&result), "end\n|");  // it stayed: heard again, now taken
    EXPECT_EQ(listen_once(&result), "wait 3\n|act 2\n|");
    EXPECT_EQ(result, LISTEN_QUIET);
    std::string line;
    for (const char *expected : {"wait 1", "wait 2", "wait 3"}) {
        ASSERT_TRUE(read_whole_line(&line));
        EXPECT_EQ(line, expected);
    }
    send(p, "act 3\n");
    EXPECT_EQ(listen_once(), "act 3\n|");
    close_pipe_input(p);
}

// Pieces as the XBoard reader cuts them; a last line without its line end
// is heard once the input has ended.
TEST(InputReader, ListeningCutsLongLinesAndHearsTheLastLineAtTheEnd) {
    PipeInput p = open_pipe_input();
    send(p, std::string(300, 'x') + "\nend");
    EXPECT_EQ(listen_once(), std::string(255, 'x') + "|" + std::string(45, 'x') + "\n|");
    EXPECT_FALSE(input_source_ended());
    end_input(p);
    int result = -1;
    EXPECT_EQ(listen_once(&result), "end|");
    EXPECT_EQ(result, LISTEN_ENDED);
    EXPECT_TRUE(input_source_ended());
    close_pipe_input(p);
}

// Waiting lines fill what the reader holds: the look says so, and the
// lines are all still there, in order, for the loop.
TEST(InputReader, ListeningHoldsABoundedQueueOfWaitingLines) {
    PipeInput p = open_pipe_input();
    std::string flood;
    for (int i = 0; i < 40000; ++i) flood += "wait " + std::to_string(i) + " " + std::string(60, 'w') + "\n";
    std::thread writer([&] { send(p, flood); end_input(p); });
    int result = LISTEN_QUIET;
    // Between looks the test waits for the writer, so that a slow writer
    // (a loaded machine) cannot end the looking before the flood is in.
    while (result == LISTEN_QUIET && !input_source_ended()) {
        listen_once(&result);
        if (result == LISTEN_QUIET) wait_for_input();
    }
    EXPECT_EQ(result, LISTEN_FULL);
    std::string line;
    int count = 0;
    while (read_whole_line(&line)) EXPECT_EQ(line.rfind("wait " + std::to_string(count++), 0), 0u);
    EXPECT_EQ(count, 40000);
    writer.join();
    close_pipe_input(p);
}

TEST(InputReader, SeveralLinesInOneWriteComeOutInOrder) {
    PipeInput p = open_pipe_input();
    send(p, "new\n\ngo\r\nquit\n");
    std::string line;
    for (const char *expected : {"new", "", "go\r", "quit"}) {
        ASSERT_TRUE(read_whole_line(&line));
        EXPECT_EQ(line, expected);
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
    end_input(p);
    char line[256];
    ASSERT_TRUE(read_line(line, sizeof line));
    EXPECT_STREQ(line, "quit");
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
