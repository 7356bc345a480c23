#!/usr/bin/env python3
"""Positions from random games in Chess960 starts, for the perft tables.

    tools/chess960_random_positions.py STOCKFISH COUNT SEED < START_FENS

Reads start FENs (one a line), plays random legal moves in COUNT of them,
picked with the seed, and prints the FEN after a random number of plies
(10 to 40), as the other engine writes it. The moves come from that
engine's `go perft 1`, so nothing of VORN chooses them."""
import random
import subprocess
import sys


class Engine:
    def __init__(self, path):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  text=True, bufsize=1)
        self.send("uci")
        self.send("setoption name UCI_Chess960 value true")

    def send(self, line):
        self.p.stdin.write(line + "\n")

    def until(self, prefix):
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                sys.exit("the engine ended")
            lines.append(line.strip())
            if line.startswith(prefix):
                return lines

    def moves(self, fen):
        self.send("position fen " + fen)
        self.send("go perft 1")
        lines = self.until("Nodes searched")
        return [l.split(":")[0] for l in lines if ":" in l and not l.startswith("Nodes")]

    def fen_after(self, fen, move):
        self.send("position fen %s moves %s" % (fen, move))
        self.send("d")
        for line in self.until("Checkers"):
            if line.startswith("Fen: "):
                return line[5:]
        sys.exit("no FEN in the engine's diagram")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    engine = Engine(sys.argv[1])
    rng = random.Random(int(sys.argv[3]))
    starts = [l.strip() for l in sys.stdin if l.strip()]
    for _ in range(int(sys.argv[2])):
        fen = rng.choice(starts)
        for _ in range(rng.randint(10, 40)):
            moves = engine.moves(fen)
            if not moves:
                break
            fen = engine.fen_after(fen, rng.choice(moves))
        print(fen)
    engine.send("quit")


if __name__ == "__main__":
    main()
