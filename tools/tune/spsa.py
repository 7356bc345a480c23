#!/usr/bin/env python3
"""SPSA tuning of the full search's parameters by games.

Needs a tuning build (cmake -DVORN_TUNE_SEARCH=ON), which offers every
parameter of search/parameters.h as a UCI option, and fastchess. The
parameters, their defaults, ranges and steps are read from that table.

Each iteration perturbs every tuned parameter by +/-c_k (signs at random),
plays game pairs (one opening, each side with either colour) between the
two perturbed versions, and moves the parameters toward the one that
scored more. The gains are the usual ones: c_k = c / k^0.101, so that the
perturbation ends at the table's step, and a_k = a / (A + k)^0.602 with
A = N/10, a set so that a_N / c_N^2 ends at --rate. --concurrency
iterations run at once, each one fastchess playing one game at a time,
so a run keeps that many cores busy; each moves the parameters as it ends.

The state (the values, the iterations done) is written after every
iteration, and a run started again with the same --state goes on where it
stopped (the iterations under way are played again). Every iteration
appends one JSON line to the log: its number, both sides' values, the
games' outcome and the values after it.

    tools/tune/spsa.py --engine build-tune/vorn --fastchess PATH --openings FILE \\
        --state spsa.json --iterations 3000 [--params FUTILITY_MARGIN,LMR_BASE,...] \\
        [--tc 5+0.05 | --nodes 50000] [--concurrency 5] [--option Hash=16 ...]
    tools/tune/spsa.py --state spsa.json --show     # the values so far
    tools/tune/spsa.py --state spsa.json --apply    # into search/parameters.h
"""
import argparse
import json
import os
import random
import re
import subprocess
import sys
import tempfile
import threading

ALPHA, GAMMA = 0.602, 0.101
HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "..", "..", "search", "parameters.h")
ROW = re.compile(r"X\((\w+),\s*(-?\d+),\s*(-?\d+),\s*(-?\d+),\s*(-?\d+)\)")


def read_table(path):
    """The parameter table: name -> (value, least, most, step)."""
    with open(path) as f:
        return {m[1]: tuple(int(v) for v in m.groups()[1:]) for m in ROW.finditer(f.read())}


def offered_options(engine):
    out = subprocess.run([engine], input="uci\nquit\n", capture_output=True, text=True).stdout
    return set(re.findall(r"^option name (\S+) type spin", out, re.M))


def schedule(k, total, step, rate):
    """The perturbation c_k and the gain a_k of iteration k."""
    big_a = 0.1 * total
    c_k = step * total ** GAMMA / k ** GAMMA
    a = rate * step ** 2 * (big_a + total) ** ALPHA
    return c_k, a / (big_a + k) ** ALPHA


def clamp(x, least, most):
    return min(most, max(least, x))


class Tuner:
    """The shared state of a run: the values, the iterations done and
    started; every change under one lock."""

    def __init__(self, args, table):
        self.args, self.table, self.lock = args, table, threading.Lock()
        if os.path.exists(args.state):
            with open(args.state) as f:
                self.state = json.load(f)
        else:
            names = [n for n in args.params.split(",") if n] or list(table)
            self.state = {"done": 0, "iterations": args.iterations, "seed": args.seed,
                          "theta": {n: float(table[n][0]) for n in names}}
        for n in self.state["theta"]:
            if n not in table:
                sys.exit(f"spsa.py: the table has no parameter {n}")
        self.started = self.state["done"]

    def names(self):
        return list(self.state["theta"])

    def begin(self):
        """The next iteration's number and its two sides, or None when
        every iteration has been handed out."""
        with self.lock:
            if self.started >= self.state["iterations"]:
                return None
            self.started += 1
            k = self.started
            theta = dict(self.state["theta"])
        rng = random.Random(f"{self.state['seed']}:{k}")
        plus, minus, signs = {}, {}, {}
        for n in self.names():
            _, least, most, step = self.table[n]
            c_k, _ = schedule(k, self.state["iterations"], step, self.args.rate)
            signs[n] = rng.choice((-1, 1))
            plus[n] = int(round(clamp(theta[n] + c_k * signs[n], least, most)))
            minus[n] = int(round(clamp(theta[n] - c_k * signs[n], least, most)))
        return k, plus, minus, signs, rng

    def finish(self, k, plus, minus, signs, outcome):
        wins, losses, draws, on_time = outcome
        with self.lock:
            theta = self.state["theta"]
            for n in self.names():
                _, least, most, step = self.table[n]
                c_k, a_k = schedule(k, self.state["iterations"], step, self.args.rate)
                theta[n] = clamp(theta[n] + a_k / c_k * (wins - losses) * signs[n], least, most)
            self.state["done"] += 1
            save_json(self.args.state, self.state)
            entry = {"k": k, "plus": plus, "minus": minus, "wins": wins, "losses": losses,
                     "draws": draws, "time_losses": on_time,
                     "theta": {n: round(v, 2) for n, v in theta.items()}}
            with open(log_path(self.args), "a") as f:
                f.write(json.dumps(entry) + "\n")
            print(f"iteration {k} ({self.state['done']} done): +{wins} -{losses} ={draws}", flush=True)


def save_json(path, data):
    with open(path + ".new", "w") as f:
        json.dump(data, f, indent=1)
    os.replace(path + ".new", path)


def log_path(args):
    return args.log or os.path.splitext(args.state)[0] + ".log"


def engine_args(name, cmd, values):
    return ["-engine", f"cmd={cmd}", f"name={name}"] + [f"option.{k}={v}" for k, v in values.items()]


