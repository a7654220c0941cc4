// SPDX-License-Identifier: MIT
#include "ui/dialogs/scores.h"

#include "platform/forms/forms.h"
#include "resources/pictures.h"

namespace ui {

// Builds the scorecard as a table of four rows inside one frame, each pairing a ship name with a
// figure. Both labels of a row are stored under the piece type, so SetFigure finds them by the
// same index. The window counts nothing itself: figures start at "0" and change only through
// SetFigure.
Scores::Scores() {
    setObjectName(QStringLiteral("Scores"));
    setWindowFlags(platform::FixedWindowFlags(false));
    setWindowTitle(QStringLiteral("Scorecard"));
    setWindowIcon(resources::Picture(QStringLiteral("icon")));
    setFont(platform::FormFont());
    // The scorecard sits beside the board while the game goes on; the board keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    Frame1 = new QGroupBox(QStringLiteral("Sunk"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFocusPolicy(Qt::NoFocus);
    Frame1->setGeometry(platform::TwipsRect(120, 120, 2055, 1815));

    struct Row {
        // Address of the public label member that the loop below fills in.
        QLabel** name;
        const char* nameControl;
        const char* text;
        int nameWidth;
        // Index into m_hits and m_rowNames, 2 to 5; Sweepers, the first row, is type 2.
        int type;
        int top;
    };
    const Row rows[] = {
        {&Label1, "Label1", "Sweepers", 855, 2, 360},
        {&Label2, "Label2", "Frigates", 735, 3, 720},
        {&Label3, "Label3", "Cruisers", 735, 4, 1080},
        {&Label4, "Label4", "Carriers", 735, 5, 1440},
    };
    for (const Row& row : rows) {
        *row.name = platform::AddLabel(Frame1, QString::fromLatin1(row.nameControl),
                                       QString::fromLatin1(row.text),
                                       platform::TwipsRect(120, row.top, row.nameWidth, 255));
        m_hits.Set(row.type, platform::AddLabel(Frame1, QStringLiteral("hits(%1)").arg(row.type),
                                                QStringLiteral("0"),
                                                platform::TwipsRect(1200, row.top, 615, 255)));
        // Must come before SetFigure, which reads the name label's text.
        m_rowNames.Set(row.type, *row.name);
        SetFigure(row.type, QStringLiteral("0"));
    }

    platform::PlaceWindow(*this, 45, 2715, 2250, 2040);
}

// Expects t from 2 to 5, since other indexes have no label. Updates the visible text and the
// accessible name together, so they cannot drift apart.
void Scores::SetFigure(int t, const QString& figure) {
    m_hits[t]->setText(figure);
    m_hits[t]->setAccessibleName(m_rowNames[t]->text() + QLatin1Char(' ') + figure);
}

} // namespace ui
