// SPDX-License-Identifier: MIT
#include "ui/dialogs/config.h"

#include <array>
#include <optional>

#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/forms/forms.h"
#include "platform/numbers/numbers.h"
#include "resources/pictures.h"

namespace ui {

namespace {

// The rows of the frame, top to bottom, with the piece type whose count each box holds.
struct Row {
    int type;
    const char* label;
    int labelWidth;
    int top;
};
constexpr std::array<Row, 5> kRows{{
    {game::AircraftCarrier, "Aircraft Carriers", 1452, 600},
    {game::Cruiser, "Cruisers", 1452, 1080},
    {game::Frigate, "Frigates", 1212, 1560},
    {game::Minesweeper, "Minesweepers", 1332, 2040},
    {game::DepthCharge, "Depth Charges", 1332, 2520},
}};

// Appends the items without touching the edit field: Qt would otherwise put the first item
// into an empty box's field, over the count the load step has just written there.
void AddItems(QComboBox& box, const QStringList& items) {
    const QString text = box.currentText();
    box.addItems(items);
    box.setCurrentIndex(-1);
    box.setEditText(text);
}

} // namespace

Config::Config(game::Marno1& state) : m_state(state) {
    setObjectName(QStringLiteral("Config"));
    setWindowFlags(platform::FixedWindowFlags(false));
    setWindowTitle(QStringLiteral("Configure Battleships"));
    setWindowIcon(resources::Picture(QStringLiteral("icon")));
    setFont(platform::FormFont());

    Command1 = new QPushButton(QStringLiteral("&Done"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command1->setGeometry(platform::TwipsRect(1080, 3720, 972, 372));
    connect(Command1, &QPushButton::clicked, this, &Config::Command1_Click);

    Frame1 = new QGroupBox(QStringLiteral("Number of Ships"), this);
    setAccessibleDescription(Frame1->title());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(platform::TwipsRect(360, 360, 2412, 3132));

    QLabel** labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5};
    QComboBox** boxes[] = {&Combo1, &Combo2, &Combo3, &Combo4, &Combo5};
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& row = kRows[i];
        const QString number = QString::number(i + 1);

        QLabel* label = new QLabel(QString::fromLatin1(row.label), Frame1);
        label->setObjectName(QStringLiteral("Label") + number);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(platform::TwipsRect(120, row.top, row.labelWidth, 252));
        *labels[i] = label;

        QComboBox* box = new QComboBox(Frame1);
        box->setObjectName(QStringLiteral("Combo") + number);
        label->setBuddy(box); // a screen reader names each box by its row's label
        box->setEditable(true);
        // The lists only suggest counts: what is stored is the text as typed, so typing neither
        // adds items nor gets completed.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        box->setEditText(box->objectName());
        box->setGeometry(platform::TwipsRect(1680, row.top, 615, 315));
        *boxes[i] = box;
    }
    setTabOrder(Command1, Combo1);
    setTabOrder(Combo1, Combo2);
    setTabOrder(Combo2, Combo3);
    setTabOrder(Combo3, Combo4);
    setTabOrder(Combo4, Combo5);

    platform::PlaceWindow(*this, 3285, 1950, 3210, 4335);
}

void Config::Form_Load() {
    QComboBox* boxes[] = {Combo1, Combo2, Combo3, Combo4, Combo5};
    for (std::size_t i = 0; i < kRows.size(); ++i)
        boxes[i]->setEditText(
            QString::fromStdString(platform::NumberToText(m_state.ShipCount[kRows[i].type])));

    AddItems(*Combo1, {QStringLiteral("1"), QStringLiteral("2")});
    AddItems(*Combo2,
             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    AddItems(*Combo3,
             {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    AddItems(*Combo4, {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    AddItems(*Combo5, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                       QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
}

void Config::Command1_Click() {
    QComboBox* boxes[] = {Combo1, Combo2, Combo3, Combo4, Combo5};
    QLabel* labels[] = {Label1, Label2, Label3, Label4, Label5};
    const auto typed = [&](std::size_t row) {
        return platform::TextToNumber(boxes[row]->currentText().toStdString());
    };
    const std::optional<game::FleetRefusal> refusal =
        game::StoreFleet(m_state, {.carriers = typed(0),
                                   .cruisers = typed(1),
                                   .frigates = typed(2),
                                   .minesweepers = typed(3),
                                   .depthCharges = typed(4)});
    if (!refusal) {
        hide();
        return;
    }

    std::size_t row = 0;
    while (kRows[row].type != refusal->piece)
        ++row;
    QString message;
    if (refusal->where == game::FleetRefusal::Where::Count)
        message = labels[row]->text() + QStringLiteral(": enter a number from -32768 to 32767.");
    else if (refusal->bound == game::FleetRefusal::Bound::Above)
        message = QStringLiteral("The fleet is too large: the hits needed to win must stay below "
                                 "32768.");
    else
        message = QStringLiteral("The fleet is too small: the hits needed to win must stay above "
                                 "-32769.");
    QMessageBox::warning(this, windowTitle(), message);
    boxes[row]->setFocus(Qt::OtherFocusReason);
    boxes[row]->lineEdit()->selectAll();
}

// The dialog cannot be left without applying: Escape and the close box act as "&Done".
void Config::reject() {
    Command1_Click();
}

void Config::closeEvent(QCloseEvent* event) {
    event->ignore();
    Command1_Click();
}

// Every opening starts on "&Done", whatever had the focus when the dialog was last left.
void Config::showEvent(QShowEvent* event) {
    Command1->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

} // namespace ui
