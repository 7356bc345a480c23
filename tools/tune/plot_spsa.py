#!/usr/bin/env python3
"""Draws an SPSA run's values by iteration, each in steps of its row away
from the table's value, from spsa.py's log:

    tools/tune/plot_spsa.py RUN.log OUT.png [--table search/parameters.h]
"""
import argparse
import io
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from PIL import Image  # noqa: E402 (matplotlib's own dependency)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from spsa import TABLE, read_table  # noqa: E402


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("log")
    p.add_argument("out")
    p.add_argument("--table", default=TABLE)
    args = p.parse_args()
    table = read_table(args.table)
    with open(args.log) as f:
        entries = [json.loads(line) for line in f if line.strip()]
    # in the order the iterations ended, each line the values after one
    names = list(entries[0]["theta"])
    fig, ax = plt.subplots(figsize=(9, 5.5))
    every = max(1, len(entries) // 400)  # a few hundred points a line keep the file small
    done = range(every, len(entries) + 1, every)
    for i, n in enumerate(names):
        default, _, _, step = table[n]
        ax.plot(done, [(entries[d - 1]["theta"][n] - default) / step for d in done], label=n,
                linewidth=1, linestyle=("-", "--")[i // 10 % 2])
    ax.axhline(0, color="black", linewidth=0.5)
    ax.set_xlabel("iterations done (one game pair each)")
    ax.set_ylabel("value - table's value, in steps")
    ax.legend(fontsize=7, ncol=3, loc="best")
    ax.grid(alpha=0.3)
    fig.tight_layout()
    # 64 colours are enough for the lines and make the file a quarter the size
    picture = io.BytesIO()
    fig.savefig(picture, dpi=80, format="png")
    Image.open(picture).convert("RGB").quantize(64).save(args.out, optimize=True)


if __name__ == "__main__":
    main()
