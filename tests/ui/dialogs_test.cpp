// SPDX-License-Identifier: MIT
// The secondary windows on their own: scorecard, result windows, About and the fleet dialog,
// driven with real key and mouse events, modal ones from inside their nested loops.
#include <array>
#include <climits>
#include <functional>
#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include "game/marno1.h"
#include "platform/forms/forms.h"
#include "resources/pictures.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/config.h"
#include "ui/dialogs/result.h"
#include "ui/dialogs/scores.h"
#include "window_test_support.h"

namespace {

// Builds the dialogs, checks how they look, then works them as a player would and compares the
// game state before and after. Most tests come in pairs: a `_data` slot supplies named rows and
// the slot of the same name fetches one row at a time and makes its windows afresh. A modal
// display goes through `RunModal`, whose action runs while `exec` blocks, so the steps written in
// a lambda happen before the line that follows the call. Fleet counts leave the fleet dialog by
// its `FleetChosen` signal, and `StoreChosenFleets` has to be connected for them to reach a
// `game::Marno1`. Boxes run from carriers at the top (1) to depth charges (5), while `ShipCount`
// runs the other way, so box n belongs to type 6 - n.
const QString kAuthorLine = QStringLiteral("Written by the Battleships team, for everyone.");

// The dialog's fleet handed back into `state`, as the program stores it.
void StoreChosenFleets(ui::Config& config, game::Marno1& state) {
    // The lambda keeps a reference to `state`, so the state has to outlive the dialog. The tests
    // declare the state first, which destroys it last.
    QObject::connect(
        &config, &ui::Config::FleetChosen,
        [&state](const game::FleetSetting& setting) { game::StoreFleet(state, setting); });
}

// One of each window, as the program makes them; the dialog already loaded.
struct Windows {
    // `state` stands before `config` on purpose: members are initialised in order of declaration
    // and `config` reads `state.ShipCount`. Destruction runs in reverse, so the connected lambda
    // never refers to a state that is already gone.
    game::Marno1 state;
    ui::Scores scores;
    ui::Loser loser;
    ui::Winner winner;
    ui::About about;
    ui::Config config{state.ShipCount};

    Windows() {
        StoreChosenFleets(config, state);
        config.Form_Load();
    }

    // Looks a window up by its object name, the same text the data rows carry. An unknown name
    // gives null, which callers check with QVERIFY before they use the result.
    QDialog* operator[](const QString& name) {
        for (QDialog* window :
             std::initializer_list<QDialog*>{&scores, &loser, &winner, &about, &config})
            if (window->objectName() == name)
                return window;
        return nullptr;
    }
};

// Gives the visible text of a control whatever its kind, so that one table column can serve
// labels, buttons, frames and boxes. Access-key marks stay in the text, as in "&Done". A widget of
// another kind falls through to its window title.
QString TextOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
        return frame->title();
    if (const auto* box = qobject_cast<const QComboBox*>(widget))
        return box->currentText();
    return widget->windowTitle();
}

// Takes a rectangle whose four numbers are twips, held in a QRect only for convenience, and
// returns it in pixels. At 15 twips a pixel the scorecard's 2250 x 2040 becomes 150 x 136.
QRect Twips(const QRect& twips) {
    return platform::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height());
}

