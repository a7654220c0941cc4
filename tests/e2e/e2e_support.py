# SPDX-License-Identifier: MIT
"""What the end-to-end tests share: a private X server, the processes they start (all
stopped again, whatever happens), screenshots, the pictures and the board's geometry on
screen."""

import ctypes
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib
from pathlib import Path

RESOURCES = Path(__file__).resolve().parent.parent.parent / "resources"

# The client area sits at a fixed screen position (2415, 1500 twips; 15 twips a pixel).
CLIENT_X, CLIENT_Y, CLIENT_W, CLIENT_H = 161, 100, 326, 330
TILE_SIZE = 34  # a 1 px black border around the 32 x 32 picture

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
BLUE = (0, 0, 255)

PIECES = ("dc", "ms", "fr", "cr", "ac")
FIRED_LOOKS = ("water",) + PIECES
# The default fleet: cells per piece type (4 minesweepers of 2, 3 frigates of 3, ...).
SHIP_CELLS = {"ms": 4 * 2, "fr": 3 * 3, "cr": 2 * 4, "ac": 1 * 5}
HITS_NEEDED = sum(SHIP_CELLS.values())

CELLS = range(10, 110)
RESULT_NAMES = "^Bad luck$|^Congratulations$"
# How long one step may take before it counts as failed: generous, as a loaded machine (a full
# parallel ctest run) can take seconds to map a window; a passing step waits no longer for it.
STEP_TIMEOUT = 20.0


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def log(message):
    print(message, flush=True)


def column_of(cell):
    return cell // 10


def row_of(cell):
    return cell % 10 + 1


def cell_at(column, row):
    return column * 10 + row - 1


# --- Processes ----------------------------------------------------------------------------

_PR_SET_PDEATHSIG = 1
_PR_SET_CHILD_SUBREAPER = 36


def _prctl(option, value):
    try:
        return ctypes.CDLL(None, use_errno=True).prctl(option, value, 0, 0, 0) == 0
    except (OSError, AttributeError):
        return False


def _die_with_parent():
    # If the test is killed (a ctest timeout), its children follow.
    _prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def _where_stuck(pid):
    """What the kernel says of a process that outlived SIGTERM: its state, and for each thread
    what it waits in."""
    try:
        state = next(line.split(":", 1)[1].strip()
                     for line in Path(f"/proc/{pid}/status").read_text().splitlines()
                     if line.startswith("State:"))
        threads = [f"{(task / 'comm').read_text().strip()} in "
                   f"{(task / 'wchan').read_text().strip() or '-'}"
                   for task in sorted(Path(f"/proc/{pid}/task").iterdir())]
    except (OSError, StopIteration):
        return "gone meanwhile"
    return f"state {state}; threads: {', '.join(threads)}"


class Processes:
    """Every process the test starts, stopped in reverse order at the end. Daemons that detach
    from their parent (the D-Bus activated ones) are reparented to the test, which makes itself
    a subreaper, so that none is left behind unreaped."""

    def __init__(self):
        self._started = []  # (name, Popen, own process group)
        self.subreaper = _prctl(_PR_SET_CHILD_SUBREAPER, 1)

    def start(self, name, args, group=False, **kwargs):
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        # With a group of its own, its helpers (at-spi's bus and registry) stop with it.
        process = subprocess.Popen(args, start_new_session=group, preexec_fn=_die_with_parent,
                                   **kwargs)
        self._started.append((name, process, group))
        return process

    def stop_all(self):
        while self._started:
            name, process, group = self._started.pop()
            self._stop(name, process, group)
        if self.subreaper:
            self._reap_orphans()

    @staticmethod
    def _signal(process, group, number):
        try:
            if group:
                os.killpg(process.pid, number)
            else:
                process.send_signal(number)
        except ProcessLookupError:
            pass

    def _stop(self, name, process, group):
        if process.poll() is None or group:
            self._signal(process, group, signal.SIGTERM)
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            log(f"# {name} did not stop on SIGTERM ({_where_stuck(process.pid)}); killing it")
            self._signal(process, group, signal.SIGKILL)
            process.wait()
        if group:
            # Its helpers may outlive the leader for a moment.
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                try:
                    os.killpg(process.pid, 0)
                except ProcessLookupError:
                    break
                self._reap_orphans(block=False)
                time.sleep(0.02)
            else:
                self._signal(process, True, signal.SIGKILL)

    @staticmethod
    def _reap_orphans(block=True):
        deadline = time.monotonic() + 5
        while True:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                if not block or time.monotonic() > deadline:
                    return
                time.sleep(0.02)


