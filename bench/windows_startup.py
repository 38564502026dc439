#!/usr/bin/env python3
"""The Windows build's start-up under Wine, beside its floor, in paired rounds.

From the start of `wine64 PROGRAM` to the line "first-paint-ns" on its standard error (the end of its
first painted frame; the viewer writes it under POSTERS_TRACE_FIRST_PAINT, the floor always): the
viewer's title window, started in its own folder as its shortcut starts it, against bench_bare.exe
"texts", a plain Qt Windows program showing the title window's texts, buttons and picture with the
same fonts, the same DLLs from the same folder. The time is taken here, when the line arrives, not
from the Windows program's clock. Each round runs both, in an order that turns from round to round;
the ratio is the median of the rounds' ratios, with its quartiles.

Usage: windows_startup.py FOLDER ROUNDS   (bench/windows.sh prepares FOLDER, the display and Wine)
"""
import os
import statistics
import subprocess
import sys
import time

WINE = "/usr/lib/wine/wine64"


def first_frame(args, cwd):
    env = dict(os.environ, POSTERS_TRACE_FIRST_PAINT="1")
    started = time.monotonic_ns()
    child = subprocess.Popen([WINE] + args, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True)
    try:
        seen = []
        deadline = started + 60 * 10**9
        for line in child.stderr:
            if line.startswith("first-paint-ns"):
                return time.monotonic_ns() - started
            seen.append(line)
            if time.monotonic_ns() > deadline:
                break
        raise RuntimeError(f"{args[0]} painted no frame: {''.join(seen[-10:])}")
    finally:
        child.kill()
        child.wait()


def quartiles(values):
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], statistics.median(values), q[2]


def main():
    folder, rounds = sys.argv[1], int(sys.argv[2])
    runs = {
        "program": (["posters.exe"], folder),
        "floor": ([os.path.join(folder, "bench_bare.exe"), "texts"], os.path.join(folder, "pack")),
    }
    # One of each first, not counted: Wine's server and the file cache are warm for both alike.
    for args, cwd in runs.values():
        first_frame(args, cwd)
    program, floor, ratio = [], [], []
    for r in range(rounds):
        ns = {}
        for name in (["program", "floor"] if r % 2 == 0 else ["floor", "program"]):
            ns[name] = first_frame(*runs[name])
        program.append(ns["program"])
        floor.append(ns["floor"])
        ratio.append(ns["program"] / ns["floor"])
    p25, med, p75 = quartiles(ratio)
    print(f"start-up under Wine on Xvfb with openbox, {rounds} rounds: "
          f"{statistics.median(program) / 1e6:.1f} ms / {statistics.median(floor) / 1e6:.1f} ms, "
          f"{med:.2f} [{p25:.2f}-{p75:.2f}] (goal <= 1.05)")


if __name__ == "__main__":
    main()
