#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tools/web-serve on a small folder of its own: each file goes out as the best copy beside it
that the request accepts (.br, then .gz, else the file), with that Content-Encoding, the type of
the file itself, Vary: Accept-Encoding and Cache-Control: no-cache; a copy older than its file
is passed over; an ETag answers a repeated request with 304; a folder gives its index.html;
nothing outside the folder, nor a copy by its own name, is served. Then, where there is one, the
page that the build made: every text file it loads has both copies, each the file's own bytes.

Usage: web_serve_test.py PAGE_DIR (the folder tools/web-build makes)
"""

import gzip
import http.client
import os
import shutil
import subprocess
import sys
import tempfile
import threading
from pathlib import Path

from browser import SKIP, load_web_serve

PAGE_FILES = ("index.html", "battleships.js", "battleships.wasm", "sw.js", "manifest.webmanifest")
failures = []


def check(condition, what):
    print(("ok - " if condition else "not ok - ") + what, flush=True)
    if not condition:
        failures.append(what)


def request(port, path, headers=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    connection.request("GET", path, headers=headers or {})
    response = connection.getresponse()
    body = response.read()
    connection.close()
    return response, body


def brotli(data, path):
    path.write_bytes(data)
    subprocess.run(["brotli", "--force", f"--output={path}.br", str(path)], check=True)


def fixture(root):
    (root / "sub").mkdir()
    files = {"index.html": b"<!doctype html><p>page</p>" * 50,
             "prog.wasm": bytes(range(256)) * 40, "sub/index.html": b"inner",
             "only-gz.js": b"console.log(1);" * 30, "stale.js": b"new();" * 30}
    for name, data in files.items():
        brotli(data, root / name)
        (root / f"{name}.gz").write_bytes(gzip.compress(data))
    (root / "only-gz.js.br").unlink()
    # A copy left over from an earlier build: older than its file, and not its bytes.
    (root / "stale.js.gz").write_bytes(gzip.compress(b"old();"))
    os.utime(root / "stale.js.gz", (1_000_000, 1_000_000))
    (root / "stale.js.br").unlink()
    (root.parent / "secret.txt").write_text("outside")
    return files


def serve_fixture():
    web_serve = load_web_serve()
    with tempfile.TemporaryDirectory(prefix="battleships-web-serve-") as work:
        root = Path(work) / "page"
        root.mkdir()
        files = fixture(root)
        server = web_serve.make_server(root, port=0, quiet=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        port = server.server_address[1]
        try:
            cases = [  # path, Accept-Encoding, the encoding sent, the type
                ("/prog.wasm", "gzip, deflate, br", "br", "application/wasm"),
                ("/prog.wasm", "gzip", "gzip", "application/wasm"),
                ("/prog.wasm", "br;q=0, gzip", "gzip", "application/wasm"),
                ("/prog.wasm", None, None, "application/wasm"),
                ("/index.html", "br", "br", "text/html; charset=utf-8"),
                ("/", "gzip, br", "br", "text/html; charset=utf-8"),
                ("/index.html?v=3", "gzip", "gzip", "text/html; charset=utf-8"),
                ("/sub/", "identity", None, "text/html; charset=utf-8"),
                ("/only-gz.js", "br, gzip", "gzip", "text/javascript; charset=utf-8"),
                ("/stale.js", "gzip", None, "text/javascript; charset=utf-8"),
            ]
            for path, accept, encoding, kind in cases:
                name = path.split("?")[0].lstrip("/")
                name = name + "index.html" if name.endswith("/") or not name else name
                response, body = request(port, path,
                                         {"Accept-Encoding": accept} if accept else {})
                sent = response.getheader("Content-Encoding")
                data = (gzip.decompress(body) if sent == "gzip" else
                        subprocess.run(["brotli", "-d", "-c"], input=body, capture_output=True,
                                       check=True).stdout if sent == "br" else body)
                check(response.status == 200 and sent == encoding and data == files[name]
                      and response.getheader("Content-Type") == kind
                      and response.getheader("Content-Length") == str(len(body))
                      and response.getheader("Vary") == "Accept-Encoding"
                      and response.getheader("Cache-Control") == "no-cache",
                      f"{path} accepting {accept}: {response.status}, {sent}, "
                      f"{response.getheader('Content-Type')}, {len(body)} bytes")

            response, _ = request(port, "/prog.wasm", {"Accept-Encoding": "br"})
            etag = response.getheader("ETag")
            again, body = request(port, "/prog.wasm",
                                  {"Accept-Encoding": "br", "If-None-Match": etag})
            check(etag and again.status == 304 and body == b"", f"the same ETag again: {again.status}")
            other, _ = request(port, "/prog.wasm",
                               {"Accept-Encoding": "gzip", "If-None-Match": etag})
            check(other.status == 200, f"the br copy's ETag for the gzip one: {other.status}")

            for path, status in (("/sub", 301), ("/../secret.txt", 404),
                                 ("/%2e%2e/secret.txt", 404), ("/prog.wasm.gz", 404),
                                 ("/missing.js", 404)):
                response, _ = request(port, path)
                check(response.status == status, f"{path}: {response.status} (wanted {status})")
        finally:
            server.shutdown()
            server.server_close()


def check_page(page):
    for name in PAGE_FILES:
        data = (page / name).read_bytes()
        gz = page / f"{name}.gz"
        br = page / f"{name}.br"
        unpacked = subprocess.run(["brotli", "-d", "-c", str(br)], capture_output=True).stdout \
            if br.exists() else None
        check(gz.exists() and gzip.decompress(gz.read_bytes()) == data and unpacked == data,
              f"the page's {name}: .gz and .br beside it, each its {len(data)} bytes")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    page = Path(sys.argv[1]).resolve()
    if shutil.which("brotli") is None:
        print("SKIPPED: brotli is missing (tools/web-build installs it)")
        sys.exit(SKIP)
    serve_fixture()
    # The server needs no page of the game; its copies are checked where there is one.
    if (page / "index.html").exists():
        check_page(page)
    else:
        print(f"# no page in {page} (tools/web-build makes it): its copies not checked")
    if failures:
        sys.exit("failed: " + "; ".join(failures))


if __name__ == "__main__":
    main()