DEFAULT_SCREEN = "640x480x24"


def start_xvfb(processes, screen=DEFAULT_SCREEN):
    """Xvfb on a display number of its own choosing (-displayfd); returns the display and the
    server's process."""
    read_end, write_end = os.pipe()
    process = processes.start(
        "Xvfb",
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-dpi", "96", "-br",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    os.close(write_end)
    # On a loaded machine with many X servers, Xvfb may try many display numbers in use before
    # it finds a free one.
    return ":" + _read_line(read_end, process, "Xvfb", timeout=30), process


def _read_line(fd, process, name, timeout=10):
    """The first line a starting daemon writes to fd (its display or bus address)."""
    line = b""
    deadline = time.monotonic() + timeout
    os.set_blocking(fd, False)
    try:
        while not line.endswith(b"\n"):
            if time.monotonic() > deadline or process.poll() is not None:
                # Its error output ends only with it: one still running would block the read.
                late = process.poll() is None
                if late:
                    process.kill()
                    process.wait()
                error = process.stderr.read().decode(errors="replace") if process.stderr else ""
                raise Failure(f"{name} did not start{f' within {timeout} s' if late else ''}: "
                              f"{error}")
            try:
                chunk = os.read(fd, 256)
            except BlockingIOError:
                chunk = b""
            if not chunk:
                time.sleep(0.02)
            line += chunk
    finally:
        os.close(fd)
    return line.decode().strip()


def start_session_bus(processes, env):
    """A private D-Bus session bus; returns its address."""
    read_end, write_end = os.pipe()
    process = processes.start(
        "dbus-daemon",
        ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_end}"],
        group=True, pass_fds=(write_end,), env=env, stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE)
    os.close(write_end)
    return _read_line(read_end, process, "dbus-daemon")


# --- Screenshots and pictures -------------------------------------------------------------


class Shot:
    """One screenshot: 8-bit RGB pixels of the whole screen."""

    def __init__(self, ppm):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match or match.group(3) != b"255":
            raise Failure("import did not give an 8-bit PPM image")
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self.data = ppm[match.end() : match.end() + self.width * self.height * 3]

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.data[offset : offset + 3])

    def row(self, x, y, width):
        offset = (y * self.width + x) * 3
        return self.data[offset : offset + width * 3]

    def crop(self, rect):
        x, y, w, h = rect
        return b"".join(self.row(x, y + dy, w) for dy in range(h))

    def png(self):
        raw = b"".join(b"\0" + self.row(0, y, self.width) for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body)))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


def xpm_pixels(path):
    """The pixels of a one-character-per-pixel XPM file: rows of (r, g, b), None where the
    picture is transparent."""
    strings = re.findall(r'"([^"]*)"', path.read_text())
    width, height, colours, cpp = (int(v) for v in strings[0].split()[:4])
    assert cpp == 1, path
    palette = {}
    for entry in strings[1 : 1 + colours]:
        key, rest = entry[0], entry[1:].split()
        value = rest[rest.index("c") + 1]
        palette[key] = None if value.lower() == "none" else tuple(bytes.fromhex(value.lstrip("#")))
    rows = strings[1 + colours : 1 + colours + height]
    assert len(rows) == height and all(len(r) == width for r in rows), path
    return [[palette[ch] for ch in row] for row in rows]


def read_xpm(path):
    """The pixels of an opaque XPM picture, as rows of RGB bytes."""
    return [b"".join(bytes(pixel) for pixel in row) for row in xpm_pixels(path)]


def column_left(column):
    return (489 * (column - 1) * 2 + 15) // 30  # 489 twips a column, rounded to pixels


def row_top(row):
    return 33 * (row - 1)  # 495 twips a row


def tile_geometry(cell):
    """The screen position of the tile's top-left corner, and how much of its picture is not
    covered by the neighbours created after it (or cut off at the client's edge)."""
    column, row = column_of(cell), row_of(cell)
    left, top = column_left(column), row_top(row)
    right_limit = column_left(column + 1) if column < 10 else CLIENT_W + 1
    bottom_limit = row_top(row + 1) if row < 10 else CLIENT_H + 1
    return (CLIENT_X + left, CLIENT_Y + top, min(32, right_limit - left - 1),
            min(32, bottom_limit - top - 1))


def tile_centre(cell):
    x, y, _, _ = tile_geometry(cell)
    return x + TILE_SIZE // 2, y + TILE_SIZE // 2


