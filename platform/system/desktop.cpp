// SPDX-License-Identifier: MIT
// The Linux (X11 and Wayland) and Windows desktops, where Qt's own behaviour is the one the
// windows are made for.
#include <QCoreApplication>

#include "platform/system/system.h"

namespace platform {

void EndProgram() {
    QCoreApplication::quit();
}

void InstallPlatformFonts() {}

std::optional<QFont::HintingPreference> SmallTextHinting() {
    return std::nullopt;
}

void FollowScreens() {}

void KeepFixedWindow(QWidget&, const QRect&, std::function<QRect(const QRect&)>) {}

void OpenFromModal(QWidget&, std::function<void()> open) {
    open();
}

} // namespace platform
