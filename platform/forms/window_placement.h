// SPDX-License-Identifier: MIT
// Where a fixed window stands on its screen (the one user of Qt's private Gui headers).
#pragma once

#include <QRect>
#include <QWidget>

namespace platform {

// Places a top-level window so that its client area's top-left corner lies at the given screen
// position (twips), with a fixed client size (twips) that the player cannot change. Where that
// would put a part of it, frame included, outside the available area of its screen (a large
// scale factor, a small screen), its first show moves it the least distance that brings it
// inside, to the device pixel: at a fractional scale factor Qt rounds the scaled position and the
// scaled size each on its own, and KeptInside's device-independent answer can end a pixel past
// the screen.
void PlaceWindow(QWidget& window, int leftTwips, int topTwips, int widthTwips, int heightTwips);
// The same with the window's rectangle in pixels.
void PlaceWindow(QWidget& window, const QRect& geometry);
// rect moved the least distance that brings it wholly inside area; where it is wider or taller
// than the area, its left or top edge is the area's, so that the title and the menus stay in
// reach.
QRect KeptInside(QRect rect, const QRect& area);

} // namespace platform
