// SPDX-License-Identifier: MIT
// Playing without a mouse, and what a screen reader learns of the board.
#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "board_picture.h"
#include "platform/forms/forms.h"
#include "platform/forms/keyboard.h"
#include "program_fixture.h"
#include "screen_reader_events.h"
#include "ui/dialogs/config.h"
#include "ui/dialogs/result.h"
#include "ui/dialogs/scores.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"
#include "window_test_support.h"

using test_support::InModal;
using test_support::WhenModal;
using ui::MarnoMain;
using ui::Program;

namespace {

struct Game : test_support::ProgramFixture {
    Game() : ProgramFixture(std::make_unique<platform::SeededRandom>(3)) {}
    void NewGame() {
        state.ShipCount = test_support::kMinesweeperAndChargeFleet;
        state.HitsNeeded = 2;
        QVERIFY(QTest::qWaitForWindowActive(&main)); // F2 is the window's shortcut
        QTest::keyClick(&main, Qt::Key_F2);
        state.Board = test_support::BoardFromPicture(test_support::kMinesweeperAndCharge);
    }
    // A new game with the board holding the keyboard once the windows have settled: the
    // offscreen platform may activate the scorecard, shown by the new game, after the board.
    void NewGameOnTheBoard() {
        NewGame();
        QTest::qWait(20);
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTRY_COMPARE(Focus(), main.Client());
    }
    // Keys go where a player's would: to the widget with the focus.
    QWidget* Focus() const { return QApplication::focusWidget(); }
    void Key(Qt::Key key, int times = 1) {
        for (int n = 0; n < times; ++n)
            QTest::keyClick(Focus(), key);
    }
    // What a held key sends while it repeats: a release and a press, both marked as repeats.
    void Repeat(Qt::Key key) {
        for (QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent event(type, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(Focus(), &event);
        }
    }
    // A key as the window system delivers it, through the window, with its time stamp. Each
    // call is a turn of the event loop of its own.
    static void WindowKey(QWindow* window, QEvent::Type type, Qt::Key key, ulong at,
                          bool autoRepeat = false) {
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, at, type, key, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::processEvents();
    }
    // A tile to look at; a fault that names no tile fails the case instead of crashing the run.
    platform::PictureBox* Tile(int i) const {
        platform::PictureBox* tile = main.Picture2[i];
        if (!tile || i < 10) {
            QTest::qFail(qPrintable(QStringLiteral("no tile %1").arg(i)), __FILE__, __LINE__);
            return main.Picture2[0];
        }
        return tile;
    }
    qint64 Look(int i) const { return Tile(i)->Picture().cacheKey(); }
    qint64 Aim() const { return main.aim.Picture().cacheKey(); }
    int AimedTiles() const {
        int aimed = 0;
        for (int i = 10; i <= 109; ++i)
            aimed += Look(i) == Aim() ? 1 : 0;
        return aimed;
    }
    int FramedTiles() const {
        int framed = 0;
        for (int i = 10; i <= 109; ++i)
            framed += Tile(i)->FocusFrame() ? 1 : 0;
        return framed;
    }
};

// How a held key's repeats come, as the gate is told on each window system.
enum class Repeats {
    Presses,      // X11 with detectable auto-repeat: presses, and one release at the end
    BridgeCopies, // the same through Qt's screen-reader bridge: copies without time stamps
    MarkedPairs,  // Wayland (and Windows, the browser): a release and a press, both marked
};

// The keys of one player on one window system, through the main window or a dialog.
struct Player {
    explicit Player(Repeats form)
        : form(form), m_presses(platform::KeyboardGateTestAccess::RepeatsArePresses()) {
        platform::KeyboardGateTestAccess::SetRepeatsArePresses(form != Repeats::MarkedPairs);
    }
    ~Player() { platform::KeyboardGateTestAccess::SetRepeatsArePresses(m_presses); }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void Send(QWindow* window, QEvent::Type type, Qt::Key key, ulong at, bool marked = false) {
        if (form != Repeats::BridgeCopies) {
            Game::WindowKey(window, type, key, at, marked);
            return;
        }
        // The bridge posts its copy once the screen reader has answered: not spontaneous, and
        // without the time stamp.
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
        QCoreApplication::postEvent(window, new QKeyEvent(type, key, Qt::NoModifier, text, marked));
        QCoreApplication::processEvents();
    }
    void Press(QWindow* window, Qt::Key key, ulong at) { Send(window, QEvent::KeyPress, key, at); }
    void Release(QWindow* window, Qt::Key key, ulong at) {
        Send(window, QEvent::KeyRelease, key, at);
    }
    // What a key held down sends while it repeats, one repeat every 40 ms from the stamp on.
    void Hold(QWindow* window, Qt::Key key, ulong from, int repeats) {
        for (int n = 0; n < repeats; ++n) {
            const ulong at = from + 40 * n;
            if (form == Repeats::MarkedPairs)
                Send(window, QEvent::KeyRelease, key, at, true);
            Send(window, QEvent::KeyPress, key, at, form == Repeats::MarkedPairs);
        }
    }

    const Repeats form;

private:
    const bool m_presses;
};

// Every fire key, held on every window system.
void FireKeysHeldRows() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Repeats>("form");
    const std::pair<const char*, Qt::Key> keys[] = {
        {"space", Qt::Key_Space}, {"return", Qt::Key_Return}, {"keypad enter", Qt::Key_Enter}};
    const std::pair<const char*, Repeats> forms[] = {
        {"X11", Repeats::Presses},
        {"screen-reader bridge", Repeats::BridgeCopies},
        {"Wayland", Repeats::MarkedPairs}};
    for (const auto& [keyName, key] : keys)
        for (const auto& [formName, form] : forms)
            QTest::addRow("%s, %s", keyName, formName) << int(key) << form;
}
} // namespace

