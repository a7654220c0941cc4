#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows installer under Wine, in a Wine prefix of its own made afresh for each run.

1. A silent install (/S) into %ProgramFiles%\\Battleships puts there exactly the files of the
   zip and the uninstaller, the same bytes; the installer and the uninstaller carry the game's
   icon; the Start-menu shortcut "Battleships" of all users points at the program; the
   uninstall key holds what "Apps & features" reads.
2. The installed copy plays: the played test of the zip, run on the installed folder.
3. The key's QuietUninstallString, run as Windows runs it, removes the files, the folder, the
   shortcut and the key, and leaves the prefix's files as they were before the install.
4. A second silent install into a folder given with /D=; a file the player put into that folder
   stays after the uninstall, with its folder, and only they.

Usage: installer_test.py SETUP_EXE ZIP WORK_DIR
Exits with 77 (skipped) when the installer, the zip or a tool is missing.
"""

import hashlib
import re
import shutil
import struct
import subprocess
import sys
import zipfile
from pathlib import Path, PureWindowsPath

HERE = Path(__file__).resolve().parent
sys.path[:0] = [str(HERE), str(HERE.parent / "e2e")]

from e2e_support import check, log, run_test  # noqa: E402
from played_test import TOOLS, Played  # noqa: E402
from wine_support import Wine, skip  # noqa: E402

OVERALL_TIMEOUT = 360  # two installs and uninstalls and one played game; below ctest's
KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Battleships"
SHORTCUT = "ProgramData/Microsoft/Windows/Start Menu/Programs/Battleships.lnk"
STEP_TIMEOUT = 120
# Wine's and NSIS's own scratch files, which come and go with any program run.
SCRATCH = re.compile(r"^(users/[^/]+/(Temp|AppData/Local/Temp)|windows/temp)(/|$)", re.I)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def icon_images(program):
    """The images of the icon a program shows in Explorer (its icon group, which wrestool
    writes as an ICO file), as sorted (width, height, hash of the image); None without one."""
    ico = subprocess.run(["wrestool", "--extract", "--type=14", str(program)],
                         capture_output=True, timeout=30).stdout
    if len(ico) < 6:
        return None
    count = struct.unpack_from("<H", ico, 4)[0]
    images = []
    for i in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        images.append((width or 256, height or 256, sha256(ico[offset:offset + size])))
    return sorted(images)


def zip_files(zip_path):
    """The zip's files as {path inside its top folder: hash}."""
    with zipfile.ZipFile(zip_path) as archive:
        names = [n for n in archive.namelist() if not n.endswith("/")]
        return {n.split("/", 1)[1]: sha256(archive.read(n)) for n in names}


