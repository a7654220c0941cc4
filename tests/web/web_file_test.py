#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The page opened as a file (file://) in headless Chromium, where a browser lets it fetch
nothing: it says, and goes on saying, that it must be served over HTTP and how (the README's
command and address), instead of an error of the program; the game's screen stays hidden.

Usage: web_file_test.py PAGE_DIR (the folder tools/web-build makes)
"""

import sys
from pathlib import Path

from browser import run_web_test
from e2e_support import BLUE, CLIENT_X, CLIENT_Y, check, log

OVERALL_TIMEOUT = 60  # seconds; below the ctest TIMEOUT so that the cleanup still runs
SAYS = ("must be loaded from a web server, not opened as a file", "tools/web-serve",
        "build/web", "http://localhost:8000/")


def run(session):
    page = Path(sys.argv[1]).resolve()
    session.browser.navigate((page / "index.html").as_uri())
    text = session.message()
    check(text is not None and all(part in text for part in SAYS),
          f"opened as a file, the page says {text!r}")
    # Nothing that comes later (a failed fetch, the program's abort) replaces the advice.
    session.browser.pump(2.0)
    check(session.message() == text, f"then the page says {session.message()!r}")
    check("error" not in text, f"the page speaks of an error: {text!r}")
    link = session.browser.evaluate("document.querySelector('#message a').href")
    check(link == "http://localhost:8000/", f"the page's link goes to {link}")
    shot = session.screenshot()
    session.save(shot, "from-file")
    check(shot.pixel(CLIENT_X, CLIENT_Y) != BLUE, "the game's window shows under the advice")
    log(f"ok - opened as a file, the page says: {text}")


if __name__ == "__main__":
    run_web_test(__doc__, run, OVERALL_TIMEOUT)
