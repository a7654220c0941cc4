#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The game played through a real screen reader, Orca, as a blind player plays it, judged by
what Orca says.

Starts a private Xvfb server, a private D-Bus session bus with the AT-SPI bus on it, then Orca
(Debian's, headless: its speech goes through a private speech-dispatcher whose only output
module is the dummy one, so nothing waits for a sound server), then the program, which turns
its screen-reader bridge on because a screen reader runs, as it does for a player. Orca logs
every line it speaks as "SPEECH OUTPUT: '...'"; it is started here with that log line-buffered,
so each line can be read as soon as it is spoken. Orca's check for another Orca of the user is
left out, so that it neither refuses to start beside one nor disturbs it.

Checks, by the keyboard alone: F2 says that a new game began and where the cursor is; an arrow
into an edge says so; every shot's result is said right after Space ("water", "minesweeper",
and on the shot that sinks a ship, the scorecard's figure); a result window's text is said
once; back from a window Orca names the cursor's tile, not the board; after OK on "The fleet
does not fit..." the keyboard reaches the board again, and after OK on Configure's refusal it
reaches the dialog; Orca's command that reads the status bar reads the scorecard; a close
request ends the program with status 0 (under the sanitizers, with nothing leaked). The fleet
is one minesweeper and nothing else, so that the game is won after its two hits.