class Installer:
    def __init__(self, wine, setup, zip_path):
        self.wine = wine
        self.setup = setup
        self.drive_c = wine.prefix / "drive_c"
        self.expected = zip_files(zip_path)
        self.version = re.search(r"Battleships-([0-9.]+)-windows", setup.name).group(1)

    def unix(self, windows_path):
        parts = PureWindowsPath(windows_path).parts
        check(parts[0].upper() == "C:\\", f"{windows_path} is not on drive C:")
        return self.drive_c.joinpath(*parts[1:])

    def snapshot(self):
        found = set()
        for path in self.drive_c.rglob("*"):
            rel = path.relative_to(self.drive_c).as_posix()
            if not SCRATCH.match(rel):
                found.add(rel + ("/" if path.is_dir() and not path.is_symlink() else ""))
        return found

    def run(self, session, *command):
        """A Windows command, and every process it started, to its end."""
        env = dict(self.wine.env, DISPLAY=session.display,
                   XDG_RUNTIME_DIR=session.env["XDG_RUNTIME_DIR"])
        result = subprocess.run(self.wine.command(*command), env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=STEP_TIMEOUT)
        # The uninstaller hands its work to a copy of itself and returns at once.
        subprocess.run([self.wine.wineserver, "--wait"], env=self.wine.env, timeout=STEP_TIMEOUT)
        return result

    def registry(self, session):
        """The uninstall key's values, or None when there is no key."""
        result = self.run(session, "reg", "query", KEY)
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            match = re.match(r"^\s+(\S+)\s+(REG_\w+)\s*(.*?)\s*$", line)
            if match:
                values[match[1]] = (match[2], match[3])
        return values

    def install(self, session, folder_option=None):
        args = ["/S"] + ([f"/D={folder_option}"] if folder_option else [])
        result = self.run(session, self.setup, *args)
        check(result.returncode == 0, f"the installer {' '.join(args)} ended with "
                                      f"{result.returncode}")

    def check_installed(self, session, folder):
        app_dir = self.unix(folder)
        check(app_dir.is_dir(), f"no folder {folder} after the install")
        got = {p.relative_to(app_dir).as_posix(): sha256(p.read_bytes())
               for p in app_dir.rglob("*") if p.is_file()}
        check("uninstall.exe" in got, "no uninstall.exe in the installed folder")
        del got["uninstall.exe"]
        missing = sorted(set(self.expected) - set(got))
        extra = sorted(set(got) - set(self.expected))
        check(not missing and not extra, f"installed files differ from the zip's: missing "
                                         f"{missing[:5]}, not in the zip {extra[:5]}")
        changed = sorted(f for f in got if got[f] != self.expected[f])
        check(not changed, f"installed files differ in content from the zip's: {changed[:5]}")
        log(f"ok - {len(got)} files of the zip and uninstall.exe in {folder}")
        icon = icon_images(app_dir / "battleships.exe")
        check(icon, "the installed battleships.exe carries no icon")
        for program in (self.setup, app_dir / "uninstall.exe"):
            check(icon_images(program) == icon, f"{program.name} does not carry the game's icon")
        log("ok - the installer and the uninstaller carry the game's icon")

        shortcut = self.drive_c / SHORTCUT
        check(shortcut.is_file(), f"no shortcut C:/{SHORTCUT}")
        data = shortcut.read_bytes().lower()
        target = f"{folder}\\battleships.exe".lower()
        check(target.encode("ascii") in data or target.encode("utf-16-le") in data,
              f"the shortcut does not point at {target}")
        log(f"ok - the shortcut 'Battleships' of all users starts {target}")

        values = self.registry(session)
        check(values is not None, f"no key {KEY}")
        total_kb = sum(p.stat().st_size for p in app_dir.rglob("*") if p.is_file()) / 1024
        size_type, size = values.get("EstimatedSize", (None, "0"))
        expected = {
            "DisplayName": ("REG_SZ", "Battleships"),
            "DisplayVersion": ("REG_SZ", self.version),
            "Publisher": ("REG_SZ", "The Battleships developers"),
            "DisplayIcon": ("REG_SZ", f"{folder}\\battleships.exe,0"),
            "UninstallString": ("REG_SZ", f'"{folder}\\uninstall.exe"'),
            "QuietUninstallString": ("REG_SZ", f'"{folder}\\uninstall.exe" /S'),
            "NoModify": ("REG_DWORD", "0x1"),
            "NoRepair": ("REG_DWORD", "0x1"),
        }
        for name, value in expected.items():
            check(values.get(name) == value, f"{KEY} {name}: expected {value}, "
                                             f"got {values.get(name)}")
        check(size_type == "REG_DWORD" and 0.9 * total_kb <= int(size, 16) <= 1.1 * total_kb,
              f"EstimatedSize {size} ({size_type}) is not the installed {total_kb:.0f} KB")
        log(f"ok - {KEY} with {', '.join(sorted(values))}")
        return app_dir, values

    def uninstall(self, session, values):
        # Split as Windows splits a command line: the quoted program, then its arguments.
        command = values["QuietUninstallString"][1]
        match = re.fullmatch(r'"([^"]+)"\s*(.*)', command)
        check(match is not None, f"QuietUninstallString {command} is no quoted command")
        result = self.run(session, match[1], *match[2].split())
        check(result.returncode == 0, f"{command} ended with {result.returncode}")

    def check_uninstalled(self, session, folder):
        check(not self.unix(folder).exists(), f"{folder} is still there after the uninstall")
        check(not (self.drive_c / SHORTCUT).exists(), "the shortcut is still there")
        check(self.registry(session) is None, f"{KEY} is still there")


class Body:
    def __init__(self, wine, zip_path):
        self.wine = wine
        self.zip_path = zip_path

    def __call__(self, session, setup):
        installer = Installer(self.wine, Path(setup), self.zip_path)
        before = installer.snapshot()

        folder = r"C:\Program Files\Battleships"
        installer.install(session)
        app_dir, values = installer.check_installed(session, folder)
        Played(self.wine, app_dir)(session, None)
        installer.uninstall(session, values)
        installer.check_uninstalled(session, folder)
        after = installer.snapshot()
        check(after == before, f"the uninstall left {sorted(after - before)[:8]} and took "
                               f"{sorted(before - after)[:8]}")
        log("ok - the uninstall took the files, the folder, the shortcut and the key, and "
            "left every other file of the prefix")

        folder = r"C:\Games\Battleships"
        installer.install(session, folder)
        app_dir, values = installer.check_installed(session, folder)
        own = app_dir / "my-notes.txt"
        own.write_text("the player's own file\n")
        installer.uninstall(session, values)
        left = sorted(p.relative_to(app_dir).as_posix() for p in app_dir.rglob("*"))
        check(left == ["my-notes.txt"],
              f"after the uninstall {folder} holds {left[:8]}, not just the player's own file")
        check(not (installer.drive_c / SHORTCUT).exists(), "the shortcut is still there")
        check(installer.registry(session) is None, f"{KEY} is still there")
        log(f"ok - /D={folder}: installed there; the uninstall kept the player's own file")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    setup, zip_path, work_dir = (Path(a).resolve() for a in sys.argv[1:])
    for path in (setup, zip_path):
        if not path.is_file():
            skip(f"no {path} (tools/windows-build makes it)")
    for tool in (*TOOLS, "wrestool"):
        if shutil.which(tool) is None:
            skip(f"{tool} is missing (tools/install-deps and tools/windows-build install it)")
    # A prefix of its own, so that what the uninstall leaves is judged against a known start.
    prefix = work_dir / "wine-prefix"
    wine = Wine(prefix)
    shutil.rmtree(prefix, ignore_errors=True)
    shutil.rmtree(wine.env["HOME"], ignore_errors=True)
    with wine.locked():
        sys.argv[1:] = [str(setup)]
        try:
            run_test(__doc__, TOOLS, Body(wine, zip_path), OVERALL_TIMEOUT)
        finally:
            wine.stop()
            # 0.7 GB; the next run makes it again.
            shutil.rmtree(prefix, ignore_errors=True)
            shutil.rmtree(wine.env["HOME"], ignore_errors=True)


if __name__ == "__main__":
    main()
