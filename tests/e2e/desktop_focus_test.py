#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The board keeps the keyboard when the program shows a window that the player did not ask for
(the scorecard at the first new game), on a real desktop: an X server with no window manager,
with openbox or with mutter; weston or mutter as a Wayland compositor, the game through XWayland
or as a Wayland client. The compositors run nested in a private Xvfb, so that keys sent there
with XTest reach them as a keyboard's would, and they hand them to the window that has their
focus. After F2, Home and an arrow key must show the cursor on the board (the screen changes);
F2 again must start a new game, the menu's shortcut reaching the main window; after About,
opened from the menu by its keys and closed with Escape, the arrow keys and Space (a shot) reach
the board again.
As a Wayland client the game logs its Wayland protocol (WAYLAND_DEBUG): weston takes a menu's
grab only with the serial of its latest key event, a release too, while Qt asks with the key
press's; on a busy machine weston has handled the release first and dismisses the menu at once.
A player meets that too. Where the log shows exactly that, the menu's keys are typed again;
any other menu that does not open fails the test.
E2E_SHOTS_DIR, where set, keeps the screenshots.

Usage: desktop_focus_test.py PATH_TO_BATTLESHIPS DESKTOP
DESKTOP: x11, openbox, mutter-x11, weston-xwayland, weston-wayland, mutter-xwayland,
mutter-wayland. Exits 77 (skipped) where the desktop is not installed.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from e2e_support import Failure, Processes, Shot, check, log, start_session_bus, start_xvfb

OVERALL_TIMEOUT = 150  # seconds; below the ctest TIMEOUT so that the cleanup still runs
STEP_TIMEOUT = 30
SKIPPED = 77
SCREEN = "1024x768x24"
SOCKET = "battleships-focus"
TITLE = "Battleships Dravel"
ATTEMPTS = 10  # at a menu's keys, where the compositor dismissed the menu for a stale serial

DESKTOPS = {
    # name: (the programs it needs, the game's platform)
    "x11": ((), "xcb"),
    "openbox": (("openbox",), "xcb"),
    "mutter-x11": (("mutter", "dbus-daemon"), "xcb"),
    "weston-xwayland": (("weston", "Xwayland"), "xcb"),
    "weston-wayland": (("weston",), "wayland"),
    "mutter-xwayland": (("mutter", "Xwayland", "dbus-daemon"), "xcb"),
    "mutter-wayland": (("mutter", "dbus-daemon"), "wayland"),
}


GRAB = re.compile(r"-> xdg_popup@(\d+)\.grab\(wl_seat@\d+, (\d+)\)")
KEY_SERIAL = re.compile(r"wl_keyboard@\d+\.key\((\d+),")
PRESS = re.compile(r"wl_(keyboard@\d+\.key|pointer@\d+\.button)\(\d+, \d+, \d+, 1\)")


def stale_grab_dismissed(trace):
    """Whether the protocol trace shows a menu dismissed for its grab's stale serial: the
    compositor sent a key event with a later serial than the grab's (the release of the menu's
    key) before it dismissed the menu, which it did before configuring it; no press came between
    the grab and the dismissal that could have closed it."""
    for grab in GRAB.finditer(trace):
        popup, serial = grab.group(1), int(grab.group(2))
        done = re.compile(rf"xdg_popup@{popup}\.popup_done\(\)").search(trace, grab.end())
        if not done:
            continue
        later = [key for key in KEY_SERIAL.findall(trace, 0, done.start()) if int(key) > serial]
        configured = re.compile(rf"\] xdg_popup@{popup}\.configure\(").search(
            trace, grab.end(), done.start())
        if later and not configured and not PRESS.search(trace, grab.end(), done.start()):
            return True
    return False