Skips (status 77) where Orca or speech-dispatcher is not installed. Needs Debian's python3.
Usage: orca_test.py PATH_TO_BATTLESHIPS
"""

import os
import re
import subprocess
import sys
import time

SKIP = 77
ORCA = "/usr/bin/orca"
DUMMY_MODULE = "/usr/lib/speech-dispatcher-modules/sd_dummy"
NEEDED = {ORCA: "orca", "/usr/bin/speech-dispatcher": "speech-dispatcher",
          DUMMY_MODULE: "speech-dispatcher"}
if __name__ == "__main__":
    missing = sorted({package for path, package in NEEDED.items() if not os.path.exists(path)})
    if missing:
        print(f"SKIP: {', '.join(missing)} not installed (tools/install-deps installs it)")
        sys.exit(SKIP)

from accessibility_test import Bus  # noqa: E402
from e2e_support import RESULT_NAMES, STEP_TIMEOUT, Failure, check, log, run_test  # noqa: E402

# Orca as /usr/bin/orca starts it, but with its debug log line-buffered and without the check
# for other Orcas of the user (which would refuse to start beside another test's, or a desktop's).
LAUNCHER = """
import sys
log, prefs = sys.argv[1], sys.argv[2]
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(log, "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(prefs, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

# speech-dispatcher with the dummy module alone: it "speaks" by trying to play a sound file
# with a player that may not exist, and never opens a sound device.
SPEECHD_CONF = """AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
Timeout 5
"""

SPOKEN = re.compile(r"- SPEECH OUTPUT: '(.*)'(?: voice=\S+)? ?\{.*\}$")
NOT_FIRED = "not fired."
SHOT_RESULTS = ("water", "minesweeper")
SUNK = "minesweeper. Sunk: Sweepers  1 /  1"
WON_TEXT = "Well done, the enemy fleet is sunk and you have saved your country"
# Orca's answer to a key can take a while on a loaded machine.
SPEECH_TIMEOUT = STEP_TIMEOUT


def tile(cell):
    column, row = (cell - 10) // 10 + 1, (cell - 10) % 10 + 1
    return f"Column {column}, row {row} push button."


class Orca:
    """Orca on the session's buses, and what it has said."""

    def __init__(self, session):
        self.session = session
        work = session.work_dir
        config = work / "config"
        (config / "speech-dispatcher").mkdir(parents=True)
        (config / "speech-dispatcher" / "speechd.conf").write_text(SPEECHD_CONF)
        (work / "orca_launcher.py").write_text(LAUNCHER)
        prefs = work / "orca-prefs"
        prefs.mkdir()
        self.log_path = work / "orca-debug.log"
        # speech-dispatcher, spawned by Orca's speech client, finds its configuration and puts
        # its socket in the session's folders; it ends by itself once Orca is gone.
        env = dict(session.env, XDG_CONFIG_HOME=str(config), HOME=str(work))
        with open(work / "orca.out", "wb") as output:
            session.processes.start("orca", ["/usr/bin/python3", str(work / "orca_launcher.py"),
                                             str(self.log_path), str(prefs)],
                                    group=True, env=env, stdout=output,
                                    stderr=subprocess.STDOUT)
        self.lines = []
        self._read = 0
        self.wait_for("Orca to start", lambda said: "Screen reader on." in said, since=0,
                      timeout=30)

    def said(self):
        """Every line spoken so far, read from the log as it grows."""
        if self.log_path.exists():
            with open(self.log_path, "rb") as log_file:
                log_file.seek(self._read)
                chunk = log_file.read()
            end = chunk.rfind(b"\n") + 1
            self._read += end
            for line in chunk[:end].decode(errors="replace").splitlines():
                match = SPOKEN.search(line)
                if match:
                    self.lines.append(match.group(1).strip())
        return self.lines

    def mark(self):
        return len(self.said())

    def since(self, mark):
        return self.said()[mark:]

    def wait_for(self, what, condition, since, timeout=SPEECH_TIMEOUT):
        """Waits until condition(the lines said since `since`) holds; returns those lines."""
        def met():
            lines = self.since(since)
            return lines if condition(lines) else None

        try:
            return self.session.wait_for(what, met, timeout=timeout, pause=0.02)
        except Failure as failure:
            raise Failure(f"{failure}; Orca said: {self.since(since)}") from None

    def after(self, keys, what, condition):
        """Presses keys and waits until what Orca says after them satisfies condition."""
        mark = self.mark()
        self.session.xdotool("key", *keys)
        return self.wait_for(what, condition, mark)

    def quiet(self, mark, seconds=0.7):
        """What Orca says from mark on, once it has said nothing more for a while."""
        count = -1
        while count != len(self.since(mark)):
            count = len(self.since(mark))
            time.sleep(seconds)
        return self.since(mark)


def contains_in_order(lines, *wanted):
    """Whether the lines hold the wanted ones in this order, others between them allowed."""
    position = 0
    for line in lines:
        if position < len(wanted) and line == wanted[position]:
            position += 1
    return position == len(wanted)


def configure(session, orca, texts):
    """Opens Configure from the menu and writes the five counts, top to bottom, with Tab."""
    mark = orca.mark()
    open_file_menu(session)
    session.xdotool("key", "Down", "Return")
    dialog = session.wait_for_window("^Configure Battleships$")
    orca.wait_for("Configure's Done", lambda lines: any("Done" in l for l in lines), mark)
    for text in texts:
        session.xdotool("key", "Tab", "ctrl+a")
        session.xdotool("type", text)
    return dialog


def open_file_menu(session):
    """Alt+F, again where the menu closed at once: with a screen reader listening, Qt's bridge
    can hand the program Alt's release after F has opened the menu, which closes it."""
    for attempt in range(5):
        before = set(session.windows("^battleships$", key="--class"))
        session.xdotool("key", "alt+f")
        deadline = time.monotonic() + 1.5
        while time.monotonic() < deadline:
            if set(session.windows("^battleships$", key="--class")) - before:
                time.sleep(0.3)  # a menu that closes at once goes within this
                if set(session.windows("^battleships$", key="--class")) - before:
                    if attempt:
                        log(f"# the File menu opened at attempt {attempt + 1}")
                    return
            time.sleep(0.05)
    raise Failure("Alt+F did not open the File menu in 5 attempts")


def read_scorecard(orca, sweepers):
    """Orca's "present status bar" (its modifier, Insert, with KP_Enter pressed twice) reads the
    scorecard's rows; returns what it said."""
    row = f"Sweepers {sweepers}"
    return orca.after(["Insert+KP_Enter", "Insert+KP_Enter"], f"the scorecard with {row!r}",
                      lambda lines: any(l.startswith("Scorecard: ") and row in " ".join(l.split())
                                        for l in lines))


def other_window(session, pattern, known):
    """The window named by pattern that is not `known` (a message box has its owner's title)."""
    return session.wait_for(f"a second window named {pattern}", lambda: next(
        (w for w in session.windows(pattern) if w != known), None))


def run(session, program):
    Bus(session)  # the AT-SPI bus, before any client
    orca = Orca(session)
    mark = orca.mark()
    session.start_program(program)
    window = session.wait_for_window("^Battleships Dravel$")
    session.focus(window)
    orca.wait_for("the board", lambda lines: "Board." in lines, mark)

    # One minesweeper and nothing else.
    configure(session, orca, ["0", "0", "0", "1", "0"])
    said = orca.after(["alt+d"], "the board after Done",
                      lambda lines: any(l.startswith("Board") for l in lines))
    session.wait_until_gone("^Configure Battleships$")
    log(f"ok - Configure: one minesweeper; back on the board Orca says {said}")

    said = orca.after(["F2"], "a new game and the cursor's tile",
                      lambda lines: contains_in_order(lines, "New game.", tile(10), NOT_FIRED))
    log(f"ok - F2: {said}")
    for key, edge in (("Left", "Left edge."), ("Up", "Top edge.")):
        said = orca.after([key], f"{key} into the edge",
                          lambda lines: contains_in_order(lines, edge, tile(10), NOT_FIRED))
        log(f"ok - {key} at the top-left tile: {said}")
    said = read_scorecard(orca, "0 / 1")
    log(f"ok - Orca's status bar command reads the scorecard: {said}")

    # Down the columns in a snake, Space on every tile, until the minesweeper is sunk.
    cell, hits, heard = 10, 0, []
    for step in range(100):
        if step:
            column, row = (cell - 10) // 10 + 1, (cell - 10) % 10 + 1
            down = column % 2 == 1
            if (down and row == 10) or (not down and row == 1):
                key, cell = "Right", cell + 10
            else:
                key, cell = ("Down", cell + 1) if down else ("Up", cell - 1)
            orca.after([key], f"the cursor on {tile(cell)}",
                       lambda lines: contains_in_order(lines, tile(cell), NOT_FIRED))
        said = orca.after(["space"], f"the shot at {tile(cell)}",
                          lambda lines: any(l in SHOT_RESULTS or l == SUNK for l in lines))
        result = next(l for l in said if l in SHOT_RESULTS or l == SUNK)
        heard.append(result)
        if result != "water":
            hits += 1
            check((hits == 2) == (result == SUNK),
                  f"hit {hits} of the minesweeper is said as {result!r}")
        if result == SUNK:
            break
    else:
        raise Failure("every tile fired at and the minesweeper not sunk")
    log(f"ok - {len(heard)} shots, each result said right after Space: "
        f"{heard.count('water')} 'water', then {heard[-2:]!r}")

    # The won game's window: its text said once; back on the board, the tile.
    mark = orca.mark()
    result = session.wait_for_window(RESULT_NAMES)
    said = orca.wait_for("the result window", lambda lines: any("Hooray" in l for l in lines),
                         mark)
    said = orca.quiet(mark)
    count = sum(l.count(WON_TEXT) for l in said)
    check(count == 1, f"the result window's text was said {count} times: {said}")
    log(f"ok - Congratulations: {said}")
    session.focus(result)
    mark = orca.mark()
    session.xdotool("key", "Return")
    orca.wait_for("the cursor's tile after the result window",
                  lambda lines: any(l == tile(cell) for l in lines), mark)
    session.wait_until_gone(RESULT_NAMES)
    said = orca.quiet(mark)
    check("Board." not in said, f"back from the result window Orca says {said}")
    log(f"ok - back from Congratulations: {said}")
    said = read_scorecard(orca, "1 / 1")
    log(f"ok - the scorecard after the win: {said}")

    # A fleet that does not fit: after OK the keyboard is on the board again.
    configure(session, orca, ["99", "0", "0", "1", "0"])
    orca.after(["alt+d"], "the board after Done",
               lambda lines: any(l.startswith("Board") or "push button" in l for l in lines))
    session.wait_until_gone("^Configure Battleships$")
    said = orca.after(["F2"], "the message that the fleet does not fit",
                      lambda lines: any("does not fit" in l for l in lines))
    session.focus(other_window(session, "^Battleships Dravel$", window))
    said = orca.after(["Return"], "the board after OK",
                      lambda lines: any(l.startswith("Column ") for l in lines))
    said = orca.after(["Home"], "Home on the board", lambda lines: tile(10) in lines)
    log(f"ok - 'The fleet does not fit': after OK the keyboard moves the cursor: {said}")

    # Configure's refusal: after OK the keyboard is in the dialog again.
    dialog = configure(session, orca, ["40000"])
    said = orca.after(["alt+d"], "the refusal",
                      lambda lines: any("enter a number" in l for l in lines))
    session.focus(other_window(session, "^Configure Battleships$", dialog))
    orca.after(["Return"], "the box again after OK",
               lambda lines: any("Aircraft Carriers" in l for l in lines))
    session.wait_for("the refusal to go",
                     lambda: len(session.windows("^Configure Battleships$")) == 1)
    session.xdotool("key", "ctrl+a")
    session.xdotool("type", "0")
    orca.after(["alt+d"], "the board after Done",
               lambda lines: any(l.startswith("Column ") or l.startswith("Board") for l in lines))
    session.wait_until_gone("^Configure Battleships$")
    log("ok - Configure's refusal: after OK the keyboard writes into the box and Alt+D closes "
        "the dialog")

    # A close request ends the program with status 0. Under the sanitizers the leak check runs
    # there: the two message boxes above were dismissed with Return while Qt's bridge held copies
    # of the key events for Orca's answer, and must have left nothing behind. (The request comes
    # by no key: a copy still waiting for its answer when the program ends is Qt's to lose.)
    session.end_cleanly(window)


if __name__ == "__main__":
    run_test(__doc__, ("Xvfb", "xdotool", "dbus-daemon"), run, overall_timeout=240)
