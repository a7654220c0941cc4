// SPDX-License-Identifier: MIT
// The scorecard: per ship type, the ships sunk and the ships in the fleet. The main window writes
// the figures; this window only holds them and stays beside the board without taking the focus.
// Escape and a close request hide it through QDialog's own reject(), whose rejected() signal
// clears the check mark of "Show Scores".
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLabel>

#include "platform/forms/forms.h"

namespace ui {

class Scores : public QDialog {
    Q_OBJECT

public:
    Scores();

    QGroupBox* Frame1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;

    // The figure labels, indexed by piece type 2..5; nullptr for any other index.
    QLabel* hits(int t) const { return m_hits[t]; }

    // Writes a figure; a screen reader reads the row whole, e.g. "Sweepers  1 /  4".
    void SetFigure(int t, const QString& figure);

private:
    platform::ControlArray<QLabel, 2, 5> m_hits;
    platform::ControlArray<QLabel, 2, 5> m_rowNames;
};

} // namespace ui
