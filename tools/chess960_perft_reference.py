#!/usr/bin/env python3
"""Leaf counts of Chess960 positions from another engine, for the tests.

    tools/chess960_perft_reference.py VORN_PERFT STOCKFISH DEPTH [starts]
    tools/chess960_perft_reference.py VORN_PERFT STOCKFISH DEPTH - < FENS

The 960 start positions in their usual numbering (vorn-perft writes each
one's FEN), or with "-" the FENs read from standard input; prints one line per position, "N;FEN;DEPTH;LEAVES"
(N is "-" for a given FEN). The other engine is asked with UCI_Chess960 on
and `go perft DEPTH`, one position after the other in one process."""
import subprocess
import sys


def start_fen(vorn_perft, number):
    out = subprocess.run([vorn_perft, "--chess960", str(number), "fen"],
                         capture_output=True, text=True, check=True)
    return out.stdout.strip()


def reference_counts(stockfish, fens, depth):
    commands = ["uci", "setoption name UCI_Chess960 value true", "isready"]
    for fen in fens:
        commands += ["position fen " + fen, "go perft %d" % depth, "isready"]
    commands.append("quit")
    out = subprocess.run([stockfish], input="\n".join(commands) + "\n",
                         capture_output=True, text=True, check=True)
    counts = [int(line.split(":")[1]) for line in out.stdout.splitlines()
              if line.startswith("Nodes searched:")]
    if len(counts) != len(fens):
        sys.exit("expected %d counts, got %d" % (len(fens), len(counts)))
    return counts


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    vorn_perft, stockfish, depth = sys.argv[1], sys.argv[2], int(sys.argv[3])
    given = []
    if sys.argv[4:] == ["-"]:
        given = [line.strip() for line in sys.stdin if line.strip()]
    if given:
        numbers, fens = ["-"] * len(given), given
    else:
        numbers = [str(n) for n in range(960)]
        fens = [start_fen(vorn_perft, n) for n in range(960)]
    for number, fen, count in zip(numbers, fens, reference_counts(stockfish, fens, depth)):
        print("%s;%s;%d;%d" % (number, fen, depth, count))


if __name__ == "__main__":
    main()
