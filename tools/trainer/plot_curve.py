#!/usr/bin/env python3
"""Draws the loss by epoch of one or more training runs (the .csv that
vorn-train writes beside its network) into a PNG.

    python3 tools/trainer/plot_curve.py OUT.png RUN.nnue.csv [LABEL] ...
"""
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import MaxNLocator  # noqa: E402


def read_curve(path):
    epochs, training, validation = [], [], []
    with open(path) as f:
        for row in csv.DictReader(f):
            epochs.append(int(row["epoch"]))
            training.append(float(row["training_loss"]) if row["training_loss"] else None)
            validation.append(float(row["validation_loss"]))
    return epochs, training, validation


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out, runs = argv[1], argv[2:]
    pairs = []
    while runs:
        path = runs.pop(0)
        label = runs.pop(0) if runs and not runs[0].endswith(".csv") else path
        pairs.append((path, label))
    fig, ax = plt.subplots(figsize=(7, 4.2), dpi=110)
    for path, label in pairs:
        epochs, training, validation = read_curve(path)
        line = ax.plot(epochs, validation, marker="o", markersize=3, label=f"{label}: validation")[0]
        kept = [(e, t) for e, t in zip(epochs, training) if t is not None]
        ax.plot([e for e, _ in kept], [t for _, t in kept], linestyle="--", color=line.get_color(),
                label=f"{label}: training")
    ax.set_xlabel("epoch")
    ax.xaxis.set_major_locator(MaxNLocator(integer=True))
    ax.set_ylabel("loss (mean squared error of the expected score)")
    ax.set_yscale("log")  # epoch 0 (the untrained network) lies ten times higher
    ax.grid(alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