// Brings both sides of a comparison to one pixel format, since images with equal pixels but
// different formats would not compare equal.
QImage ImageOf(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Shows `dialog` modally and runs `act` inside its loop. The dialog is hidden afterwards in any
// case, so that a failed check inside `act` cannot leave the loop running. True when `act` ran
// on this dialog and nothing in it failed.
bool RunModal(QDialog& dialog, const std::function<void()>& act) {
    // Stays false when no modal window appeared or another one did, so a test cannot pass without
    // its steps having run.
    bool ran = false;
    // The action has to be registered before `exec`, which does not return until the dialog is
    // hidden. Capturing by reference works because these locals live until `exec` is back.
    test_support::WhenModal([&](QWidget* modal) {
        ran = modal == &dialog;
        if (ran)
            act();
        dialog.hide();
    });
    dialog.exec();
    // A failed QVERIFY or QCOMPARE inside `act` returns only from that lambda. Asking QTest for
    // the failure carries it out to the caller, whose own QVERIFY then ends the test.
    return ran && !QTest::currentTestFailed();
}

// Where a key press goes: the control with the focus, else the window itself.
QWidget* KeyTarget(QWidget& window) {
    // Focus that sits in some other window is ignored, so the key still goes to the window under
    // test.
    QWidget* focus = QApplication::focusWidget();
    return focus && window.isAncestorOf(focus) ? focus : &window;
}

// The window manager's close box: the same close event that the platform delivers.
void RequestClose(QWidget& window) {
    // `windowHandle` is null until the widget has a native window, so the window must have been
    // shown before this is called.
    window.windowHandle()->close();
}

// `Combo` is indexed from 1 and the array from 0, so box n is element n - 1.
std::array<QComboBox*, 5> Boxes(ui::Config& config) {
    return {config.Combo[1], config.Combo[2], config.Combo[3], config.Combo[4], config.Combo[5]};
}

// Replaces the box's text by typing, as the player does: click, select all, type.
void Type(QComboBox& box, const QString& text) {
    QLineEdit* edit = box.lineEdit();
    // The click comes first because it moves the focus into the box. Select all then makes the
    // typed text replace the old text instead of being inserted into it.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Typing an empty string sends no keys and would leave the selected text standing, so an empty
    // text needs the Delete key.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
    // A mismatch here leaves only this helper, so callers have to look at `currentTestFailed`
    // themselves.
    QCOMPARE(box.currentText(), text);
}

// Opens the box's list with F4 and clicks the item.
void Choose(QComboBox& box, const QString& item) {
    // The items carry no leading blank, so "1" is found while the loaded text " 1" would not be. A
    // missing item gives row -1 and fails with the item's name.
    const int row = box.findText(item, Qt::MatchExactly);
    QVERIFY2(row >= 0, qPrintable(item));
    QTest::keyClick(&box, Qt::Key_F4);
    QAbstractItemView* view = box.view();
    // The list must be on screen before the cell's rectangle is asked for, otherwise the click
    // could land on coordinates of a list that has not been laid out.
    QTRY_VERIFY(view->isVisible());
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    // Item views take their mouse events through the viewport, and `visualRect` is in viewport
    // coordinates, so the click goes there rather than to the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(box.currentText(), item);
}

// Each edit is "box:text", box 1..5 from the top; the text is typed, or chosen from the list.
void Apply(ui::Config& config, const QStringList& edits, bool choose) {
    const auto boxes = Boxes(config);
    for (const QString& edit : edits) {
        // Splits at the first colon and keeps the rest untouched: "3: 5" gives box 3 and the text
        // " 5" with its blank, and "1:" gives box 1 and an empty text.
        const qsizetype colon = edit.indexOf(QLatin1Char(':'));
        QComboBox& box = *boxes[edit.left(colon).toInt() - 1];
        const QString text = edit.mid(colon + 1);
        if (choose)
            Choose(box, text);
        else
            Type(box, text);
        if (QTest::currentTestFailed())
            return;
    }
}

// ShipCount(1..5) as a list, depth charges first.
QList<int> Counts(const game::Marno1& state) {
    QList<int> counts;
    // `ShipCount` is read with indexes 1 to 5, so the default fleet comes out as 1, 4, 3, 2, 1:
    // one depth charge, four minesweepers, three frigates, two cruisers, one carrier.
    for (int t = 1; t <= 5; ++t)
        counts.append(state.ShipCount[t]);
    return counts;
}

// Fields the dialog must never write, set to values a reset would not produce.
void MarkUntouchable(game::Marno1& state) {
    // One cell differs from the rest, so that a board refilled with a single value is noticed as
    // well.
    state.Board.fill(-1);
    state.Board[55] = 42;
    state.TotalHits = 7;
    state.TypeHits = {0, 0, 2, 3, 4, 5};
}

// Leaves `ShipCount` and `HitsNeeded` out, since applying a fleet may change them. Tests that
// expect those two to stay the same compare them separately.
bool UntouchedBesidesCounts(const game::Marno1& before, const game::Marno1& after) {
    return before.Board == after.Board && before.TotalHits == after.TotalHits &&
           before.TypeHits == after.TypeHits;
}

// The suggestions of box 1 to box 5, from the top of the dialog. They are bare digits, without the
// leading blank that loading puts into the edit field.
const QList<QStringList> kListItems = {{"1", "2"},
                                       {"1", "2", "3", "4"},
                                       {"2", "3", "4", "5"},
                                       {"3", "4", "5"},
                                       {"0", "1", "2", "3", "4", "5"}};

// Returns the items in list order, so comparing the result catches a changed order or a repeated
// item as well as a missing one.
QStringList ItemsOf(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

} // namespace

// QTest calls the private slots itself: `initTestCase` once at the start, `cleanup` after each
// test row, and a `_data` slot just before the test it feeds. A new test has to be declared here
// as a slot, or it will not run.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowFrame_data();
    void windowFrame();
    void controls_data();
    void controls();
    void controlsInPixels_data();
    void controlsInPixels();
    void textsFit_data();
    void textsFit();

    void scoresFigureLabels();
    void scoresTakesNoFocus();
    void scoresCloseRequest_data();
    void scoresCloseRequest();

    void dismiss_data();
    void dismiss();
    void aboutLayout();

    void configLoad_data();
    void configLoad();
    void configDone_data();
    void configDone();
    void configRefuses_data();
    void configRefuses();
    void configLeavesOnlyByApplying_data();
    void configLeavesOnlyByApplying();
    void configReopenKeepsTexts();
    void configTabOrder();
    void configListHighlightsTheCount_data();
    void configListHighlightsTheCount();

    void unexpectedModalFailsAndIsHidden();
};

void DialogsTest::initTestCase() {
    test_support::SetUpWindowTests();
    // Checked before anything else because two null pictures would compare equal, and the later
    // icon comparisons would then pass without an icon.
    QVERIFY(!resources::Picture(QStringLiteral("icon")).isNull());
}

// An action left waiting by a failed test must not act on the next test's window.
void DialogsTest::cleanup() {
    test_support::CancelModalActions();
}

// Column names and types must match the QFETCH lines of `windowFrame`. `client` is the place and
// size of the client area in twips, not in pixels.
void DialogsTest::windowFrame_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("client");
    QTest::addColumn<bool>("programIcon");

    QTest::newRow("Scores") << "Scores"
                            << "Scorecard" << QRect(45, 2715, 2250, 2040) << true;
    QTest::newRow("Loser") << "Loser"
                           << "Bad luck" << QRect(3240, 2805, 3315, 1680) << false;
    QTest::newRow("Winner") << "Winner"
                            << "Congratulations" << QRect(3240, 2805, 3315, 1680) << false;
    QTest::newRow("About") << "About"
                           << "About Battleships Dravel" << QRect(3165, 2655, 3615, 3135) << false;
    QTest::newRow("Config") << "Config"
                            << "Configure Battleships" << QRect(3285, 1950, 3210, 4335) << true;
}

void DialogsTest::windowFrame() {
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QFETCH(QRect, client);
    QFETCH(bool, programIcon);

    Windows windows;
    QDialog* w = windows[window];
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), caption);
    // A window without a parent is placed in screen coordinates, which is what the `client` column
    // describes.
    QVERIFY(!w->parentWidget());

    w->show();
    // The geometry is read only once the window is on screen, so what is compared is the place it
    // actually got and not merely the one it asked for.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->geometry(), Twips(client));
    // Equal minimum and maximum sizes are what keep the player from resizing the window.
    QCOMPARE(w->minimumSize(), Twips(client).size());
    QCOMPARE(w->maximumSize(), Twips(client).size());

    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    // With the customize hint Qt adds no title bar buttons of its own, so the checks that follow
    // can require that none of the four is set.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    for (Qt::WindowType button : {Qt::WindowSystemMenuHint, Qt::WindowCloseButtonHint,
                                  Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint})
        QVERIFY(!flags.testFlag(button));

    const QFont font = w->font();
    // Looks at the face the text is really drawn in, since the font's requested family may be
    // replaced by another. The failure message names the family that was used.
    QVERIFY2(test_support::DrawnInFormFace(font), qPrintable(QFontInfo(font).family()));
    QCOMPARE(font.pointSizeF(), 8.25);
    QVERIFY(font.bold());

    // `windowIcon` falls back to the application's icon when a window has none, so the attribute
    // is what tells whether this window set its own.
    QCOMPARE(w->testAttribute(Qt::WA_SetWindowIcon), programIcon);
    if (programIcon)
        QCOMPARE(ImageOf(w->windowIcon().pixmap(32, 32)),
                 ImageOf(resources::Picture(QStringLiteral("icon"))));
    w->hide();
}

