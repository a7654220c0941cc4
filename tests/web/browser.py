# SPDX-License-Identifier: MIT
"""The game's page in a real browser: a static server on 127.0.0.1, headless Chromium on a fresh
profile, driven through the DevTools protocol with real mouse and key events, and screenshots
read with the end-to-end tests' pixel facts (tests/e2e/e2e_support.py)."""

import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import threading
import time
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))

from e2e_support import (STEP_TIMEOUT, Shot, Watching, check, log,  # noqa: E402
                         run_guarded)

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests
SCREEN = (640, 480)  # the end-to-end tests' screen
CHROMIUM = "chromium"

# DevTools' key names and Windows key codes for the keys the tests press, by X's names.
_KEYS = {
    "F1": ("F1", "F1", 112), "F2": ("F2", "F2", 113), "Return": ("Enter", "Enter", 13),
    "Escape": ("Escape", "Escape", 27), "Tab": ("Tab", "Tab", 9),
    "BackSpace": ("Backspace", "Backspace", 8), "Delete": ("Delete", "Delete", 46),
    "space": (" ", "Space", 32), "Home": ("Home", "Home", 36), "End": ("End", "End", 35),
    "Left": ("ArrowLeft", "ArrowLeft", 37), "Up": ("ArrowUp", "ArrowUp", 38),
    "Right": ("ArrowRight", "ArrowRight", 39), "Down": ("ArrowDown", "ArrowDown", 40),
}
_MODIFIERS = {"alt": 1, "ctrl": 2, "shift": 8}


def _key(name):
    if name in _KEYS:
        return _KEYS[name]
    check(len(name) == 1 and name.isalnum(), f"no key named {name}")
    code = f"Digit{name}" if name.isdigit() else f"Key{name.upper()}"
    return name, code, ord(name.upper())


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Server:
    """Python's static file server (http.server, as `python3 -m http.server` runs it) on a free
    port of 127.0.0.1, in a thread of the test."""

    def __init__(self, directory):
        handler = functools.partial(_QuietHandler, directory=str(directory))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def load_web_serve():
    """tools/web-serve as a module (its file name has no .py)."""
    import importlib.machinery
    import importlib.util

    path = Path(__file__).resolve().parent.parent.parent / "tools" / "web-serve"
    loader = importlib.machinery.SourceFileLoader("web_serve", str(path))
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


class WebServe:
    """tools/web-serve, which sends the page's compressed copies, on 127.0.0.1 in a thread of
    the test; port 0 picks a free port."""

    def __init__(self, directory, port=0):
        self.httpd = load_web_serve().make_server(directory, port=port, quiet=True)
        self.port = self.httpd.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.close()


