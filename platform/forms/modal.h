// SPDX-License-Identifier: MIT
// Modal windows: the message box, and whether a modal window keeps input from a window.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace platform {

// A message box with an OK button, shown modally in the windows' font: a message box, being a
// window, takes the platform's font rather than its parent's. Returns once it is dismissed.
void ShowMessage(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                 const QString& text);
// Whether a modal window keeps input from the window that `widget` lies in. Qt refuses such
// input from the mouse and the keyboard itself; a screen reader's actions come past it.
bool BlockedByModal(const QWidget& widget);
// Whether a player could act on the widget now: it is on screen, and no modal window blocks
// its window.
bool TakesInput(const QWidget& widget);

} // namespace platform
