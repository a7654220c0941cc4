// SPDX-License-Identifier: MIT
#include "ui/dialogs/config.h"

#include <array>
#include <optional>

#include <QCloseEvent>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/forms.h"
#include "platform/numeric.h"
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

    // Everything is checked before anything is stored, so a refused entry leaves the game
    // state exactly as it was.
    game::CountArray counts = m_state.ShipCount;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const std::optional<game::Int16> count =
            platform::ToInt16(platform::TextToNumber(boxes[i]->currentText().toStdString()));
        if (!count) {
            QMessageBox::warning(this, windowTitle(),
                                 labels[i]->text() +
                                     QStringLiteral(": enter a number from -32768 to 32767."));
            boxes[i]->setFocus(Qt::OtherFocusReason);
            boxes[i]->lineEdit()->selectAll();
            return;
        }
        counts[kRows[i].type] = *count;
    }
    const std::optional<game::Int16> hitsNeeded = game::HitsNeededFor(counts);
    if (!hitsNeeded) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The fleet is too large: the hits needed to win must "
                                            "stay below 32768."));
        Combo1->setFocus(Qt::OtherFocusReason);
        Combo1->lineEdit()->selectAll();
        return;
    }

    hide();
    m_state.ShipCount = counts;
    m_state.HitsNeeded = *hitsNeeded;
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