class Browser:
    """Headless Chromium with one page, and the DevTools connection to it."""

    def __init__(self, processes, work_dir, size=SCREEN):
        import websocket  # python3-websocket, a Debian package

        self.width, self.height = size
        self.scale = 1
        profile = work_dir / "profile"
        profile.mkdir()
        args = [CHROMIUM, "--headless", "--remote-debugging-port=0", f"--user-data-dir={profile}",
                "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-extensions",
                "--mute-audio", "--hide-scrollbars",
                # WebGL, which Qt draws the windows with, in software.
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                f"--window-size={self.width},{self.height}", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium's sandbox refuses to run as root
        with open(work_dir / "chromium.log", "wb") as output:
            self.process = processes.start("chromium", args, group=True, stdout=output,
                                           stderr=subprocess.STDOUT)
        port_file = profile / "DevToolsActivePort"
        deadline = time.monotonic() + STEP_TIMEOUT
        while not (port_file.exists() and port_file.read_text().count("\n") >= 1):
            check(self.process.poll() is None, "chromium ended at start-up:\n"
                  + (work_dir / "chromium.log").read_text(errors="replace")[-2000:])
            check(time.monotonic() < deadline, "chromium did not open its DevTools port")
            time.sleep(0.05)
        port = int(port_file.read_text().split()[0])
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as answer:
            targets = [t for t in json.load(answer) if t.get("type") == "page"]
        check(targets, "chromium shows no page")
        self.ws = websocket.create_connection(targets[0]["webSocketDebuggerUrl"], timeout=30,
                                              suppress_origin=True)
        self._id = 0
        self.events = []
        self.console = []
        self.send("Runtime.enable")
        self.send("Page.enable")
        # The page's screen is the end-to-end tests' one, at one device pixel a CSS pixel.
        self.set_page(self.width, self.height)

    def set_page(self, width, height, scale=1, mobile=False):
        """The page's size in CSS pixels and its device pixels per CSS pixel, as a monitor of
        another scale, the browser's zoom (which shrinks the page by what it scales) or a phone
        gives them."""
        self.width, self.height, self.scale = width, height, scale
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=scale, mobile=mobile)

    # --- The protocol ---------------------------------------------------------------------

    def _receive(self, timeout):
        self.ws.settimeout(timeout)
        message = json.loads(self.ws.recv())
        if message.get("method") == "Runtime.consoleAPICalled":
            params = message["params"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append((params["timestamp"], text))
        elif message.get("method") == "Runtime.exceptionThrown":
            details = message["params"]["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            self.console.append((message["params"]["timestamp"], f"exception: {text}"))
        elif "method" in message:
            self.events.append(message)
        return message

    def send(self, method, **params):
        self._id += 1
        self.ws.send(json.dumps({"id": self._id, "method": method, "params": params}))
        deadline = time.monotonic() + STEP_TIMEOUT
        while True:
            message = self._receive(max(0.1, deadline - time.monotonic()))
            if message.get("id") == self._id:
                check("error" not in message, f"{method}: {message.get('error')}")
                return message.get("result", {})

    def pump(self, seconds=0.0):
        """Reads what the browser has sent meanwhile (console lines, events)."""
        import websocket

        deadline = time.monotonic() + seconds
        # A page that logs without end (a program in a loop) must not keep the test here.
        limit = deadline + 0.5
        while True:
            try:
                self._receive(max(0.001, deadline - time.monotonic()))
            except websocket.WebSocketTimeoutException:
                if time.monotonic() >= deadline:
                    return
                continue
            if time.monotonic() >= limit:
                return

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True)
        check("exceptionDetails" not in result, f"{expression}: {result.get('exceptionDetails')}")
        return result["result"].get("value")

    def busy_seconds(self, seconds):
        """How long the page's main thread ran tasks during the next `seconds` of wall time."""

        def task_duration():
            metrics = self.send("Performance.getMetrics")["metrics"]
            return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

        self.send("Performance.enable")
        before = task_duration()
        self.pump(seconds)
        return task_duration() - before

    def navigate(self, url):
        """Loads url and returns once the document's load event has fired."""
        self.events.clear()
        self.send("Page.navigate", url=url)
        deadline = time.monotonic() + STEP_TIMEOUT
        while not any(e["method"] == "Page.loadEventFired" for e in self.events):
            check(time.monotonic() < deadline, f"{url} did not load")
            self.pump(0.05)

    # --- Input ----------------------------------------------------------------------------

    def mouse(self, kind, x, y, pressed=False):
        params = dict(type=kind, x=x, y=y, button="left" if kind != "mouseMoved" or pressed
                      else "none", buttons=1 if pressed else 0, modifiers=0)
        if kind in ("mousePressed", "mouseReleased"):
            params["clickCount"] = 1
        self.send("Input.dispatchMouseEvent", **params)

    def move(self, x, y, pressed=False):
        self.mouse("mouseMoved", x, y, pressed)

    def press(self, x, y):
        self.move(x, y)
        self.mouse("mousePressed", x, y, pressed=True)

    def release(self, x, y):
        self.mouse("mouseReleased", x, y)

    def click(self, x, y):
        self.press(x, y)
        self.release(x, y)

    def key(self, *names, up=True, down=True):
        """Presses and releases each key in turn; "alt+f" holds the modifier with it."""
        for name in names:
            *modifiers, base = name.split("+")
            mask = sum(_MODIFIERS[m] for m in modifiers)
            key, code, number = _key(base)
            params = dict(key=key, code=code, windowsVirtualKeyCode=number,
                          nativeVirtualKeyCode=number, modifiers=mask)
            if down:
                text = key if len(key) == 1 and not mask & 3 else ""
                self.send("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown",
                          text=text, unmodifiedText=text, **params)
            if up:
                self.send("Input.dispatchKeyEvent", type="keyUp", **params)

    def type(self, text):
        for ch in text:
            self.key(ch)

    def tap(self, x, y):
        """A finger's touch and lift at one point of the page."""
        self.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[dict(x=x, y=y)])
        self.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    # --- Pictures -------------------------------------------------------------------------

    def screenshot(self):
        """The page in CSS pixels. At a whole scale above 1 each CSS pixel is one device pixel of
        its square (ImageMagick's -sample): the game enlarges its pictures pixel for pixel, so a
        tile reads as at scale 1, and one scaled up smoothly, stretched or sheared does not."""
        data = self.send("Page.captureScreenshot", format="png")["data"]
        import base64

        png = base64.b64decode(data)
        width, height = struct.unpack(">II", png[16:24])  # the PNG's header
        check((width, height) == (self.width * self.scale, self.height * self.scale),
              f"a screenshot of {width}x{height}, not {self.width}x{self.height} at {self.scale}x")
        size = f"{self.width}x{self.height}"
        converted = subprocess.run(["convert", "png:-", "-depth", "8", "-sample", f"{size}!",
                                    "ppm:-"], input=png, capture_output=True, timeout=20)
        check(converted.returncode == 0, "convert failed: " + converted.stderr.decode())
        return Shot(converted.stdout)


