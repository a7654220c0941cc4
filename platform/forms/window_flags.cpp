// SPDX-License-Identifier: MIT
#include "platform/forms/window_flags.h"

namespace platform {

// Starts from a caption-only title bar and adds the close box on request.
Qt::WindowFlags FixedWindowFlags(bool closeBox) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    // CustomizeWindowHint drops the default title bar controls, so these must be named.
    if (closeBox)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

} // namespace platform
