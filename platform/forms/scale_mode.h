// SPDX-License-Identifier: MIT
// Scale and Move: a container's own units for placing its children.
#pragma once

#include <QWidget>

#include "platform/forms/twips.h"

namespace platform {

// Scale (x1, y1)-(x2, y2) of a container's client area, and Move of its children in those units.
class ScaleMode {
public:
    void Scale(const QWidget& container, double x1, double y1, double x2, double y2);
    void Move(QWidget& child, double left, double top) const;

private:
    double m_x1 = 0, m_y1 = 0, m_pxPerUnitX = 1.0 / kTwipsPerPixel,
           m_pxPerUnitY = 1.0 / kTwipsPerPixel;
};

} // namespace platform