void DialogsTest::controls_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("text"); // null: not fixed at design time
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<int>("alignment"); // horizontal alignment of a label, 0 for other kinds

    const int left = Qt::AlignLeft;
    // Adds a row named "window/control", so a failure names the control directly. The rectangle is
    // in twips and relative to `container`.
    auto row = [](const char* window, const char* control, const char* container,
                  const QString& text, QRect twips, int alignment) {
        QTest::addRow("%s/%s", window, control)
            << window << control << container << text << twips << alignment;
    };

    // `Frame1` is the parent of the scorecard's labels, so their positions count from the frame's
    // corner and not from the window's.
    row("Scores", "Frame1", "Scores", "Sunk", {120, 120, 2055, 1815}, 0);
    row("Scores", "Label1", "Frame1", "Sweepers", {120, 360, 855, 255}, left);
    row("Scores", "hits(2)", "Frame1", "0", {1200, 360, 615, 255}, left);
    row("Scores", "Label2", "Frame1", "Frigates", {120, 720, 735, 255}, left);
    row("Scores", "hits(3)", "Frame1", "0", {1200, 720, 615, 255}, left);
    row("Scores", "Label3", "Frame1", "Cruisers", {120, 1080, 735, 255}, left);
    row("Scores", "hits(4)", "Frame1", "0", {1200, 1080, 615, 255}, left);
    row("Scores", "Label4", "Frame1", "Carriers", {120, 1440, 735, 255}, left);
    row("Scores", "hits(5)", "Frame1", "0", {1200, 1440, 615, 255}, left);

    row("Loser", "Label1", "Loser", "Bad luck, The enemy got you first", {450, 300, 2565, 645},
        Qt::AlignHCenter);
    row("Loser", "Command1", "Loser", "&Never mind", {1080, 1080, 1212, 372}, 0);
    row("Winner", "Label1", "Winner",
        "Well done, the enemy fleet is sunk and you have saved your country", {450, 300, 2565, 645},
        Qt::AlignHCenter);
    row("Winner", "Command1", "Winner", "&Hooray !", {1080, 1080, 1212, 372}, 0);

    // The text here is empty but not null, so it is still compared: the picture label must carry
    // no text. Only a null text skips that check.
    row("About", "Picture1", "About", "", {240, 240, 492, 492}, left);
    row("About", "Label1", "About", "Battleships", {1080, 240, 1845, 405}, left);
    row("About", "Label3", "About", kAuthorLine, {1080, 720, 2205, 465}, left);
    row("About", "Command1", "About", "&OK", {1050, 2520, 1005, 315}, 0);
    // The label numbers do not follow the order on screen: `Label2` at 1320 twips stands below
    // `Label3` at 720.
    row("About", "Label2", "About", "Version 1.31    13 Sep 92", {1080, 1320, 2325, 255}, left);
    row("About", "Label5", "About", "Built with C++ and Qt 6.", {1080, 1680, 2415, 195}, left);
    row("About", "Label4", "About", "This program is freeware.", {1080, 2040, 2415, 255}, left);

    row("Config", "Command1", "Config", "&Done", {1080, 3720, 972, 372}, 0);
    row("Config", "Frame1", "Config", "Number of Ships", {360, 360, 2412, 3132}, 0);
    row("Config", "Label1", "Frame1", "Aircraft Carriers", {120, 600, 1452, 252}, left);
    // The boxes pass a null text because what they show depends on the loaded fleet. `configLoad`
    // checks that instead.
    row("Config", "Combo1", "Frame1", QString(), {1680, 600, 615, 315}, 0);
    row("Config", "Label2", "Frame1", "Cruisers", {120, 1080, 1452, 252}, left);
    row("Config", "Combo2", "Frame1", QString(), {1680, 1080, 615, 315}, 0);
    row("Config", "Label3", "Frame1", "Frigates", {120, 1560, 1212, 252}, left);
    row("Config", "Combo3", "Frame1", QString(), {1680, 1560, 615, 315}, 0);
    row("Config", "Label4", "Frame1", "Minesweepers", {120, 2040, 1332, 252}, left);
    row("Config", "Combo4", "Frame1", QString(), {1680, 2040, 615, 315}, 0);
    row("Config", "Label5", "Frame1", "Depth Charges", {120, 2520, 1332, 252}, left);
    row("Config", "Combo5", "Frame1", QString(), {1680, 2520, 615, 315}, 0);
}

void DialogsTest::controls() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, container);
    QFETCH(QString, text);
    QFETCH(QRect, twips);
    QFETCH(int, alignment);

    Windows windows;
    QDialog* w = windows[window];
    QVERIFY(w);
    const QList<QWidget*> found = w->findChildren<QWidget*>(control);
    // Exactly one match also catches two controls that share a name, where a plain `findChild`
    // would quietly take one of them.
    QCOMPARE(found.size(), 1);
    QWidget* widget = found.front();
    QCOMPARE(widget->parentWidget()->objectName(), container);
    QCOMPARE(widget->geometry(), Twips(twips));
    if (!text.isNull())
        QCOMPARE(TextOf(widget), text);
    // Only labels are compared, so the 0 in the rows of buttons, frames and boxes is a filler. The
    // mask drops the vertical part of the alignment.
    if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), alignment);
}

// The rows above check the controls against TwipsRect itself; these pin the pixels, worked out
// by hand (15 twips a pixel, rounded to the nearest), for controls whose twips are no whole
// number of pixels, so that a conversion that rounds the wrong way fails.
void DialogsTest::controlsInPixels_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("pixels");

    // 972 x 372 twips: 64.8 x 24.8 pixels.
    QTest::newRow("Config/Command1") << "Config"
                                     << "Command1" << QRect(72, 248, 65, 25);
    // 2412 x 3132: 160.8 x 208.8.
    QTest::newRow("Config/Frame1") << "Config"
                                   << "Frame1" << QRect(24, 24, 161, 209);
    // 1452 x 252: 96.8 x 16.8.
    QTest::newRow("Config/Label1") << "Config"
                                   << "Label1" << QRect(8, 40, 97, 17);
    // 1212 x 372: 80.8 x 24.8.
    QTest::newRow("Loser/Command1") << "Loser"
                                    << "Command1" << QRect(72, 72, 81, 25);
    // 492 x 492: 32.8 x 32.8.
    QTest::newRow("About/Picture1") << "About"
                                    << "Picture1" << QRect(16, 16, 33, 33);
}