def wait_for(what, condition, timeout=STEP_TIMEOUT, pause=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(pause)


class Desktop:
    """The outer Xvfb, the desktop on it, and where the game is to connect."""

    def __init__(self, processes, name, work):
        self.processes = processes
        self.name = name
        self.work = work
        self.game_log = work / "battleships.log"
        self.display, _ = start_xvfb(processes, SCREEN)
        runtime = work / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = {"PATH": os.environ["PATH"], "HOME": str(work), "DISPLAY": self.display,
                    "XDG_RUNTIME_DIR": str(runtime)}
        # Where the game connects: the outer server, or the compositor and its XWayland.
        self.game_env = dict(self.env)
        if name in ("openbox", "mutter-x11", "mutter-xwayland", "mutter-wayland"):
            if name != "openbox":
                self.env["DBUS_SESSION_BUS_ADDRESS"] = start_session_bus(processes, self.env)
                self.game_env["DBUS_SESSION_BUS_ADDRESS"] = self.env["DBUS_SESSION_BUS_ADDRESS"]
        if name == "openbox":
            self._start("openbox", ["openbox", "--sm-disable"])
            self._wait_for_window_manager()
        elif name == "mutter-x11":
            self._start("mutter", ["mutter", "--x11", "--sm-disable"])
            self._wait_for_window_manager()
        elif name.startswith("weston"):
            self._start_weston(runtime)
        elif name.startswith("mutter"):
            self._start_mutter(runtime)

    def _start(self, name, args, env=None):
        with open(self.work / f"{name}.log", "wb") as output:
            return self.processes.start(name, args, group=True, env=env or self.env,
                                        stdout=output, stderr=subprocess.STDOUT)

    def _wait_for_window_manager(self):
        def managed():
            result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                    env=self.env, capture_output=True, text=True, timeout=20)
            return "window id" in result.stdout
        wait_for(f"{self.name} to manage the screen", managed)

    def _start_weston(self, runtime):
        log_file = self.work / "weston-own.log"
        self._start("weston", ["weston", "--backend=x11-backend.so", "--xwayland",
                               f"--socket={SOCKET}", "--width=1000", "--height=740",
                               "--no-config", f"--log={log_file}"])

        def xwayland():
            text = log_file.read_text(errors="replace") if log_file.exists() else ""
            match = re.search(r"xserver listening on display (:\d+)", text)
            return match and (runtime / SOCKET).exists() and match.group(1)

        inner = wait_for("weston's Wayland socket and XWayland", xwayland)
        self.game_env.update(WAYLAND_DISPLAY=SOCKET, DISPLAY=inner)

    def _start_mutter(self, runtime):
        # mutter tells its clients where it listens; a child of its own writes it down.
        where = self.work / "mutter-env"
        self._start("mutter", ["mutter", "--nested", "--wayland", f"--wayland-display={SOCKET}",
                               "--sm-disable", "--", "sh", "-c",
                               f'echo "$DISPLAY $XAUTHORITY" > {where}.tmp && mv {where}.tmp {where} && '
                               "exec sleep 1000"])
        inner = wait_for("mutter's Wayland socket and XWayland",
                         lambda: (runtime / SOCKET).exists() and where.exists()
                         and where.read_text().split())
        self.game_env.update(WAYLAND_DISPLAY=SOCKET, DISPLAY=inner[0])
        if len(inner) > 1:
            self.game_env["XAUTHORITY"] = inner[1]

    def save(self, shot, name):
        """Keeps the screenshot where E2E_SHOTS_DIR names a folder."""
        if os.environ.get("E2E_SHOTS_DIR"):
            folder = Path(os.environ["E2E_SHOTS_DIR"])
            folder.mkdir(parents=True, exist_ok=True)
            (folder / f"{self.name}-{name}.png").write_bytes(shot.png())

    def screenshot(self):
        result = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                env=self.env, capture_output=True, timeout=20)
        check(result.returncode == 0, "import failed: " + result.stderr.decode(errors="replace"))
        return Shot(result.stdout)

    def xdotool(self, *args, display=None):
        env = dict(self.env, DISPLAY=display or self.display)
        return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True,
                              timeout=20)

    def keys(self, *names):
        """Each key tapped in turn, a chord ("alt+h") as a player types it: the modifier held
        down around the key."""
        for name in names:
            *modifiers, key = name.split("+")
            for modifier in modifiers:
                self.xdotool("keydown", modifier)
                time.sleep(0.1)
            self.xdotool("key", key)
            for modifier in reversed(modifiers):
                time.sleep(0.1)
                self.xdotool("keyup", modifier)
            time.sleep(0.15)

    def keys_shown(self, names, before):
        """The screen once the keys have changed it, or None. Where the game's log shows that
        the compositor dismissed a menu for its grab's stale serial (see above), Escape leaves
        the menu bar and the keys are typed again. On two loaded processors about half the
        attempts meet it; ten make a run that fails for it alone rare."""
        for attempt in range(ATTEMPTS):
            start = self.game_log.stat().st_size

            def trace():
                with open(self.game_log, "rb") as output:
                    output.seek(start)
                    return output.read().decode(errors="replace")

            self.keys(*names)
            shown = self.changed(before, dismissed=lambda: stale_grab_dismissed(trace()))
            if not stale_grab_dismissed(trace()) or attempt == ATTEMPTS - 1:
                return shown
            log(f"# {', '.join(names)}: the compositor dismissed the menu for its grab's stale "
                "serial; again")
            self.keys("Escape")
            before = self.settled()
        return None

    def changed(self, before, timeout=10, dismissed=lambda: False):
        """The screen once it differs from before and has stopped changing; None where it still
        shows before after timeout seconds (a busy machine is slow to show a change), or once
        dismissed() tells that a menu will not show."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.screenshot().data != before.data:
                return self.settled()
            if dismissed():
                return None
            time.sleep(0.1)
        return None

    def settled(self):
        """A screenshot equal to the one 0.4 s later (the screen has stopped changing)."""
        def still():
            first = self.screenshot()
            time.sleep(0.4)
            second = self.screenshot()
            return second if first.data == second.data else None
        return wait_for("the screen to settle", still)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in DESKTOPS:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    name = sys.argv[2]
    tools, platform = DESKTOPS[name]
    for tool in ("Xvfb", "xdotool", "xprop", "import", *tools):
        if shutil.which(tool) is None:
            print(f"SKIPPED: {tool} is not installed (tools/install-deps installs it)")
            sys.exit(SKIPPED)

    def on_signal(number, _frame):
        raise Failure(f"stopped by signal {number}")

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGALRM, lambda *_: on_signal("ALRM (overall timeout)", None))
    signal.alarm(OVERALL_TIMEOUT)
    started = time.monotonic()
    processes = Processes()
    work = Path(tempfile.mkdtemp(prefix=f"battleships-focus-{name}-"))
    status = 1
    try:
        desktop = Desktop(processes, name, work)
        log(f"# {name}: outer X server {desktop.display}; the game on {platform} with "
            f"DISPLAY={desktop.game_env['DISPLAY']} "
            f"WAYLAND_DISPLAY={desktop.game_env.get('WAYLAND_DISPLAY', '')}")
        # The keys go to what lies under the pointer where no window manager of the outer
        # server gives the focus: the compositor's window, or the screen of a desktop on it.
        desktop.xdotool("mousemove", "500", "370")
        blank = desktop.settled()
        env = dict(desktop.game_env, QT_QPA_PLATFORM=platform)
        if platform == "wayland":
            env["WAYLAND_DEBUG"] = "client"
        with open(desktop.game_log, "wb") as output:
            game = processes.start("battleships", [program], env=env, stdout=output,
                                   stderr=subprocess.STDOUT)
        check(desktop.changed(blank, STEP_TIMEOUT), "no window of the game on the screen")
        check(game.poll() is None, f"the game ended with status {game.returncode}")
        # Without a window manager, nothing gives the new window the keyboard; a player clicks
        # it first. Where a desktop does, this leaves the board as it was.
        if name == "x11":
            windows = desktop.xdotool("search", "--onlyvisible", "--name", f"^{TITLE}$")
            check(windows.returncode == 0, f"no window {TITLE}")
            desktop.xdotool("windowfocus", "--sync", windows.stdout.split()[0])
        # Each step: the keys that set it up, each part of them changing the screen (the
        # scorecard and the board appear; the Help menu opens, About shows, then goes), then
        # keys that must change what the board shows.
        steps = [
            # The cursor shows; no shot yet, whose depth charge would bring up a result window.
            ("after F2 (the scorecard shown)", [["F2"]], ["Home", "Right"]),
            # The menu's shortcut: the main window is the active one for the program too.
            ("F2 again (a new game hides the cursor)", [], ["F2"]),
            ("back from About, closed with Escape", [["alt+h"], ["a"], ["Escape"]],
             ["Home", "Right", "space"]),
        ]
        for number, (what, setup, keys) in enumerate(steps, 1):
            before = desktop.settled()
            for setup_keys in setup:
                shown = desktop.keys_shown(setup_keys, before)
                check(shown, f"{what}: {', '.join(setup_keys)} changed nothing on the screen")
                before = shown
            desktop.keys(*keys)
            after = desktop.changed(before)
            desktop.save(before, f"{number}a-before")
            if after:
                desktop.save(after, f"{number}b-after-{'-'.join(keys)}")
            check(after, f"{what}: {', '.join(keys)} changed nothing on the screen: the board "
                         "does not have the keyboard")
            check(game.poll() is None, f"the game ended with status {game.returncode}")
            log(f"ok {name}: {what}, {', '.join(keys)} reached the board")
        check(game.poll() is None, f"the game ended with status {game.returncode}")
        status = 0
    except Failure as failure:
        log(f"FAIL: {failure}")
        for file in sorted(work.glob("*.log")):
            log(f"# {file.name}: {file.read_text(errors='replace')[-1500:]}")
    finally:
        signal.alarm(0)
        processes.stop_all()
        shutil.rmtree(work, ignore_errors=True)
    log(f"{'PASS' if status == 0 else 'FAIL'} in {time.monotonic() - started:.1f} s")
    sys.exit(status)


if __name__ == "__main__":
    main()