class Board:
    """Reads the tiles off a screenshot. Every visible pixel of a tile must be its picture's,
    except, where the keyboard cursor may be shown (focus_frame), the ring that the frame
    covers on the tile that shows it."""

    def __init__(self, focus_frame=False):
        self.focus_frame = focus_frame
        self.looks = {name: read_xpm(RESOURCES / f"{name}.xpm")
                      for name in ("blank", "aim") + PIECES}
        self.looks["water"] = [bytes(BLUE) * 32] * 32

    def look(self, shot, cell):
        """The picture the tile shows, or None if it is none of the known ones."""
        x, y, w, h = tile_geometry(cell)
        # The black border on the top and left (the others may lie under the neighbours).
        if (shot.row(x, y, w + 1) != bytes(BLACK) * (w + 1)
                or any(shot.pixel(x, y + 1 + dy) != BLACK for dy in range(h))):
            return None
        if self.focus_frame and self.framed(shot, cell):
            # The frame is the picture's outermost ring; framed() has judged it.
            rows, left, right = range(1, min(h, 31)), 1, min(w, 31)
        else:
            rows, left, right = range(h), 0, w
        for name, picture in self.looks.items():
            if all(shot.row(x + 1 + left, y + 1 + dy, right - left)
                   == picture[dy][left * 3 : right * 3] for dy in rows):
                return name
        return None

    def framed(self, shot, cell):
        """Whether the dashed focus frame is drawn on the tile: it replaces the picture's
        outermost ring (one colour in every picture) with black dashes on white. The right
        column and bottom row count where no neighbour covers them."""
        x, y, w, h = tile_geometry(cell)
        ring = ([shot.pixel(x + 1 + dx, y + 1) for dx in range(w)]
                + [shot.pixel(x + 1, y + 1 + dy) for dy in range(1, h)])
        if w == 32:
            ring += [shot.pixel(x + 32, y + 1 + dy) for dy in range(1, h)]
        if h == 32:
            ring += [shot.pixel(x + 1 + dx, y + 32) for dx in range(1, w)]
        return (set(ring) == {BLACK, WHITE} and ring.count(WHITE) >= len(ring) // 6
                and ring.count(BLACK) >= len(ring) // 3)

    def framed_cells(self, shot):
        return [cell for cell in CELLS if self.framed(shot, cell)]

    def all_looks(self, shot):
        return {cell: self.look(shot, cell) for cell in CELLS}


def describe_board(looks, framed=()):
    """A 10 x 10 text picture of the tiles for failure messages; the framed one in brackets."""
    code = {"blank": ".", "aim": "+", "water": "~", "dc": "D", "ms": "M", "fr": "F", "cr": "C",
            "ac": "A", None: "?"}
    lines = []
    for row in range(1, 11):
        marks = []
        for column in range(1, 11):
            cell = cell_at(column, row)
            mark = code[looks[cell]]
            marks.append(f"[{mark}]" if cell in framed else f" {mark} ")
        lines.append("".join(marks))
    return "\n".join(lines)


# --- The session --------------------------------------------------------------------------


class Watching:
    """What every test session shares, whatever shows the program (an X server, a browser):
    numbered screenshots in the work directory, and polling that fails at once when the program
    has ended. A session provides screenshot(), alive() and on_screen() (what a timeout's
    message adds)."""

    pause = 0.01  # seconds between two polls

    def __init__(self, work_dir):
        self.work_dir = work_dir
        self.shot_count = 0
        self.last_shot = None

    def save(self, shot, name):
        self.shot_count += 1
        (self.work_dir / f"{self.shot_count:02d}-{name}.png").write_bytes(shot.png())

    def wait_for(self, what, condition, timeout=STEP_TIMEOUT, pause=None):
        """Polls condition() until it gives a true value, which is returned."""
        deadline = time.monotonic() + timeout
        while True:
            self.alive()
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"timed out after {timeout} s waiting for {what}" + self.on_screen())
            time.sleep(self.pause if pause is None else pause)

    def wait_for_screen(self, what, predicate, timeout=STEP_TIMEOUT):
        """Takes screenshots until one satisfies predicate(shot); returns that one."""

        def matching():
            shot = self.screenshot()
            return shot if predicate(shot) else None

        return self.wait_for(what, matching, timeout)


