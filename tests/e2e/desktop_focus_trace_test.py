#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The focus test types a menu's keys again only where the game's Wayland protocol trace shows
the compositor dismissing the menu for its grab's stale serial; a menu that the player's keys
or clicks closed, or one that opened, must not be typed again. The traces are cut from the
game's own logs (WAYLAND_DEBUG) under weston.

Usage: desktop_focus_trace_test.py
"""

import sys

from desktop_focus_test import stale_grab_dismissed

ALT_DOWN = """\
[10.0] wl_keyboard@7.key(18, 2355958245, 56, 1)
[10.1] wl_keyboard@7.modifiers(19, 8, 0, 0, 0)
"""
H_DOWN = "[10.2] wl_keyboard@7.key(20, 2355958401, 35, 1)\n"
H_UP = "[10.3] wl_keyboard@7.key(21, 2355958401, 35, 0)\n"
GRAB = """\
[10.4]  -> xdg_surface@31.get_popup(new id xdg_popup@36, xdg_surface@18, xdg_positioner@35)
[10.5]  -> xdg_popup@36.grab(wl_seat@10, 20)
[10.6]  -> wl_surface@33.commit()
"""
CONFIGURED = """\
[10.7] xdg_popup@36.configure(42, 48, 172, 112)
[10.8] xdg_surface@31.configure(22)
"""
DONE = """\
[11.0] xdg_popup@36.popup_done()
[11.1]  -> xdg_popup@36.destroy()
"""
ESCAPE = "[10.9] wl_keyboard@7.key(24, 2355958557, 1, 1)\n"
CLICK = "[10.9] wl_pointer@8.button(24, 2355958557, 272, 1)\n"
OTHER_DONE = "[11.0] xdg_popup@40.popup_done()\n"

CASES = [
    # what, trace, typed again
    ("the H release received before the grab, the menu dismissed at once",
     ALT_DOWN + H_DOWN + H_UP + GRAB + DONE, True),
    ("the grab sent first, the H release received with the dismissal: weston had handled the "
     "release before the grab", ALT_DOWN + H_DOWN + GRAB + H_UP + DONE, True),
    ("a stale grab, but the menu configured before its dismissal",
     ALT_DOWN + H_DOWN + H_UP + GRAB + CONFIGURED + DONE, False),
    ("the grab before the H release: the menu opened",
     ALT_DOWN + H_DOWN + GRAB + CONFIGURED + H_UP, False),
    ("the grab before the H release, the menu closed later",
     ALT_DOWN + H_DOWN + GRAB + CONFIGURED + H_UP + ESCAPE + DONE, False),
    ("a grab with the latest key's serial, dismissed at once for another reason",
     ALT_DOWN + H_DOWN + GRAB + DONE, False),
    ("a stale grab, but the menu still open",
     ALT_DOWN + H_DOWN + H_UP + GRAB + CONFIGURED, False),
    ("a stale grab, a key reaching the menu before its dismissal",
     ALT_DOWN + H_DOWN + H_UP + GRAB + ESCAPE + DONE, False),
    ("a stale grab, a click before the menu's dismissal",
     ALT_DOWN + H_DOWN + H_UP + GRAB + CLICK + DONE, False),
    ("a stale grab, another popup dismissed",
     ALT_DOWN + H_DOWN + H_UP + GRAB + OTHER_DONE, False),
    ("no menu at all", ALT_DOWN + H_DOWN + H_UP, False),
]


def main():
    failures = 0
    for what, trace, expected in CASES:
        got = stale_grab_dismissed(trace)
        print(f"{'ok' if got == expected else 'not ok'} - {what}: "
              f"{'typed again' if got else 'judged as it is'}")
        failures += got != expected
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