Q_DECLARE_METATYPE(Repeats)

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test_support::SetUpWindowTests(); }
    void cleanup() {
        test_support::CancelModalActions();
        // The keys a case left down go up, as a player's would, before the next case.
        QWindow window;
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
            Game::WindowKey(&window, QEvent::KeyRelease, key, 0);
    }

    void keysDoNothingBeforeTheFirstGame() {
        Game g;
        g.main.activateWindow();
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Space, Qt::Key_Return})
            QTest::keyClick(&g.main, key);
        QCOMPARE(g.FramedTiles(), 0);
        QVERIFY(g.main.Label1->isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void cursorMoves_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("cursor");
        using L = QList<int>;
        QTest::newRow("down") << L{Qt::Key_Down} << 11;
        QTest::newRow("right") << L{Qt::Key_Right} << 20;
        QTest::newRow("up at the top edge") << L{Qt::Key_Up} << 10;
        QTest::newRow("left at the left edge") << L{Qt::Key_Left} << 10;
        QTest::newRow("down past the bottom") << L(12, Qt::Key_Down) << 19;
        QTest::newRow("right past the right edge") << L(12, Qt::Key_Right) << 100;
        QTest::newRow("end") << L{Qt::Key_End} << 109;
        QTest::newRow("end, then home") << L{Qt::Key_End, Qt::Key_Home} << 10;
        QTest::newRow("down, right, up, left")
            << L{Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left} << 10;
        QTest::newRow("end, then down and right")
            << L{Qt::Key_End, Qt::Key_Down, Qt::Key_Right} << 109;
    }

    void cursorMoves() {
        QFETCH(QList<int>, keys);
        QFETCH(int, cursor);
        Game g;
        g.NewGame();
        QCOMPARE(g.main.Cursor(), 10);
        QCOMPARE(g.FramedTiles(), 0); // no frame until the first arrow key
        for (int key : keys)
            g.Key(Qt::Key(key));
        QCOMPARE(g.main.Cursor(), cursor);
        QCOMPARE(g.FramedTiles(), 1);
        QVERIFY(g.Tile(cursor)->FocusFrame());
    }

    void mousePressHidesTheFrame() {
        Game g;
        g.NewGame();
        g.Key(Qt::Key_Right);
        QCOMPARE(g.FramedTiles(), 1);
        QTest::mouseClick(g.main.Picture2[55], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(g.FramedTiles(), 0);
        QVERIFY(!g.main.CursorShown());
        g.Key(Qt::Key_Down); // the cursor comes back where it was, one step on
        QCOMPARE(g.main.Cursor(), 21);
    }

    void newGameResetsTheCursor() {
        Game g;
        g.NewGame();
        g.Key(Qt::Key_End);
        g.NewGame();
        QCOMPARE(g.main.Cursor(), 10);
        QCOMPARE(g.FramedTiles(), 0);
    }

    void fireKeys_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }

    void fireKeys() {
        QFETCH(int, key);
        Game g;
        g.NewGame();
        g.Key(Qt::Key_Down); // onto the minesweeper's second cell, 11
        QTest::keyPress(g.Focus(), Qt::Key(key));
        QCOMPARE(g.Shown(11), g.main.aim.Picture().cacheKey());
        QCOMPARE(g.state.Board[11], game::SegmentValue(2, 2)); // a press is not a shot
        QTest::keyPress(g.Focus(), Qt::Key(key)); // pressed again without a release between
        QTest::keyRelease(g.Focus(), Qt::Key(key));
        QCOMPARE(g.state.Board[11], game::kFiredCell);
        QCOMPARE(g.Shown(11), g.main.ms.Picture().cacheKey());
        QCOMPARE(g.state.TotalHits, game::Int16(1));
        // Once more on the fired cell: nothing happens, as with the mouse.
        g.Key(Qt::Key(key));
        QCOMPARE(g.state.TotalHits, game::Int16(1));
    }

    void heldFireKeyRepeatsWithoutFiring_data() { fireKeys_data(); }

    void heldFireKeyRepeatsWithoutFiring() {
        QFETCH(int, key);
        Game g;
        g.NewGame();
        QTest::keyPress(g.Focus(), Qt::Key(key));
        for (int n = 0; n < 3; ++n)
            g.Repeat(Qt::Key(key));
        QCOMPARE(g.state.Board[10], game::SegmentValue(2, 1));
        QCOMPARE(g.Shown(10), g.Aim());
        QTest::keyRelease(g.Focus(), Qt::Key(key));
        QCOMPARE(g.state.Board[10], game::kFiredCell);
        QCOMPARE(g.state.TotalHits, game::Int16(1));
    }

    void otherFireKeyDoesNotFire_data() {
        QTest::addColumn<int>("aiming");
        QTest::addColumn<int>("other");
        QTest::newRow("space, then return") << int(Qt::Key_Space) << int(Qt::Key_Return);
        QTest::newRow("return, then space") << int(Qt::Key_Return) << int(Qt::Key_Space);
        QTest::newRow("keypad enter, then return") << int(Qt::Key_Enter) << int(Qt::Key_Return);
    }

    void otherFireKeyDoesNotFire() {
        QFETCH(int, aiming);
        QFETCH(int, other);
        Game g;
        g.NewGame();
        QTest::keyPress(g.Focus(), Qt::Key(aiming));
        QTest::keyPress(g.Focus(), Qt::Key(other)); // goes down while the first is held
        QTest::keyRelease(g.Focus(), Qt::Key(other));
        QCOMPARE(g.state.Board[10], game::SegmentValue(2, 1));
        QCOMPARE(g.Shown(10), g.Aim());
        QTest::keyRelease(g.Focus(), Qt::Key(aiming));
        QCOMPARE(g.state.Board[10], game::kFiredCell);
        QCOMPARE(g.state.TotalHits, game::Int16(1));
        QTest::keyRelease(g.Focus(), Qt::Key(other)); // a stray release after the shot
        QCOMPARE(g.state.TotalHits, game::Int16(1));
    }

    void releaseFiresWhereTheKeyAimed() {
        Game g;
        g.NewGame();
        QTest::keyPress(g.Focus(), Qt::Key_Space); // at cell 10
        g.Key(Qt::Key_Down);
        g.Key(Qt::Key_Right);
        QTest::keyRelease(g.Focus(), Qt::Key_Space);
        QCOMPARE(g.state.Board[10], game::kFiredCell);
        QCOMPARE(g.Shown(10), g.main.ms.Picture().cacheKey());
        QCOMPARE(g.state.Board[21], game::kWaterCell);
        QCOMPARE(g.Shown(21), g.Blank());
        QCOMPARE(g.AimedTiles(), 0);
        QCOMPARE(g.main.Cursor(), 21); // the cursor stays where it went
    }

    void focusLossEndsTheAim_data() {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("revealed");
        QTest::newRow("File menu") << true << false;
        QTest::newRow("another window") << false << false;
        QTest::newRow("File menu, on a revealed tile") << true << true;
    }

    void focusLossEndsTheAim() {
        QFETCH(bool, menu);
        QFETCH(bool, revealed);
        Game g;
        g.NewGame();
        if (revealed) {
            WhenModal(
                [](QWidget* modal) { qobject_cast<ui::ResultWindow*>(modal)->Command1->click(); });
            QTest::mouseClick(g.main.Picture2[109], Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(QTest::qWaitForWindowActive(&g.main));
        }
        g.Key(Qt::Key_Down); // cell 11
        const qint64 before = g.Shown(11);
        QCOMPARE(before, revealed ? g.main.ms.Picture().cacheKey() : g.Blank());
        QTest::keyPress(g.Focus(), Qt::Key_Space);
        QCOMPARE(g.Shown(11), g.Aim());

        QWidget* elsewhere = nullptr;
        if (menu) {
            QTest::keyClick(&g.main, Qt::Key_F, Qt::AltModifier);
            QTRY_VERIFY(g.main.MnuFile->isVisible());
            elsewhere = g.main.MnuFile;
        } else {
            elsewhere = &g.program.scores();
            elsewhere->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(elsewhere));
        }
        QCOMPARE(g.Shown(11), before); // the tile has its picture back
        QTest::keyRelease(elsewhere, Qt::Key_Space);
        if (menu) { // Escape closes the menu, and again leaves the menu bar
            QTest::keyClick(g.main.MnuFile, Qt::Key_Escape);
            QTest::keyClick(g.main.menuBar(), Qt::Key_Escape);
        }
        g.main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g.main));
        QTRY_COMPARE(g.Focus(), g.main.Client());
        QCOMPARE(g.state.Board[11], game::SegmentValue(2, 2));
        QCOMPARE(g.Shown(11), before);

        // The keys work as before: a repeat of the key still held does not aim, a press does.
        g.Repeat(Qt::Key_Space);
        QCOMPARE(g.Shown(11), before);
        QCOMPARE(g.state.Board[11], game::SegmentValue(2, 2));
        QTest::keyPress(g.Focus(), Qt::Key_Space);
        QCOMPARE(g.Shown(11), g.Aim());
        QTest::keyRelease(g.Focus(), Qt::Key_Space);
        QCOMPARE(g.state.Board[11], game::kFiredCell);
        QCOMPARE(g.state.TotalHits, game::Int16(1));
    }

    // A held key's repeats do not fire, as each window system sends them: only the real
    // release does.
    void heldKeyFiresOnlyAtItsRealRelease_data() { FireKeysHeldRows(); }

    void heldKeyFiresOnlyAtItsRealRelease() {
        QFETCH(int, key);
        QFETCH(Repeats, form);
        Game g;
        Player player(form);
        g.NewGameOnTheBoard();
        g.state.HitsNeeded = 100; // no result window in this one
        QWindow* window = g.main.windowHandle();
        player.Press(window, Qt::Key(key), 1000);
        QCOMPARE(g.Look(10), g.Aim());
        player.Hold(window, Qt::Key(key), 1660, 5);
        QTest::qWait(20); // room for a shot put off
        QCOMPARE(g.state.Board[10], game::SegmentValue(2, 1));
        QCOMPARE(g.Look(10), g.Aim());
        player.Release(window, Qt::Key(key), 2000);
        QCOMPARE(g.state.Board[10], game::kFiredCell);
        QCOMPARE(g.Look(10), g.main.ms.Picture().cacheKey());
        QCOMPARE(g.state.TotalHits, game::Int16(1));
        // The next press is a press of its own, and its release a shot.
        g.Key(Qt::Key_Down);
        player.Press(window, Qt::Key(key), 2500);
        QCOMPARE(g.Look(11), g.Aim());
        player.Release(window, Qt::Key(key), 2600);
        QCOMPARE(g.state.Board[11], game::kFiredCell);
    }

    // Two taps on two tiles read in one go, each release and the next press with one time
    // stamp (one flush of a test tool, a fast player): both fire. A repeat is told by the
    // window system, never by the stamps.
    void twoTapsInOneGoBothFire_data() { FireKeysHeldRows(); }

    void twoTapsInOneGoBothFire() {
        QFETCH(int, key);
        QFETCH(Repeats, form);
        Game g;
        Player player(form);
        g.NewGameOnTheBoard();
        g.state.HitsNeeded = 100;
        QWindow* window = g.main.windowHandle();
        player.Press(window, Qt::Key(key), 1000);
        player.Release(window, Qt::Key(key), 1000);
        player.Press(window, Qt::Key_Down, 1000);
        player.Release(window, Qt::Key_Down, 1000);
        player.Press(window, Qt::Key(key), 1000);
        player.Release(window, Qt::Key(key), 1000);
        QCOMPARE(g.state.Board[10], game::kFiredCell);
        QCOMPARE(g.state.Board[11], game::kFiredCell);
        QCOMPARE(g.state.TotalHits, game::Int16(2));
    }

    // A click right after a fire key's release, where Qt marks the repeats (Wayland): both
    // shots fire, the key's at once.
    void clickRightAfterAKeyShotFiresBoth_data() {
        QTest::addColumn<Repeats>("form");
        QTest::newRow("X11") << Repeats::Presses;
        QTest::newRow("Wayland") << Repeats::MarkedPairs;
    }

    void clickRightAfterAKeyShotFiresBoth() {
        QFETCH(Repeats, form);
        Game g;
        Player player(form);
        g.NewGameOnTheBoard();
        g.state.HitsNeeded = 100;
        QWindow* window = g.main.windowHandle();
        player.Press(window, Qt::Key_Space, 1000);
        player.Release(window, Qt::Key_Space, 1100);
        QTest::mouseClick(g.Tile(55), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::qWait(60);
        QCOMPARE(g.state.Board[10], game::kFiredCell);
        QCOMPARE(g.state.Board[55], game::kFiredCell);
    }

    // Held on a tile while a mouse shot elsewhere ends the game: the key's repeats and release
    // go to the result window and do not dismiss it; the aimed tile, cut short by the window,
    // shows what the reveal drew, and the release fires nothing.
    void resultWindowIgnoresTheKeyHeldWhenItCame_data() { FireKeysHeldRows(); }

    void resultWindowIgnoresTheKeyHeldWhenItCame() {
        QFETCH(int, key);
        QFETCH(Repeats, form);
        Game g;
        Player player(form);
        g.NewGameOnTheBoard();
        player.Press(g.main.windowHandle(), Qt::Key(key), 1000); // tile 10
        QCOMPARE(g.Look(10), g.Aim());
        bool stayed = false;
        int shown = 0;
        WhenModal([&](QWidget* modal) {
            ++shown;
            QVERIFY(QTest::qWaitForWindowActive(modal));
            QCOMPARE(g.Look(10), g.Blank()); // the window ended the aim
            QWindow* window = modal->windowHandle();
            player.Hold(window, Qt::Key(key), 1660, 5);
            player.Release(window, Qt::Key(key), 2000);
            QTest::qWait(20);
            stayed = modal->isVisible();
            modal->hide();
        });
        QTest::mouseClick(g.Tile(109), Qt::LeftButton, {}, QPoint(5, 5)); // the depth charge
        QVERIFY(stayed);
        QCOMPARE(shown, 1);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QTest::qWait(20);
        QCOMPARE(g.state.Board[10], game::SegmentValue(2, 1)); // never fired
        QCOMPARE(g.Look(10), g.main.ms.Picture().cacheKey());  // revealed, and kept
        // The key acts again from its next press.
        player.Press(g.main.windowHandle(), Qt::Key(key), 3000);
        QCOMPARE(g.Look(10), g.Aim());
    }

    // A mouse aim that something ended before the button came up fires nothing at the
    // release: a new game, the board losing the keyboard, an aim of a fire key elsewhere.
    void endedMouseAimFiresNothing_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("F2") << "F2";
        QTest::newRow("another window") << "another window";
        QTest::newRow("Space on another tile") << "Space";
    }

    void endedMouseAimFiresNothing() {
        QFETCH(QString, end);
        Game g;
        g.NewGameOnTheBoard();
        g.state.HitsNeeded = 100;
        QTest::mousePress(g.Tile(55), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(g.Look(55), g.Aim());
        if (end == QLatin1String("F2")) {
            QTest::keyClick(&g.main, Qt::Key_F2);
        } else if (end == QLatin1String("another window")) {
            g.program.scores().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&g.program.scores()));
        } else {
            QTest::keyPress(g.Focus(), Qt::Key_Space); // at tile 10
            QCOMPARE(g.Look(10), g.Aim());
        }
        QCOMPARE(g.Look(55), g.Blank());
        QTest::mouseRelease(g.Tile(55), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!game::IsFired(g.state.Board[55]));
        QCOMPARE(g.Look(55), g.Blank());
        QCOMPARE(g.state.TotalHits + 0, 0);
        if (end == QLatin1String("Space")) { // the key's aim is the one that fires
            QTest::keyRelease(g.Focus(), Qt::Key_Space);
            QCOMPARE(g.state.Board[10], game::kFiredCell);
        }
    }

    // A fire key held on a tile while Alt+F opens the File menu: the menu took the aim's end,
    // and the key's repeats and release choose nothing from it (New Game is its first item).
    void fireKeyHeldIntoTheMenuChoosesNothing_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Repeats>("form");
        for (const auto& [name, key] :
             {std::pair{"return", Qt::Key_Return}, std::pair{"space", Qt::Key_Space}}) {
            QTest::addRow("%s, X11", name) << int(key) << Repeats::Presses;
            QTest::addRow("%s, Wayland", name) << int(key) << Repeats::MarkedPairs;
        }
    }

    void fireKeyHeldIntoTheMenuChoosesNothing() {
        QFETCH(int, key);
        QFETCH(Repeats, form);
        Game g;
        Player player(form);
        g.NewGameOnTheBoard();
        g.state.HitsNeeded = 100;
        QWindow* window = g.main.windowHandle();
        player.Press(window, Qt::Key(key), 1000); // tile 10
        QCOMPARE(g.Look(10), g.Aim());
        int newGames = 0;
        connect(g.main.MnuNewGame, &QAction::triggered, this, [&] { ++newGames; });
        QTest::keyClick(&g.main, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(g.main.MnuFile->isVisible());
        QCOMPARE(g.main.MnuFile->activeAction(), g.main.MnuNewGame);
        player.Hold(window, Qt::Key(key), 1500, 4);
        player.Release(window, Qt::Key(key), 2000);
        QTest::qWait(20);
        QCOMPARE(newGames, 0);
        QVERIFY(g.main.MnuFile->isVisible());
        QCOMPARE(g.state.Board[10], game::SegmentValue(2, 1));
        QTest::keyClick(g.main.MnuFile, Qt::Key_Escape);
        QTest::keyClick(g.main.menuBar(), Qt::Key_Escape);
        QTRY_VERIFY(!g.main.MnuFile->isVisible());
        // A press of its own chooses again.
        QTest::keyClick(&g.main, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(g.main.MnuFile->isVisible());
        player.Press(window, Qt::Key_Return, 3000);
        player.Release(window, Qt::Key_Return, 3100);
        QTRY_COMPARE(newGames, 1);
    }

    // Qt's screen-reader bridge holds key events back until the screen reader has seen them,
    // while Alt+F's shortcut opens the File menu at once: the late press of Alt is no command
    // to close it. A press of Alt of its own still closes it.
    void latePressOfAltLeavesTheMenuOpen() {
        Game g;
        g.NewGameOnTheBoard();
        QWindow* window = g.main.windowHandle();
        // Alt is down (the F's modifiers say so), but its press has not come yet.
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, 1000, QEvent::KeyPress, Qt::Key_F, Qt::AltModifier, QStringLiteral("f"));
        QTRY_VERIFY(g.main.MnuFile->isVisible());
        auto copy = [&](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
            QCoreApplication::postEvent(window, new QKeyEvent(type, key, modifiers));
            QCoreApplication::processEvents();
        };
        copy(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        copy(QEvent::KeyRelease, Qt::Key_F, Qt::AltModifier);
        copy(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QTest::qWait(20);
        QVERIFY(g.main.MnuFile->isVisible());
        QTest::keyClick(g.main.MnuFile, Qt::Key_Alt);
        QTRY_VERIFY(!g.main.MnuFile->isVisible());
    }

    // The window system may give a key's release to no window of ours (the window that had the
    // keyboard went away while the key was down): the key still acts at its next real press.
    void keyWhoseReleaseWasLostActsAtItsNextPress_data() { fireKeys_data(); }

    void keyWhoseReleaseWasLostActsAtItsNextPress() {
        QFETCH(int, key);
        Game g;
        g.NewGameOnTheBoard();
        Game::WindowKey(g.main.windowHandle(), QEvent::KeyPress, Qt::Key(key), 1000); // tile 10
        QCOMPARE(g.Look(10), g.Aim());
        WhenModal([&](QWidget* modal) { modal->hide(); });                // the release never comes
        QTest::mouseClick(g.Tile(109), Qt::LeftButton, {}, QPoint(5, 5)); // the depth charge
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        Game::WindowKey(g.main.windowHandle(), QEvent::KeyPress, Qt::Key(key), 3000);
        QCOMPARE(g.Look(10), g.Aim());
    }

    // A new game drops the key held across it: its release fires nothing.
    void newGameDropsTheHeldKey() {
        Game g;
        g.NewGameOnTheBoard();
        QTest::keyPress(g.Focus(), Qt::Key_Space);
        QCOMPARE(g.Look(10), g.Aim());
        QTest::keyClick(&g.main, Qt::Key_F2);
        QCOMPARE(g.Look(10), g.Blank());
        QTest::keyRelease(g.Focus(), Qt::Key_Space);
        QTest::qWait(20);
        QCOMPARE(g.Look(10), g.Blank());
        QVERIFY(!game::IsFired(g.state.Board[10]));
    }

    // A mouse button held on a tile while a modal window opens from the keyboard: the window
    // ends the aim, and the release that came while it was up reached no tile.
    void mouseAimEndsWhenAModalWindowOpens_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("About, Alt+H A") << "About";
        QTest::newRow("Configure, Alt+F Down Return") << "Configure";
    }

    void mouseAimEndsWhenAModalWindowOpens() {
        QFETCH(QString, window);
        Game g;
        g.NewGameOnTheBoard();
        QTest::mousePress(g.Tile(55), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(g.Look(55), g.Aim());
        bool opened = false;
        WhenModal([&](QWidget* modal) {
            opened = true;
            QCOMPARE(g.Look(55), g.Blank());
            modal->hide();
        });
        QTest::keyClick(&g.main, window == QLatin1String("About") ? Qt::Key_H : Qt::Key_F,
                        Qt::AltModifier);
        QMenu* menu = window == QLatin1String("About") ? g.main.MnuHelp : g.main.MnuFile;
        QTRY_VERIFY(menu->isVisible());
        if (window == QLatin1String("About")) {
            QTest::keyClick(menu, Qt::Key_A);
        } else {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        }
        QTRY_VERIFY(opened);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(g.Look(55), g.Blank());
        QCOMPARE(g.state.Board[55], game::kWaterCell);
        // The tile aims and fires as before.
        g.Click(55);
        QCOMPARE(g.state.Board[55], game::kFiredCell);
    }

    void keyboardGameToTheEnd() {
        Game g;
        g.NewGame();
        g.Key(Qt::Key_Space); // cell 10
        QString title = InModal(
            [&] {
                g.Key(Qt::Key_Down);
                g.Key(Qt::Key_Space); // cell 11: the last segment
            },
            [](QWidget* modal) {
                // The result window takes Enter for its button.
                QVERIFY(QTest::qWaitForWindowActive(modal));
                QTest::keyClick(modal, Qt::Key_Return);
            });
        QCOMPARE(title, QStringLiteral("Congratulations"));
        QVERIFY(!g.program.winner().isVisible());
        QCOMPARE(g.Shown(109), g.main.dc.Picture().cacheKey()); // revealed
        // The board still takes keys after the window.
        QVERIFY(QTest::qWaitForWindowActive(&g.main));
        QCOMPARE(g.Focus(), g.main.Client());
        title = InModal(
            [&] {
                g.Key(Qt::Key_End);
                g.Key(Qt::Key_Space);
            },
            [](QWidget* modal) {
                QVERIFY(QTest::qWaitForWindowActive(modal)); // access keys need the active window
                QTest::keyClick(modal, Qt::Key_N, Qt::AltModifier);
            });
        QCOMPARE(title, QStringLiteral("Bad luck"));
        QVERIFY(!g.program.loser().isVisible());
    }

    void boardHasTheKeyboardAfterEveryModalWindow_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("About") << "About Battleships Dravel";
        QTest::newRow("Configure") << "Configure Battleships";
        QTest::newRow("Bad luck") << "Bad luck";
        QTest::newRow("Congratulations") << "Congratulations";
    }

    // Without a window manager nobody but the program gives the main window the keyboard back:
    // arrows move the cursor again, and F2 starts a new game.
    void boardHasTheKeyboardAfterEveryModalWindow() {
        QFETCH(QString, window);
        Game g;
        g.NewGame();
        g.Key(Qt::Key_Space); // cell 10, the minesweeper's first segment
        const QString title = InModal(
            [&] {
                if (window == QLatin1String("About Battleships Dravel")) {
                    g.main.MnuAbout->trigger();
                } else if (window == QLatin1String("Configure Battleships")) {
                    g.main.MnuConfig->trigger();
                } else {
                    g.Key(window == QLatin1String("Bad luck") ? Qt::Key_End : Qt::Key_Down);
                    g.Key(Qt::Key_Space);
                }
            },
            [](QWidget* modal) {
                QVERIFY(QTest::qWaitForWindowActive(modal));
                QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("Command1")),
                                  Qt::LeftButton);
            });
        QCOMPARE(title, window);
        QVERIFY(QTest::qWaitForWindowActive(&g.main));
        QCOMPARE(g.Focus(), g.main.Client());
        const int cursor = g.main.Cursor();
        g.Key(Qt::Key_Up);
        QCOMPARE(g.main.Cursor(), cursor == 10 ? 10 : cursor - 1);
        QVERIFY(g.main.CursorShown());
        g.Key(Qt::Key_F2);
        QCOMPARE(g.Shown(10), g.Blank()); // a new game: the fired tile is blank again
        QVERIFY(!game::IsFired(g.state.Board[10]));
    }

    void boardTakesTheKeyboardBackAfterLosingIt_data() {
        QTest::addColumn<QString>("way");
        for (const char* way : {"New Game", "About", "Configure", "Bad luck", "Congratulations"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }

    // From a board that has lost the keyboard within its own window: activating the window
    // alone would give it back to nobody.
    void boardTakesTheKeyboardBackAfterLosingIt() {
        QFETCH(QString, way);
        Game g;
        g.NewGameOnTheBoard();
        g.main.Client()->clearFocus();
        QVERIFY(g.Focus() != g.main.Client());
        WhenModal([&](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("Command1")),
                              Qt::LeftButton);
        });
        if (way == QLatin1String("New Game")) {
            test_support::CancelModalActions();
            QTest::keyClick(&g.main, Qt::Key_F2);
        } else if (way == QLatin1String("About")) {
            g.main.MnuAbout->trigger();
        } else if (way == QLatin1String("Configure")) {
            g.main.MnuConfig->trigger();
        } else if (way == QLatin1String("Bad luck")) {
            g.Click(109);
        } else {
            g.Click(10);
            g.Click(11);
        }
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(QTest::qWaitForWindowActive(&g.main));
        QTRY_COMPARE(g.Focus(), g.main.Client());
    }

    void configStartsOnDoneAtEveryOpening_data() {
        QTest::addColumn<int>("box"); // where the focus was when the dialog was left
        QTest::addColumn<QString>("way");
        QTest::newRow("Enter in box 3") << 3 << "Enter";
        QTest::newRow("Escape in box 5") << 5 << "Escape";
        QTest::newRow("close request from box 2") << 2 << "close box";
    }

    // Qt would give the focus back to whatever had it when the dialog was left.
    void configStartsOnDoneAtEveryOpening() {
        QFETCH(int, box);
        QFETCH(QString, way);
        Game g;
        WhenModal([&](QWidget* modal) {
            auto& config = *qobject_cast<ui::Config*>(modal);
            QVERIFY(QTest::qWaitForWindowActive(&config));
            QCOMPARE(g.Focus(), config.Command1);
            QTest::mouseClick(config.Combo[box]->lineEdit(), Qt::LeftButton);
            QVERIFY(config.Combo[box]->hasFocus());
            if (way == QLatin1String("Enter"))
                g.Key(Qt::Key_Return);
            else if (way == QLatin1String("Escape"))
                g.Key(Qt::Key_Escape);
            else
                config.windowHandle()->close();
            QVERIFY(!config.isVisible());
        });
        g.main.MnuConfig->trigger();
        QVERIFY(!g.program.config().isVisible());
        for (int opening = 2; opening <= 3; ++opening) {
            bool onDone = false;
            WhenModal([&](QWidget* modal) {
                auto& config = *qobject_cast<ui::Config*>(modal);
                QVERIFY(QTest::qWaitForWindowActive(&config));
                // On a loaded machine the platform's late activation of the window left before
                // can take the keyboard away for a moment; it comes back to the dialog.
                QTRY_VERIFY(QApplication::activeWindow() == &config);
                onDone = g.Focus() == config.Command1;
                g.Key(Qt::Key_Tab);
                QCOMPARE(g.Focus(), config.Combo[1]);
                g.Key(Qt::Key_Return);
            });
            g.main.MnuConfig->trigger();
            QVERIFY2(onDone, qPrintable(QStringLiteral("opening %1").arg(opening)));
            QVERIFY(!g.program.config().isVisible());
        }
    }

    void tileNames() {
        Game g;
        auto name = [&](int i) {
            QAccessibleInterface* tile = QAccessible::queryAccessibleInterface(g.main.Picture2[i]);
            return tile ? tile->text(QAccessible::Name) : QString();
        };
        QCOMPARE(name(10), QStringLiteral("Column 1, row 1"));
        QCOMPARE(name(42), QStringLiteral("Column 4, row 3"));
        QCOMPARE(name(109), QStringLiteral("Column 10, row 10"));
        QCOMPARE(QAccessible::queryAccessibleInterface(g.main.Picture2[42])->role(),
                 QAccessible::Button);
    }

    // The tile under the cursor is the focused one for screen readers whenever the board has
    // the keyboard, from the new game on (before the first arrow shows its frame), so that a
    // reader coming back to the board names it and hears what Space does to it.
    void screenReaderFollowsTheCursorAndPresses() {
        Game g;
        auto tile = [&](int i) {
            return QAccessible::queryAccessibleInterface(g.main.Picture2[i]);
        };
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(g.main.Client());
        g.NewGameOnTheBoard();
        QVERIFY(!g.main.CursorShown());
        QVERIFY(tile(10)->state().focused);
        QCOMPARE(board->focusChild(), tile(10));
        g.main.Client()->clearFocus();
        QVERIFY(!tile(10)->state().focused);
        g.main.Client()->setFocus();
        QVERIFY(tile(10)->state().focused);
        g.Key(Qt::Key_Down);
        QVERIFY(tile(11)->state().focused);
        QVERIFY(!tile(10)->state().focused);
        QCOMPARE(board->focusChild(), tile(11));
        // "press" fires at the tile, as a click would, once the call has been answered.
        QAccessibleActionInterface* actions = tile(11)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(g.state.Board[11], game::kFiredCell);
        QCOMPARE(g.Shown(11), g.main.ms.Picture().cacheKey());
    }

    void tileDescriptionsFollowTheGame() {
        Game g;
        g.NewGame();
        g.state.Board[30] = game::SegmentValue(game::Frigate, 1);
        g.state.Board[40] = game::SegmentValue(game::Cruiser, 1);
        g.state.Board[50] = game::SegmentValue(game::AircraftCarrier, 1);
        g.state.HitsNeeded = 100;
        auto description = [&](int i) {
            return QAccessible::queryAccessibleInterface(g.main.Picture2[i])
                ->text(QAccessible::Description);
        };
        for (int i : {10, 55, 109})
            QCOMPARE(description(i), QStringLiteral("not fired"));

        const std::pair<int, const char*> shots[] = {{55, "water"},
                                                     {10, "minesweeper"},
                                                     {30, "frigate"},
                                                     {40, "cruiser"},
                                                     {50, "aircraft carrier"}};
        for (auto [cell, text] : shots) {
            QTest::mouseClick(g.main.Picture2[cell], Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(description(cell), QString::fromLatin1(text));
        }
        WhenModal([](QWidget* modal) { modal->hide(); });
        QTest::mouseClick(g.main.Picture2[109], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(description(109), QStringLiteral("depth charge"));
        QCOMPARE(description(11), QStringLiteral("minesweeper")); // revealed
        QCOMPARE(description(12), QStringLiteral("water"));
        g.NewGame();
        QCOMPARE(description(109), QStringLiteral("not fired"));
    }

    // Qt announces every description it is given, an unchanged one too (Qt 6.4 compares
    // nothing): the board gives a tile a description only when it changes, so that a screen
    // reader hears what a shot or a new game changed and nothing else.
    void onlyChangedDescriptionsAreAnnounced() {
        Game g;
        test_support::ScreenReaderEvents told;
        QVERIFY(told.Active());
        auto tilesTold = [&] {
            int count = 0;
            for (int i = 10; i <= 109; ++i)
                count += told.Count(g.main.Picture2[i], QAccessible::DescriptionChanged);
            return count;
        };
        g.NewGame(); // every tile described for the first time
        QCOMPARE(tilesTold(), 100);
        told.Clear();
        g.NewGame(); // nothing fired since: no tile's description changes
        QCOMPARE(tilesTold(), 0);

        QTest::mouseClick(g.main.Picture2[55], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(told.Count(g.main.Picture2[55], QAccessible::DescriptionChanged), 1);
        QCOMPARE(tilesTold(), 1);
        told.Clear();
        WhenModal([](QWidget* modal) { modal->hide(); });
        QTest::mouseClick(g.main.Picture2[109], Qt::LeftButton, {}, QPoint(5, 5));
        // The depth charge, then the reveal of the 98 tiles not fired; the fired water is left.
        QCOMPARE(told.Count(g.main.Picture2[109], QAccessible::DescriptionChanged), 1);
        QCOMPARE(told.Count(g.main.Picture2[55], QAccessible::DescriptionChanged), 0);
        QCOMPARE(tilesTold(), 99);
        told.Clear();
        g.NewGame(); // back to "not fired" on every tile
        QCOMPARE(tilesTold(), 100);
    }

    void scorecardRowsReadWhole() {
        Game g;
        g.NewGame();
        auto name = [&](int t) {
            return QAccessible::queryAccessibleInterface(g.program.scores().hits(t))
                ->text(QAccessible::Name);
        };
        QCOMPARE(name(2), QStringLiteral("Sweepers 0 /  1"));
        QCOMPARE(name(3), QStringLiteral("Frigates 0 /  0"));
        QTest::mouseClick(g.main.Picture2[10], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(name(2), QStringLiteral("Sweepers  0 /  1"));
        QCOMPARE(g.program.scores().hits(2)->text(), QStringLiteral(" 0 /  1"));
    }

    // The shot that sinks a ship is described with the scorecard's row that counts it, so that a
    // screen reader says it with the piece; the hits before it are described by the piece alone.
    void sinkingShotIsDescribedWithTheScorecardsRow() {
        Game g;
        g.NewGame();
        auto description = [&](int i) {
            return QAccessible::queryAccessibleInterface(g.main.Picture2[i])
                ->text(QAccessible::Description);
        };
        g.state.HitsNeeded = 100;
        g.state.Board[30] = game::SegmentValue(game::Frigate, 1);
        g.Click(10);
        QCOMPARE(description(10), QStringLiteral("minesweeper"));
        g.Click(30);
        QCOMPARE(description(30), QStringLiteral("frigate"));
        g.Click(11);
        QCOMPARE(description(11), QStringLiteral("minesweeper. Sunk: Sweepers  1 /  1"));
        QCOMPARE(description(10), QStringLiteral("minesweeper"));
    }

    // A new game and an arrow that cannot move the cursor are told to screen readers as the
    // board's notice, a child of the board's own, followed by the cursor's tile; a move is not.
    void newGameAndEdgesAreNoticed() {
        Game g;
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(g.main.Client());
        auto notice = [&] { return board->child(board->childCount() - 2); };
        QCOMPARE(notice()->role(), QAccessible::Client);
        QCOMPARE(notice()->parent(), board);
        QCOMPARE(board->indexOfChild(notice()), board->childCount() - 2);
        g.NewGameOnTheBoard();
        QCOMPARE(notice()->text(QAccessible::Name), QStringLiteral("New game"));
        const std::pair<Qt::Key, const char*> keys[] = {
            {Qt::Key_Left, "Left edge"},   {Qt::Key_Up, "Top edge"},      {Qt::Key_End, nullptr},
            {Qt::Key_Right, "Right edge"}, {Qt::Key_Down, "Bottom edge"}, {Qt::Key_Up, nullptr},
        };
        for (auto [key, edge] : keys) {
            const QString before = notice()->text(QAccessible::Name);
            test_support::ScreenReaderEvents told;
            g.Key(key);
            QCOMPARE(told.Count(g.main.Picture2[g.main.Cursor()], QAccessible::Focus), 1);
            QCOMPARE(notice()->text(QAccessible::Name), edge ? QString::fromLatin1(edge) : before);
        }
    }

    // The scorecard never takes the keyboard: screen readers read its rows as the status bar of
    // the main window, the board's last child, from the first new game on.
    void scorecardIsTheBoardsStatusBar() {
        Game g;
        QAccessibleInterface* board = QAccessible::queryAccessibleInterface(g.main.Client());
        QAccessibleInterface* status = board->child(board->childCount() - 1);
        QCOMPARE(status->role(), QAccessible::StatusBar);
        QCOMPARE(status->parent(), board);
        QCOMPARE(board->indexOfChild(status), board->childCount() - 1);
        QCOMPARE(status->text(QAccessible::Name), QString());
        g.NewGame();
        QCOMPARE(status->text(QAccessible::Name),
                 QStringLiteral("Scorecard: Sweepers 0 /  1, Frigates 0 /  0, Cruisers 0 /  0, "
                                "Carriers 0 /  0"));
        WhenModal([](QWidget* modal) { modal->hide(); });
        g.Click(10);
        g.Click(11);
        QCOMPARE(status->text(QAccessible::Name),
                 QStringLiteral("Scorecard: Sweepers  1 /  1, Frigates 0 /  0, Cruisers 0 /  0, "
                                "Carriers 0 /  0"));
    }

    void dialogsAreAnnouncedWithTheirTexts() {
        Game g;
        struct Expected {
            QWidget* window;
            const char* name;
            const char* description;
        };
        // A result window's text is its label's alone: a screen reader reads the labels of a
        // window that comes up, and a description saying the same would be read as well.
        const Expected windows[] = {
            {&g.program.loser(), "Bad luck", "Bad luck, The enemy got you first"},
            {&g.program.winner(), "Congratulations",
             "Well done, the enemy fleet is sunk and you have saved your country"},
            {&g.program.config(), "Configure Battleships", nullptr},
        };
        for (const Expected& e : windows) {
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(e.window);
            QCOMPARE(window->role(), QAccessible::Dialog);
            QCOMPARE(window->text(QAccessible::Name), QString::fromLatin1(e.name));
            if (!e.description)
                continue;
            QCOMPARE(window->text(QAccessible::Description), QString());
            QStringList labels;
            for (int i = 0; i < window->childCount(); ++i)
                if (window->child(i)->role() == QAccessible::StaticText)
                    labels << window->child(i)->text(QAccessible::Name);
            QCOMPARE(labels, QStringList{QString::fromLatin1(e.description)});
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(&g.program.config())
                     ->text(QAccessible::Description),
                 QStringLiteral("Number of Ships"));
        // Each box is labelled by its row's label (on Linux a combo box's own name is its text).
        QAccessibleInterface* box =
            QAccessible::queryAccessibleInterface(g.program.config().Combo[2]);
        QStringList labels;
        for (const auto& [label, relation] : box->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name);
        QVERIFY2(labels.contains(QStringLiteral("Cruisers")), qPrintable(labels.join(", ")));
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
