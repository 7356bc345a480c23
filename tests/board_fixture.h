// Helpers shared by the board tests: setting up positions, reading the
// generated list as text, playing game moves and taking exact snapshots of
// the position.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"

// A fresh start: keys drawn, initial position, no history bonuses left over
// from another test in the same process.
inline void start_position() {
    init_hash_keys();
    reset_board();
    std::memset(history_scores, 0, sizeof history_scores);
    castle_as_king_takes_rook = 0;
}

// Installs a FEN; use as ASSERT_TRUE(set_position(...)).
inline bool set_position(const char *fen) {
    start_position();
    const char *fault = load_fen(fen);
    if (fault != nullptr) ADD_FAILURE() << fen << ": " << fault;
    return fault == nullptr;
}

// The moves generated at the current ply, as coordinate text.
inline std::vector<std::string> ply_list_texts() {
    std::vector<std::string> texts;
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i)
        texts.push_back(move_to_text(move_stack[i].move));
    return texts;
}

inline std::vector<std::string> generated_texts() {
    generate_moves();
    return ply_list_texts();
}

// Plays one move as a front end does: generate at ply 0, find the text,
// make it, ply back to 0. False when the text names no legal move.
inline bool play(const char *text) {
    ply = 0;
    generate_moves();
    int index = parse_move_text(text);
    if (index < 0 || !make_move(move_stack[index].move)) return false;
    ply = 0;
    return true;
}

// The generated entry for a move, found by its text; nullptr when absent.
inline const MoveEntry *find_entry(const char *text) {
    for (int i = ply_move_start[ply]; i < ply_move_start[ply + 1]; ++i)
        if (std::strcmp(move_to_text(move_stack[i].move), text) == 0) return &move_stack[i];
    return nullptr;
}

// Everything make_move and unmake_move may touch, for bit-for-bit checks.
struct Snapshot {
    int color[64], piece[64];
    int side, opponent, castle_rights, ep_square, halfmove_clock, ply, history_count;
    uint32_t hash;
    UndoRecord undo[UNDO_STACK_SIZE];
};

inline void take_snapshot(Snapshot &s) {
    std::memset(&s, 0, sizeof s);
    std::memcpy(s.color, square_color, sizeof s.color);
    std::memcpy(s.piece, square_piece, sizeof s.piece);
    s.side = side;
    s.opponent = opponent;
    s.castle_rights = castle_rights;
    s.ep_square = ep_square;
    s.halfmove_clock = halfmove_clock;
    s.ply = ply;
    s.history_count = history_count;
    s.hash = position_hash;
    // Only the records in use belong to the position.
    std::memcpy(s.undo, undo_stack, sizeof(UndoRecord) * history_count);
}

inline bool same_snapshot(const Snapshot &a, const Snapshot &b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The sanitizer run is many times slower; its tests go less deep.
inline bool sanitized_run() { return std::getenv("VORN_SANITIZED") != nullptr; }

// Every man moved to the same file on the mirrored rank, colours and the
// side to move swapped, castling rights and the en-passant square with them.
inline std::string mirrored_fen(const std::string &fen) {
    std::string placement = fen.substr(0, fen.find(' ')), rest = fen.substr(fen.find(' ') + 1);
    std::string rows[8], out;
    for (int r = 0, start = 0; r < 8; ++r) {
        size_t end = placement.find('/', start);
        rows[r] = placement.substr(start, end - start);
        start = int(end) + 1;
    }
    for (int r = 7; r >= 0; --r) {
        for (char ch : rows[r]) out += std::isalpha(ch) ? char(ch ^ 32) : ch;
        if (r > 0) out += '/';
    }
    char to_move = rest[0] == 'w' ? 'b' : 'w';
    std::string castling = rest.substr(2, rest.find(' ', 2) - 2), swapped;
    for (char ch : castling) swapped += ch == '-' ? ch : char(ch ^ 32);
    return out + ' ' + to_move + ' ' + swapped + " - 0 1";
}
