#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The page served by tools/web-serve in headless Chromium on a slow line: the program comes
compressed (brotli), and the page counts its bytes up to the total it names, then says it is
starting, then shows the game. The service worker keeps the files: offline (the DevTools
network emulation, the server stopped too) the page loads again and a game is played. A changed
build deployed in its place shows at the next load online, and is what plays offline after.

Usage: web_offline_test.py PAGE_DIR (the folder tools/web-build makes)
Screenshots go to a directory under $E2E_SHOTS_DIR if it is set (kept).
"""

import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

from browser import WebServe, run_web_test
from e2e_support import FIRED_LOOKS, Board, check, log
from web_play import fire, load, new_game

OVERALL_TIMEOUT = 200  # seconds; below the ctest TIMEOUT so that the cleanup still runs
REPO = Path(__file__).resolve().parent.parent.parent
# A line slow enough that the count shows several steps: 8 Mbit/s, 40 ms.
SLOW = dict(offline=False, latency=40, downloadThroughput=1_000_000, uploadThroughput=1_000_000)
ONLINE = dict(offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
OFFLINE = dict(offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
PROGRESS = re.compile(r"Loading Battleships Dravel… ([0-9.]+) of ([0-9.]+) MB")


def network(session, conditions):
    session.browser.send("Network.emulateNetworkConditions", **conditions)


def evaluate_async(session, expression):
    result = session.browser.send("Runtime.evaluate", expression=expression, awaitPromise=True,
                                  returnByValue=True)
    check("exceptionDetails" not in result, f"{expression}: {result.get('exceptionDetails')}")
    return result["result"].get("value")


def kept_versions(session):
    """The versions of the caches the page's worker keeps, once one controls the page."""
    return evaluate_async(session, "navigator.serviceWorker.controller ? caches.keys()"
                          ".then((keys) => keys.map((k) => k.split(' ').pop())) : []")


# Every text the page's message takes, kept by the page as it changes (a step may last less
# than a poll).
RECORD_MESSAGES = """
window.messagesSeen = [];
new MutationObserver(() => {
  const text = document.getElementById("text");
  const said = text && text.textContent.trim();
  if (said && window.messagesSeen[window.messagesSeen.length - 1] !== said)
    window.messagesSeen.push(said);
}).observe(document, { subtree: true, childList: true, characterData: true });
"""


def watch_loading(session, page):
    """Opens the page and waits until the game shows: the texts the page said meanwhile."""
    script = session.browser.send("Page.addScriptToEvaluateOnNewDocument",
                                  source=RECORD_MESSAGES)["identifier"]
    session.browser.events.clear()
    session.browser.send("Page.navigate", url=session.server.url + "index.html")
    deadline = time.monotonic() + 90
    while time.monotonic() < deadline:
        session.browser.pump(0.05)
        try:
            if session.message() is None:
                break
        except Exception:  # the document is not there yet
            continue
    seen = session.browser.evaluate("window.messagesSeen") or []
    session.browser.send("Page.removeScriptToEvaluateOnNewDocument", identifier=script)
    check(session.message() is None and seen,
          f"the game did not show on a slow line; the page said: {seen[-3:]}")
    return seen


def check_progress(session, page, seen):
    counts = [tuple(float(v) for v in m.groups()) for m in map(PROGRESS.match, seen) if m]
    size = (page / "battleships.js").stat().st_size + (page / "battleships.wasm").stat().st_size
    total = size / 1e6
    check(len(counts) >= 4, f"the page counted the bytes in {len(counts)} steps: {seen[:6]}")
    check(all(abs(t - total) < 0.06 for _, t in counts),
          f"the total the page names is not the files' {total:.1f} MB: {counts[:3]}")
    done = [c for c, _ in counts]
    check(done == sorted(done) and done[0] < total / 2 and abs(done[-1] - total) < 0.06,
          f"the count does not rise to the total: {done}")
    named = session.browser.evaluate("jsSize + wasmSize")
    check(named == size, f"the page names {named} bytes, not the files' {size}")
    later = seen[seen.index(next(s for s in seen if PROGRESS.match(s))) + 1:]
    check(any(s == "Starting Battleships Dravel…" for s in later),
          f"after the download the page never said it was starting: {seen[-3:]}")
    log(f"ok - on a slow line the page counted {done[0]:.1f} … {done[-1]:.1f} of {total:.1f} MB "
        f"in {len(counts)} steps, then said it was starting")


