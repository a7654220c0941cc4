#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real executable in an emptied environment, where nothing answers for the platform that Qt
would try: one line on standard error that says what is missing, nothing on standard output, exit
status 1 (no plugin messages, no abort), whether the program chose the platform or the user named
it (QT_QPA_PLATFORM, -platform or --platform, one platform or a list, a platform Qt does not
have, an X server by -display, a Wayland socket handed over), also where an X server answers at
DISPLAY beside it. Qt's options are read as Qt reads them: with one dash or two, an option that
stands last takes no value, and a value is never an option ("-platform --help" names the platform
"--help"). A platform that needs no display, named either way, starts, and so does the X server
named by -display. --help and --version print their text on standard output and exit 0 without
any display; every other argument is ignored.

Usage: no_display_test.py PATH_TO_BATTLESHIPS VERSION
"""

import glob
import os
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from e2e_support import Failure, Processes, start_xvfb

RUN_TIMEOUT = 20  # seconds for one run; the ctest TIMEOUT covers the whole script
TITLE = "Battleships Dravel"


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


def x_windows(display, name):
    """The visible windows of that name on the X server."""
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                            env=dict(os.environ, DISPLAY=display), capture_output=True,
                            text=True, timeout=RUN_TIMEOUT)
    return result.stdout.split() if result.returncode == 0 else []


def handed_sockets(runtime):
    """What WAYLAND_SOCKET may hand over that no compositor answers at, as (name, file object):
    a socket whose other end is closed and a file that is no socket."""
    ours, theirs = socket.socketpair()
    theirs.close()
    plain = open(Path(runtime) / "not-a-socket", "w+")
    return [("a socket whose other end is closed", ours), ("a file", plain)]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    version = sys.argv[2]
    dead_display = free_display()
    failures = []
    processes = Processes()
    try:
        # A live X server beside the cases where the user names what does not answer.
        live_display, _ = start_xvfb(processes)
    except Failure as failure:
        sys.exit(f"FAIL: {failure}")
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
            # What the user names is taken, though an X server answers at DISPLAY.
            ("-display that does not answer", {"DISPLAY": live_display},
             ["-display", dead_display], [f"no X server answers at -display {dead_display}"]),
            ("--display that does not answer", {"DISPLAY": live_display},
             ["--display", dead_display], [f"no X server answers at --display {dead_display}"]),
            ("-display that does not answer, X11 named", {"DISPLAY": live_display},
             ["-platform", "xcb", "-display", dead_display], [f"-display {dead_display}"]),
            ("a platform Qt does not have", {"DISPLAY": live_display, "QT_QPA_PLATFORM": "bogus"},
             [], ['QT_QPA_PLATFORM=bogus: Qt has no platform named "bogus"']),
            ("a platform Qt does not have, by argument", {"DISPLAY": live_display},
             ["-platform", "bogus"], ['-platform bogus: Qt has no platform named "bogus"']),
            ("a list of a platform gone and one Qt does not have",
             {"QT_QPA_PLATFORM": "xcb;bogus", "DISPLAY": dead_display}, [],
             [f"DISPLAY={dead_display}", 'no platform named "bogus"']),
            ("a name with a space", {"DISPLAY": live_display, "QT_QPA_PLATFORM": " xcb"}, [],
             ['no platform named " xcb"']),
            ("a list of nothing", {"DISPLAY": live_display, "QT_QPA_PLATFORM": ";:"}, [],
             ["QT_QPA_PLATFORM=;:", "no platform is named"]),
            ("an empty platform argument", {"DISPLAY": live_display}, ["-platform", ""],
             ["no platform is named"]),
            # Qt's reading of its options: a value is never an option of its own.
            ("-platform --help", {"DISPLAY": live_display}, ["-platform", "--help"],
             ['-platform --help: Qt has no platform named "--help"']),
            ("-platform -display", {"DISPLAY": live_display},
             ["-platform", "-display", live_display], ['no platform named "-display"']),
            ("-display --help", {}, ["-display", "--help"],
             ["no X server answers at -display --help"]),
            ("-style takes the next", {}, ["-style", "--version"], ["neither DISPLAY"]),
            ("-display without its value, then the platform", {},
             ["-display", "-platform", "xcb"], ["-platform xcb", "DISPLAY is not set"]),
            ("-platform standing last", {}, ["-platform"], ["neither DISPLAY"]),
            ("-platform standing last, X server gone", {"DISPLAY": dead_display},
             ["--platform"], [f"no X server answers at DISPLAY={dead_display}"]),
            ("-display standing last", {}, ["-display"], ["neither DISPLAY"]),
            ("-display standing last, X server gone", {"DISPLAY": dead_display},
             ["-platform", "xcb", "-display"], [f"DISPLAY={dead_display}"]),
            ("a handed socket that is no number", {"WAYLAND_SOCKET": "three"}, [],
             ["no Wayland compositor answers at WAYLAND_SOCKET=three"]),
            ("a handed socket that is not open", {"WAYLAND_SOCKET": "9"}, [],
             ["no Wayland compositor answers at WAYLAND_SOCKET=9"]),
            ("a handed socket that is not open, Wayland named",
             {"WAYLAND_SOCKET": "9", "QT_QPA_PLATFORM": "wayland"}, [],
             ["QT_QPA_PLATFORM=wayland", "WAYLAND_SOCKET=9"]),
        ]
        handed = handed_sockets(runtime)
        for what, handed_file in handed:
            fd = str(handed_file.fileno())
            cases.append((f"a handed socket: {what}", {"WAYLAND_SOCKET": fd}, [],
                          [f"no Wayland compositor answers at WAYLAND_SOCKET={fd}"]))
        # A framebuffer platform on a machine without the device starts without a screen, or
        # not at all.
        if not glob.glob("/dev/fb*"):
            cases.append(("a framebuffer that is not there",
                          {"QT_QPA_PLATFORM": "linuxfb", "XDG_RUNTIME_DIR": runtime}, [],
                          ["QT_QPA_PLATFORM=linuxfb", "the platform has no screen"]))
        if not glob.glob("/dev/dri/*") and not glob.glob("/dev/fb*"):
            cases.append(("EGL without a device",
                          {"QT_QPA_PLATFORM": "eglfs", "XDG_RUNTIME_DIR": runtime}, [],
                          ["QT_QPA_PLATFORM=eglfs", "Qt could not start the platform"]))
        for name, env, args, words in cases:
            result = subprocess.run([program] + args, env=env, capture_output=True, text=True, timeout=RUN_TIMEOUT,
                                    stdin=subprocess.DEVNULL,
                                    pass_fds=[f.fileno() for _, f in handed])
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
                 ["--version", "--help"], "--version"),
                ("--help after Qt's options that take no value", {},
                 ["-reverse", "--nograb", "-stylesheet=game.qss", "--help"], "--help"),
                ("--version after the value of -platform", {},
                 ["-platform", "offscreen", "--version"], "--version")]:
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
        # no option of the game do not stop it. The X server named by -display is the one used.
        # (name, environment, arguments, the X server to show the window on, words that Qt's
        # messages must hold)
        for name, env, args, window_on, words in [
                ("offscreen chosen by QT_QPA_PLATFORM", {"QT_QPA_PLATFORM": "offscreen"}, [],
                 None, []),
                ("offscreen chosen by argument", {}, ["-platform", "offscreen"], None, []),
                ("offscreen chosen by argument with two dashes", {}, ["--platform", "offscreen"],
                 None, []),
                ("offscreen after a list that fails", {"DISPLAY": dead_display},
                 ["-platform", "xcb;offscreen"], None, []),
                ("offscreen with other arguments", {"QT_QPA_PLATFORM": "offscreen"},
                 ["--helpful", "-v", "scores.txt", "--", "--version"], None, []),
                ("-display with DISPLAY unset", {}, ["-display", live_display], live_display, []),
                ("--display over a DISPLAY gone", {"DISPLAY": dead_display},
                 ["--display", live_display], live_display, []),
                ("-platform standing last", {"DISPLAY": live_display}, ["-platform"],
                 live_display, []),
                ("a list whose first Qt does not have", {"DISPLAY": live_display},
                 ["-platform", "bogus;xcb"], live_display,
                 ['Could not find the Qt platform plugin "bogus"']),
                ("a list whose first starts", {"DISPLAY": live_display,
                                               "QT_QPA_PLATFORM": "xcb;bogus"}, [],
                 live_display, [])]:
            game = subprocess.Popen([program] + args, env=dict(env, XDG_RUNTIME_DIR=runtime),
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
            try:
                shown = False
                deadline = time.monotonic() + (RUN_TIMEOUT if window_on else 2)
                while time.monotonic() < deadline and game.poll() is None and not shown:
                    time.sleep(0.2)
                    shown = window_on is not None and bool(x_windows(window_on, TITLE))
                running = game.poll() is None
            finally:
                game.kill()
                _, errors = game.communicate(timeout=RUN_TIMEOUT)
            problems = []
            if not running:
                problems.append(f"ended with status {game.returncode}: {errors.strip()!r}")
            if window_on and not shown:
                problems.append(f"no window {TITLE!r} on {window_on}")
            if "graphical desktop" in errors:
                problems.append("printed the no-desktop line")
            if not all(word in errors for word in words):
                problems.append(f"Qt's messages {errors!r} do not hold {words}")
            print(f"{'ok' if not problems else 'FAIL'} {name}: "
                  f"{'running' if running else 'not running'}"
                  f"{f', shown on {window_on}' if shown else ''}")
            failures += [f"{name}: {problem}" for problem in problems]
        for _, handed_file in handed:
            handed_file.close()
    processes.stop_all()

    for failure in failures:
        print("FAIL:", failure)
    print("PASS" if not failures else "FAIL")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
