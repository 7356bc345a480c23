#!/usr/bin/env python3
"""A tuning build's options against the parameter table: every row of
search/parameters.h, as the tuner (tools/tune/spsa.py) reads it, is a spin
option of the build with the row's default and range, and no other option
of the build is a parameter's; a value set by its option changes the
search's tree, and the table's value set again restores it (the
reductions' table is remade before each search); and the tuner's --apply
writes a state's values into a copy of the table, which then reads back as
those values with every other byte of every line in its place.

    check_options.py BUILD-TUNE/vorn"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.dont_write_bytecode = True  # leave no cache beside the tuner
sys.path.insert(0, os.path.join(ROOT, "tools", "tune"))
import spsa  # noqa: E402  (the tuner itself, from its folder)


def session(vorn, lines):
    return subprocess.run([vorn], input="\n".join(lines) + "\n", capture_output=True,
                          text=True, timeout=120).stdout


def nodes_to_depth(vorn, searches, depth=11):
    """The nodes of UCI searches to the depth in one session, each after a
    new game and its (name, value) settings."""
    found = []
    with subprocess.Popen([vorn], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True) as p:
        p.stdin.write("uci\nsetoption name OwnBook value false\n")
        for settings in searches:
            lines = ["ucinewgame"] + [f"setoption name {n} value {v}" for n, v in settings]
            lines += ["position startpos moves e2e4 e7e5 g1f3", f"go depth {depth}"]
            p.stdin.write("\n".join(lines) + "\n")
            p.stdin.flush()
            # The search runs while input is read: the next only after its move.
            nodes = None
            for line in p.stdout:
                m = re.match(rf"info depth {depth} .*? nodes (\d+)", line)
                nodes = int(m[1]) if m else nodes
                if line.startswith("bestmove"):
                    break
            found.append(nodes)
        p.stdin.write("quit\n")
        p.stdin.close()
    return found


def check_apply(header, table):
    """Every row moved to another value (one of more digits, one of fewer
    where the range allows), written by --apply into a copy."""
    moved = {n: (most if len(str(most)) != len(str(value)) else least)
             for n, (value, least, most, _) in table.items()}
    with tempfile.TemporaryDirectory() as work:
        copy, state = os.path.join(work, "parameters.h"), os.path.join(work, "state.json")
        shutil.copy(header, copy)
        with open(state, "w") as f:
            f.write('{"done": 0, "iterations": 1, "seed": 1, "theta": %s}' % str(
                {n: v + 0.4 for n, v in moved.items()}).replace("'", '"'))
        subprocess.run([sys.executable, spsa.__file__, "--state", state, "--table", copy, "--apply"],
                       check=True)
        written = spsa.read_table(copy)
        with open(header) as a, open(copy) as b:
            before, after = a.read().split("\n"), b.read().split("\n")
    faults = [f"{n}: --apply wrote {written[n][0]}, the state {v}" for n, v in moved.items()
              if written[n][0] != v or written[n][1:] != table[n][1:]]
    if len(before) != len(after):
        faults.append(f"--apply made {len(before)} lines {len(after)}")
    for old, new in zip(before, after):
        if old != new and (len(old) != len(new) or not re.search(r"X\(\w+,", old)):
            faults.append(f"--apply changed more than a value:\n  {old}\n  {new}")
    return faults


def main():
    vorn = sys.argv[1]
    header = os.path.join(ROOT, "search", "parameters.h")
    table = spsa.read_table(header)
    with open(header) as f:
        rows = len(re.findall(r"^\s*X\([A-Z]", f.read(), re.M))
    faults = []
    if len(table) != rows:
        faults.append(f"the tuner reads {len(table)} of the table's {rows} rows")
    offered = dict((m[0], tuple(map(int, m[1:]))) for m in re.findall(
        r"^option name (\S+) type spin default (-?\d+) min (-?\d+) max (-?\d+)$",
        session(vorn, ["uci", "quit"]), re.M))
    for name, (value, least, most, step) in table.items():
        if not least <= value <= most or step <= 0:
            faults.append(f"{name}: value {value}, range {least}..{most}, step {step}")
        if offered.get(name) != (value, least, most):
            faults.append(f"{name}: the build offers {offered.get(name)}, the table {value, least, most}")
    stray = [n for n in offered if re.fullmatch(r"[A-Z0-9]+(_[A-Z0-9]+)+", n) and n not in table]
    if stray:
        faults.append(f"options named like parameters but not in the table: {stray}")
    faults += check_apply(header, table)
    if faults:
        sys.exit("\n".join(faults))
    print(f"tuning build: the table's {rows} parameters offered as the tuner reads them, "
          "and written back by --apply")

    # A reduction (read through the table made before the search) and a margin.
    for name, other in (("LMR_BASE", 120), ("FUTILITY_MARGIN", 150)):
        default, changed, restored = nodes_to_depth(vorn, [[], [(name, other)], [(name, table[name][0])]])
        if changed == default or restored != default:
            sys.exit(f"{name}: {default} nodes at the table's value, {changed} at {other}, "
                     f"{restored} when set back")
    print(f"tuning build: options change the tree and restore it ({default} nodes)")


if __name__ == "__main__":
    main()
