// SPDX-License-Identifier: MIT
#include "platform/forms/scale_mode.h"

#include <cmath>

namespace platform {

// Turns a container's own units into pixels: Scale keeps the origin and the pixels per unit for
// the container's present size, so after a resize Move needs a new Scale.
void ScaleMode::Scale(const QWidget& container, double x1, double y1, double x2, double y2) {
    m_x1 = x1;
    m_y1 = y1;
    m_pxPerUnitX = container.width() / (x2 - x1);
    m_pxPerUnitY = container.height() / (y2 - y1);
}

// With 0 to 10 across 200 pixels, left 2.5 lands at pixel 50.
void ScaleMode::Move(QWidget& child, double left, double top) const {
    child.move(static_cast<int>(std::lround((left - m_x1) * m_pxPerUnitX)),
               static_cast<int>(std::lround((top - m_y1) * m_pxPerUnitY)));
}

} // namespace platform
