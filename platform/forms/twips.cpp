// SPDX-License-Identifier: MIT
#include "platform/forms/twips.h"

#include <cmath>

namespace platform {

// Converts twips to the nearest whole pixel: 22 gives 1, 23 gives 2.
int Px(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

// Edges and sizes round separately: left 7 and width 7 both give 0, though Px(14) is 1.
QRect TwipsRect(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

QSize TwipsSize(int width, int height) {
    return {Px(width), Px(height)};
}

} // namespace platform
