#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks debian/control's Build-Depends against what a package build really used.

A Build-Depends dropped from debian/control goes unnoticed on a machine that has the package
anyway. So this reads, from the build tree that dpkg-buildpackage left (obj-*), the files the
build used: every header the compiler read (ninja's dependency log), every library the links
named, the programs and CMake packages that CMakeCache.txt found. It asks dpkg which package
each came from, and fails where that package is not among the Build-Depends, the packages they
depend on (through any number of steps), build-essential's and the essential ones (which
Debian's policy lets a build assume). Files the build made itself are left out; so are files
only the tests read at run time (the fonts, the locale definitions), which no dependency file
records.

Usage: check_build_depends.py [--drop PACKAGE] SOURCE_DIR
  SOURCE_DIR  the unpacked source package that was built (with debian/control and obj-*/)
  --drop      the check of the check: with PACKAGE taken out of the Build-Depends, the build
              must be found to use it; exit 0 if it is, 1 if the check would miss the drop
"""

import re
import subprocess
import sys
from pathlib import Path


def fail(message):
    sys.exit(f"check_build_depends: {message}")


def control_fields(text):
    """The source paragraph's fields, continuation lines joined."""
    fields, name = {}, None
    for line in text.split("\n\n", 1)[0].splitlines():
        if line.startswith("#"):
            continue
        if line[:1] in (" ", "\t") and name:
            fields[name] += " " + line.strip()
        elif ":" in line:
            name, value = line.split(":", 1)
            fields[name] = value.strip()
    return fields


def build_depends(control):
    """The package names of Build-Depends (every alternative), without versions, architectures
    or profiles: the build that is checked ran with its tests, so <!nocheck> ones count."""
    fields = control_fields(control.read_text())
    names = set()
    for field in ("Build-Depends", "Build-Depends-Arch", "Build-Depends-Indep"):
        for relation in fields.get(field, "").split(","):
            for alternative in relation.split("|"):
                name = re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", alternative).strip()
                if name:
                    names.add(name.split(":")[0])
    return names


def installed_packages():
    """name -> (essential, depends) of every installed package, and virtual name -> providers."""
    fields = ("db:Status-Abbrev", "Package", "Essential", "Provides", "Depends", "Pre-Depends")
    out = subprocess.run(
        ["dpkg-query", "-W", "-f", "\t".join(f"${{{f}}}" for f in fields) + "\n"],
        check=True, capture_output=True, text=True).stdout
    packages, providers = {}, {}
    for line in out.splitlines():
        status, name, essential, provides, *depends = line.split("\t")
        if not status.startswith("ii"):
            continue
        relations = [r for d in depends for r in d.split(",") if r.strip()]
        packages[name] = (essential == "yes", relations)
        for virtual in provides.split(","):
            virtual = re.sub(r"\(.*?\)", "", virtual).strip()
            if virtual:
                providers.setdefault(virtual, set()).add(name)
    return packages, providers


def closure(roots, packages, providers):
    """The installed packages that roots bring, directly or through their dependencies; of
    alternatives, every installed one."""
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop().split(":")[0]
        candidates = ({name} if name in packages else set()) | providers.get(name, set())
        for package in candidates - seen:
            seen.add(package)
            for relation in packages[package][1]:
                for alternative in relation.split("|"):
                    todo.append(re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", alternative).strip())
    return seen


def used_files(build):
    """The files outside the source tree that the build read, as the build named them."""
    files = set()
    # Every header each compile read, from ninja's log of the compiler's dependency files.
    deps = subprocess.run(["ninja", "-C", str(build), "-t", "deps"], check=True,
                          capture_output=True, text=True).stdout
    files.update(line.strip() for line in deps.splitlines() if line.startswith("    /"))
    # The libraries of each link: absolute paths, and -lNAME found where the linker looks.
    commands = subprocess.run(["ninja", "-C", str(build), "-t", "commands"], check=True,
                              capture_output=True, text=True).stdout
    multiarch = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], check=True,
                               capture_output=True, text=True).stdout.strip()
    for word in set(commands.split()):
        if re.fullmatch(r"/\S+\.(so(\.[0-9.]+)?|a)", word):
            files.add(word)
        elif word.startswith("-l") and len(word) > 2:
            for folder in (f"/usr/lib/{multiarch}", "/usr/lib", f"/lib/{multiarch}"):
                for suffix in (".so", ".a"):
                    library = Path(folder) / f"lib{word[2:]}{suffix}"
                    if library.exists():
                        files.add(str(library))
                        break
                else:
                    continue
                break
    # What configure found: the CMake packages it loaded (*_DIR), and of the programs and files
    # it found (a find_program finds what the build may never run), those that the build's
    # commands name, and CMake, the compiler and Ninja themselves.
    named = set(commands.split())
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        match = re.match(r"([A-Za-z0-9_.+-]+):(FILEPATH|PATH|INTERNAL)=(/.+)$", line)
        if not match:
            continue
        key, kind, value = match.groups()
        path = Path(value)
        if kind == "PATH" and key.endswith("_DIR") and path.is_dir():
            files.update(str(p) for p in path.glob("*onfig.cmake"))
        elif path.is_file() and (
                kind == "FILEPATH" and value in named
                or key in ("CMAKE_COMMAND", "CMAKE_CXX_COMPILER", "CMAKE_MAKE_PROGRAM")):
            files.add(value)
    return {f for f in files if f.startswith("/usr/") or f.startswith("/lib")}


