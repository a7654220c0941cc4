// SPDX-License-Identifier: MIT
// What a web page asks of the windows beyond a desktop's rules: the page is the screen, and it
// changes size and pixel ratio while the game runs.
#pragma once

class QRect;
class QWidget;

namespace platform::browser {

// Set up once with the application object: after a change of the page's pixel ratio (the
// browser's zoom, a monitor of another scale) every window is drawn again whole; a click on a
// window that a modal window blocks leaves the keyboard with the modal window; a tap on a window
// brings it forward, as a click does; and the placed windows are placed again whenever the page
// changes size.
void FollowPage();

// Keeps a fixed window on the page: at its first show, `stated` (its client area, in pixels)
// moved the least distance that brings it with its frame inside the page, and never full
// screen; placed so again whenever the page changes size. A window shown without activating (a
// companion of the main window, such as a score card) stands where it does not cover the main
// window's client area, where the page has room for that.
void KeepOnPage(QWidget& window, const QRect& stated);

} // namespace platform::browser
