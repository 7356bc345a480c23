// Packing the board into a record and back, and the text form.
#include "record.h"

#include <cstdlib>

#include "../../board/board.h"

// Converts between the global board, 32-byte records and text lines. This function packs whatever
// stands on the board, while install_record unpacks through record_men, writes a FEN and lets
// load_fen judge it. Both text functions go through the board too, so calling them can replace the
// position on it. Men are packed by ascending square, and record_men must walk the squares in the
// same order to pair them again. A new record says draw until a caller writes the real result.
PositionRecord record_of_position(int white_score, int fullmove) {
    PositionRecord r{};
    int n = 0;
    for (int s = 0; s < 64; ++s) {
        if (square_color[s] == EMPTY) continue;
        r.occupied |= uint64_t(1) << s;
        int code = square_color[s] * 6 + square_piece[s];
        // The even man takes the low nibble: the third man (n = 2) goes to the low half of men[1],
        // the fourth to its high half. The 16 bytes have room for 32 men.
        r.men[n / 2] |= uint8_t(code << (4 * (n % 2)));
        ++n;
    }
    r.score = int16_t(white_score);
    r.result = RESULT_DRAW;
    r.flags = uint8_t(castle_rights | (side == BLACK ? RECORD_BLACK_TO_MOVE : 0));
    r.ep_square = ep_square == -1 ? RECORD_NO_EP : uint8_t(ep_square);
    r.halfmove_clock = uint8_t(halfmove_clock > 255 ? 255 : halfmove_clock);
    r.fullmove = uint16_t(fullmove);
    return r;
}

int record_men(const PositionRecord &r, int squares[32], int men[32]) {
    // Checked first, since the caller's arrays and r.men end at 32 men.
    if (__builtin_popcountll(r.occupied) > 32) return -1;
    int n = 0;
    for (uint64_t b = r.occupied; b != 0; b &= b - 1, ++n) {
        squares[n] = __builtin_ctzll(b);
        men[n] = (r.men[n / 2] >> (4 * (n % 2))) & 15;
        // A nibble can also hold 12 to 15, which name no man.
        if (men[n] >= 12) return -1;
    }
    return n;
}

// Through the FEN loader, which checks everything a position needs.
bool install_record(const PositionRecord &r) {
    int squares[32], men[32];
    int n = record_men(r, squares, men);
    if (n < 0) return false;
    int color[64], piece[64];
    for (int s = 0; s < 64; ++s) color[s] = piece[s] = EMPTY;
    for (int i = 0; i < n; ++i) {
        color[squares[i]] = men[i] / 6;
        piece[squares[i]] = men[i] % 6;
    }
    // Written out and read back, so that a damaged record meets every
    // check the loader makes.
    if (r.ep_square != RECORD_NO_EP && r.ep_square >= 64) return false;
    int ep = r.ep_square == RECORD_NO_EP ? -1 : r.ep_square;
    return load_fen(fen_of(color, piece, record_side(r), r.flags & 15, ep, r.halfmove_clock,
                           r.fullmove)) == nullptr;
}

std::string record_to_text(const PositionRecord &r) {
    if (!install_record(r)) return "invalid record";
    const char *results[3] = {"0", "0.5", "1"};
    // A result byte above 2 is printed as a draw.
    return std::string(position_to_fen(r.fullmove)) + " | " + std::to_string(r.score) + " | " +
           results[r.result < 3 ? r.result : 1];
}

namespace {

std::string trimmed(const std::string &text) {
    size_t a = text.find_first_not_of(" \t\r\n"), b = text.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? "" : text.substr(a, b - a + 1);
}

// The fullmove number, the FEN's last field ("1" when it has none).
int fullmove_of(const std::string &fen) {
    // The caller passes trimmed text, so the last space stands right before the last field; with
    // fewer than six fields that field is no move number.
    size_t last = fen.find_last_of(' ');
    int fields = 0;
    for (size_t i = 0; i < fen.size(); ++i)
        if (fen[i] != ' ' && (i == 0 || fen[i - 1] == ' ')) ++fields;
    return fields >= 6 ? std::atoi(fen.c_str() + last + 1) : 1;
}

}  // namespace

bool record_from_text(const std::string &line, PositionRecord *r, std::string *why) {
    size_t bar1 = line.find('|'), bar2 = bar1 == std::string::npos ? bar1 : line.find('|', bar1 + 1);
    if (bar2 == std::string::npos) return *why = "expected \"FEN | score | result\"", false;
    std::string fen = trimmed(line.substr(0, bar1));
    std::string score = trimmed(line.substr(bar1 + 1, bar2 - bar1 - 1));
    std::string result = trimmed(line.substr(bar2 + 1));
    // Must come before record_of_position, which reads the board set up here. A fault found later
    // in the score or result leaves the new position on the board.
    if (const char *fault = load_fen(fen.c_str())) return *why = fault, false;
    char *end = nullptr;
    long s = std::strtol(score.c_str(), &end, 10);
    if (score.empty() || *end != 0 || s < -32767 || s > 32767)
        return *why = "the score is not a whole number of centipawns", false;
    int outcome = result == "1" || result == "1.0"     ? RESULT_WHITE_WON
                  : result == "0.5" || result == "1/2" ? RESULT_DRAW
                  : result == "0" || result == "0.0"   ? RESULT_BLACK_WON
                                                       : -1;
    if (outcome < 0) return *why = "the result is not 1, 0.5 or 0", false;
    *r = record_of_position(int(s), fullmove_of(fen));
    r->result = uint8_t(outcome);
    return true;
}

bool read_records(const char *path, std::vector<PositionRecord> *out) {
    std::FILE *f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    PositionRecord buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, sizeof buffer[0], 4096, f)) > 0) out->insert(out->end(), buffer, buffer + n);
    // fread comes up short both at the end and on an error, and ferror tells them apart. Records
    // appended before an error stay in out.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool write_records(std::FILE *file, const PositionRecord *records, size_t count) {
    // An empty batch succeeds (0 == 0). The data may still sit in the stream's buffer, so a caller
    // that needs it in the file must flush.
    return std::fwrite(records, sizeof records[0], count, file) == count;
}
