#!/usr/bin/env python3
"""Fits VORN's win/draw/loss model to positions of its own games.

Usage: fit_wdl.py RECORDS.bin... (the 32-byte records of vorn-datagen; see
docs/nnue.md). Each position's search score s (centipawns, from White's
view) and the game's result give one sample. The model, from the side to
move's view as the engine reports it:

    win(s, m)  = 1 / (1 + exp((a(m) - s) / b(m)))
    loss(s, m) = 1 / (1 + exp((a(m) + s) / b(m)))
    draw       = 1 - win - loss

where m is the material on the board (pawn 1, knight and bishop 3, rook 5,
queen 9, both sides, at most 78) and a and b are cubics in m / 78. The
coefficients that maximise the likelihood of the results are printed as
the C++ table of frontend/wdl.cpp, with the fit's figures.
"""
import sys

import numpy as np
import torch

VALUES = [1, 3, 3, 5, 9, 0]


def read(paths):
    scores, results, material = [], [], []
    for path in paths:
        data = np.fromfile(path, dtype=np.uint8)
        data = data[: len(data) // 32 * 32].reshape(-1, 32)
        men = data[:, 8:24]
        nibbles = np.stack([men & 15, men >> 4], axis=2).reshape(-1, 32)
        count = np.unpackbits(data[:, 0:8], axis=1, bitorder="little").sum(axis=1)
        used = np.arange(32)[None, :] < count[:, None]
        piece = nibbles % 6
        value = np.array(VALUES)[piece] * used
        scores.append(data[:, 24:26].copy().view(np.int16).reshape(-1).astype(np.float64))
        results.append(data[:, 26].astype(np.float64) / 2.0)
        material.append(value.sum(axis=1).astype(np.float64))
    return np.concatenate(scores), np.concatenate(results), np.concatenate(material)


def model(coef, s, m):
    x = torch.clamp(m, max=78.0) / 78.0
    powers = torch.stack([x**3, x**2, x, torch.ones_like(x)], dim=1)
    a = powers @ coef[:4]
    b = torch.clamp(powers @ coef[4:], min=1.0)
    win = torch.sigmoid((s - a) / b)
    loss = torch.sigmoid((-s - a) / b)
    return win, loss


def main():
    s, r, m = read(sys.argv[1:])
    keep = np.abs(s) < 2000
    s, r, m = (torch.tensor(v[keep]) for v in (s, r, m))
    coef = torch.tensor([0.0, 0.0, 0.0, 150.0, 0.0, 0.0, 0.0, 60.0], dtype=torch.float64,
                        requires_grad=True)
    optimiser = torch.optim.LBFGS([coef], max_iter=500, line_search_fn="strong_wolfe")
    is_win, is_draw, is_loss = (r == 1.0), (r == 0.5), (r == 0.0)

    def nll():
        optimiser.zero_grad()
        win, loss = model(coef, s, m)
        draw = torch.clamp(1 - win - loss, min=1e-9)
        p = torch.where(is_win, win, torch.where(is_loss, loss, draw))
        value = -torch.log(torch.clamp(p, min=1e-9)).mean()
        value.backward()
        return value

    for _ in range(5):
        value = optimiser.step(nll)
    with torch.no_grad():
        win, loss = model(coef, s, m)
        draw = 1 - win - loss
        predicted = win + draw / 2
    print(f"positions {len(s)}  wins {int(is_win.sum())}  draws {int(is_draw.sum())}  "
          f"losses {int(is_loss.sum())}")
    print(f"mean log-loss {float(value):.5f}  mean squared error of the expected score "
          f"{float(((predicted - r) ** 2).mean()):.5f}")
    c = [round(float(v), 3) for v in coef.detach()]
    print("constexpr double WDL_A[4] = {%s, %s, %s, %s};" % tuple(c[:4]))
    print("constexpr double WDL_B[4] = {%s, %s, %s, %s};" % tuple(c[4:]))
    for material in (78, 60, 40, 20, 10):
        a = np.polyval(c[:4], material / 78)
        b = np.polyval(c[4:], material / 78)
        print(f"material {material}: a {a:.1f} cp (even chances of a win), b {b:.1f} cp")


if __name__ == "__main__":
    main()
