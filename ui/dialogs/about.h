// SPDX-License-Identifier: MIT
// The About window: the icon, the title, the author, version and build lines, and OK.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace ui {

class About : public QDialog {
    Q_OBJECT

public:
    About();

    QLabel* Picture1;
    QLabel* Label1;
    QLabel* Label3;
    QPushButton* Command1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label5;

    // Hides the window, which ends its modal display. Escape and a close request do the same
    // through QDialog's own reject().
    void Command1_Click();
};

} // namespace ui
