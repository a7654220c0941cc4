#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Packs an installed Windows tree (cmake --install of the cross build) into the portable zip
and the NSIS installer, both the same bytes from the same tree on any machine at any time.

Usage: pack.py --tree DIR --name NAME --version X.Y.Z --icon ICO --license FILE --out DIR
               [--epoch SECONDS] [--no-installer]

The zip holds NAME/ with the tree inside; the installer is NAME-setup.exe. Every file and folder
gets the time --epoch (default $SOURCE_DATE_EPOCH), entries go in sorted order with fixed
attributes, and the installer's file lists are written in that order too.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path, PurePosixPath

HERE = Path(__file__).resolve().parent


def tree_entries(tree):
    """Every folder and file under tree, as POSIX paths relative to it, sorted."""
    dirs, files = [], []
    for root, dirnames, filenames in os.walk(tree):
        rel = PurePosixPath(Path(root).relative_to(tree).as_posix())
        dirs += [rel / d for d in dirnames]
        files += [rel / f for f in filenames]
    return sorted(dirs), sorted(files)


def set_times(tree, dirs, files, epoch):
    # The installer keeps each file's time; the zip takes it from the entry below.
    for rel in [*files, *dirs, PurePosixPath(".")]:
        os.utime(tree / rel, (epoch, epoch), follow_symlinks=False)


def write_zip(tree, name, dirs, files, epoch, path):
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip times start in 1980
    entries = sorted([(d, True) for d in [PurePosixPath("."), *dirs]] +
                     [(f, False) for f in files])
    with zipfile.ZipFile(path, "w") as archive:
        for rel, is_dir in entries:
            arcname = f"{name}/" if str(rel) == "." else f"{name}/{rel}"
            info = zipfile.ZipInfo(arcname + ("/" if is_dir and str(rel) != "." else ""),
                                   date_time=stamp)
            info.create_system = 0  # MS-DOS attributes, as Windows' own zips have
            if is_dir:
                info.external_attr = 0x10
                archive.writestr(info, b"")
            else:
                info.external_attr = 0x20
                info.compress_type = zipfile.ZIP_DEFLATED
                archive.writestr(info, (tree / rel).read_bytes(), compresslevel=9)


def nsis_path(rel):
    return str(rel).replace("/", "\\")


def write_installer(tree, name, version, dirs, files, icon, license_file, out, work):
    # The install lists each file, the uninstall removes exactly those, then the folders
    # deepest first: a file of the player's own in the folder keeps it (and the folder).
    install = []
    by_dir = {}
    for rel in files:
        by_dir.setdefault(rel.parent, []).append(rel)
    for folder in sorted(by_dir):
        target = "$INSTDIR" if str(folder) == "." else f"$INSTDIR\\{nsis_path(folder)}"
        install.append(f'  SetOutPath "{target}"')
        install += [f'  File "{tree / rel}"' for rel in by_dir[folder]]
    uninstall = [f'  Delete "$INSTDIR\\{nsis_path(rel)}"' for rel in files]
    uninstall += [f'  RMDir "$INSTDIR\\{nsis_path(d)}"'
                  for d in sorted(dirs, key=lambda d: (-len(d.parts), str(d)))]
    (work / "install-files.nsh").write_text("\n".join(install) + "\n", encoding="utf-8")
    (work / "uninstall-files.nsh").write_text("\n".join(uninstall) + "\n", encoding="utf-8")
    # The licence page shows plain text with Windows' line ends.
    text = Path(license_file).read_text(encoding="utf-8").replace("\r\n", "\n")
    (work / "LICENSE.txt").write_bytes(text.replace("\n", "\r\n").encode("utf-8"))

    size_kb = (sum((tree / rel).stat().st_size for rel in files) + 1023) // 1024
    setup = out / f"{name}-setup.exe"
    command = ["makensis", "-NOCD", "-V2", "-INPUTCHARSET", "UTF8",
               f"-DVERSION={version}", f"-DESTIMATED_SIZE={size_kb}", f"-DICON={icon}",
               f"-DLICENSE={work / 'LICENSE.txt'}", f"-DLISTS={work}", f"-DOUTFILE={setup}",
               str(HERE / "installer.nsi")]
    result = subprocess.run(command, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)
    if result.returncode != 0:
        sys.exit(f"pack.py: makensis failed:\n{result.stdout}")
    return setup


def main():
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("--tree", required=True, type=Path)
    parser.add_argument("--name", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--icon", required=True, type=Path)
    parser.add_argument("--license", required=True, type=Path)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--epoch", type=int, default=os.environ.get("SOURCE_DATE_EPOCH"))
    parser.add_argument("--no-installer", action="store_true")
    options = parser.parse_args()
    if options.epoch is None:
        sys.exit("pack.py: no --epoch and no SOURCE_DATE_EPOCH")
    tree = options.tree.resolve()
    dirs, files = tree_entries(tree)
    if not files:
        sys.exit(f"pack.py: {tree} is empty")
    set_times(tree, dirs, files, options.epoch)
    options.out.mkdir(parents=True, exist_ok=True)
    zip_path = options.out / f"{options.name}.zip"
    write_zip(tree, options.name, dirs, files, options.epoch, zip_path)
    print(zip_path)
    if not options.no_installer:
        with tempfile.TemporaryDirectory(prefix="battleships-nsis-") as work:
            print(write_installer(tree, options.name, options.version, dirs, files,
                                  options.icon.resolve(), options.license.resolve(),
                                  options.out.resolve(), Path(work)))


if __name__ == "__main__":
    main()
