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
#include "platform/forms/forms.h"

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
    // Combo1 ... Combo5, top to bottom.
    platform::ControlArray<QComboBox, 1, 5> Combo;

    // Runs once, when the window is made: the box texts from the counts, then the lists.
    void Form_Load();
    // Stores all five counts and HitsNeeded and hides the dialog, or, when a count or the hits
    // needed would leave 16 bits, says so and keeps the dialog open with nothing stored.
    void Command1_Click();

    // The dialog cannot be left without applying: Escape and a close request (which QDialog
    // turns into reject()) act as "&Done".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    game::Marno1& m_state;
    // The box texts as the dialog was last left, applied; empty until then.
    QStringList m_leftTexts;
};

} // namespace ui
