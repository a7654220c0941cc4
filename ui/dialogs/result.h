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

    // Hides the window, which ends its modal display.
    void Command1_Click();

    void reject() override;

protected:
    ResultWindow(const QString& caption, const QString& text, const QString& buttonText);
    void closeEvent(QCloseEvent* event) override;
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
