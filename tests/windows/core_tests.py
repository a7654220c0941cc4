#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The core tests of a cross build for Windows, run under Wine by that build's own ctest (its
emulator is tests/windows/wine-run).

Usage: core_tests.py CROSS_BUILD_DIR ZIP
Exits with 77 (skipped) when there is no zip: the cross build was not made (or failed).
"""

import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from wine_support import skip  # noqa: E402

if len(sys.argv) != 3:
    sys.exit(__doc__)
build_dir, zip_path = sys.argv[1:]
if not Path(zip_path).is_file():
    skip(f"no Windows build at {zip_path} (tools/windows-build makes it)")
sys.exit(subprocess.run(["ctest", "--test-dir", build_dir, "-L", "core", "--output-on-failure",
                         "--no-tests=error"]).returncode)