// Compares with plain pixel numbers and does not call `Twips`, so an error in the conversion
// cannot cancel itself out on both sides.
void DialogsTest::controlsInPixels() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, pixels);

    Windows windows;
    QDialog* w = windows[window];
    QVERIFY(w);
    const QList<QWidget*> found = w->findChildren<QWidget*>(control);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.front()->geometry(), pixels);
}

void DialogsTest::textsFit_data() {
    QTest::addColumn<QString>("window");
    for (const char* window : {"Scores", "Loser", "Winner", "About", "Config"})
        QTest::newRow(window) << window;
}

// Measured with the face that stands in for "MS Sans Serif"; a failure names the numbers.
void DialogsTest::textsFit() {
    QFETCH(QString, window);

    Windows windows;
    QDialog* w = windows[window];
    QVERIFY(w);
    for (QLabel* label : w->findChildren<QLabel*>()) {
        // A label without text, such as the one that holds the picture, has nothing to measure.
        if (label->text().isEmpty())
            continue;
        // The widths depend on the face, so a machine that draws in another one fails here with
        // its name instead of giving a misleading overflow.
        QCOMPARE(QFontInfo(label->font()).family(), QStringLiteral("Liberation Sans"));
        const QString overflow = test_support::TextOverflow(*label);
        QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    }
    for (QPushButton* button : w->findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        // `initFrom` fills in what is common to widgets, such as the rectangle and the state, but
        // not the caption, which is therefore set by hand.
        option.initFrom(button);
        option.text = button->text();
        // The style says how much of the button is left for its contents once the frame and
        // margins are taken off. That is less than the button's geometry.
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // With the mnemonic flag the "&" of a caption like "&Done" is not measured as a character
        // of its own.
        const QSize need = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
        QVERIFY2(need.width() <= room.width() && need.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 needs %2 x %3 px, has %4 x %5")
                                .arg(button->objectName())
                                .arg(need.width())
                                .arg(need.height())
                                .arg(room.width())
                                .arg(room.height())));
    }
}

void DialogsTest::scoresFigureLabels() {
    ui::Scores scores;
    // Figures exist for types 2 to 5. Type 1, the depth charges, has none, and the loop at the end
    // checks that it and indexes outside the range give null.
    for (int t = 2; t <= 5; ++t) {
        QVERIFY(scores.hits(t));
        QCOMPARE(scores.hits(t)->text(), QStringLiteral("0"));
        QCOMPARE(scores.hits(t)->parentWidget(), scores.Frame1);
    }
    // Each figure stands on the row of its type's name.
    QLabel* names[] = {scores.Label1, scores.Label2, scores.Label3, scores.Label4};
    for (int t = 2; t <= 5; ++t)
        QCOMPARE(scores.hits(t)->y(), names[t - 2]->y());
    for (int t : {-1, 0, 1, 6})
        QVERIFY(!scores.hits(t));
}

void DialogsTest::scoresTakesNoFocus() {
    ui::Scores scores;
    QVERIFY(scores.testAttribute(Qt::WA_ShowWithoutActivating));
    scores.show();
    // Even where the window manager activates it, no control of the scorecard takes the focus.
    scores.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&scores));
    // Tab moves the focus to the next control that accepts it, so this would bring out a child
    // that takes focus by keyboard.
    QTest::keyClick(&scores, Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(!focus || (focus != &scores && !scores.isAncestorOf(focus)));
    for (QWidget* child : scores.findChildren<QWidget*>())
        QCOMPARE(child->focusPolicy(), Qt::NoFocus);
}

void DialogsTest::scoresCloseRequest_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("close box") << false;
    QTest::newRow("Escape") << true;
}

// The scorecard hides and says it was rejected, which is what the main window's check mark
// follows; it opens again as it was.
void DialogsTest::scoresCloseRequest() {
    QFETCH(bool, escape);

    ui::Scores scores;
    // A figure other than the initial "0" is set, so the last check can tell a window that kept
    // its contents from one that was reset.
    scores.SetFigure(3, QStringLiteral(" 1 /  3"));
    // The spy has to exist before the window closes, because it records only signals sent after
    // its construction. The count of 1 also rules out a second `rejected` for the same request.
    QSignalSpy rejected(&scores, &QDialog::rejected);
    scores.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scores));
    if (escape)
        QTest::keyClick(KeyTarget(scores), Qt::Key_Escape);
    else
        RequestClose(scores);
    QVERIFY(!scores.isVisible());
    QCOMPARE(rejected.count(), 1);
    scores.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scores));
    QCOMPARE(scores.hits(3)->text(), QStringLiteral(" 1 /  3"));
}

void DialogsTest::dismiss_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("accessKey");

    // The keys are the letters marked in the button captions: "&Never mind", "&Hooray !" and
    // "&OK". Changing a caption means changing its key here too.
    const std::pair<const char*, int> windows[] = {
        {"Loser", Qt::Key_N}, {"Winner", Qt::Key_H}, {"About", Qt::Key_O}};
    // Three windows times five ways out make fifteen rows, each named like "Loser/Escape".
    for (const auto& [window, key] : windows)
        for (const char* way : {"click", "access key", "Enter", "Escape", "close box"})
            QTest::addRow("%s/%s", window, way) << window << way << key;
}