class WebSession(Watching):
    """A page of the game in the browser, with the end-to-end tests' waiting and saving."""

    pause = 0.02

    def __init__(self, processes, work_dir, page_dir, size=SCREEN):
        super().__init__(work_dir)
        self.server = Server(page_dir)
        self.browser = Browser(processes, work_dir, size)

    def open(self, path="index.html"):
        started = time.monotonic()
        self.browser.navigate(self.server.url + path)
        return started

    def stop(self):
        self.server.stop()

    def output(self):
        self.browser.pump()
        return "\n".join(text for _, text in self.browser.console)

    def alive(self):
        """Fails once the program has stopped on an error (the page then says so)."""
        self.browser.pump()
        errors = [t for _, t in self.browser.console
                  if t.startswith("exception:") or "Aborted" in t or "RuntimeError" in t]
        check(not errors, "the program failed in the page: " + "; ".join(errors[:3]))

    def screenshot(self):
        self.last_shot = self.browser.screenshot()
        return self.last_shot

    def on_screen(self):
        return ""

    def message(self):
        """The page's own text (loading, the end), or None while the game is on screen."""
        return self.browser.evaluate(
            "(() => { const m = document.getElementById('message');"
            " return m.hidden ? null : m.textContent; })()")


def page_dir_or_skip(argv, doc):
    if len(argv) != 2:
        sys.exit(doc)
    page = Path(argv[1]).resolve()
    if not (page / "index.html").exists():
        print(f"SKIPPED: no page in {page} (tools/web-build makes it)")
        sys.exit(SKIP)
    if shutil.which(CHROMIUM) is None:
        print("SKIPPED: chromium is missing (tools/web-build installs it)")
        sys.exit(SKIP)
    try:
        import websocket  # noqa: F401
    except ImportError:
        print("SKIPPED: python3-websocket is missing (tools/web-build installs it)")
        sys.exit(SKIP)
    return page


def run_web_test(doc, body, overall_timeout, size=SCREEN):
    """Runs body(session) with the page given as the only argument open in a fresh browser,
    through the end-to-end tests' run_guarded (77 when the page or the browser is missing). The
    page's console is kept with the screenshots."""
    page = page_dir_or_skip(sys.argv, doc)

    def console(session, work_dir, status):
        try:
            text = session.output()
            (work_dir / "console.log").write_text(text)
            if status:
                log("# the page's console:\n" + text[-3000:])
        except Exception:  # the browser may be gone already
            pass
        session.stop()

    run_guarded("web", overall_timeout,
                lambda processes, work_dir: WebSession(processes, work_dir, page, size), body,
                "profile", on_end=console)