def owners(paths):
    """path -> the packages that hold it. A path dpkg does not know is tried as the file it
    resolves to (an alternative, a link) and under the other side of the merged /usr."""
    def ask(candidates):
        found = {}
        result = subprocess.run(["dpkg-query", "-S", *candidates], capture_output=True, text=True)
        for line in result.stdout.splitlines():
            names, path = line.split(": ", 1)
            if path in candidates:
                found.setdefault(path, set()).update(
                    n.strip().split(":")[0] for n in names.split(",") if "diversion" not in n)
        return found

    paths = sorted(paths)
    found = ask(paths)
    for path in [p for p in paths if p not in found]:
        others = {str(Path(path).resolve())}
        others |= {re.sub(r"^/usr/", "/", o) for o in others} | {"/usr" + o for o in others}
        others |= {re.sub(r"^/usr/", "/", path), "/usr" + path}
        answer = ask(sorted(others))
        if answer:
            found[path] = set().union(*answer.values())
    return found


def main():
    args = sys.argv[1:]
    drop = None
    if args[:1] == ["--drop"] and len(args) == 3:
        drop, args = args[1], args[2:]
    if len(args) != 1 or args[0].startswith("-"):
        sys.exit(__doc__)
    source = Path(args[0]).resolve()
    builds = sorted(source.glob("obj-*"))
    if len(builds) != 1 or not (builds[0] / "CMakeCache.txt").is_file():
        fail(f"no build tree (obj-*/CMakeCache.txt) in {source}")
    control = source / "debian" / "control"
    declared = build_depends(control)
    if drop:
        if drop not in declared:
            fail(f"{drop} is not among the Build-Depends of {control}")
        declared.discard(drop)
    packages, providers = installed_packages()
    essential = {name for name, (is_essential, _) in packages.items() if is_essential}
    allowed = closure(declared | essential | {"build-essential"}, packages, providers)

    files = used_files(builds[0])
    found = owners(files)
    used = {}
    for path, names in found.items():
        for name in names:
            used.setdefault(name, []).append(path)
    unowned = sorted(set(files) - set(found))
    # A file two packages hold is fine when one of them is allowed.
    missing = {}
    for path, names in found.items():
        if not names & allowed:
            for name in names:
                missing.setdefault(name, []).append(path)
    if drop:
        if drop in missing:
            print(f"check_build_depends: without {drop} in the Build-Depends, the build is found "
                  f"to use {len(missing[drop])} of its files, such as {sorted(missing[drop])[0]}")
            return
        fail(f"without {drop} in the Build-Depends nothing is found missing: this check would "
             "not notice the drop")
    print(f"check_build_depends: {len(files)} files of {len(used)} packages used "
          f"({', '.join(sorted(used))})")
    if unowned:
        print("check_build_depends: not from a package (left out):\n  " + "\n  ".join(unowned))
    if missing:
        lines = [f"{name}, for {len(paths)} files such as {sorted(paths)[0]}"
                 for name, paths in sorted(missing.items())]
        fail(f"the build used packages that {control}'s Build-Depends do not bring:\n  "
             + "\n  ".join(lines))
    print(f"check_build_depends: every one comes with the Build-Depends of {control}")


if __name__ == "__main__":
    main()