// Every way out hides the window, so the modal display returns to its caller; the window then
// opens again as it was.
void DialogsTest::dismiss() {
    QFETCH(QString, window);
    QFETCH(QString, way);
    QFETCH(int, accessKey);

    Windows windows;
    QDialog* w = windows[window];
    QVERIFY(w);
    auto* button = w->findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* label = w->findChild<QLabel*>(QStringLiteral("Label1"));
    QVERIFY(button && label);
    // Taken before the first display, so the second one is compared with the text the window was
    // built with.
    const QString text = label->text();

    const auto leave = [&] {
        // Access keys are matched as shortcuts of the active window, so pressing one earlier could
        // have no effect.
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (way == QLatin1String("click"))
            QTest::mouseClick(button, Qt::LeftButton);
        else if (way == QLatin1String("access key"))
            QTest::keyClick(KeyTarget(*w), Qt::Key(accessKey), Qt::AltModifier);
        else if (way == QLatin1String("Enter"))
            QTest::keyClick(KeyTarget(*w), Qt::Key_Return);
        else if (way == QLatin1String("Escape"))
            QTest::keyClick(KeyTarget(*w), Qt::Key_Escape);
        else
            RequestClose(*w);
        // The access key presses the button visibly, so its click comes a moment later.
        QTRY_VERIFY(!w->isVisible());
    };
    QVERIFY(RunModal(*w, leave));

    // Runs in a second modal display of the same object. The mouse click takes effect at once, so
    // here the window can be checked without waiting.
    const auto again = [&] {
        QCOMPARE(label->text(), text);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!w->isVisible());
    };
    QVERIFY(RunModal(*w, again));
}

void DialogsTest::aboutLayout() {
    ui::About about;

    // Read from the top: title, author, version, build note, freeware line, button.
    const QWidget* column[] = {about.Label1, about.Label3, about.Label2,
                               about.Label5, about.Label4, about.Command1};
    for (std::size_t i = 1; i < std::size(column); ++i)
        QVERIFY2(column[i - 1]->geometry().bottom() < column[i]->geometry().top(),
                 qPrintable(column[i]->objectName()));
    // The icon beside the title.
    QCOMPARE(about.Picture1->y(), about.Label1->y());
    // In pixels the picture spans columns 16 to 48 and the title starts at 72.
    QVERIFY(about.Picture1->geometry().right() < about.Label1->x());

    const QList<QLabel*> labels = about.findChildren<QLabel*>();
    // Five text labels and the picture. The count makes sure the overlap check covers them all.
    QCOMPARE(labels.size(), 6);
    for (QLabel* a : labels)
        for (QLabel* b : labels)
            QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                     qPrintable(a->objectName() + QLatin1Char('/') + b->objectName()));

    QCOMPARE(ImageOf(about.Picture1->pixmap()),
             ImageOf(resources::Picture(QStringLiteral("icon"))));
    QCOMPARE(about.Picture1->frameShape(), QFrame::NoFrame);

    const QFont title = about.Label1->font();
    QVERIFY2(test_support::DrawnInFormFace(title), qPrintable(QFontInfo(title).family()));
    QCOMPARE(title.pointSizeF(), 13.5);
    QVERIFY(title.bold());
    QCOMPARE(about.Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(about.Label2->palette().color(QPalette::WindowText), QColor(255, 0, 255));
    // The colour is taken from the palette in force, not written as a number, so the check holds
    // under a system theme with another text colour.
    const QColor system = QApplication::palette(about.Label3).color(QPalette::WindowText);
    for (QLabel* plain : {about.Label3, about.Label4, about.Label5})
        QCOMPARE(plain->palette().color(QPalette::WindowText), system);

    // The author line breaks onto exactly two lines.
    const QFontMetrics metrics(about.Label3->font());
    // Measures a text wrapped to the width of the author label. The height is practically
    // unlimited so that it cannot cut the result short, and half of INT_MAX leaves room for adding
    // to it.
    auto wrappedHeight = [&](const QString& text) {
        return metrics
            .boundingRect(QRect(0, 0, about.Label3->width(), INT_MAX / 2), Qt::TextWordWrap, text)
            .height();
    };
    // One short word gives the height of a single line, so the author line must come out at twice
    // that. A changed text or width that needs a third line fails here.
    QCOMPARE(wrappedHeight(about.Label3->text()), 2 * wrappedHeight(QStringLiteral("Written")));
}

void DialogsTest::configLoad_data() {
    QTest::addColumn<QList<int>>("counts"); // ShipCount(1..5)
    QTest::addColumn<QStringList>("texts"); // Combo1..Combo5
    // The two columns run in opposite directions: counts start with depth charges, texts with
    // carriers. Numbers from zero up get a leading blank in the place of a sign, so 2 loads as "
    // 2".
    QTest::newRow("default fleet")
        << QList<int>{1, 4, 3, 2, 1} << QStringList{" 1", " 2", " 3", " 4", " 1"};
    // Five different counts show up any mix-up between boxes, which the default fleet with its two
    // ones could miss. The -2 has its sign where the others have the blank.
    QTest::newRow("every count apart")
        << QList<int>{7, -2, 0, 12, 3} << QStringList{" 3", " 12", " 0", "-2", " 7"};
}

void DialogsTest::configLoad() {
    QFETCH(QList<int>, counts);
    QFETCH(QStringList, texts);

    game::Marno1 state;
    // Turns a type number from 1 to 5 into a list position from 0 to 4 and narrows the value to
    // the 16 bits the state holds.
    const auto count = [&](int t) { return static_cast<game::Int16>(counts[t - 1]); };
    state.ShipCount = {.carriers = count(5),
                       .cruisers = count(4),
                       .frigates = count(3),
                       .minesweepers = count(2),
                       .depthCharges = count(1)};
    ui::Config config(state.ShipCount);
    StoreChosenFleets(config, state);
    const auto boxes = Boxes(config);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Before loading, a box shows its own name and has an empty list, which proves that the
        // texts and items below come from `Form_Load`.
        QCOMPARE(boxes[i]->currentText(), QStringLiteral("Combo%1").arg(i + 1));
        QVERIFY(boxes[i]->isEditable());
        QCOMPARE(boxes[i]->count(), 0);
    }

    config.Form_Load();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        QCOMPARE(boxes[i]->currentText(), texts[i]);
        QCOMPARE(ItemsOf(*boxes[i]), kListItems[i]);
    }
}