class Session(Watching):
    """The X server and the tools that drive and watch the program on it."""

    def __init__(self, processes, work_dir, screen=DEFAULT_SCREEN):
        super().__init__(work_dir)
        self.processes = processes
        self.app = None
        self._xlib = None
        self.display, self.xvfb = start_xvfb(processes, screen)
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("XAUTHORITY", None)
        runtime_dir = work_dir / "runtime"
        runtime_dir.mkdir(mode=0o700)
        self.env["XDG_RUNTIME_DIR"] = str(runtime_dir)

    def start_program(self, program, extra_env=None, prefix=()):
        """Starts the program; prefix is a command that runs it (taskset, for one)."""
        env = dict(self.env, QT_QPA_PLATFORM="xcb")
        # Pixels are checked exactly, so no scaling may come from the caller's session.
        for name in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                     "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_STYLE_OVERRIDE"):
            env.pop(name, None)
        env.update(extra_env or {})
        with open(self.work_dir / "battleships.log", "wb") as output:
            self.app = self.processes.start("battleships", [*prefix, program], env=env, stdout=output,
                                            stderr=subprocess.STDOUT)

    def run(self, *args):
        result = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=20)
        return result.returncode, result.stdout

    def batch(self, *events):
        """Sends events through XTest in one flush, so that the program reads them as one batch:
        ("move", x, y), ("press", button), ("release", button), ("click", x, y) or ("key", name),
        a key name as X spells it ("F2", "space")."""
        from Xlib import X, XK
        from Xlib.ext import xtest

        connection = self.xlib()

        def button(number, down):
            xtest.fake_input(connection, X.ButtonPress if down else X.ButtonRelease, number)

        for event in events:
            kind, *args = event
            if kind in ("move", "click"):
                xtest.fake_input(connection, X.MotionNotify, x=args[0], y=args[1])
            if kind in ("press", "release"):
                button(args[0], kind == "press")
            elif kind == "click":
                button(1, True)
                button(1, False)
            elif kind == "key":
                code = connection.keysym_to_keycode(XK.string_to_keysym(args[0]))
                check(code, f"no key code for {args[0]}")
                xtest.fake_input(connection, X.KeyPress, code)
                xtest.fake_input(connection, X.KeyRelease, code)
        connection.sync()

    def xlib(self):
        """A python-xlib connection to the server, made on first use."""
        if self._xlib is None:
            try:
                from Xlib import display
            except ImportError:
                raise Failure("python3-xlib is missing; tools/install-deps installs it") from None
            self._xlib = display.Display(self.display)
        return self._xlib

    def close_request(self, window):
        """Asks the window to close as a window manager's close box does (WM_DELETE_WINDOW),
        with no key or click that the program could still be handling when it ends."""
        from Xlib import X
        from Xlib.protocol import event

        connection = self.xlib()
        target = connection.create_resource_object("window", window)
        message = event.ClientMessage(
            window=target, client_type=connection.intern_atom("WM_PROTOCOLS"),
            data=(32, [connection.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        target.send_event(message, event_mask=X.NoEventMask)
        connection.flush()

    def wait_for_end(self, timeout=60):
        """The program's exit status once it has ended, None if it has not within timeout."""
        deadline = time.monotonic() + timeout
        while self.app.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        return self.app.poll()

    def program_output(self):
        log_file = self.work_dir / "battleships.log"
        return log_file.read_text(errors="replace") if log_file.exists() else ""

    def end_cleanly(self, window):
        """A close request ends the program with status 0 and nothing reported: under the
        sanitizers the leak check runs then. No key ends it, as a copy of a key event that Qt's
        screen-reader bridge still holds when the program ends is Qt's to lose."""
        self.close_request(window)
        code = self.wait_for_end()
        output = self.program_output()
        check(code == 0 and "Sanitizer" not in output,
              f"a close request: exit status {code}; the program's output:\n{output[-4000:]}")
        log("ok - a close request ends the program with status 0, nothing reported")

    def load_one_processor(self, burners):
        """The processor the program is to run on, with `burners` busy processes beside it."""
        cpu = str(max(os.sched_getaffinity(0)))
        for n in range(burners):
            self.processes.start(f"burner {n}", ["taskset", "-c", cpu, sys.executable, "-c",
                                                 "while True: pass"])
        return cpu

    def xdotool(self, *args):
        code, out = self.run("xdotool", *args)
        check(code == 0, f"xdotool {' '.join(args)} failed")
        return out

    def alive(self):
        if self.app is not None:
            check(self.app.poll() is None, f"the program has ended (exit code {self.app.poll()})")

    def windows(self, pattern, key="--name"):
        code, out = self.run("xdotool", "search", "--onlyvisible", key, pattern)
        return [int(w) for w in out.split()] if code == 0 else []

    def window_name(self, window):
        return self.xdotool("getwindowname", str(window)).strip()

    def window_names(self):
        """The names of the visible windows, for failure messages; one may go meanwhile."""
        names = []
        for window in self.windows("."):
            code, out = self.run("xdotool", "getwindowname", str(window))
            if code == 0:
                names.append(repr(out.strip()))
        return names

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", str(window))
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def focused(self):
        code, out = self.run("xdotool", "getwindowfocus")
        return int(out) if code == 0 and out.strip().isdigit() else None

    def focus(self, window):
        # There is no window manager to hand the keyboard focus to a window.
        self.xdotool("windowfocus", "--sync", str(window))

    def screenshot(self):
        result = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                env=self.env, capture_output=True, timeout=20)
        check(result.returncode == 0, "import failed: " + result.stderr.decode(errors="replace"))
        self.last_shot = Shot(result.stdout)
        return self.last_shot

    def on_screen(self):
        return "; windows on screen: " + ", ".join(self.window_names())

    def wait_for_window(self, pattern):
        windows = self.wait_for(f"a visible window named {pattern}", lambda: self.windows(pattern))
        check(len(windows) == 1, f"{len(windows)} windows named {pattern}")
        return windows[0]

    def wait_until_gone(self, pattern):
        self.wait_for(f"the window {pattern} to go", lambda: not self.windows(pattern))

    def configure(self, main, fill, menu_seen=None):
        """File, Configure: fill(config) sets the boxes, then Done. Configure takes the keyboard
        itself as it opens; without a window manager nobody hands it back to the main window
        afterwards, so this does. menu_seen(menu), if given, looks at the open File menu before
        Configure is chosen (the menu opens on "New Game"; the next item is "Configure")."""
        self.focus(main)
        menu = self.open_from_menu("alt+f")
        if menu_seen:
            menu_seen(menu)
        self.xdotool("key", "Down", "Return")
        config = self.wait_for_window("^Configure Battleships$")
        self.wait_for("Configure to take the keyboard", lambda: self.focused() == config)
        fill(config)
        self.xdotool("key", "alt+d")
        self.wait_until_gone("^Configure Battleships$")
        self.focus(main)

    def new_game_with(self, main, counts, shot_name=None):
        """Configure: the counts typed into the boxes in their tab order (from "Done", each Tab
        reaches the next box, carriers first), the dialog saved as shot_name if given; then F2."""
        def type_counts(config):
            for count in counts:
                self.xdotool("key", "Tab", "ctrl+a", str(count))
            if shot_name:
                self.save(self.screenshot(), shot_name)

        self.configure(main, type_counts)
        self.xdotool("key", "F2")

    def open_from_menu(self, menu_key, *item_keys):
        """Opens a menu by its access key and waits for its popup, which takes keys only once it
        is open (a fixed wait is too short on a loaded machine), then presses item_keys.
        Returns the popup's window."""
        before = set(self.windows("^battleships$", key="--class"))
        self.xdotool("key", menu_key)
        popups = self.wait_for(f"the menu of {menu_key} to open",
                               lambda: set(self.windows("^battleships$", key="--class")) - before)
        check(len(popups) == 1, f"{len(popups)} windows opened with {menu_key}")
        if item_keys:
            self.xdotool("key", *item_keys)
        return next(iter(popups))


def wait_for_fired(session, looks, fired, what):
    """Waits until exactly the tiles in `fired` show a fired look; looks() reads the board."""
    def shown():
        return {c for c, look in looks().items() if look in FIRED_LOOKS}

    try:
        session.wait_for(what, lambda: shown() == set(fired), timeout=10)
    except Failure:
        raise Failure(f"{what}: tiles {sorted(shown())} show shots, expected {sorted(fired)}") \
            from None


def check_revealed_fleet(session, board, game, name, fired, depth_charges):
    """After a result window's dismissal: waits until every tile is revealed and checks the fleet
    against the shots (cell: look). A last shot still "hidden" takes what the reveal shows, and
    with it the result's name where that was not known (None). Returns the name, the screenshot
    of the revealed board, the ship hits among the shots and the revealed counts."""

    def revealed():
        s = session.screenshot()
        tiles = board.all_looks(s)
        return (s, tiles) if all(v in FIRED_LOOKS for v in tiles.values()) else None

    shot, tiles = session.wait_for(f"{game}: every tile revealed after '{name}'", revealed)
    session.save(shot, f"{game}-revealed")
    last = max(fired)
    if fired[last] == "hidden":
        fired[last] = tiles[last]
        name = name or ("Bad luck" if tiles[last] == "dc" else "Congratulations")
    for cell, look in fired.items():
        check(tiles[cell] == look,
              f"{game}: cell {cell} showed {look} when fired, {tiles[cell]} after")
    counts = {look: sum(1 for v in tiles.values() if v == look) for look in FIRED_LOOKS}
    expected = dict(SHIP_CELLS, dc=depth_charges, water=100 - HITS_NEEDED - depth_charges)
    check(counts == expected,
          f"{game}: revealed {counts}, expected {expected}:\n{describe_board(tiles)}")
    hits = sum(1 for v in fired.values() if v in SHIP_CELLS)
    if name == "Bad luck":
        check(fired[last] == "dc",
              f"{game}: 'Bad luck' after cell {last}, which held {fired[last]}")
    else:
        check(hits == HITS_NEEDED and "dc" not in fired.values(),
              f"{game}: 'Congratulations' after {hits} hits; a depth charge fired at: "
              f"{'dc' in fired.values()}")
    return name, shot, hits, counts


def run_guarded(name, overall_timeout, make_session, body, scratch, on_exception=None,
                on_end=None):
    """Runs body(session) on the session that make_session(processes, work_dir) starts, reports
    PASS or FAIL and exits with 0 or 1. Every process started is stopped, also on a failure, a
    signal or the overall timeout. The work directory goes under $E2E_SHOTS_DIR if it is set
    (kept, but for its scratch folder), else it is temporary and removed at the end.
    on_exception(work_dir) adds to the report of a fault in the test itself; on_end(session,
    work_dir, status) runs before the processes are stopped."""

    def on_signal(number, _frame):
        raise Failure(f"stopped by signal {number}")

    def on_alarm(_number, _frame):
        raise Failure(f"overall timeout of {overall_timeout} s")

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(overall_timeout)

    keep = os.environ.get("E2E_SHOTS_DIR")
    if keep:
        Path(keep).mkdir(parents=True, exist_ok=True)
    work_dir = Path(tempfile.mkdtemp(prefix=f"battleships-{name}-", dir=keep or None))
    started = time.monotonic()
    processes = Processes()
    session = None
    status = 1
    try:
        session = make_session(processes, work_dir)
        body(session)
        status = 0
    except Failure as failure:
        log(f"FAIL: {failure}")
        if session is not None and session.last_shot is not None:
            session.save(session.last_shot, "failure")
    except Exception:  # a fault in the test itself still stops everything it started
        traceback.print_exc()
        if on_exception:
            on_exception(work_dir)
    finally:
        signal.alarm(0)
        if on_end and session is not None:
            on_end(session, work_dir, status)
        processes.stop_all()
        if not keep:
            shutil.rmtree(work_dir, ignore_errors=True)
        else:
            # Only the screenshots and the logs are worth keeping.
            shutil.rmtree(work_dir / scratch, ignore_errors=True)
            log(f"# screenshots kept in {work_dir}")
    log(f"{'PASS' if status == 0 else 'FAIL'} in {time.monotonic() - started:.1f} s")
    sys.exit(status)


def run_test(doc, tools, body, overall_timeout, screen=DEFAULT_SCREEN):
    """Runs body(session, program) on a new X server with one screen of the given size
    (WIDTHxHEIGHTxDEPTH), through run_guarded; the program's output is kept with the
    screenshots."""
    if len(sys.argv) != 2:
        sys.exit(doc)
    program = os.path.abspath(sys.argv[1])
    for tool in tools:
        if shutil.which(tool) is None and not os.path.exists(tool):
            sys.exit(f"{tool} is missing; tools/install-deps installs it")

    def start(processes, work_dir):
        session = Session(processes, work_dir, screen)
        log(f"# Xvfb on {session.display}")
        return session

    def program_output(work_dir):
        log_file = work_dir / "battleships.log"
        if log_file.exists() and log_file.stat().st_size:
            log("# the program's output:\n" + log_file.read_text(errors="replace")[-4000:])

    def on_end(_session, work_dir, status):
        # On a failure as on a fault in the test: what the program printed is often the cause
        # (Qt's screen-reader bridge warns of each key event that went unanswered in time).
        if status != 0:
            program_output(work_dir)

    run_guarded("e2e", overall_timeout, start, lambda session: body(session, program), "runtime",
                on_end=on_end)
