// The 960 start positions of Chess960, by their usual numbers: the pieces
// of the first rank follow from the number, the pawns stand as always and
// Black mirrors White.
#include <cstdio>

#include "board.h"

namespace {

// Where the two knights stand among the five files the bishops and the
// queen leave, for each of the ten ways.
constexpr int knight_places[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                      {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};

// Puts `letter` on the n-th file (from 0) still free.
void place_on_free_file(char rank[8], int n, char letter) {
    for (int f = 0; f < 8; ++f)
        if (rank[f] == 0 && n-- == 0) {
            rank[f] = letter;
            return;
        }
}

}  // namespace

const char *chess960_start_fen(int number) {
    static char fen[64];
    if (number < 0 || number >= CHESS960_STARTS) return nullptr;
    char rank[8] = {};
    int n = number;
    rank[2 * (n % 4) + 1] = 'B';  // the bishop of the light squares: b, d, f or h
    n /= 4;
    rank[2 * (n % 4)] = 'B';  // the other: a, c, e or g
    n /= 4;
    place_on_free_file(rank, n % 6, 'Q');
    n /= 6;
    // The second knight's place counts the files left once the first is down.
    place_on_free_file(rank, knight_places[n][1], 'N');
    place_on_free_file(rank, knight_places[n][0], 'N');
    // The king stands between its rooks on the three files left.
    place_on_free_file(rank, 0, 'R');
    place_on_free_file(rank, 0, 'K');
    place_on_free_file(rank, 0, 'R');
    char black[9], white[9];
    for (int f = 0; f < 8; ++f) {
        white[f] = rank[f];
        black[f] = char(rank[f] + 32);
    }
    white[8] = black[8] = 0;
    std::snprintf(fen, sizeof fen, "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w KQkq - 0 1", black, white);
    return fen;
}
