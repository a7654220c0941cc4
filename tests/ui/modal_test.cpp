// SPDX-License-Identifier: MIT
// Modal windows and the input around them: what comes in one batch with the dismissal of a
// result window, and a screen reader's actions, which come past Qt's modality.
//
// A batch is built the way the window system delivers one: the events are posted while the
// result window is up and reach their targets in one go, before its exec() has returned.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "board_picture.h"
#include "platform/forms/forms.h"
#include "program_fixture.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/config.h"
#include "ui/dialogs/result.h"
#include "ui/dialogs/scores.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"
#include "window_test_support.h"

using test_support::WhenModal;

namespace {

using test_support::kMinesweeperAndCharge;
using test_support::kMinesweeperAndChargeFleet;
using test_support::kOpenSea;

constexpr int kDepthChargeCell = 109;
constexpr int kWaterCell = 55;

void PostMouse(QWidget* target, QEvent::Type type) {
    const QPoint at = target->rect().center();
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QCoreApplication::postEvent(target, new QMouseEvent(type, at, target->mapToGlobal(at),
                                                        Qt::LeftButton, held, Qt::NoModifier));
}

void PostClick(QWidget* target) {
    PostMouse(target, QEvent::MouseButtonPress);
    PostMouse(target, QEvent::MouseButtonRelease);
}

// Counts every showing of the result windows and dismisses each from inside its loop: the
// first through `first`, the others with their button.
class Results : public QObject {
public:
    Results(ui::Program& program, std::function<void(ui::ResultWindow&)> first)
        : m_first(std::move(first)) {
        program.loser().installEventFilter(this);
        program.winner().installEventFilter(this);
        connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        m_poll.start(5);
    }

    QStringList shown; // the captions, in order

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            m_up = static_cast<ui::ResultWindow*>(watched);
            shown << m_up->windowTitle();
        }
        return false;
    }

private:
    void Poll() {
        if (!m_up || QApplication::activeModalWidget() != m_up)
            return;
        ui::ResultWindow* window = std::exchange(m_up, nullptr);
        if (shown.size() == 1 && m_first)
            m_first(*window);
        else
            window->Command1->click();
    }

    std::function<void(ui::ResultWindow&)> m_first;
    ui::ResultWindow* m_up = nullptr;
    QTimer m_poll;
};

// Closes every modal window other than `expected` that comes up, and notes its caption: a
// window that should not have opened fails the test instead of hanging it.
class Unexpected : public QObject {
public:
    explicit Unexpected(QWidget* expected) : m_expected(expected) {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != m_expected && modal->isVisible()) {
                opened << modal->windowTitle();
                modal->hide();
            }
        });
        m_poll.start(5);
    }
    QStringList opened;

private:
    QWidget* m_expected;
    QTimer m_poll;
};

QAccessibleActionInterface* TileActions(ui::MarnoMain& main, int cell) {
    return QAccessible::queryAccessibleInterface(main.Picture2[cell])->actionInterface();
}

QAccessibleActionInterface* ItemActions(QWidget* menu, QAction* item) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
    for (int i = 0; i < list->childCount(); ++i)
        if (list->child(i)->object() == item)
            return list->child(i)->actionInterface();
    return nullptr;
}

void Press(QAccessibleActionInterface* actions) {
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
}

struct Game : test_support::ProgramFixture {
    Game() { NewGameWith(kMinesweeperAndCharge, kMinesweeperAndChargeFleet); }
    bool AllBlank() const {
        for (int i = game::kFirstCell; i <= game::kLastCell; ++i)
            if (Shown(i) != Blank() || state.Board[i] == game::kFiredCell)
                return false;
        return true;
    }
    // Opens the modal window named; returns once it has been dismissed.
    void Open(const QString& window) {
        if (window == QLatin1String("Configure"))
            main.MnuConfig->trigger();
        else if (window == QLatin1String("About"))
            main.MnuAbout->trigger();
        else if (window == QLatin1String("Bad luck"))
            Click(kDepthChargeCell);
        else if (window == QLatin1String("Congratulations")) {
            Click(10);
            Click(11);
        } else
            QFAIL("no such window");
    }
    // Opens the modal window named and runs `act` in it, which leaves it; returns its title.
    QString InWindow(const QString& window, std::function<void(QWidget*)> act) {
        return test_support::InModal([&] { Open(window); }, std::move(act));
    }
    QWidget* Window(const QString& window) {
        if (window == QLatin1String("Configure"))
            return &program.config();
        if (window == QLatin1String("About"))
            return &program.about();
        if (window == QLatin1String("Bad luck"))
            return &program.loser();
        return &program.winner();
    }
    void Dismiss(QWidget* window) {
        if (auto* config = qobject_cast<ui::Config*>(window))
            config->Command1->click();
        else if (auto* about = qobject_cast<ui::About*>(window))
            about->Command1->click();
        else
            qobject_cast<ui::ResultWindow*>(window)->Command1->click();
    }
};

} // namespace

class ModalTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test_support::SetUpWindowTests(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("Recursive call"))); }
    void cleanup() { test_support::CancelModalActions(); }

    // ---- Input in one batch with the dismissal ----

    void winningShotsInTheBatchEachShowTheirWindow() {
        Game g;
        g.NewGameWith(kOpenSea, {}); // no pieces: every shot wins
        Results results(g.program, [&](ui::ResultWindow& window) {
            PostClick(window.Command1);
            PostClick(g.main.Picture2[20]);
            PostClick(g.main.Picture2[30]);
        });
        g.Click(10);
        QCOMPARE(results.shown, QStringList(3, QStringLiteral("Congratulations")));
        for (int cell : {10, 20, 30})
            QCOMPARE(g.state.Board[cell], game::kFiredCell);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void newGameInTheBatchComesAfterTheReveal() {
        Game g;
        Results results(g.program, [&](ui::ResultWindow& window) {
            PostClick(window.Command1);
            QMetaObject::invokeMethod(g.main.MnuNewGame, &QAction::trigger, Qt::QueuedConnection);
        });
        g.Click(kDepthChargeCell);
        QCOMPARE(results.shown, QStringList{QStringLiteral("Bad luck")});
        // The old game's reveal is over before the new game deals: nothing of it is uncovered.
        QVERIFY(g.AllBlank());
    }

    void pressInTheBatchAimsAfterTheReveal() {
        Game g;
        Results results(g.program, [&](ui::ResultWindow& window) {
            PostClick(window.Command1);
            PostMouse(g.main.Picture2[kWaterCell], QEvent::MouseButtonPress);
        });
        g.Click(kDepthChargeCell);
        QCOMPARE(g.Shown(11), g.main.ms.Picture().cacheKey()); // revealed
        QCOMPARE(g.Shown(kWaterCell), g.main.aim.Picture().cacheKey());
        QTest::mouseRelease(g.main.Picture2[kWaterCell], Qt::LeftButton);
        QCOMPARE(g.state.Board[kWaterCell], game::kFiredCell);
    }

    // ---- A screen reader's actions ----

    void tilePressIsAnsweredBeforeTheShot() {
        Game g;
        Results results(g.program, nullptr);
        Press(TileActions(g.main, kDepthChargeCell));
        // The call has returned, and the shot with its window is still to come.
        QVERIFY(g.state.Board[kDepthChargeCell] != game::kFiredCell);
        QVERIFY(results.shown.isEmpty());
        QTRY_COMPARE(results.shown, QStringList{QStringLiteral("Bad luck")});
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(g.state.Board[kDepthChargeCell], game::kFiredCell);
        QCOMPARE(g.Shown(11), g.main.ms.Picture().cacheKey()); // and the reveal after it
    }

    void tilePressUnderAModalWindowDoesNothing_data() {
        QTest::addColumn<QString>("window");
        for (const char* window : {"Configure", "About", "Bad luck", "Congratulations"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    void tilePressUnderAModalWindowDoesNothing() {
        QFETCH(QString, window);
        Game g;
        const QString title = g.InWindow(window, [&](QWidget* modal) {
            Press(TileActions(g.main, kWaterCell));
            QTest::qWait(20); // room for a press that was put off
            QCOMPARE(g.state.Board[kWaterCell], game::kWaterCell);
            QCOMPARE(g.Shown(kWaterCell), g.Blank());
            g.Dismiss(modal);
        });
        QCOMPARE(title, g.Window(window)->windowTitle());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QTest::qWait(20);
        QCOMPARE(g.state.Board[kWaterCell], game::kWaterCell);
    }

    void pressPutOffUntilAModalWindowIsUpIsDropped() {
        Game g;
        Press(TileActions(g.main, kWaterCell));
        WhenModal([&](QWidget* modal) {
            QTest::qWait(20);
            g.Dismiss(modal);
        });
        g.main.MnuAbout->trigger(); // opens before the press is run
        QCOMPARE(g.state.Board[kWaterCell], game::kWaterCell);
    }

    // The refusal box blocks the dialog behind it: a screen reader's press on "&Done" there
    // neither stores the counts nor stacks a second box (a press that went through would refuse
    // the same count again).
    void doneUnderTheRefusalDoesNothing() {
        Game g;
        ui::Config& config = g.program.config();
        const game::Fleet before = g.state.ShipCount;
        bool looked = false;
        WhenModal([&](QWidget*) {
            config.Combo[1]->setEditText(QStringLiteral("40000"));
            WhenModal([&](QWidget* box) {
                Unexpected others(box);
                Press(QAccessible::queryAccessibleInterface(config.Command1)->actionInterface());
                QTest::qWait(300); // room for a press that acted late
                QCOMPARE(others.opened, QStringList());
                QCOMPARE(g.state.ShipCount, before);
                QVERIFY(config.isVisible());
                looked = true;
                box->hide();
            });
            config.Command1->click(); // refused: the box comes up in here
            config.Combo[1]->setEditText(QStringLiteral("2"));
            config.Command1->click(); // and now applies the 2
        });
        g.main.MnuConfig->trigger();
        QVERIFY(looked);
        QCOMPARE(g.state.ShipCount.carriers, game::Int16(2));
    }

    // What a screen reader writes into a box while the refusal blocks the dialog is undone, as
    // the mouse and the keyboard cannot write there either; the box's text stays as refused.
    void boxesUnderTheRefusalKeepTheirText_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("set as its value") << "value";
        QTest::newRow("typed in as editable text") << "insert";
        QTest::newRow("replaced as editable text") << "replace";
    }

    void boxesUnderTheRefusalKeepTheirText() {
        QFETCH(QString, how);
        Game g;
        ui::Config& config = g.program.config();
        QStringList under;
        QStringList refused;
        bool looked = false;
        WhenModal([&](QWidget*) {
            config.Combo[1]->setEditText(QStringLiteral("40000"));
            refused = QStringList{config.Combo[1]->currentText(), config.Combo[3]->currentText()};
            WhenModal([&](QWidget* box) {
                for (int n : {1, 3}) {
                    QAccessibleInterface* edit =
                        QAccessible::queryAccessibleInterface(config.Combo[n]->lineEdit());
                    QVERIFY(edit && edit->editableTextInterface());
                    if (how == QLatin1String("value"))
                        edit->setText(QAccessible::Value, QStringLiteral("2"));
                    else if (how == QLatin1String("insert"))
                        edit->editableTextInterface()->insertText(0, QStringLiteral("1"));
                    else
                        edit->editableTextInterface()->replaceText(0, 2, QStringLiteral("7"));
                    under << config.Combo[n]->currentText();
                }
                looked = true;
                box->hide();
            });
            config.Command1->click(); // refused
            // Once the box is gone the dialog takes input again, the screen reader's too.
            QAccessible::queryAccessibleInterface(config.Combo[1]->lineEdit())
                ->setText(QAccessible::Value, QStringLiteral("2"));
            config.Command1->click();
        });
        g.main.MnuConfig->trigger();
        QVERIFY(looked);
        QCOMPARE(under, refused);
        QCOMPARE(g.state.ShipCount.carriers, game::Int16(2));
        QCOMPARE(QString::number(g.state.ShipCount.frigates), refused[1].trimmed());
    }

    // A screen reader's press acts at once after its answer: one that was put off (as Qt's
    // animated click puts it off) would close whatever the button's window shows by then. Here
    // the player's Enter follows the press on Hooray, and a new winning shot brings the window
    // back; it stays until it is dismissed.
    void pressOnAResultButtonActsOnThatWindowOnly() {
        Game g;
        g.state.Board = test_support::BoardFromPicture("2.2......."
                                                       "2.2......."
                                                       ".........."
                                                       ".........."
                                                       ".........."
                                                       ".........."
                                                       ".........."
                                                       ".........."
                                                       ".........."
                                                       "..........");
        ui::Winner& winner = g.program.winner();
        WhenModal([&](QWidget*) {
            Press(QAccessible::queryAccessibleInterface(winner.Command1)->actionInterface());
            QCoreApplication::processEvents(); // the screen reader's call is answered
            QTest::keyClick(&winner, Qt::Key_Return);
        });
        g.Click(10);
        g.Click(11); // won
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        bool stayed = false;
        WhenModal([&](QWidget* modal) {
            QTest::qWait(300);
            stayed = modal->isVisible();
            modal->hide();
        });
        g.Click(30);
        g.Click(31); // won again
        QVERIFY(stayed);
    }

    // A press on Done and the player's Enter: the dialog is left once, with the counts it
    // showed. A screen reader's write into the hidden dialog after that is not stored.
    void pressOnDoneStoresWhatTheDialogShowed() {
        Game g;
        ui::Config& config = g.program.config();
        const game::Fleet shown = g.state.ShipCount;
        const game::Int16 hitsNeeded = g.state.HitsNeeded;
        WhenModal([&](QWidget*) {
            Press(QAccessible::queryAccessibleInterface(config.Command1)->actionInterface());
            QCoreApplication::processEvents(); // the screen reader's call is answered
            QTest::keyClick(&config, Qt::Key_Return);
        });
        g.main.MnuConfig->trigger();
        QVERIFY(!config.isVisible());
        QAccessible::queryAccessibleInterface(config.Combo[1]->lineEdit())
            ->setText(QAccessible::Value, QStringLiteral("2"));
        QTest::qWait(300); // room for a press that acted late
        g.main.MnuNewGame->trigger();
        QCOMPARE(g.state.ShipCount, shown);
        QCOMPARE(g.state.HitsNeeded, hitsNeeded);
    }

    void menuItemUnderAModalWindowDoesNothing_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("New Game under Bad luck") << "New Game"
                                                 << "Bad luck";
        QTest::newRow("New Game under Configure") << "New Game"
                                                  << "Configure";
        QTest::newRow("Configure under Bad luck") << "Configure"
                                                  << "Bad luck";
        QTest::newRow("Configure under About") << "Configure"
                                               << "About";
        QTest::newRow("About under Congratulations") << "About Battleships"
                                                     << "Congratulations";
        QTest::newRow("Show Scores under About") << "Show Scores"
                                                 << "About";
        QTest::newRow("Exit under Configure") << "Exit"
                                              << "Configure";
    }

    void menuItemUnderAModalWindowDoesNothing() {
        QFETCH(QString, item);
        QFETCH(QString, window);
        Game g;
        int ended = 0;
        QObject::connect(&g.main, &ui::MarnoMain::EndRequested, [&] { ++ended; });
        QAction* const items[] = {g.main.MnuNewGame, g.main.MnuConfig, g.main.MnuScores,
                                  g.main.MnuExit, g.main.MnuAbout};
        QAction* const* action = std::find_if(std::begin(items), std::end(items), [&](QAction* a) {
            return a->text().remove(QLatin1Char('&')) == item;
        });
        QVERIFY(action != std::end(items));
        QWidget* modal = g.Window(window);
        game::BoardArray board{};
        const QString title = g.InWindow(window, [&](QWidget*) {
            board = g.state.Board;
            Unexpected others(modal);
            Press(ItemActions(qobject_cast<QMenu*>((*action)->parent()), *action));
            QTest::qWait(20);
            QCOMPARE(others.opened, QStringList());
            QCOMPARE(g.state.Board, board);
            QVERIFY(g.main.MnuScores->isChecked());
            QVERIFY(g.program.scores().isVisible());
            QCOMPARE(ended, 0);
            g.Dismiss(modal);
        });
        QCOMPARE(title, modal->windowTitle());
        // Nothing was put off until the window had gone either: the game is the old one.
        QCOMPARE(g.state.Board, board);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(ended, 0);
    }
    // ---- A screen reader is answered before the window that its action opens ----

    void menuItemPressIsAnsweredBeforeItsWindow_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("Configure") << "Configure";
        QTest::newRow("About Battleships") << "About Battleships";
        QTest::newRow("New Game, a fleet that does not fit") << "New Game";
    }

    void menuItemPressIsAnsweredBeforeItsWindow() {
        QFETCH(QString, item);
        Game g;
        QAction* action = item == QLatin1String("Configure")  ? g.main.MnuConfig
                          : item == QLatin1String("New Game") ? g.main.MnuNewGame
                                                              : g.main.MnuAbout;
        if (item == QLatin1String("New Game")) {
            g.state.ShipCount = {.carriers = 30};
            g.state.HitsNeeded = 150;
        }
        QStringList opened;
        WhenModal([&](QWidget* modal) {
            opened << modal->windowTitle();
            if (qobject_cast<QMessageBox*>(modal))
                modal->hide();
            else
                g.Dismiss(modal);
        });
        Press(ItemActions(qobject_cast<QMenu*>(action->parent()), action));
        // The call has returned, and the window is still to come.
        QCOMPARE(opened, QStringList());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QTRY_COMPARE(opened.size(), 1);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void doneIsAnsweredBeforeItsRefusal() {
        Game g;
        ui::Config& config = g.program.config();
        bool answeredFirst = false;
        bool refused = false;
        WhenModal([&](QWidget*) {
            config.Combo[1]->setEditText(QStringLiteral("40000"));
            WhenModal([&](QWidget* box) {
                refused = true;
                box->hide();
            });
            Press(QAccessible::queryAccessibleInterface(config.Command1)->actionInterface());
            answeredFirst = !refused && QApplication::activeModalWidget() == &config;
            QTRY_VERIFY(refused);
            config.Combo[1]->setEditText(QStringLiteral("1"));
            config.Command1->click();
        });
        g.main.MnuConfig->trigger();
        QVERIFY(answeredFirst);
        QVERIFY(refused);
        QVERIFY(!config.isVisible());
    }

    // ---- A hidden or blocked window takes no screen-reader action ----

    void hiddenConfigTakesNoAction_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("underResult");
        QTest::newRow("Press on Done") << "Press" << false;
        QTest::newRow("ShowMenu on a box") << "ShowMenu" << false;
        QTest::newRow("Press on Done, under Bad luck") << "Press" << true;
        QTest::newRow("ShowMenu on a box, under Bad luck") << "ShowMenu" << true;
    }

    void hiddenConfigTakesNoAction() {
        QFETCH(QString, action);
        QFETCH(bool, underResult);
        Game g;
        ui::Config& config = g.program.config();
        WhenModal([&](QWidget*) { config.Command1->click(); }); // opened and closed once
        g.main.MnuConfig->trigger();
        QVERIFY(!config.isVisible());
        const game::Fleet before = g.state.ShipCount;
        config.Combo[1]->setEditText(QStringLiteral("2")); // a count that would be stored
        bool looked = false;
        auto act = [&] {
            const bool press = action == QLatin1String("Press");
            QObject* target = press ? static_cast<QObject*>(config.Command1) : config.Combo[1];
            QAccessibleActionInterface* actions =
                QAccessible::queryAccessibleInterface(target)->actionInterface();
            QVERIFY(actions);
            actions->doAction(press ? QAccessibleActionInterface::pressAction()
                                    : QAccessibleActionInterface::showMenuAction());
            QTest::qWait(300); // a press is an animated click
            QCOMPARE(g.state.ShipCount, before);
            QVERIFY(!config.Combo[1]->view()->isVisible());
            QVERIFY(!config.isVisible());
            looked = true;
        };
        if (underResult) {
            WhenModal([&](QWidget* modal) {
                act();
                modal->hide();
            });
            g.Click(kDepthChargeCell);
        } else {
            act();
        }
        QVERIFY(looked);
        QCOMPARE(g.state.ShipCount, before);
    }

    // A screen reader that held on to a box of the hidden dialog can still write its text (Qt's
    // line edit takes it directly); the next opening shows the texts the dialog was left with.
    void hiddenConfigTextsAreLeftAsApplied_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("set as its value") << "value";
        QTest::newRow("typed in as editable text") << "insert";
    }

    void hiddenConfigTextsAreLeftAsApplied() {
        QFETCH(QString, how);
        Game g;
        ui::Config& config = g.program.config();
        WhenModal([&](QWidget*) { config.Command1->click(); });
        g.main.MnuConfig->trigger();
        QVERIFY(!config.isVisible());
        const QString left = config.Combo[1]->currentText();
        const game::Fleet before = g.state.ShipCount;
        QAccessibleInterface* edit =
            QAccessible::queryAccessibleInterface(config.Combo[1]->lineEdit());
        QVERIFY(edit);
        if (how == QLatin1String("value")) {
            edit->setText(QAccessible::Value, QStringLiteral("2"));
        } else {
            QVERIFY(edit->editableTextInterface());
            edit->editableTextInterface()->insertText(0, QStringLiteral("1"));
        }
        QVERIFY(config.Combo[1]->currentText() != left); // the write itself is Qt's

        QString shown;
        WhenModal([&](QWidget*) {
            shown = config.Combo[1]->currentText();
            config.Command1->click();
        });
        g.main.MnuConfig->trigger();
        QCOMPARE(shown, left);
        QCOMPARE(g.state.ShipCount, before);
    }

    // A screen reader walking the tree finds the windows on screen only.
    void hiddenWindowsAreOutOfTheTree() {
        Game g;
        QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(app);
        auto windows = [&] {
            QStringList names;
            for (int i = 0; i < app->childCount(); ++i)
                if (QAccessibleInterface* window = app->child(i)) {
                    names << window->text(QAccessible::Name);
                    if (app->indexOfChild(window) != i)
                        names << QStringLiteral("(at another index)");
                }
            return names;
        };
        QStringList whileShown;
        WhenModal([&](QWidget* modal) {
            whileShown = windows();
            g.Dismiss(modal);
        });
        g.main.MnuConfig->trigger();
        QVERIFY2(whileShown.contains(QStringLiteral("Configure Battleships")),
                 qPrintable(whileShown.join(", ")));
        QVERIFY(!g.program.config().isVisible());
        const QStringList after = windows();
        QVERIFY2(!after.contains(QStringLiteral("Configure Battleships")),
                 qPrintable(after.join(", ")));
        QVERIFY2(after.contains(QStringLiteral("Battleships Dravel")),
                 qPrintable(after.join(", ")));
    }

    void menuBarShowMenuOnlyWhereThePlayerCould_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("window");
        QTest::newRow("File, nothing over it") << "File"
                                               << "";
        QTest::newRow("File under About") << "File"
                                          << "About";
        QTest::newRow("Help under About") << "Help"
                                          << "About";
        QTest::newRow("File under Bad luck") << "File"
                                             << "Bad luck";
        QTest::newRow("Help under Congratulations") << "Help"
                                                    << "Congratulations";
    }

    void menuBarShowMenuOnlyWhereThePlayerCould() {
        QFETCH(QString, menu);
        QFETCH(QString, window);
        Game g;
        QMenu* shown = menu == QLatin1String("File") ? g.main.MnuFile : g.main.MnuHelp;
        auto showMenu = [&] {
            QAccessibleActionInterface* actions =
                ItemActions(g.main.menuBar(), shown->menuAction());
            QVERIFY(actions);
            QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
            actions->doAction(QAccessibleActionInterface::showMenuAction());
        };
        if (window.isEmpty()) {
            showMenu();
            QTRY_VERIFY(shown->isVisible());
            shown->hide();
            return;
        }
        bool opened = false;
        const QString title = g.InWindow(window, [&](QWidget* modal) {
            showMenu();
            QTest::qWait(50);
            opened = shown->isVisible();
            shown->hide();
            g.Dismiss(modal);
        });
        QCOMPARE(title, g.Window(window)->windowTitle());
        QVERIFY(!opened);
    }
};

QTEST_MAIN(ModalTest)
#include "modal_test.moc"
