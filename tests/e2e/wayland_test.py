#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The real executable under a Wayland compositor with XWayland: weston's headless backend,
started by the test in a runtime folder of its own. Where the user has named no Qt platform and
the X server answers, the game runs as an X11 client (its windows can then stand at their
places), as it does at the X server that a -display argument names; where the user asks for
Wayland, or no X server answers, it runs as a Wayland client, also over a connection handed over
in WAYLAND_SOCKET.
Which platform the game took is read from the Qt platform plugin that the process has loaded,
and, for X11, from its window on the X server.

Usage: wayland_test.py PATH_TO_BATTLESHIPS
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from e2e_support import Failure, Processes, check, log

OVERALL_TIMEOUT = 100  # seconds; below the ctest TIMEOUT so that the cleanup still runs
STEP_TIMEOUT = 15
SOCKET = "battleships-test"
TITLE = "Battleships Dravel"
PLUGINS = {"xcb": "libqxcb.so", "wayland": "libqwayland-"}


def wait_for(what, condition, timeout=STEP_TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.05)


def start_weston(processes, runtime):
    """weston, headless, with XWayland; returns the X display it listens on."""
    log_file = runtime / "weston.log"
    processes.start(
        "weston",
        ["weston", "--backend=headless-backend.so", "--xwayland", f"--socket={SOCKET}",
         "--width=1024", "--height=768", "--no-config", f"--log={log_file}"],
        group=True, env={"PATH": os.environ["PATH"], "XDG_RUNTIME_DIR": str(runtime)},
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def display():
        text = log_file.read_text(errors="replace") if log_file.exists() else ""
        match = re.search(r"xserver listening on display (:\d+)", text)
        return match and (runtime / SOCKET).exists() and match.group(1)

    return wait_for("weston's X display and Wayland socket", display)


def loaded_platform(pid, expected):
    """The Qt platform plugin mapped into the process, if any yet. A plugin that Qt tries first
    from a list and that does not start stays mapped, and is mapped before the next one: where
    X11 is expected, only its plugin answers (and the window on the X server then tells), as
    the Wayland plugin alone may be a list's first try."""
    try:
        maps = Path(f"/proc/{pid}/maps").read_text()
    except OSError:
        return None
    found = [name for name, library in PLUGINS.items() if "/platforms/" + library in maps]
    if expected == "xcb":
        return "xcb" if "xcb" in found else None
    return found[0] if len(found) == 1 else None


def x_windows(display, name):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                            env=dict(os.environ, DISPLAY=display), capture_output=True,
                            text=True, timeout=20)
    return result.stdout.split() if result.returncode == 0 else []


def dead_display():
    with open("/proc/net/unix") as sockets:
        listening = sockets.read()
    for number in range(4000, 4100):
        if (not os.path.exists(f"/tmp/.X11-unix/X{number}")
                and f"/tmp/.X11-unix/X{number}\n" not in listening):
            return f":{number}"
    raise Failure("no free display number")


def run_case(processes, program, runtime, name, env, args, expected, x_display):
    """env's None values remove the variable; a socket among them is handed over by its number."""
    log(f"# {name}: expecting {expected}")
    full_env = {"PATH": os.environ["PATH"], "XDG_RUNTIME_DIR": str(runtime),
                "WAYLAND_DISPLAY": SOCKET}
    handed = [value for value in env.values() if isinstance(value, socket.socket)]
    full_env.update({key: str(value.fileno()) if isinstance(value, socket.socket) else value
                     for key, value in env.items()})
    full_env = {key: value for key, value in full_env.items() if value is not None}
    output = runtime / f"{name.replace(' ', '-')}.log"
    with open(output, "wb") as out:
        game = processes.start(name, [program] + args, env=full_env, stdout=out,
                               stderr=subprocess.STDOUT, pass_fds=[s.fileno() for s in handed])
    try:
        platform = wait_for("a platform plugin in the game",
                            lambda: game.poll() is None and loaded_platform(game.pid, expected)
                            or (game.poll() is not None and "ended"))
        check(platform == expected, f"{name}: the game runs on {platform}, not {expected}; "
                                    f"it printed: {output.read_text(errors='replace')[-2000:]}")
        if expected == "xcb":
            wait_for(f"the window {TITLE} on the X server {x_display}",
                     lambda: x_windows(x_display, TITLE))
        else:
            # Shown by now, through the compositor; and still running.
            time.sleep(1)
            check(game.poll() is None, f"{name}: the game ended with status {game.returncode}")
        log(f"ok {name}: {platform}")
    finally:
        game.terminate()
        game.wait(timeout=10)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    for tool in ("weston", "Xwayland", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing; tools/install-deps installs it")

    def on_signal(number, _frame):
        raise Failure(f"stopped by signal {number}")

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGALRM, lambda *_: on_signal("ALRM (overall timeout)", None))
    signal.alarm(OVERALL_TIMEOUT)
    started = time.monotonic()
    processes = Processes()
    runtime = Path(tempfile.mkdtemp(prefix="battleships-wayland-"))
    runtime.chmod(0o700)
    status = 1
    try:
        x_display = start_weston(processes, runtime)
        log(f"# weston on {SOCKET}, XWayland on {x_display}")
        handed = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        handed.connect(str(runtime / SOCKET))
        cases = [
            # (name, environment, arguments, platform expected)
            ("X server answers", {"DISPLAY": x_display}, [], "xcb"),
            ("Wayland asked for", {"DISPLAY": x_display, "QT_QPA_PLATFORM": "wayland"}, [],
             "wayland"),
            ("Wayland asked for by argument", {"DISPLAY": x_display}, ["-platform", "wayland"],
             "wayland"),
            ("no DISPLAY", {}, [], "wayland"),
            ("a list, Wayland first", {"DISPLAY": x_display, "QT_QPA_PLATFORM": "wayland;xcb"},
             [], "wayland"),
            ("a list whose first does not answer",
             {"DISPLAY": x_display, "WAYLAND_DISPLAY": "gone"}, ["--platform", "wayland;xcb"],
             "xcb"),
            ("X server gone", {"DISPLAY": dead_display()}, [], "wayland"),
            # The X server the user names, where DISPLAY is unset.
            ("-display with DISPLAY unset", {}, ["-display", x_display], "xcb"),
            # A connection handed over, as a compositor hands one to a client it starts.
            ("a socket handed over", {"WAYLAND_DISPLAY": None, "WAYLAND_SOCKET": handed}, [],
             "wayland"),
        ]
        for name, env, args, expected in cases:
            run_case(processes, program, runtime, name, env, args, expected, x_display)
        status = 0
    except Failure as failure:
        log(f"FAIL: {failure}")
    finally:
        signal.alarm(0)
        processes.stop_all()
        shutil.rmtree(runtime, ignore_errors=True)
    log(f"{'PASS' if status == 0 else 'FAIL'} in {time.monotonic() - started:.1f} s")
    sys.exit(status)


if __name__ == "__main__":
    main()
