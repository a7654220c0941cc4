// SPDX-License-Identifier: MIT
#include "ui/dialogs/result.h"

#include "platform/forms/forms.h"

namespace ui {

// Builds the message window that both endings share; the subclasses supply only the caption, text,
// button label and object name. The button's click runs Command1_Click, which hides the window
// without destroying it. Label and button belong to the window through their Qt parent.
ResultWindow::ResultWindow(const QString& caption, const QString& text, const QString& buttonText) {
    setWindowFlags(platform::FixedWindowFlags(false));
    setWindowTitle(caption);
    setFont(platform::FormFont());

    Label1 = new QLabel(text, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Winner's sentence is too long for one line of this label, so it has to wrap.
    Label1->setWordWrap(true);
    Label1->setGeometry(platform::TwipsRect(450, 300, 2565, 645));

    Command1 = new QPushButton(buttonText, this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command1->setGeometry(platform::TwipsRect(1080, 1080, 1212, 372));
    connect(Command1, &QPushButton::clicked, this, &ResultWindow::Command1_Click);

    platform::PlaceWindow(*this, 3240, 2805, 3315, 1680);
}

void ResultWindow::Command1_Click() {
    hide();
}

// The ampersand makes Alt+N press the button; Winner's text gives Alt+H in the same way.
Loser::Loser()
    : ResultWindow(QStringLiteral("Bad luck"), QStringLiteral("Bad luck, The enemy got you first"),
                   QStringLiteral("&Never mind")) {
    setObjectName(QStringLiteral("Loser"));
}

Winner::Winner()
    : ResultWindow(
          QStringLiteral("Congratulations"),
          QStringLiteral("Well done, the enemy fleet is sunk and you have saved your country"),
          QStringLiteral("&Hooray !")) {
    setObjectName(QStringLiteral("Winner"));
}

} // namespace ui
