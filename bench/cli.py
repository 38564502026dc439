#!/usr/bin/env python3
"""The command-line modes and the hand-over, each beside its anchor (bench/anchors.cpp).

Usage: bench/cli.py BUILD_DIR PACK_DIR [ROUNDS]
       POSTERS_CLI_ONLY=check bench/cli.py ...   (only the pairs whose name holds that text)

Starts an Xvfb of its own (no window manager) and, for the hand-over, a viewer on it; then runs the
pairs in interleaved rounds, the order turning each round, each process under bench_peak (its wall
time from the fork to its end, and its peak resident memory); then counts each program's instructions
once under callgrind. Prints one table line per mode: the medians, the median of the rounds' ratios
and its quartiles, the peak memories and their ratio, and the instructions and their ratio.
"""
import os, statistics, subprocess, sys, tempfile, time

build, pack = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 40
program = os.path.join(build, "posters")
core = os.path.join(build, "bench", "bench_anchor_core")
gui = os.path.join(build, "bench", "bench_anchor_gui")
peak = os.path.join(build, "bench", "bench_peak")

runtime = tempfile.mkdtemp(prefix="posters-cli-")
os.chmod(runtime, 0o700)
r, w = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                        pass_fds=(w,), stderr=subprocess.DEVNULL)
os.close(w)
display = ":" + os.read(r, 16).decode().strip()
env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
env.pop("WAYLAND_DISPLAY", None)
env.pop("POSTERS_PACK", None)

def run(argv, check=True):
    p = subprocess.run([peak] + argv, cwd=pack, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True)
    values = dict(line.split(" ", 1) for line in p.stderr.splitlines() if line.startswith(("peak-kb", "wall-ns")))
    if check and p.returncode != 0:
        sys.exit(f"cli: {argv} ended with {p.returncode}: {p.stderr}")
    return int(values["wall-ns"]), int(values["peak-kb"])

def instructions(argv):
    out = os.path.join(runtime, "cg.out")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + argv, cwd=pack, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    total = next(int(l.split()[1]) for l in open(out) if l.startswith("totals:"))
    os.unlink(out)
    return total

viewer = subprocess.Popen([program], cwd=pack, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
socket = os.path.join(runtime, f"posters-x11-{display}.socket")
for _ in range(200):
    if os.path.exists(socket):
        break
    time.sleep(0.05)
else:
    sys.exit("cli: the viewer did not start listening")
time.sleep(1)

pairs = [("`posters --help`", [program, "--help"], [core, "help"]),
         ("`posters --screen list`", [program, "--screen", "list"], [gui, "screens"]),
         ("a second start handed over", [program], [core, "front"]),
         ("`posters --check`", [program, "--check"], [gui, "check"])]
only = os.environ.get("POSTERS_CLI_ONLY")  # a part of a mode's name: that pair alone
pairs = [p for p in pairs if not only or only in p[0]]
try:
    load = os.getloadavg()
    for name, mine, anchor in pairs:
        run(mine), run(anchor)  # warm the page cache
        times, peaks, ratios = ([], []), ([], []), []
        for k in range(rounds):
            order = [(0, mine), (1, anchor)] if k % 2 == 0 else [(1, anchor), (0, mine)]
            got = {}
            for i, argv in order:
                got[i] = run(argv)
            for i in (0, 1):
                times[i].append(got[i][0])
                peaks[i].append(got[i][1])
            ratios.append(got[0][0] / got[1][0])
        q = statistics.quantiles(ratios, n=4)
        m = [statistics.median(t) / 1e6 for t in times]
        p = [statistics.median(x) / 1024 for x in peaks]
        n = [instructions(mine) / 1e6, instructions(anchor) / 1e6]
        print(f"| {name} | {m[0]:.2f} / {m[1]:.2f} ms, {statistics.median(ratios):.2f} [{q[0]:.2f}-{q[2]:.2f}] "
              f"| {p[0]:.1f} / {p[1]:.1f} MB, {p[0] / p[1]:.2f} | {n[0]:.2f} / {n[1]:.2f} M, {n[0] / n[1]:.2f} |",
              flush=True)
    print(f"(load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} at the start, "
          f"{os.getloadavg()[0]:.1f} at the end; {rounds} rounds)")
finally:
    viewer.terminate()
    viewer.wait()
    xvfb.terminate()
    xvfb.wait()
