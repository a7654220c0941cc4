// SPDX-License-Identifier: MIT
#include "ui/dialogs/about.h"

#include "platform/forms/forms.h"
#include "resources/pictures.h"

namespace ui {

// Builds the About dialog completely in its constructor: every child gets the dialog as its Qt
// parent, which also deletes it. Positions are fixed rectangles in twips, not a layout, so a
// longer text needs its rectangle checked. OK reaches Command1_Click through the button's clicked
// signal, and hiding leaves the object intact for another showing.
About::About() {
    setObjectName(QStringLiteral("About"));
    setWindowFlags(platform::FixedWindowFlags(false));
    setWindowTitle(QStringLiteral("About Battleships Dravel"));
    setFont(platform::FormFont());

    // Made in tab order, which is also Qt's focus chain.
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture1->setPixmap(resources::Picture(QStringLiteral("icon")));
    Picture1->setGeometry(platform::TwipsRect(240, 240, 492, 492));

    Label1 = platform::AddLabel(this, QStringLiteral("Label1"), QStringLiteral("Battleships"),
                                platform::TwipsRect(1080, 240, 1845, 405));
    Label1->setFont(platform::FormFont(13.5));
    platform::SetTextColor(*Label1, Qt::blue);

    Label3 = platform::AddLabel(this, QStringLiteral("Label3"),
                                QStringLiteral("Written by the Battleships team, for everyone."),
                                platform::TwipsRect(1080, 720, 2205, 465));
    Label3->setWordWrap(true);

    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Enter presses the default button, so the keyboard can dismiss the window without moving the
    // focus.
    Command1->setDefault(true);
    Command1->setGeometry(platform::TwipsRect(1050, 2520, 1005, 315));
    connect(Command1, &QPushButton::clicked, this, &About::Command1_Click);

    Label2 = platform::AddLabel(this, QStringLiteral("Label2"),
                                QStringLiteral("Version 1.31    13 Sep 92"),
                                platform::TwipsRect(1080, 1320, 2325, 255));
    platform::SetTextColor(*Label2, Qt::magenta);

    // Creation order is not screen order: Label4, at top 2040, stands below Label5, at top 1680.
    Label4 = platform::AddLabel(this, QStringLiteral("Label4"),
                                QStringLiteral("This program is freeware."),
                                platform::TwipsRect(1080, 2040, 2415, 255));
    Label5 = platform::AddLabel(this, QStringLiteral("Label5"),
                                QStringLiteral("Built with C++ and Qt 6."),
                                platform::TwipsRect(1080, 1680, 2415, 195));

    platform::PlaceWindow(*this, 3165, 2655, 3615, 3135);
}

// Sets no result code and emits neither accepted() nor rejected(), unlike closing through
// reject().
void About::Command1_Click() {
    hide();
}

} // namespace ui
