// SPDX-License-Identifier: MIT
// What differs between the platforms the program runs on, beyond what Qt hides. One
// implementation per platform, chosen by the build: desktop.cpp for the Linux and Windows
// desktops, browser.cpp and browser_page.cpp (the page as the screen) for the page.
#pragma once

#include <functional>
#include <optional>

#include <QFont>
#include <QRect>
#include <QWidget>

namespace platform {

// Ends the program, once the main window asks to.
void EndProgram();

// Fonts that the platform lacks and the windows need, installed before the windows' face is
// resolved; also the font of what the windows leave to the platform (the opened menus).
void InstallPlatformFonts();

// The hinting of the windows' texts below 12 points, where the platform's default is not the one
// they are laid out for; nothing where it is.
std::optional<QFont::HintingPreference> SmallTextHinting();

// Set up once with the application object, before any window is made: what the platform asks
// of the windows as a whole. In a browser, whose page is the screen: after a change of the
// page's pixel ratio (the browser's zoom, a monitor of another scale) every window is drawn
// again whole; a click on a window that a modal window blocks leaves the keyboard with the modal
// window; a tap on a window brings it forward, as a click does. Nothing on the desktops.
void FollowScreens();

// Keeps a fixed window at its place and size where the platform would show it otherwise, and on
// its screen where that changes under it: in a browser the window never goes full screen, and
// whenever the page changes size it stands again at `stated` (its client area) as
// `keptOnScreen` moves a client rectangle onto the screen. There a window shown without
// activating (a companion of the main window, such as a score card) stands where it does not
// cover the main window's client area, where the page has room for that, from its first show.
void KeepFixedWindow(QWidget& window, const QRect& stated,
                     std::function<QRect(const QRect&)> keptOnScreen);

// Runs `open`, which shows a modal window, from within the modal `dialog`'s own event handling:
// at once, or where only one modal loop can wait at a time, from the dialog's loop once that has
// resumed, and then gives the dialog the keyboard back.
void OpenFromModal(QWidget& dialog, std::function<void()> open);

} // namespace platform
