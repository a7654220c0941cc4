// SPDX-License-Identifier: MIT
// The title bar of the fixed windows.
#pragma once

#include <QtCore/qnamespace.h>

namespace platform {

// Window flags of the fixed windows: a title bar with only the caption (optionally the close
// box), no minimise or maximise box.
Qt::WindowFlags FixedWindowFlags(bool closeBox);

} // namespace platform
