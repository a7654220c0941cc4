#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Start-up time and memory of the game window against a bare QMainWindow with the same menus.

Runs battleships-probe and bare-window alternately, on X11 (an Xvfb of its own unless DISPLAY is
set) and on the offscreen platform, and prints the medians, the ratios game/bare and whether
the targets are met. The start-up time is taken here, from just before the process is started
to the arrival of its "first-frame" line, which it prints once its first frame is drawn; the
memory is the VmRSS it prints after one new game. A missed target is reported, not an error:
the exit status is non-zero only when a program cannot be run.

On a busy machine the times scatter widely; --instructions adds, per platform, the instructions
each program executes up to its first frame, counted by callgrind: the same on every run.

  python3 bench/ui/startup_bench.py --bin-dir build/speed/bench/ui --runs 20 [--instructions]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

START_TARGET = 1.10  # game start-up at most this many times the bare window's
MEMORY_TARGET = 1.15  # game VmRSS at most this many times the bare window's
PROGRAMS = ("battleships-probe", "bare-window")


class Xvfb:
    """A private X server for the run; its display is chosen by the server itself.

    -noreset: by default the server resets whenever its last client leaves, and the next program
    would wait for that reset, which made every start after the first one slower.
    """

    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def run_once(path, env):
    """One start of a program: (ms to its first frame, VmRSS kB, widgets painted after new game)."""
    started = time.perf_counter_ns()
    process = subprocess.Popen([path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                               text=True)
    first = process.stdout.readline()
    arrived = time.perf_counter_ns()
    try:
        rest, errors = process.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        rest, errors = process.communicate()
    fields = {}
    for line in (first + rest).splitlines():
        words = line.split()
        for key, value in zip(words[::2], words[1::2]):
            fields[key] = float(value)
    if process.returncode != 0 or "first-frame" not in fields or "rss-kb" not in fields:
        raise RuntimeError(f"{path} failed (exit {process.returncode}):\n{first}{rest}{errors}")
    return ((arrived - started) / 1e6, fields["rss-kb"], int(fields["painted-after-new-game"]),
            fields["first-frame"])


def measure(bin_dir, runs, env):
    """Alternates the programs, in ABBA order so that a drift of the machine hits both alike."""
    paths = {name: os.path.join(bin_dir, name) for name in PROGRAMS}
    for path in paths.values():
        run_once(path, env)  # warm-up: libraries and fonts into the page cache
    results = {name: [] for name in PROGRAMS}
    for i in range(runs):
        order = PROGRAMS if i % 2 == 0 else PROGRAMS[::-1]
        for name in order:
            results[name].append(run_once(paths[name], env))
    return results


def instructions_to_first_frame(path, env):
    """Instructions executed from exec to the first frame, dynamic linking included."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        # The counts are written out just before the program reports its first frame.
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                        "--dump-before=bench::FrameReport::FirstFrame()", path],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=300)
        with open(out + ".1") as counts:
            for line in counts:
                if line.startswith(("summary:", "totals:")):
                    return int(line.split()[1])
    raise RuntimeError(f"no instruction count for {path}")


def report_instructions(bin_dir, env):
    counts = {name: instructions_to_first_frame(os.path.join(bin_dir, name), env)
              for name in PROGRAMS}
    for name in PROGRAMS:
        print(f"  {name:<18} {counts[name]:>13,} instructions to the first frame (callgrind)")
    ratio = counts["battleships-probe"] / counts["bare-window"]
    print(f"  instructions game/bare = {ratio:.3f} (start-up target <= {START_TARGET:.2f}): "
          f"{verdict(ratio, START_TARGET)}")


def verdict(ratio, target):
    return "met" if ratio <= target else "MISSED"


def report(platform, results):
    medians = {}
    print(f"\n{platform}: {len(results[PROGRAMS[0]])} runs each")
    print(f"  {'program':<18} {'start ms median':>15} {'min':>8} {'max':>8} "
          f"{'in-process ms':>13} {'VmRSS kB median':>15} {'painted':>7}")
    for name in PROGRAMS:
        start = [r[0] for r in results[name]]
        rss = [r[1] for r in results[name]]
        in_process = [r[3] for r in results[name]]
        painted = sorted({r[2] for r in results[name]})
        medians[name] = (statistics.median(start), statistics.median(rss))
        print(f"  {name:<18} {medians[name][0]:>15.2f} {min(start):>8.2f} {max(start):>8.2f} "
              f"{statistics.median(in_process):>13.2f} {medians[name][1]:>15.0f} "
              f"{','.join(map(str, painted)):>7}")
    game, bare = medians["battleships-probe"], medians["bare-window"]
    start_ratio, rss_ratio = game[0] / bare[0], game[1] / bare[1]
    print(f"  start-up  game/bare = {start_ratio:.3f} (target <= {START_TARGET:.2f}): "
          f"{verdict(start_ratio, START_TARGET)}")
    print(f"  memory    game/bare = {rss_ratio:.3f} (target <= {MEMORY_TARGET:.2f}): "
          f"{verdict(rss_ratio, MEMORY_TARGET)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin-dir", default="build/speed/bench/ui",
                        help="folder holding battleships-probe and bare-window")
    parser.add_argument("--runs", type=int, default=20, help="starts of each program per platform")
    parser.add_argument("--platform", action="append", choices=("xcb", "offscreen"),
                        help="platform to measure (repeatable; default both)")
    parser.add_argument("--own-xvfb", action="store_true",
                        help="start a private Xvfb even when DISPLAY is set")
    parser.add_argument("--instructions", action="store_true",
                        help="also count the instructions to the first frame (needs valgrind)")
    args = parser.parse_args()
    if args.instructions and not shutil.which("valgrind"):
        sys.exit("--instructions needs valgrind (Debian package valgrind)")

    for name in PROGRAMS:
        if not os.access(os.path.join(args.bin_dir, name), os.X_OK):
            sys.exit(f"{name} not found in {args.bin_dir}; build the tree first")

    print(f"startup_bench: {args.bin_dir}, {os.cpu_count()} CPUs, "
          f"start-up = process start to first drawn frame, memory = VmRSS after one new game")
    for platform in args.platform or ["xcb", "offscreen"]:
        env = dict(os.environ, QT_QPA_PLATFORM=platform)
        env.setdefault("XDG_RUNTIME_DIR", "/tmp/runtime-" + str(os.getuid()))
        xvfb = None
        if platform == "xcb" and (args.own_xvfb or not os.environ.get("DISPLAY")):
            if not shutil.which("Xvfb"):
                sys.exit("Xvfb is missing (Debian package xvfb)")
            xvfb = Xvfb()
            env["DISPLAY"] = xvfb.display
        try:
            results = measure(args.bin_dir, args.runs, env)
            label = platform + (f" (Xvfb {env['DISPLAY']})" if platform == "xcb" else "")
            report(label, results)
            if args.instructions:
                report_instructions(args.bin_dir, env)
        finally:
            if xvfb:
                xvfb.stop()


if __name__ == "__main__":
    main()
