// SPDX-License-Identifier: MIT
// What screen readers see of the windows and how their actions reach them: the interfaces of
// the picture box, the push button, the menu items and the application, and the one gate for
// their actions.
#pragma once

#include <functional>

#include <QWidget>

namespace platform {

// The one way a screen reader's action reaches the windows: refused where a player could not act
// on `target` now (a hidden window, one that a modal window blocks), and run after the screen
// reader's call has been answered, as the action may show a modal window whose loop would keep
// the call waiting. Refused again if that has changed by then.
void ScreenReaderAction(QWidget& target, std::function<void()> act);

// Makes Qt ask for the interfaces here first; called by SetUpForms.
void InstallScreenReaderInterfaces();

} // namespace platform
