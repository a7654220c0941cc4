# SPDX-License-Identifier: MIT
# The Wine prefix the Windows tests run in: one for the machine, in the cache where
# tools/windows-qt keeps Qt ($BATTLESHIPS_CACHE, else $XDG_CACHE_HOME/battleships, else
# ~/.cache/battleships), as a prefix takes long to make and 700 MB of disk.
if(DEFINED ENV{BATTLESHIPS_CACHE})
  set(cache_dir "$ENV{BATTLESHIPS_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(cache_dir "$ENV{XDG_CACHE_HOME}/battleships")
else()
  set(cache_dir "$ENV{HOME}/.cache/battleships")
endif()
set(BATTLESHIPS_WINEPREFIX "${cache_dir}/wine-prefix" CACHE PATH
    "Wine prefix for the Windows tests (made on first use)")