def check_compressed(session, page):
    responses = {e["params"]["requestId"]: e["params"]["response"]
                 for e in session.browser.events if e["method"] == "Network.responseReceived"}
    finished = {e["params"]["requestId"]: e["params"]["encodedDataLength"]
                for e in session.browser.events if e["method"] == "Network.loadingFinished"}
    wasm = [(rid, r) for rid, r in responses.items() if "/battleships.wasm" in r["url"]]
    check(len(wasm) == 1, f"the program was fetched {len(wasm)} times")
    rid, response = wasm[0]
    headers = {k.lower(): v for k, v in response["headers"].items()}
    check(headers.get("content-encoding") == "br",
          f"the program came with Content-Encoding {headers.get('content-encoding')}")
    packed = (page / "battleships.wasm.br").stat().st_size
    check(finished.get(rid, 0) < packed * 1.02,
          f"{finished.get(rid)} bytes on the wire for the program's {packed} bytes of brotli")
    log(f"ok - the program came as brotli: {finished[rid]} bytes on the wire, "
        f"{(page / 'battleships.wasm').stat().st_size} unpacked")


def play_a_shot(session, board, name):
    new_game(session, board, f"{name}-new-game")
    cell = 45
    look = fire(session, board, cell)
    check(look in FIRED_LOOKS or look == "hidden", f"{name}: the shot at {cell} showed {look}")
    log(f"ok - {name}: a game started and the shot at tile {cell} showed {look}")


def changed_build(page, work_dir):
    """The page made again by the build's own step from a program that differs by one line."""
    new = work_dir / "deployed"
    shutil.copytree(page, new)
    with open(new / "battleships.js", "a") as js:
        js.write('\nconsole.log("the changed build");\n')
    subprocess.run([sys.executable, str(REPO / "web" / "make_page.py"),
                    "--template", str(REPO / "web" / "index.html.in"),
                    "--sw", str(REPO / "web" / "sw.js.in"),
                    "--icon", str(REPO / "resources" / "icon.xpm"),
                    "--title", "Battleships Dravel", "--program", "battleships",
                    "--program-dir", str(new), "--out", str(new)], check=True, timeout=120)
    return new, re.search(r'data-version="([0-9a-f]+)"', (new / "index.html").read_text())[1]


def run(session):
    page = Path(sys.argv[1]).resolve()
    session.server.stop()  # the tests' plain server; this one sends the compressed copies
    session.server = WebServe(page)
    port = session.server.port
    version = re.search(r'data-version="([0-9a-f]+)"', (page / "index.html").read_text())[1]
    board = Board(focus_frame=True)

    session.browser.send("Network.enable")
    network(session, SLOW)
    seen = watch_loading(session, page)
    check_progress(session, page, seen)
    check_compressed(session, page)
    network(session, ONLINE)

    session.wait_for("the service worker to keep this build",
                     lambda: kept_versions(session) == [version] or None, timeout=60)
    log(f"ok - the service worker keeps build {version}")

    network(session, OFFLINE)
    session.server.stop()
    load(session)
    check(session.browser.evaluate("document.documentElement.dataset.version") == version,
          "offline, the page is not the kept build")
    log("ok - offline, with the server stopped, the page loads again from the kept files")
    play_a_shot(session, board, "offline")

    new, new_version = changed_build(page, session.work_dir)
    check(new_version != version, "the changed build has the old version")
    session.server = WebServe(new, port=port)  # the same origin
    network(session, ONLINE)
    session.browser.console.clear()
    load(session)
    shown = session.browser.evaluate("document.documentElement.dataset.version")
    check(shown == new_version, f"online after the deployment the page is build {shown}, "
          f"not the new {new_version}")
    session.wait_for("the changed program's line in the console",
                     lambda: "the changed build" in session.output() or None)
    log(f"ok - after a deployment, the next load online shows the new build {new_version}")
    session.wait_for("the new build's worker to replace the old files",
                     lambda: kept_versions(session) == [new_version] or None, timeout=60)

    network(session, OFFLINE)
    session.server.stop()
    session.browser.console.clear()
    load(session)
    check(session.browser.evaluate("document.documentElement.dataset.version") == new_version
          and "the changed build" in session.output(), "offline again, the page is not the new build")
    play_a_shot(session, board, "offline-new")
    log("ok - offline again, the new build plays")
    # The runner stops the server it knows; give it one that is running.
    session.server = WebServe(page)


if __name__ == "__main__":
    run_web_test(__doc__, run, OVERALL_TIMEOUT)
