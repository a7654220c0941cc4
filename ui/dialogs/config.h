// SPDX-License-Identifier: MIT
// The fleet configuration dialog: five editable boxes, one per piece type, and "&Done", which
// stores the counts and the hits needed to win. Counts that do not fit 16 bits are refused.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "game/marno1.h"

namespace ui {

class Config : public QDialog {
    Q_OBJECT

public:
    explicit Config(game::Marno1& state);

    QPushButton* Command1;
    QGroupBox* Frame1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QComboBox* Combo3;
    QComboBox* Combo4;
    QComboBox* Combo5;

    // Runs once, when the window is made: the box texts from the counts, then the lists.
    void Form_Load();
    // Stores all five counts and HitsNeeded and hides the dialog, or, when a count or the hits
    // needed would leave 16 bits, says so and keeps the dialog open with nothing stored.
    void Command1_Click();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    game::Marno1& m_state;
};

} // namespace ui