void DialogsTest::configDone_data() {
    QTest::addColumn<QStringList>("edits"); // "box:text", box 1..5 from the top
    QTest::addColumn<bool>("choose");       // from the list rather than typed
    QTest::addColumn<QList<int>>("counts"); // ShipCount(1..5) afterwards
    QTest::addColumn<int>("hitsNeeded");

    // `hitsNeeded` weighs carriers by 5, cruisers by 4, frigates by 3 and minesweepers by 2. The
    // default fleet gives 5 + 8 + 9 + 8 = 30. Depth charges do not count.
    QTest::newRow("no change") << QStringList{} << false << QList<int>{1, 4, 3, 2, 1} << 30;
    QTest::newRow("second carrier from the list")
        << QStringList{"1:2"} << true << QList<int>{1, 4, 3, 2, 2} << 35;
    QTest::newRow("last item of every ship list")
        << QStringList{"1:2", "2:4", "3:5", "4:5"} << true << QList<int>{1, 5, 5, 4, 2} << 51;
    QTest::newRow("depth charges from the list")
        << QStringList{"5:5"} << true << QList<int>{5, 4, 3, 2, 1} << 30;
    // 6 carriers, 7 cruisers, 8 frigates and 9 minesweepers give 30 + 28 + 24 + 18 = 100. The 10
    // depth charges add nothing.
    QTest::newRow("each box its own count") << QStringList{"1:6", "2:7", "3:8", "4:9", "5:10"}
                                            << false << QList<int>{10, 9, 8, 7, 6} << 100;
    // Halves go to the even neighbour: 2.5 becomes 2 and leaves the fleet as it was, while 3.5 in
    // the next row becomes 4 and adds two cruisers, 30 + 8 = 38.
    QTest::newRow("2.5 cruisers") << QStringList{"2:2.5"} << false << QList<int>{1, 4, 3, 2, 1}
                                  << 30;
    QTest::newRow("3.5 cruisers") << QStringList{"2:3.5"} << false << QList<int>{1, 4, 3, 4, 1}
                                  << 38;
    QTest::newRow("blank before the number")
        << QStringList{"3: 5"} << false << QList<int>{1, 4, 5, 2, 1} << 36;
    // Blanks are skipped wherever they stand, so "1 2" reads as 12 and "- 1" as -1. Twelve
    // frigates give 36 of the 57 hits.
    QTest::newRow("blanks inside the number")
        << QStringList{"3:1 2", "5:- 1"} << false << QList<int>{-1, 4, 12, 2, 1} << 57;
    // Text without a leading number counts as 0 and is not refused, so the four minesweepers and
    // their 8 hits drop out: 30 - 8 = 22.
    QTest::newRow("letters only") << QStringList{"4:abc"} << false << QList<int>{1, 0, 3, 2, 1}
                                  << 22;
    QTest::newRow("letters after the number")
        << QStringList{"4:3x"} << false << QList<int>{1, 3, 3, 2, 1} << 28;
    // "1e1" is read as 10, so the "e" does not end the number as the "x" in "3x" does. Ten
    // minesweepers give 20 + 22 = 42.
    QTest::newRow("exponent") << QStringList{"4:1e1"} << false << QList<int>{1, 10, 3, 2, 1} << 42;
    QTest::newRow("empty ship boxes")
        << QStringList{"1:", "2:", "3:", "4:"} << false << QList<int>{1, 0, 0, 0, 0} << 0;
    // Negative counts are accepted and lower the sum: without carriers the fleet needs 25 hits,
    // and -1 carriers make it 20.
    QTest::newRow("-1 carriers") << QStringList{"1:-1"} << false << QList<int>{1, 4, 3, 2, -1}
                                 << 20;
    QTest::newRow("-2 minesweepers")
        << QStringList{"4:-2"} << false << QList<int>{1, -2, 3, 2, 1} << 18;
    QTest::newRow("depth charges at the top of 16 bits")
        << QStringList{"5:32767"} << false << QList<int>{32767, 4, 3, 2, 1} << 30;
    // The range is judged after rounding. -32768.5 rounds to the even -32768, which just fits.
    QTest::newRow("-32768.5 rounds to even, inside 16 bits")
        << QStringList{"5:-32768.5"} << false << QList<int>{-32768, 4, 3, 2, 1} << 30;
    // 6548 carriers give 32740, and the other ships add 25, which makes 32765. One more carrier
    // would give 32770 and pass the 16-bit limit, as `configRefuses` checks.
    QTest::newRow("largest fleet")
        << QStringList{"1:6548"} << false << QList<int>{1, 4, 3, 2, 6548} << 32765;
}

void DialogsTest::configDone() {
    QFETCH(QStringList, edits);
    QFETCH(bool, choose);
    QFETCH(QList<int>, counts);
    QFETCH(int, hitsNeeded);

    game::Marno1 state;
    // Done before the copy is taken, so `before` holds the marked values and any write to those
    // fields shows in the comparison.
    MarkUntouchable(state);
    const game::Marno1 before = state;
    ui::Config config(state.ShipCount);
    StoreChosenFleets(config, state);
    config.Form_Load();

    const auto done = [&] {
        Apply(config, edits, choose);
        QCOMPARE(Counts(state), Counts(before)); // nothing is stored before "&Done"
        QTest::mouseClick(config.Command1, Qt::LeftButton);
        QVERIFY(!config.isVisible());
    };
    QVERIFY(RunModal(config, done));
    QCOMPARE(Counts(state), counts);
    QCOMPARE(int(state.HitsNeeded), hitsNeeded);
    QVERIFY(UntouchedBesidesCounts(before, state));
    // Typed texts must not have been added to the lists, so every list still has its first length.
    for (qsizetype i = 0; i < kListItems.size(); ++i)
        QCOMPARE(Boxes(config)[i]->count(), kListItems[i].size());
}

void DialogsTest::configRefuses_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focusBox");

    const QString range = QStringLiteral(": enter a number from -32768 to 32767.");
    const QString tooLarge =
        QStringLiteral("The fleet is too large: the hits needed to win must stay below 32768.");
    const QString tooSmall =
        QStringLiteral("The fleet is too small: the hits needed to win must stay above -32769.");
    // The fifth minesweeper is a valid edit in the same attempt. The later check on the counts
    // shows that one bad box keeps the good ones from being stored too.
    QTest::newRow("40000 carriers")
        << QStringList{"1:40000", "4:5"} << "Aircraft Carriers" + range << 1;
    QTest::newRow("1e9 frigates, a good box above")
        << QStringList{"1:2", "3:1e9"} << "Frigates" + range << 3;
    QTest::newRow("-32769 depth charges, good boxes above")
        << QStringList{"1:2", "2:3", "5:-32769"} << "Depth Charges" + range << 5;
    // 32767.5 rounds to the even 32768, one above the range, so it is refused although the typed
    // number starts with 32767.
    QTest::newRow("32767.5 rounds to even, outside 16 bits")
        << QStringList{"4:32767.5"} << "Minesweepers" + range << 4;
    // Boxes 2 and 4 are both out of range, and only the upper one is named and gets the focus.
    QTest::newRow("the upper of two bad boxes")
        << QStringList{"2:99999", "4:-99999"} << "Cruisers" + range << 2;
    QTest::newRow("10000 carriers") << QStringList{"1:10000"} << tooLarge << 1;
    QTest::newRow("one carrier past the limit") << QStringList{"1:6549"} << tooLarge << 1;
    // Two hits each make -32770, while the other ships' 22 would bring the final total back to
    // -32748. Checking only the final total would therefore let this fleet through.
    QTest::newRow("too many negative minesweepers") << QStringList{"4:-16385"} << tooSmall << 4;
    // 16384 minesweepers need 32768 hits by themselves, one too many, though the count itself is
    // in range.
    QTest::newRow("too many minesweepers") << QStringList{"4:16384"} << tooLarge << 4;
    // The counts are in range, but -31500 for the frigates and -2000 for the minesweepers make
    // -33500. The frigates' box is named, which fits adding up from the minesweepers: -2000 still
    // fits and the frigates pass the limit.
    QTest::newRow("negative frigates carry the sum below")
        << QStringList{"1:0", "2:0", "3:-10500", "4:-1000"} << tooSmall << 3;
}

