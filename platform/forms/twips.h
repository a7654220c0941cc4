// SPDX-License-Identifier: MIT
// Window geometry in twips, the unit the windows are laid out in.
#pragma once

#include <QRect>
#include <QSize>

namespace platform {

// Geometry is given in twips; 15 make one device-independent pixel.
inline constexpr int kTwipsPerPixel = 15;
int Px(double twips);
QRect TwipsRect(int left, int top, int width, int height);
QSize TwipsSize(int width, int height);

} // namespace platform
