// SPDX-License-Identifier: MIT
// What differs between the platforms the program runs on, beyond what Qt hides. One
// implementation per platform, chosen by the build: desktop.cpp for the Linux and Windows
// desktops, browser.cpp for the page.
#pragma once

#include <functional>
#include <optional>

#include <QFont>
#include <QWidget>

namespace platform {

// Ends the program, once the main window asks to.
void EndProgram();

// Fonts that the platform lacks and the windows need, installed before the windows' face is
// resolved; also the font of what the windows leave to the platform (the opened menus).
void InstallPlatformFonts();

// The hinting of the windows' texts below 12 points, where the platform's default is not the one
// they are laid out for; nothing where it is.
std::optional<QFont::HintingPreference> SmallTextHinting();

// Keeps a fixed window at its place and size where the platform would show it otherwise.
void KeepFixedWindow(QWidget& window);

// Runs `open`, which shows a modal window, from within the modal `dialog`'s own event handling:
// at once, or where only one modal loop can wait at a time, from the dialog's loop once that has
// resumed, and then gives the dialog the keyboard back.
void OpenFromModal(QWidget& dialog, std::function<void()> open);

} // namespace platform
