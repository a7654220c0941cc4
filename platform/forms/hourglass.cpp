// SPDX-License-Identifier: MIT
#include "platform/forms/hourglass.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

// Puts a wait cursor on Qt's stack of override cursors and takes it off again, so nested guards
// unwind one by one.
Hourglass::Hourglass() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass() {
    QGuiApplication::restoreOverrideCursor();
}

} // namespace platform