// The dialog stays open with nothing stored, says why, and hands the offending box back.
void DialogsTest::configRefuses() {
    QFETCH(QStringList, edits);
    QFETCH(QString, message);
    QFETCH(int, focusBox);

    game::Marno1 state;
    MarkUntouchable(state);
    const game::Marno1 before = state;
    ui::Config config(state.ShipCount);
    StoreChosenFleets(config, state);
    config.Form_Load();
    // Fetched once, so the identity of the focused box can be compared later with the one the row
    // names.
    QComboBox* box = Boxes(config)[focusBox - 1];

    struct Seen {
        bool shown = false;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QWidget* parent = nullptr;
        QFont font;
    };
    // Shared between the test and the waiting action. The action holds its own share, so the
    // record stays alive even if the test function returns before the action runs or is cancelled.
    auto seen = std::make_shared<Seen>();

    const auto refuse = [&] {
        Apply(config, edits, false);
        // Without this the test would go on to press "&Done" with a wrong text in a box and report
        // a second, misleading failure.
        if (QTest::currentTestFailed())
            return;
        // The warning runs its own nested loop inside the click on "&Done", so the action that
        // answers it must be waiting before that click.
        test_support::WhenModal([seen](QWidget* modal) {
            auto* warning = qobject_cast<QMessageBox*>(modal);
            // A modal window of another kind is not recorded, so `shown` stays false and the check
            // after the click fails.
            if (!warning)
                return;
            seen->shown = true;
            seen->text = warning->text();
            seen->icon = warning->icon();
            seen->parent = warning->parentWidget();
            // Copied while the box is still open. "qt_msgbox_label" is the object name Qt gives to
            // the label with the message text.
            seen->font = warning->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font();
            // Ends the warning's loop. Only then does the click on "&Done" return and the checks
            // after it run.
            QTest::mouseClick(warning->button(QMessageBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(config.Command1, Qt::LeftButton);

        QVERIFY(seen->shown);
        QVERIFY(config.isVisible()); // hidden would have ended the modal display
        QCOMPARE(Counts(state), Counts(before));
        QCOMPARE(state.HitsNeeded, before.HitsNeeded);
        QVERIFY(UntouchedBesidesCounts(before, state));
        // An editable box's line edit hands its focus to the box, so the focus widget is the
        // QComboBox and not the edit inside it.
        QCOMPARE(config.focusWidget(), box);
        // The whole text is selected, so the next key typed replaces the refused number.
        QCOMPARE(box->lineEdit()->selectedText(), box->currentText());
    };
    QVERIFY(RunModal(config, refuse));
    QCOMPARE(seen->text, message);
    QCOMPARE(seen->icon, QMessageBox::Warning);
    // The dialog as parent is what keeps the warning with it and not with some other window.
    QCOMPARE(seen->parent, &config);
    QVERIFY2(test_support::DrawnInFormFace(seen->font), qPrintable(QFontInfo(seen->font).family()));
    QCOMPARE(seen->font.pointSizeF(), 8.25);
    QVERIFY(seen->font.bold());
}

void DialogsTest::configLeavesOnlyByApplying_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Enter in a box") << "Enter";
}

// Types a new count and leaves without pressing "&Done". Each way out must still store what was
// typed, so the dialog offers no way to cancel.
void DialogsTest::configLeavesOnlyByApplying() {
    QFETCH(QString, way);

    game::Marno1 state;
    ui::Config config(state.ShipCount);
    StoreChosenFleets(config, state);
    config.Form_Load();

    const auto leave = [&] {
        QVERIFY(QTest::qWaitForWindowActive(&config));
        Type(*config.Combo[1], QStringLiteral("7"));
        if (way == QLatin1String("Escape"))
            QTest::keyClick(KeyTarget(config), Qt::Key_Escape);
        else if (way == QLatin1String("close box"))
            RequestClose(config);
        else
            QTest::keyClick(KeyTarget(config), Qt::Key_Return);
        QVERIFY(!config.isVisible());
    };
    QVERIFY(RunModal(config, leave));
    QCOMPARE(Counts(state), (QList<int>{1, 4, 3, 2, 7}));
    // Seven carriers give 35 and the other ships 25, so a total of 60 shows that the sum was
    // worked out again and not only the count stored.
    QCOMPARE(int(state.HitsNeeded), 60);
    // Enter never makes the typed text a new list item.
    QCOMPARE(ItemsOf(*config.Combo[1]), kListItems[0]);
}

// Hidden, never rebuilt: the boxes come back as typed, blanks of the load step included, and
// the lists are not filled again.
void DialogsTest::configReopenKeepsTexts() {
    game::Marno1 state;
    ui::Config config(state.ShipCount);
    StoreChosenFleets(config, state);
    config.Form_Load();

    const auto first = [&] {
        // One box is chosen from the list and one is typed, so both kinds of change are followed
        // through to the second display.
        Choose(*config.Combo[1], QStringLiteral("2"));
        Type(*config.Combo[2], QStringLiteral("2.5"));
        QTest::mouseClick(config.Command1, Qt::LeftButton);
    };
    QVERIFY(RunModal(config, first));
    QCOMPARE(Counts(state), (QList<int>{1, 4, 3, 2, 2}));

    // "2" has no blank because it came from the list, and "2.5" stands as typed although it was
    // stored as 2. The other three still show the loaded texts.
    const QStringList texts{"2", "2.5", " 3", " 4", " 1"};
    const auto second = [&] {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QCOMPARE(Boxes(config)[i]->currentText(), texts[i]);
            QCOMPARE(ItemsOf(*Boxes(config)[i]), kListItems[i]);
        }
        // Applies the same texts again. "2.5" must again be read as 2, so the counts and the total
        // after the second display equal those of the first.
        QTest::mouseClick(config.Command1, Qt::LeftButton);
    };
    QVERIFY(RunModal(config, second));
    QCOMPARE(Counts(state), (QList<int>{1, 4, 3, 2, 2}));
    QCOMPARE(int(state.HitsNeeded), 35);
}

void DialogsTest::configTabOrder() {
    game::Marno1 state;
    ui::Config config(state.ShipCount);
    StoreChosenFleets(config, state);
    config.Form_Load();

    const auto walk = [&] {
        QVERIFY(QTest::qWaitForWindowActive(&config));
        // The walk starts at "&Done", which has the focus when the dialog opens and is also the
        // button that Enter presses.
        QVERIFY(config.Command1->hasFocus());
        QVERIFY(config.Command1->isDefault());
        for (QComboBox* box : Boxes(config)) {
            // Each key goes to the widget that has the focus at that moment, so one wrong stop
            // fails with the name of the box that should have been next.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(box->hasFocus(), qPrintable(box->objectName()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(config.Command1->hasFocus());
        // Shift with Tab reaches Qt as the Backtab key. One step back from the button must lead to
        // the last box, which closes the ring in both directions.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(config.Combo[5]->hasFocus());
        QTest::keyClick(KeyTarget(config), Qt::Key_Escape);
    };
    QVERIFY(RunModal(config, walk));
}

void DialogsTest::configListHighlightsTheCount_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("text");        // typed; null: the text of the load step
    QTest::addColumn<QString>("highlighted"); // null: no item
    // The loaded text " 2" and the item "2" differ by the blank, so the highlight has to follow
    // the number and not the text.
    QTest::newRow("' 2' of the load step") << 2 << QString() << "2";
    QTest::newRow("' 4' of the load step") << 4 << QString() << "4";
    QTest::newRow("typed 4") << 3 << "4"
                             << "4";
    QTest::newRow("2.5 reads 2") << 2 << "2.5"
                                 << "2";
    QTest::newRow("3.5 reads 4") << 2 << "3.5"
                                 << "4";
    // Uses the depth charge box because its list is the one that contains 0.
    QTest::newRow("letters read 0") << 5 << "abc"
                                    << "0";
    // Seven is a valid count but not among the suggestions "1" and "2", so no item may be marked,
    // not even the nearest.
    QTest::newRow("a count without an item") << 1 << "7" << QString();
    QTest::newRow("a count outside 16 bits") << 4 << "99999" << QString();
}

// The opened list shows where the box's count stands among the suggestions; closing it with
// Escape leaves the text as it was.
void DialogsTest::configListHighlightsTheCount() {
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, highlighted);

    game::Marno1 state;
    ui::Config config(state.ShipCount);
    StoreChosenFleets(config, state);
    config.Form_Load();
    QComboBox& combo = *config.Combo[box];

    const auto look = [&] {
        QVERIFY(QTest::qWaitForWindowActive(&config));
        if (!text.isNull())
            Type(combo, text);
        // Read after the typing, so it holds the text that opening and closing the list must leave
        // alone.
        const QString before = combo.currentText();
        QTest::mouseClick(combo.lineEdit(), Qt::LeftButton);
        QTest::keyClick(&combo, Qt::Key_F4);
        QAbstractItemView* view = combo.view();
        QTRY_VERIFY(view->isVisible());
        const QModelIndex current = view->currentIndex();
        // A null expectation means that no item is current. If one is, the message names it.
        if (highlighted.isNull())
            QVERIFY2(!current.isValid(), qPrintable(current.data().toString()));
        else
            QCOMPARE(current.data().toString(), highlighted);
        // Covers both cases in one line: a current item must be selected as well, and without one
        // the invalid index counts as not selected.
        QCOMPARE(view->selectionModel()->isSelected(current), current.isValid());
        // The key goes to the list and not to the dialog, where Escape would close the dialog
        // itself.
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(combo.currentText(), before);
    };
    QVERIFY(RunModal(config, look));
}

// The refusal box that a fault would leave waiting inside "&Done" is reported and hidden, so
// that the handler returns and the test goes on to fail instead of hanging.
void DialogsTest::unexpectedModalFailsAndIsHidden() {
    game::Marno1 state;
    ui::Config config(state.ShipCount);
    StoreChosenFleets(config, state);
    config.Form_Load();

    QStringList reports;
    // The lambda writes into the local `reports`, so the reporter has to be reset before this
    // function ends.
    test_support::ReportUnexpectedModalsTo([&](const QString& what) { reports << what; });
    const auto refuse = [&] {
        Type(*config.Combo[1], QStringLiteral("40000"));
        QTest::mouseClick(config.Command1, Qt::LeftButton); // no action waits for the box
        QVERIFY(config.isVisible());
        // With the refusal box gone, the dialog must again be the active modal window, otherwise
        // the second click could not reach its button.
        QVERIFY(QApplication::activeModalWidget() == &config);
        QTest::mouseClick(config.Command1, Qt::LeftButton); // a box nobody expects, again
    };
    // The result is kept and checked only after the reporter is reset. A QVERIFY around this call
    // could return first and leave a reporter that refers to a destroyed list.
    const bool ran = RunModal(config, refuse);
    test_support::ReportUnexpectedModalsTo(nullptr);
    QVERIFY(ran);
    const QString expected = QStringLiteral(
        "a modal window that no test expected: \"Configure Battleships\", saying \"Aircraft "
        "Carriers: enter a number from -32768 to 32767.\"");
    // Two entries, one for each click, show that the guard is still in force after it has hidden
    // its first window.
    QCOMPARE(reports, (QStringList{expected, expected}));
    // The refused 40000 must not have reached the state, so the default single carrier is still
    // there.
    QCOMPARE(state.ShipCount.carriers, game::Int16(1));
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
