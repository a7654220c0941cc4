// SPDX-License-Identifier: MIT
// The fleet configuration dialog: five editable boxes, one per piece type, and "&Done", which
// hands back the counts and the hits needed to win, read by the core. Counts that do not fit 16
// bits are refused.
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
    // The fleet whose counts the load step writes into the boxes.
    explicit Config(const game::Fleet& fleet);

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
    // Hands back all five counts and HitsNeeded (FleetChosen) and hides the dialog, or, when a
    // count or the hits needed would leave 16 bits, says so and keeps the dialog open with
    // nothing handed back.
    void Command1_Click();

    // The dialog cannot be left without applying: Escape and a close request (which QDialog
    // turns into reject()) act as "&Done".
    void reject() override;

signals:
    // "&Done" with counts that fit: the fleet to store, before the dialog hides.
    void FleetChosen(const game::FleetSetting& setting);

protected:
    void showEvent(QShowEvent* event) override;

private:
    game::Fleet m_loadFleet;
    // The box texts as the dialog was last left, applied; empty until then.
    QStringList m_leftTexts;
};

} // namespace ui
