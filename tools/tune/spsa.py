#!/usr/bin/env python3
"""SPSA tuning of the full search's parameters by games.

Needs a tuning build (cmake -DVORN_TUNE_SEARCH=ON), which offers every
parameter of search/parameters.h as a UCI option, and fastchess. Each
iteration perturbs every tuned parameter by +/-c_k at random, plays a few
game pairs of the two versions against each other, and moves the
parameters toward the winner (the usual SPSA gains: a_k = a / (A + k)^0.602,
c_k = c / k^0.101, with a and c set from each parameter's final
perturbation and rate, as the common testing frameworks set them). The
state is written after every iteration; a run started again with the same
--state goes on where it stopped.

    tools/tune/spsa.py --engine build-tune/vorn --fastchess PATH --openings FILE \\
        --state spsa.json --iterations 2000 [--params FUTILITY_MARGIN,RAZOR_BASE,...] \\
        [--pairs 4] [--tc 5+0.05] [--concurrency 8] [--option UseNNUE=true ...]
"""
import argparse
import json
import os
import random
import re
import subprocess
import sys
import tempfile

ALPHA, GAMMA = 0.602, 0.101


def engine_parameters(engine):
    """The spin options the tuning build offers beyond the ordinary ones:
    name -> (default, least, most)."""
    out = subprocess.run([engine], input="uci\nquit\n", capture_output=True, text=True).stdout
    found = {}
    for m in re.finditer(r"option name ([A-Z_]+) type spin default (-?\d+) min (-?\d+) max (-?\d+)", out):
        name, value, least, most = m.group(1), int(m.group(2)), int(m.group(3)), int(m.group(4))
        if name.isupper() and "_" in name and not name.startswith("UCI_"):
            found[name] = (value, least, most)
    return found


def play(args, plus, minus, seed):
    """Game points of the + side minus those of the - side over the pairs."""
    cmd = [args.fastchess,
           "-engine", f"cmd={args.engine}", "name=plus"] + [f"option.{k}={v}" for k, v in plus.items()] + [
           "-engine", f"cmd={args.engine}", "name=minus"] + [f"option.{k}={v}" for k, v in minus.items()] + [
           "-each", f"tc={args.tc}"] + [f"option.{o}" for o in args.option] + [
           "-openings", f"file={args.openings}", "format=epd", "order=random", f"-srand", str(seed),
           "-rounds", str(args.pairs), "-games", "2", "-repeat", "-concurrency", str(args.concurrency)]
    with tempfile.TemporaryDirectory() as work:
        out = subprocess.run(cmd, capture_output=True, text=True, cwd=work).stdout
    m = re.findall(r"Games: (\d+), Wins: (\d+), Losses: (\d+), Draws: (\d+)", out)
    if not m:
        raise RuntimeError("fastchess reported no result:\n" + out[-2000:])
    games, wins, losses, _ = map(int, m[-1])
    return wins - losses, games


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--engine", required=True)
    p.add_argument("--fastchess", required=True)
    p.add_argument("--openings", required=True)
    p.add_argument("--state", required=True)
    p.add_argument("--iterations", type=int, default=2000)
    p.add_argument("--params", default="", help="comma-separated names (default: all)")
    p.add_argument("--pairs", type=int, default=4, help="game pairs an iteration")
    p.add_argument("--tc", default="5+0.05")
    p.add_argument("--concurrency", type=int, default=8)
    p.add_argument("--option", action="append", default=[], help="NAME=VALUE for both engines")
    p.add_argument("--c-share", type=float, default=0.05, help="final perturbation, a share of each range")
    p.add_argument("--rate", type=float, default=0.002, help="final rate (r_end)")
    p.add_argument("--seed", type=int, default=1)
    args = p.parse_args()

    offered = engine_parameters(args.engine)
    names = [n for n in args.params.split(",") if n] or sorted(offered)
    for n in names:
        if n not in offered:
            sys.exit(f"spsa.py: the engine offers no parameter {n}")
    if os.path.exists(args.state):
        with open(args.state) as f:
            state = json.load(f)
    else:
        state = {"k": 0, "theta": {n: float(offered[n][0]) for n in names}, "log": []}
    n_total = args.iterations
    big_a = 0.1 * n_total
    rng = random.Random(args.seed * 1000003 + state["k"])
    while state["k"] < n_total:
        k = state["k"] + 1
        plus, minus, deltas = {}, {}, {}
        for n in names:
            default, least, most = offered[n]
            c_end = max(1.0, args.c_share * (most - least))
            c_k = c_end * n_total ** GAMMA / k ** GAMMA
            delta = rng.choice((-1, 1))
            theta = state["theta"][n]
            plus[n] = int(round(min(most, max(least, theta + c_k * delta))))
            minus[n] = int(round(min(most, max(least, theta - c_k * delta))))
            deltas[n] = (delta, c_k, c_end)
        result, games = play(args, plus, minus, args.seed * 7919 + k)
        for n in names:
            delta, c_k, c_end = deltas[n]
            default, least, most = offered[n]
            a = args.rate * c_end ** 2 * (big_a + n_total) ** ALPHA
            a_k = a / (big_a + k) ** ALPHA
            theta = state["theta"][n] + a_k / c_k * result * delta
            state["theta"][n] = min(most, max(least, theta))
        state["k"] = k
        state["log"].append({"k": k, "result": result, "games": games,
                             "theta": {n: round(v, 2) for n, v in state["theta"].items()}})
        with open(args.state + ".new", "w") as f:
            json.dump(state, f, indent=1)
        os.replace(args.state + ".new", args.state)
        print(f"iteration {k}: {result:+d} in {games} games; " +
              " ".join(f"{n}={state['theta'][n]:.1f}" for n in names), flush=True)


if __name__ == "__main__":
    main()
