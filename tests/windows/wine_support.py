# SPDX-License-Identifier: MIT
"""Running the Windows build under Wine for the tests: one Wine prefix for the machine (made
once, as Wine's first start takes long and the prefix is large), held by one test at a time, the
environment for it, the program unpacked from its zip, and a skip that ctest reports as such."""

import contextlib
import fcntl
import os
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

SKIP_CODE = 77  # the tests' SKIP_RETURN_CODE
PREFIX_TIMEOUT = 240  # seconds for Wine's first start in a new prefix


def skip(reason):
    """Reports the test skipped, or failed where the Windows tests are required (.ci/run)."""
    if os.environ.get("BATTLESHIPS_WINDOWS_TESTS") == "required":
        print(f"FAILED: {reason} (the Windows tests are required here)", flush=True)
        sys.exit(1)
    print(f"SKIPPED: {reason}", flush=True)
    sys.exit(SKIP_CODE)


def wine_program():
    """Wine for 64-bit programs. Debian's `wine` wrapper looks for the 32-bit Wine first and
    warns when it is missing; the 64-bit loader needs neither."""
    for candidate in ("/usr/lib/wine/wine64", shutil.which("wine64"), shutil.which("wine")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    return None


def windows_path(path):
    """The path as a Windows program sees it: the prefix maps the root directory to Z:."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


class Wine:
    def __init__(self, prefix, dll_dirs=()):
        self.program = wine_program()
        if self.program is None:
            skip("Wine is missing (tools/windows-build installs it)")
        self.prefix = Path(prefix).resolve()
        wineserver = shutil.which("wineserver") or "/usr/lib/wine/wineserver"
        self.wineserver = wineserver
        self.env = dict(os.environ)
        self.env.update(
            WINEPREFIX=str(self.prefix),
            WINELOADER=self.program,
            WINEDEBUG="-all",
            # No Mono or Gecko installer at the first start, and no menu entries or file
            # associations written into the desktop of the user who runs the tests.
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
            # Wine links the prefix's user folders to the home directory; a private one keeps
            # the real home untouched.
            HOME=str(self.prefix.parent / (self.prefix.name + "-home")),
        )
        # Programs under test find only what they bring (the unpacked zip), unless told here.
        if dll_dirs:
            self.env["WINEPATH"] = ";".join(windows_path(d) for d in dll_dirs)
        else:
            self.env.pop("WINEPATH", None)
        for name in ("QT_QPA_PLATFORM", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH"):
            self.env.pop(name, None)

    @contextlib.contextmanager
    def locked(self):
        """Holds the prefix for one test, made first if it is not there: the builds of one
        machine share it, and a test ends every Wine process of the prefix when it is done."""
        self.prefix.parent.mkdir(parents=True, exist_ok=True)
        Path(self.env["HOME"]).mkdir(parents=True, exist_ok=True)
        with open(str(self.prefix) + ".lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            try:
                self._ensure_prefix()
                yield self
            finally:
                self.stop()

    def _ensure_prefix(self):
        marker = self.prefix / ".battleships-ready"
        if marker.exists():
            return
        shutil.rmtree(self.prefix, ignore_errors=True)  # a half-made one from a killed run
        # Not on stdout, which may be the output a test judges.
        print(f"# making the Wine prefix {self.prefix} (once)", file=sys.stderr, flush=True)
        env = dict(self.env)
        env.pop("DISPLAY", None)
        # Once, on a loaded machine, wineboot failed with status 1 in a new prefix while another
        # test made its own; a second try in an emptied prefix tells that from a broken Wine.
        for attempt in (1, 2):
            try:
                subprocess.run([self.program, "wineboot", "--init"], env=env,
                               timeout=PREFIX_TIMEOUT, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
                # wineboot returns before the prefix's services have finished with the registry.
                subprocess.run([self.wineserver, "--wait"], env=env, timeout=PREFIX_TIMEOUT,
                               check=True)
                break
            except (subprocess.TimeoutExpired, subprocess.CalledProcessError) as error:
                if attempt == 2:
                    raise RuntimeError(f"Wine could not make its prefix: {error}") from error
                print(f"# Wine could not make its prefix ({error}); once more", file=sys.stderr,
                      flush=True)
                self.stop()
                shutil.rmtree(self.prefix, ignore_errors=True)
        marker.touch()

    def command(self, program, *args):
        return [self.program, str(program), *args]

    def stop(self):
        """Ends every process of the prefix, the wineserver too: nothing stays behind."""
        try:
            subprocess.run([self.wineserver, "--kill"], env=self.env, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except (OSError, subprocess.TimeoutExpired):
            pass


def unpack(zip_path, into):
    """Unpacks the zip and returns the folder that holds battleships.exe."""
    if not Path(zip_path).is_file():
        skip(f"no Windows build at {zip_path} (tools/windows-build makes it)")
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(into)
    found = sorted(Path(into).glob("**/battleships.exe"))
    if len(found) != 1:
        raise RuntimeError(f"{zip_path} holds {len(found)} battleships.exe")
    return found[0].parent
