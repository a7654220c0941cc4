// SPDX-License-Identifier: MIT
#include "ui/dialogs/config.h"

#include <array>
#include <optional>
#include <variant>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMessageBox>

#include "platform/forms/forms.h"
#include "platform/numbers/numbers.h"
#include "platform/system/system.h"
#include "resources/pictures.h"

namespace ui {

namespace {

// The rows of the frame, top to bottom (Label1 and Combo1 first), with the piece type whose count
// each box holds.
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

// The count a text stands for, as "&Done" would store it.
std::optional<game::Int16> CountOf(const QString& text) {
    return platform::ToInt16(platform::TextToNumber(text.toStdString()));
}

// A count box whose opened list highlights the item of the count in the edit field (" 2" and
// "2.5" highlight "2"), or none, where Qt would highlight the first item: the field's text is
// never one of the items as far as Qt knows.
class CountBox : public QComboBox {
public:
    // Editable, with a text that nothing but the program changes while a modal window (the
    // refusal) blocks the dialog: the mouse and the keyboard cannot write then, and what a
    // screen reader writes into the field (Qt's line edit takes it directly) is undone.
    explicit CountBox(QWidget* parent) : QComboBox(parent) {
        setEditable(true);
        connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!platform::BlockedByModal(*this))
                m_text = text;
            else if (text != m_text)
                lineEdit()->setText(m_text);
        });
    }

    void showPopup() override {
        // Only a screen reader reaches a box that is not on screen or that the refusal blocks.
        if (!platform::TakesInput(*this))
            return;
        QComboBox::showPopup();
        const std::optional<game::Int16> count = CountOf(currentText());
        QModelIndex item;
        for (int i = 0; i < this->count() && count; ++i)
            if (CountOf(itemText(i)) == count) {
                item = model()->index(i, modelColumn(), rootModelIndex());
                break;
            }
        view()->setCurrentIndex(item);
    }

private:
    QString m_text; // as last written while the dialog took input
};

} // namespace

Config::Config(const game::Fleet& fleet) : m_loadFleet(fleet) {
    setObjectName(QStringLiteral("Config"));
    setWindowFlags(platform::FixedWindowFlags(false));
    setWindowTitle(QStringLiteral("Configure Battleships"));
    setWindowIcon(resources::Picture(QStringLiteral("icon")));
    setFont(platform::FormFont());

    Command1 = new QPushButton(QStringLiteral("&Done"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Command1->setGeometry(platform::TwipsRect(1080, 3720, 972, 372));
    connect(Command1, &QPushButton::clicked, this, [this] {
        // A screen reader can press the button behind the dialog's own refusal box.
        if (!platform::BlockedByModal(*this))
            Command1_Click();
    });

    Frame1 = new QGroupBox(QStringLiteral("Number of Ships"), this);
    setAccessibleDescription(Frame1->title());
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(platform::TwipsRect(360, 360, 2412, 3132));

    QLabel** labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5};
    for (int n = 1; n <= 5; ++n) {
        const Row& row = kRows[n - 1];
        const QString number = QString::number(n);

        QLabel* label = new QLabel(QString::fromLatin1(row.label), Frame1);
        label->setObjectName(QStringLiteral("Label") + number);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(platform::TwipsRect(120, row.top, row.labelWidth, 252));
        *labels[n - 1] = label;

        QComboBox* box = new CountBox(Frame1);
        box->setObjectName(QStringLiteral("Combo") + number);
        label->setBuddy(box); // a screen reader names each box by its row's label
        // The lists only suggest counts: what is stored is the text as typed, so typing neither
        // adds items nor gets completed.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        box->setEditText(box->objectName());
        box->setGeometry(platform::TwipsRect(1680, row.top, 615, 315));
        Combo.Set(n, box);
        setTabOrder(n == 1 ? static_cast<QWidget*>(Command1) : Combo[n - 1], box);
    }

    platform::PlaceWindow(*this, 3285, 1950, 3210, 4335);
}

void Config::Form_Load() {
    for (int n = 1; n <= 5; ++n)
        Combo[n]->setEditText(
            QString::fromStdString(platform::NumberToText(m_loadFleet[kRows[n - 1].type])));

    AddItems(*Combo[1], {QStringLiteral("1"), QStringLiteral("2")});
    AddItems(*Combo[2],
             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    AddItems(*Combo[3],
             {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    AddItems(*Combo[4], {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    AddItems(*Combo[5], {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                         QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
}

void Config::Command1_Click() {
    const auto typed = [&](int n) {
        return platform::TextToNumber(Combo[n]->currentText().toStdString());
    };
    const std::variant<game::FleetSetting, game::FleetRefusal> read =
        game::ReadFleet({.carriers = typed(1),
                         .cruisers = typed(2),
                         .frigates = typed(3),
                         .minesweepers = typed(4),
                         .depthCharges = typed(5)});
    const auto* refusal = std::get_if<game::FleetRefusal>(&read);
    if (!refusal) {
        emit FleetChosen(std::get<game::FleetSetting>(read));
        m_leftTexts.clear();
        for (int n = 1; n <= 5; ++n)
            m_leftTexts << Combo[n]->currentText();
        hide();
        return;
    }

    int n = 1;
    while (kRows[n - 1].type != refusal->piece)
        ++n;
    QString message;
    if (refusal->where == game::FleetRefusal::Where::Count)
        message = QString::fromLatin1(kRows[n - 1].label) +
                  QStringLiteral(": enter a number from -32768 to 32767.");
    else if (refusal->bound == game::FleetRefusal::Bound::Above)
        message = QStringLiteral("The fleet is too large: the hits needed to win must stay below "
                                 "32768.");
    else
        message = QStringLiteral("The fleet is too small: the hits needed to win must stay above "
                                 "-32769.");
    const auto refuse = [this, n, message] {
        platform::ShowMessage(QMessageBox::Warning, this, windowTitle(), message);
        // Without a window manager nobody else gives the dialog the keyboard back.
        activateWindow();
        Combo[n]->setFocus(Qt::OtherFocusReason);
        Combo[n]->lineEdit()->selectAll();
    };
    // The box opens from within the dialog's own modal loop.
    platform::OpenFromModal(*this, refuse);
}

// The dialog cannot be left without applying: Escape and a close request (the window has no
// close box, but a desktop may ask it to close; Qt routes both here) act as "&Done".
void Config::reject() {
    Command1_Click();
}

// Every opening starts on "&Done", whatever had the focus when the dialog was last left, and
// with the texts it was left with: only a screen reader holding on to a box of the hidden dialog
// could have changed them since, and a hidden window takes no input.
void Config::showEvent(QShowEvent* event) {
    for (int n = 1; n <= 5 && !m_leftTexts.isEmpty(); ++n)
        Combo[n]->setEditText(m_leftTexts[n - 1]);
    Command1->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

} // namespace ui