def limit(args):
    """fastchess's limit of each move: a node count, or the clock."""
    return f"nodes={args.nodes}" if args.nodes else f"tc={args.tc}"


def play(args, plus, minus, openings):
    """Wins, losses and draws of the + side, and games lost on time, over
    one game pair per opening, one game at a time."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "openings.epd"), "w") as f:
            f.write("".join(line + "\n" for line in openings))
        cmd = [args.fastchess] + engine_args("plus", args.engine, plus) + \
            engine_args("minus", args.engine, minus) + \
            ["-each", limit(args)] + [f"option.{o}" for o in args.option] + \
            ["-openings", "file=openings.epd", "format=epd", "order=sequential",
             "-rounds", str(len(openings)), "-games", "2", "-repeat", "-concurrency", "1"]
        out = subprocess.run(cmd, capture_output=True, text=True, cwd=work).stdout
    found = re.findall(r"Games: (\d+), Wins: (\d+), Losses: (\d+), Draws: (\d+)", out)
    if not found:
        raise RuntimeError("fastchess reported no result:\n" + out[-2000:])
    _, wins, losses, draws = map(int, found[-1])
    return wins, losses, draws, len(re.findall(r"loses on time", out))


def worker(tuner, openings, failures):
    while not failures:
        job = tuner.begin()
        if job is None:
            return
        k, plus, minus, signs, rng = job
        chosen = [rng.choice(openings) for _ in range(tuner.args.pairs)]
        try:
            outcome = play(tuner.args, plus, minus, chosen)
        except Exception as e:  # noqa: BLE001 (reported by the main thread)
            failures.append(e)
            return
        tuner.finish(k, plus, minus, signs, outcome)


def show(state, table):
    """The values so far beside the defaults, and the fastchess options
    that play them."""
    print(f"{state['done']} of {state['iterations']} iterations")
    for n, v in state["theta"].items():
        default, least, most, step = table[n]
        moved = (v - default) / step
        print(f"  {n:26} {default:6} -> {v:9.2f}  ({moved:+.1f} steps; range {least}..{most})")
    print(" ".join(f"option.{n}={int(round(v))}" for n, v in state["theta"].items()))


def apply(state, path):
    """Writes the values, rounded, into the table's rows in place, each
    line's backslash kept in its column."""
    with open(path) as f:
        lines = f.read().split("\n")
    for n, v in state["theta"].items():
        rows = [i for i, line in enumerate(lines) if re.search(rf"X\({n},", line)]
        if len(rows) != 1:
            sys.exit(f"spsa.py: {path} has no single row {n}")
        line = lines[rows[0]]
        row = re.sub(rf"X\({n},(\s*)-?\d+,", lambda m: f"X({n},{m[1]}{round(v)},", line.rstrip(" \\"))
        lines[rows[0]] = row.ljust(line.rindex("\\")) + "\\" if line.endswith("\\") else row
    with open(path, "w") as f:
        f.write("\n".join(lines))


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--engine", help="a tuning build of vorn")
    p.add_argument("--fastchess")
    p.add_argument("--openings", help="an EPD file, one opening a line")
    p.add_argument("--state", required=True)
    p.add_argument("--log", help="default: the state's name with .log")
    p.add_argument("--table", default=TABLE, help="the parameter table (search/parameters.h)")
    p.add_argument("--iterations", type=int, default=3000, help="of a new run")
    p.add_argument("--params", default="", help="a new run's comma-separated names (default: all)")
    p.add_argument("--pairs", type=int, default=1, help="game pairs an iteration")
    p.add_argument("--tc", default="5+0.05")
    p.add_argument("--nodes", type=int, default=0,
                   help="each move searches this many nodes instead (--tc is then not used)")
    p.add_argument("--concurrency", type=int, default=os.cpu_count() or 1,
                   help="iterations (games) at once (default: the cores found)")
    p.add_argument("--option", action="append", default=[], help="NAME=VALUE for both engines")
    p.add_argument("--rate", type=float, default=0.02,
                   help="a_N / c_N^2 at the end (r_end); about 0.02 moves the values a step "
                   "or so in 2000 iterations of game pairs")
    p.add_argument("--seed", type=int, default=1, help="of a new run")
    p.add_argument("--show", action="store_true", help="print the state and stop")
    p.add_argument("--apply", action="store_true",
                   help="write the state's values, rounded, into --table and stop")
    args = p.parse_args()

    table = read_table(args.table)
    if args.show or args.apply:
        with open(args.state) as f:
            state = json.load(f)
        apply(state, args.table) if args.apply else show(state, table)
        return
    if not (args.engine and args.fastchess and args.openings):
        p.error("--engine, --fastchess and --openings are needed to play")
    # fastchess runs in a folder of its own
    args.engine, args.fastchess = os.path.abspath(args.engine), os.path.abspath(args.fastchess)
    tuner = Tuner(args, table)
    missing = set(tuner.names()) - offered_options(args.engine)
    if missing:
        sys.exit(f"spsa.py: {args.engine} offers no option {', '.join(sorted(missing))} "
                 "(is it a tuning build of this table?)")
    with open(args.openings) as f:
        openings = [line.strip() for line in f if line.strip()]
    failures = []
    threads = [threading.Thread(target=worker, args=(tuner, openings, failures), daemon=True)
               for _ in range(max(1, args.concurrency))]
    for t in threads:
        t.start()
    for t in threads:
        while t.is_alive():
            t.join(1.0)
    if failures:
        sys.exit(f"spsa.py: {failures[0]}")
    show(tuner.state, table)


if __name__ == "__main__":
    main()
