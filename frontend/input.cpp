// Reading words, numbers and lines, and the interrupt signal: the only
// places the front ends touch the platform's input.
#include <cctype>
#include <climits>
#include <csignal>
#include <string>

#include "frontend.h"

std::FILE *input_stream = stdin;

static bool is_blank(int c) { return c != EOF && std::isspace(c); }

static int skip_blanks() {
    int c;
    do c = std::getc(input_stream);
    while (is_blank(c));
    return c;
}

const char *read_word() {
    static std::string word;
    int c = skip_blanks();
    if (c == EOF) return nullptr;
    word.clear();
    do {
        word.push_back(char(c));
        c = std::getc(input_stream);
    } while (c != EOF && !is_blank(c));
    if (c != EOF) std::ungetc(c, input_stream);
    return word.c_str();
}

static void add_digit(long long &v, int digit) {
    if (v <= LLONG_MAX / 100) v = v * 10 + digit;  // saturated below anyway
}

static int saturate(bool negative, long long v) {
    if (negative) v = -v;
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

bool read_number(int *value) {
    int c = skip_blanks();
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = std::getc(input_stream);
    }
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF) std::ungetc(c, input_stream);
        return false;
    }
    long long v = 0;
    for (; c != EOF && std::isdigit(c); c = std::getc(input_stream)) add_digit(v, c - '0');
    if (c != EOF) std::ungetc(c, input_stream);
    *value = saturate(negative, v);
    return true;
}

const char *parse_number(const char *text, int *value) {
    while (*text != 0 && std::isspace((unsigned char)*text)) ++text;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    if (!std::isdigit((unsigned char)*text)) return nullptr;
    long long v = 0;
    for (; std::isdigit((unsigned char)*text); ++text) add_digit(v, *text - '0');
    *value = saturate(negative, v);
    return text;
}

bool read_line(char *buffer, int size) {
    return std::fgets(buffer, size, input_stream) != nullptr;
}

void ignore_interrupts() { std::signal(SIGINT, SIG_IGN); }
