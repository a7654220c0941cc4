// SPDX-License-Identifier: MIT
// What screen readers see of the windows and how their actions reach them: the interfaces of
// the picture box, the push button, the menu items and the application, and the one gate for
// their actions.
#pragma once

#include <functional>

#include <QAccessibleInterface>
#include <QObject>
#include <QString>
#include <QWidget>

namespace platform {

// The one way a screen reader's action reaches the windows: refused where a player could not act
// on `target` now (a hidden window, one that a modal window blocks), and run after the screen
// reader's call has been answered, as the action may show a modal window whose loop would keep
// the call waiting. Refused again if that has changed by then.
void ScreenReaderAction(QWidget& target, std::function<void()> act);

// Our interface for `object`, or none where Qt's own is the one. Qt asks with each class name up
// the object's hierarchy, the most derived first; the answer goes by the object's type, so that a
// class derived from one of ours, or one renamed, keeps its interface.
QAccessibleInterface* ScreenReaderInterface(const QString& className, QObject* object);
// Makes Qt ask for the interfaces here first; called by SetUpForms.
void InstallScreenReaderInterfaces();

} // namespace platform
