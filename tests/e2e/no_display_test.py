#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real executable in an emptied environment, where no X server and no Wayland compositor
answers: one line on standard error that says what is missing, nothing on standard output, exit
status 1 (no plugin messages, no abort), whether the program chose the platform or the user named
it (QT_QPA_PLATFORM, -platform or --platform, one platform or a list). A platform that needs no
display, named either way, starts. --help and --version print their text on standard
output and exit 0 without any display; every other argument is ignored.

Usage: no_display_test.py PATH_TO_BATTLESHIPS VERSION
"""

import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

RUN_TIMEOUT = 20  # seconds for one run; the ctest TIMEOUT covers the whole script


def free_display():
    """A display number that no X server uses: no socket, no lock file."""
    with open("/proc/net/unix") as sockets:
        listening = sockets.read()
    for number in range(4000, 4100):
        if (not os.path.exists(f"/tmp/.X11-unix/X{number}")
                and not os.path.exists(f"/tmp/.X{number}-lock")
                and f"/tmp/.X11-unix/X{number}\n" not in listening):
            return f":{number}"
    sys.exit("no free display number found")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    version = sys.argv[2]
    dead_display = free_display()
    failures = []
    with tempfile.TemporaryDirectory(prefix="battleships-no-display-") as runtime:
        # A runtime folder with no compositor's socket in it.
        dead_wayland = "wayland-gone"
        cases = [
            # (name, environment, arguments, words the line must hold)
            ("nothing set", {}, [], ["neither DISPLAY", "nor WAYLAND_DISPLAY"]),
            ("platform left empty", {"QT_QPA_PLATFORM": ""}, [], ["DISPLAY", "WAYLAND_DISPLAY"]),
            ("X server gone", {"DISPLAY": dead_display}, [],
             [f"DISPLAY={dead_display}", "WAYLAND_DISPLAY is not set"]),
            ("compositor gone", {"WAYLAND_DISPLAY": dead_wayland, "XDG_RUNTIME_DIR": runtime},
             [], ["DISPLAY is not set", f"WAYLAND_DISPLAY={dead_wayland}"]),
            ("compositor by a path that is gone",
             {"WAYLAND_DISPLAY": str(Path(runtime) / "wayland-0")}, [],
             ["DISPLAY is not set", "WAYLAND_DISPLAY="]),
            ("both gone", {"DISPLAY": dead_display, "WAYLAND_DISPLAY": dead_wayland,
                           "XDG_RUNTIME_DIR": runtime}, [],
             [f"DISPLAY={dead_display}", f"WAYLAND_DISPLAY={dead_wayland}"]),
            # The user's platform, with nothing answering for it.
            ("X11 named, X server gone", {"QT_QPA_PLATFORM": "xcb", "DISPLAY": dead_display},
             [], ["QT_QPA_PLATFORM=xcb", f"no X server answers at DISPLAY={dead_display}"]),
            ("X11 named, no DISPLAY", {"QT_QPA_PLATFORM": "xcb"}, [], ["DISPLAY is not set"]),
            ("X11 named with options, in capitals",
             {"QT_QPA_PLATFORM": "XCB:nograb", "DISPLAY": dead_display}, [],
             [f"DISPLAY={dead_display}"]),
            ("X11 named by argument", {"DISPLAY": dead_display}, ["-platform", "xcb"],
             ["-platform xcb", f"DISPLAY={dead_display}"]),
            ("X11 named by argument with two dashes", {"DISPLAY": dead_display},
             ["--platform", "xcb"], ["--platform xcb", f"DISPLAY={dead_display}"]),
            ("the argument over the variable", {"QT_QPA_PLATFORM": "offscreen"},
             ["-platform", "xcb", "-display", dead_display],
             ["-platform xcb", f"no X server answers at -display {dead_display}"]),
            ("Wayland named, no compositor",
             {"QT_QPA_PLATFORM": "wayland", "XDG_RUNTIME_DIR": runtime}, [],
             ["QT_QPA_PLATFORM=wayland", "no Wayland compositor answers at wayland-0"]),
            ("Wayland named, compositor gone",
             {"QT_QPA_PLATFORM": "wayland-egl", "WAYLAND_DISPLAY": dead_wayland,
              "XDG_RUNTIME_DIR": runtime}, [], [f"WAYLAND_DISPLAY={dead_wayland}"]),
            ("a list, nothing answering for either",
             {"QT_QPA_PLATFORM": "wayland;xcb", "DISPLAY": dead_display,
              "XDG_RUNTIME_DIR": runtime}, [],
             ["QT_QPA_PLATFORM=wayland;xcb", "wayland-0", f"DISPLAY={dead_display}"]),
            # Arguments that are no option of the game change nothing.
            ("other arguments", {}, ["--helpful", "-v", "-h", "--version=2", "scores.txt"],
             ["neither DISPLAY", "nor WAYLAND_DISPLAY"]),
            ("--help after --", {}, ["--", "--help"], ["neither DISPLAY", "nor WAYLAND_DISPLAY"]),
        ]
        for name, env, args, words in cases:
            result = subprocess.run([program] + args, env=env, capture_output=True, text=True,
                                    timeout=RUN_TIMEOUT, stdin=subprocess.DEVNULL)
            lines = result.stderr.splitlines()
            problems = []
            if result.returncode != 1:
                problems.append(f"exit status {result.returncode}, not 1")
            if result.stdout:
                problems.append(f"standard output {result.stdout!r}")
            if len(lines) != 1:
                problems.append(f"{len(lines)} lines on standard error, not 1")
            elif "graphical desktop" not in lines[0] or not all(w in lines[0] for w in words):
                problems.append(f"the line does not say 'graphical desktop' and {words}")
            print(f"{'ok' if not problems else 'FAIL'} {name}: {result.stderr.strip()!r}")
            failures += [f"{name}: {problem}" for problem in problems]

        # --help and --version: the text on standard output and status 0, whatever the display,
        # before Qt reads its own options.
        first_lines = {"--help": "Usage: battleships [QT-OPTION]...",
                       "--version": f"battleships (Battleships Dravel) {version}"}
        for name, env, args, option in [
                ("--help", {}, ["--help"], "--help"),
                ("--version", {}, ["--version"], "--version"),
                ("--version with a display gone", {"DISPLAY": dead_display}, ["--version"],
                 "--version"),
                ("--help among Qt's options", {}, ["-platform", "xcb", "--help", "--version"],
                 "--help"),
                ("--version before --help", {"QT_QPA_PLATFORM": "offscreen"},
                 ["--version", "--help"], "--version")]:
            result = subprocess.run([program] + args, env=env, capture_output=True, text=True,
                                    timeout=RUN_TIMEOUT, stdin=subprocess.DEVNULL)
            lines = result.stdout.splitlines()
            problems = []
            if result.returncode != 0:
                problems.append(f"exit status {result.returncode}, not 0")
            if result.stderr:
                problems.append(f"standard error {result.stderr!r}")
            if not lines or lines[0] != first_lines[option]:
                problems.append(f"the first line is not {first_lines[option]!r}")
            elif len(lines) > 12 or not result.stdout.endswith("\n"):
                problems.append(f"not a short text of whole lines: {result.stdout!r}")
            if option == "--help" and not all(
                    word in result.stdout for word in ["--help", "--version", "-platform"]):
                problems.append("the help does not name --help, --version and -platform")
            print(f"{'ok' if not problems else 'FAIL'} {name}: {lines[:1]}")
            failures += [f"{name}: {problem}" for problem in problems]

        # Standard output that cannot be written is an error, not a silent success.
        with open("/dev/full", "w") as full:
            result = subprocess.run([program, "--version"], env={}, stdout=full,
                                    stderr=subprocess.DEVNULL, timeout=RUN_TIMEOUT,
                                    stdin=subprocess.DEVNULL)
        problem = "" if result.returncode == 1 else f"exit status {result.returncode}, not 1"
        print(f"{'ok' if not problem else 'FAIL'} --version into a full device: {problem}")
        failures += [f"--version into a full device: {problem}"] if problem else []

        # A platform the user names is used as it is, displays or not, and arguments that are
        # no option of the game do not stop it.
        for name, env, args in [
                ("offscreen chosen by QT_QPA_PLATFORM", {"QT_QPA_PLATFORM": "offscreen"}, []),
                ("offscreen chosen by argument", {}, ["-platform", "offscreen"]),
                ("offscreen chosen by argument with two dashes", {}, ["--platform", "offscreen"]),
                ("offscreen after a list that fails", {"DISPLAY": dead_display},
                 ["-platform", "xcb;offscreen"]),
                ("offscreen with other arguments", {"QT_QPA_PLATFORM": "offscreen"},
                 ["--helpful", "-v", "scores.txt", "--", "--version"])]:
            game = subprocess.Popen([program] + args, env=dict(env, XDG_RUNTIME_DIR=runtime),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
            try:
                time.sleep(2)
                running = game.poll() is None
            finally:
                game.kill()
                _, errors = game.communicate(timeout=RUN_TIMEOUT)
            problems = []
            if not running:
                problems.append(f"ended with status {game.returncode}")
            if "graphical desktop" in errors:
                problems.append("printed the no-desktop line")
            print(f"{'ok' if not problems else 'FAIL'} {name}: "
                  f"{'running after 2 s' if running else 'not running'}")
            failures += [f"{name}: {problem}" for problem in problems]

    for failure in failures:
        print("FAIL:", failure)
    print("PASS" if not failures else "FAIL")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
