// The training positions' record: one kept position of a self-play game in
// 32 bytes, as the data files hold them back to back (little-endian; see
// docs/nnue.md), and its text form, one FEN line with the score and the
// result, for reading and for hand-made data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Squares as the board numbers them: 0 = a8 .. 63 = h1.
struct PositionRecord {
    uint64_t occupied;   // bit s: a man stands on square s
    uint8_t men[16];     // the men in ascending square order, a nibble each
                         // (low nibble first): colour * 6 + piece
    int16_t score;       // the search's score in centipawns, White's view
    uint8_t result;      // the game's result: 0 Black won, 1 draw, 2 White won
    uint8_t flags;       // bits 0-3 castling rights, bit 4 Black to move
    uint8_t ep_square;   // RECORD_NO_EP when there is none
    uint8_t halfmove_clock;
    uint16_t fullmove;   // the move number of the game
};
static_assert(sizeof(PositionRecord) == 32, "a record is 32 bytes");

constexpr uint8_t RECORD_NO_EP = 255;
constexpr uint8_t RECORD_BLACK_TO_MOVE = 16;
constexpr uint8_t RESULT_BLACK_WON = 0, RESULT_DRAW = 1, RESULT_WHITE_WON = 2;

// The board's position as a record, with the score from White's view; the
// result is filled in when the game ends.
PositionRecord record_of_position(int white_score, int fullmove);
// The men of a record in ascending square order: their squares and codes
// (colour * 6 + piece); returns how many, or -1 for a damaged record.
int record_men(const PositionRecord &r, int squares[32], int men[32]);
// Sets the board up from a record; false (the board untouched) when the
// record holds no legal position.
bool install_record(const PositionRecord &r);
// The side to move of a record, WHITE or BLACK.
inline int record_side(const PositionRecord &r) { return (r.flags & RECORD_BLACK_TO_MOVE) ? 1 : 0; }

// "FEN | score | result": the score from White's view, the result 1, 0.5
// or 0 (a White win, a draw, a Black win).
std::string record_to_text(const PositionRecord &r);
// Reads that form back; on a fault returns false and says why.
bool record_from_text(const std::string &line, PositionRecord *r, std::string *why);

// Reads whole records from a file into `out` (appending); a partial record
// at the end (a writer stopped mid-write) is left out. False when the file
// cannot be read.
bool read_records(const char *path, std::vector<PositionRecord> *out);
bool write_records(std::FILE *file, const PositionRecord *records, size_t count);
