// SPDX-License-Identifier: MIT
// The windows that end a game: Loser after a depth charge, Winner after the last hit needed.
// Both show one message and one button that dismisses them.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace ui {

class ResultWindow : public QDialog {
    Q_OBJECT

public:
    QLabel* Label1;
    QPushButton* Command1;

    // Hides the window, which ends its modal display. Escape and a close request do the same
    // through QDialog's own reject(), so the caller's reveal of the fleet follows them too.
    void Command1_Click();

protected:
    ResultWindow(const QString& caption, const QString& text, const QString& buttonText);
};

class Loser : public ResultWindow {
    Q_OBJECT

public:
    Loser();
};

class Winner : public ResultWindow {
    Q_OBJECT

public:
    Winner();
};

} // namespace ui
