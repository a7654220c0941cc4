// SPDX-License-Identifier: MIT
// The main window before and around the first game: start-up state, menus, tiles, presses.
#include <map>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "game/marno1.h"
#include "platform/forms/forms.h"
#include "program_fixture.h"
#include "resources/pictures.h"
#include "ui/dialogs/scores.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"
#include "window_test_support.h"

using ui::MarnoMain;
using ui::Program;

namespace {

using Fixture = test_support::ProgramFixture;

// The centre is in the coordinates of the tile's parent. A caller that sends events to the
// top-level window must add the position of the client area, as releaseReachesThePressedTile does.
QPoint TileCentre(MarnoMain& main, int index) {
    return main.Picture2[index]->geometry().center();
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot whose name ends in _data
// supplies the rows for its namesake. Apart from mainWindowTellsWhatTheOthersShow, which builds a
// bare MarnoMain, the tests each construct a fresh Fixture, so a board or menu changed in one test
// or row does not carry over to the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, before the first test, so the set-up is in place before a
    // window is made.
    void initTestCase() { test_support::SetUpWindowTests(); }

    void startUpState() {
        Fixture f;
        QCOMPARE(f.main.windowTitle(), QStringLiteral("Battleships Dravel"));
        QCOMPARE(f.main.Client()->size(), QSize(326, 330));
        QCOMPARE(f.main.Client()->mapToGlobal(QPoint(0, 0)), QPoint(161, 100));
        // Equal minimum and maximum sizes are what keep the player from resizing the window.
        QCOMPARE(f.main.minimumSize(), f.main.maximumSize());
        QVERIFY(!(f.main.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(f.main.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(f.main.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(f.main.Client()->palette().color(QPalette::Window), QColor(0, 0, 255));
        QVERIFY(!f.main.windowIcon().isNull());

        QVERIFY(f.main.Label1->isVisible());
        QVERIFY(f.main.Label2->isVisible());
        QCOMPARE(f.main.Label1->text(), QStringLiteral("Battleships"));
        QCOMPARE(f.main.Label2->text(),
                 QStringLiteral("Choose File, New Game to Mobilise the Enemy Fleet "));
        for (QLabel* label : {f.main.Label1, f.main.Label2}) {
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
            QVERIFY(label->alignment() & Qt::AlignHCenter);
            QVERIFY(label->wordWrap());
            QVERIFY(label->font().bold());
            QVERIFY(test_support::DrawnInFormFace(label->font()));
            // The helper answers with a text that is empty when the label's words fit, so a
            // failure prints what ran over.
            const QString overflow = test_support::TextOverflow(*label);
            QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
        }
        QCOMPARE(f.main.Label1->font().pointSizeF(), 24.0);
        QCOMPARE(f.main.Label2->font().pointSizeF(), 12.0);
        // With the geometry below, Label1 covers rows 80 to 144 and Label2 begins at row 200.
        QVERIFY(!f.main.Label1->geometry().intersects(f.main.Label2->geometry()));
        // In pixels, worked out by hand (15 twips a pixel, rounded): Label1 is 4332 x 972 twips,
        // 288.8 x 64.8 pixels, at 240, 1200; Label2 3615 x 975 at 750, 3000.
        QCOMPARE(f.main.Label1->geometry(), QRect(16, 80, 289, 65));
        QCOMPARE(f.main.Label2->geometry(), QRect(50, 200, 241, 65));

        // The array has slots without a tile, 1 to 9, so the pointer is tested before it is used.
        for (int i = 0; i <= 109; ++i)
            if (platform::PictureBox* tile = f.main.Picture2[i])
                QVERIFY2(!tile->isVisible(), qPrintable(QString::number(i)));
        // Tile 0 is a pattern and not part of the board: it stays hidden, but its picture is the
        // blank face that the board tiles share, so it must be loaded.
        QVERIFY(!f.main.Picture2[0]->isVisible() && !f.main.Picture2[0]->Picture().isNull());
        for (const resources::StoredPicture* picture :
             {&f.main.dc, &f.main.ms, &f.main.fr, &f.main.cr, &f.main.ac, &f.main.aim})
            QVERIFY(!picture->Picture().isNull());

        // Loaded() is asked of the holder itself; the call form, as in f.program.scores(), gives
        // the window.
        QVERIFY(!f.program.scores.Loaded());
        QVERIFY(!f.program.config.Loaded());
        QVERIFY(!f.program.about.Loaded());
        QVERIFY(!f.program.loser.Loaded() && !f.program.winner.Loaded());

        const game::Marno1& s = f.program.state;
        QCOMPARE(s.ShipCount, (game::Fleet{.carriers = 1,
                                           .cruisers = 2,
                                           .frigates = 3,
                                           .minesweepers = 4,
                                           .depthCharges = 1}));
        // The total agrees with the fleet above when a carrier takes 5 hits, a cruiser 4, a
        // frigate 3 and a minesweeper 2: 5 + 2 * 4 + 3 * 3 + 4 * 2 = 30. The depth charge adds
        // nothing.
        QCOMPARE(s.HitsNeeded, game::Int16(30));
        QCOMPARE(s.TotalHits, game::Int16(0));
        for (game::Int16 v : s.Board)
            QCOMPARE(v, game::Int16(0));
        QVERIFY(test_support::DefaultPointer());
    }

    // The main window on its own, with nobody connected but the test: it knows no other window
    // and tells what they are to show, in the order the game needs; with no window to wait
    // for, a shot's reveal follows its message at once.
    void mainWindowTellsWhatTheOthersShow() {
        // The state and the random source are declared before the window so that they outlive it:
        // locals are destroyed in reverse order, and the lambda holds draws by reference. The
        // window works on this very state object, which is why the board written further down
        // takes effect.
        game::Marno1 state;
        platform::SeededRandom draws(3);
        MarnoMain main(state, [&]() -> platform::RandomSource& { return draws; });
        main.Form_Load();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Names the picture on a tile by its cache key. Pixmaps that share their data have the
        // same key, so this tells which stored picture was assigned without comparing pixels. A
        // picture that is neither blank, dc nor ms, the empty one included, comes out as "other".
        const auto tile = [&](int index) {
            const qint64 shown = main.Picture2[index]->Picture().cacheKey();
            return shown == main.Picture2[0]->Picture().cacheKey() ? QStringLiteral("blank")
                   : shown == main.dc.Picture().cacheKey()         ? QStringLiteral("dc")
                   : shown == main.ms.Picture().cacheKey()         ? QStringLiteral("ms")
                                                                   : QStringLiteral("other");
        };
        // All signals write to this one list, so the comparison at the end checks their order
        // across signals and not just how often each came.
        QStringList told;
        connect(&main, &MarnoMain::ScoresWanted, this, [&](bool shown) {
            told << QStringLiteral("scores %1").arg(shown ? "shown" : "hidden");
        });
        connect(&main, &MarnoMain::FigureWritten, this, [&](int type, const QString& figure) {
            told << QStringLiteral("figure %1 \"%2\"").arg(type).arg(figure);
        });
        connect(&main, &MarnoMain::ConfigureRequested, this, [&] { told << "configure"; });
        connect(&main, &MarnoMain::AboutRequested, this, [&] { told << "about"; });
        connect(&main, &MarnoMain::GameWon, this, [&] { told << "won"; });
        // The lambda runs inside the emit, so it records the tiles as they are at the moment the
        // loss is told: the charge at 109 is already uncovered, while the unhit half of the
        // minesweeper at 11 is still blank. Reading them after the click would show only the
        // finished reveal.
        connect(&main, &MarnoMain::GameLost, this, [&] {
            told << QStringLiteral("lost; tile 109 %1, tile 11 %2").arg(tile(109), tile(11));
        });

        main.MnuNewGame->trigger();
        // This replaces the dealt board after New Game, so the clicks below hit known cells: a
        // minesweeper at 10 and 11 and a depth charge at 109. The fleet counts stay those of the
        // default fleet, hence totals such as 4 for minesweepers although only one is on the
        // board.
        state.Board = test_support::BoardFromPicture(test_support::kMinesweeperAndCharge);
        main.MnuConfig->trigger();
        main.MnuAbout->trigger();
        // The item is checked from the start, so the first trigger hides the scorecard and the
        // second shows it again. ScoresClosed() then clears the check mark and accounts for the
        // last "scores hidden" in the list.
        main.MnuScores->trigger();
        main.MnuScores->trigger();
        main.ScoresClosed();
        QVERIFY(!main.MnuScores->isChecked());
        // One hit does not sink a minesweeper of two cells, so the figure is written again with 0
        // sunk. The text then has a leading space, " 0 /  4", where a new game writes "0 /  4";
        // the list below holds both forms.
        QTest::mouseClick(main.Picture2[10], Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseClick(main.Picture2[109], Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(told, (QStringList{"scores shown", "figure 2 \"0 /  4\"", "figure 3 \"0 /  3\"",
                                    "figure 4 \"0 /  2\"", "figure 5 \"0 /  1\"", "configure",
                                    "about", "scores hidden", "scores shown", "scores hidden",
                                    "figure 2 \" 0 /  4\"", "lost; tile 109 dc, tile 11 blank"}));
        QCOMPARE(tile(11), QStringLiteral("ms")); // revealed
    }

    void tilesAreMadeHiddenInOrder() {
        Fixture f;
        for (int i = 1; i <= 9; ++i)
            QVERIFY(f.main.Picture2[i] == nullptr);
        // Until a game starts, the hundred tiles lie stacked at tile 0's position with its
        // picture. New Game spreads them out, which tileGeometry checks.
        for (int i = 10; i <= 109; ++i) {
            platform::PictureBox* tile = f.main.Picture2[i];
            QVERIFY(tile);
            QCOMPARE(tile->Index(), i);
            QCOMPARE(tile->size(), QSize(34, 34));
            QCOMPARE(tile->BackColor(), QColor(0, 0, 255));
            QCOMPARE(tile->Picture().cacheKey(), f.main.Picture2[0]->Picture().cacheKey());
            QCOMPARE(tile->pos(), f.main.Picture2[0]->pos());
            if (i > 10) // created in ascending order, so each lies above the one before
                QVERIFY(tile->parentWidget()->children().indexOf(tile) >
                        tile->parentWidget()->children().indexOf(f.main.Picture2[i - 1]));
        }
    }

    // One row for each menu entry. Menu 0 is File and 1 is Help, and the position counts
    // separators too, so the six rows of each menu match the six actions that menuStructure
    // expects.
    void menuStructure_data() {
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("separator");
        // An empty key sequence equals the shortcut of an action that has none, so these rows also
        // fail if a shortcut is added.
        const QKeySequence none;
        QTest::newRow("New Game") << 0 << 0 << "&New Game" << QKeySequence(Qt::Key_F2) << true
                                  << false << false;
        QTest::newRow("MnuD1") << 0 << 1 << "" << none << true << false << true;
        QTest::newRow("Configure") << 0 << 2 << "Configure" << none << true << false << false;
        QTest::newRow("Show Scores") << 0 << 3 << "Show Scores" << none << true << true << false;
        QTest::newRow("MnuD2") << 0 << 4 << "" << none << true << false << true;
        QTest::newRow("Exit") << 0 << 5 << "E&xit" << none << true << false << false;
        QTest::newRow("Index") << 1 << 0 << "&Index" << QKeySequence(Qt::Key_F1) << false << false
                               << false;
        QTest::newRow("How to Play") << 1 << 1 << "&How to Play" << none << false << false << false;
        QTest::newRow("Commands") << 1 << 2 << "&Commands" << none << false << false << false;
        QTest::newRow("Using Help") << 1 << 3 << "&Using Help" << none << false << false << false;
        QTest::newRow("MnuD") << 1 << 4 << "" << none << true << false << true;
        QTest::newRow("About") << 1 << 5 << "&About Battleships" << none << true << false << false;
    }

    void menuStructure() {
        QFETCH(int, menu);
        QFETCH(int, position);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        QFETCH(bool, separator);
        Fixture f;
        const QList<QAction*> bar = f.main.menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->text(), QStringLiteral("&File"));
        QCOMPARE(bar[1]->text(), QStringLiteral("&Help"));
        const QList<QAction*> items = bar[menu]->menu()->actions();
        QCOMPARE(items.size(), 6);
        QAction* item = items[position];
        QCOMPARE(item->isSeparator(), separator);
        QCOMPARE(item->text(), caption);
        QCOMPARE(item->shortcut(), shortcut);
        QCOMPARE(item->isEnabled(), enabled);
        QCOMPARE(item->isChecked(), checked);
    }

    void helpKeyAndGreyedItemsDoNothing() {
        Fixture f;
        QSignalSpy ended(&f.main, &MarnoMain::EndRequested);
        // F1 is the shortcut of Index, which is disabled. The loop then triggers the disabled
        // items directly, which QAction ignores as well, so neither the key nor a call in code may
        // open a window.
        QTest::keyClick(&f.main, Qt::Key_F1);
        for (QAction* item : {f.main.MnuIndex, f.main.MnuHow, f.main.MnuCommands, f.main.MnuUsing})
            item->trigger();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(!f.program.about.Loaded());
        QVERIFY(f.main.Label1->isVisible());
        QCOMPARE(ended.count(), 0);
    }

    void exitAndCloseEndTheProgram_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("inGame");
        QTest::newRow("Exit") << "Exit" << false;
        QTest::newRow("Exit in mid-game") << "Exit" << true;
        QTest::newRow("close request") << "close request" << false;
        QTest::newRow("close request with the scorecard up") << "close request" << true;
    }

    // Once, whatever else is on screen; main() quits on the signal.
    void exitAndCloseEndTheProgram() {
        QFETCH(QString, way);
        QFETCH(bool, inGame);
        Fixture f;
        // New Game brings up the scorecard because Show Scores is checked by default, so these
        // rows have a second window open when the program ends.
        if (inGame) {
            f.main.MnuNewGame->trigger();
            QVERIFY(f.program.scores().isVisible());
        }
        QSignalSpy ended(&f.main, &MarnoMain::EndRequested);
        if (way == QLatin1String("Exit"))
            f.main.MnuExit->trigger();
        else
            f.main.windowHandle()->close(); // what the window manager's close box delivers
        // The count must be exactly one: a second signal, from the scorecard or from the window
        // closing after Exit, would fail here just as a missing one would.
        QCOMPARE(ended.count(), 1);
        QVERIFY(QApplication::activeModalWidget() == nullptr); // no question asked
    }

    void clickOnTheHiddenBoardDoesNothing() {
        Fixture f;
        // The tiles are still hidden, so the click goes to the client area itself. The point lies
        // where tile 10 will be once a game starts, from 0 to 33 both ways.
        QTest::mouseClick(f.main.Client(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        for (game::Int16 v : f.program.state.Board)
            QCOMPARE(v, game::Int16(0));
    }

    // Tiles run down the columns: the column is index / 10 - 1 and the row is index % 10, so 19 is
    // column 0, row 9, and 100 is column 9, row 0. Rows are 33 pixels apart, 9 * 33 = 297, but the
    // last column starts at 293, so a plain step of 33 does not hold across the whole width.
    void tileGeometry_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("10 top left") << 10 << QPoint(0, 0);
        QTest::newRow("11 below 10") << 11 << QPoint(0, 33);
        QTest::newRow("20 right of 10") << 20 << QPoint(33, 0);
        QTest::newRow("19 bottom left") << 19 << QPoint(0, 297);
        QTest::newRow("100 top right") << 100 << QPoint(293, 0);
        QTest::newRow("109 bottom right") << 109 << QPoint(293, 297);
    }

    void tileGeometry() {
        QFETCH(int, index);
        QFETCH(QPoint, topLeft);
        Fixture f;
        f.main.MnuNewGame->trigger();
        platform::PictureBox* tile = f.main.Picture2[index];
        QVERIFY(tile->isVisible());
        QCOMPARE(tile->pos(), topLeft);
        QCOMPARE(tile->size(), QSize(34, 34));
    }

    void boardFillsTheClientArea() {
        Fixture f;
        f.main.MnuNewGame->trigger();
        // Uniting rectangles gives their bounding box, which would hide a gap between columns; the
        // comparison with the left neighbour inside the loop is there for that. The box itself
        // reaches 293 + 34 = 327 by 297 + 34 = 331 pixels, enough for the client area of 326 x
        // 330.
        QRect covered;
        for (int i = 10; i <= 109; ++i) {
            QRect r = f.main.Picture2[i]->geometry();
            // Tiles 10 to 19 are the first column and have no left neighbour. Tile 10 ends at
            // pixel 33 and tile 20 starts at 33, so the two share one pixel column.
            if (i >= 20) // neighbours overlap, leaving no gap
                QVERIFY(r.left() <= f.main.Picture2[i - 10]->geometry().right());
            covered |= r;
        }
        QVERIFY(covered.contains(f.main.Client()->rect()));
        QVERIFY(!f.main.Picture2[0]->isVisible());
    }

    void showCell_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("store"); // empty: the empty picture
        QTest::newRow("water") << 0 << "";
        QTest::newRow("depth charge") << 1 << "dc";
        QTest::newRow("minesweeper") << 2 << "ms";
        QTest::newRow("frigate") << 3 << "fr";
        QTest::newRow("cruiser") << 4 << "cr";
        QTest::newRow("carrier") << 5 << "ac";
        // The numbers just outside the range of pieces, 6 and -1, must give the empty picture as
        // water does.
        QTest::newRow("6") << 6 << "";
        QTest::newRow("-1") << -1 << "";
    }

    void showCell() {
        QFETCH(int, type);
        QFETCH(QString, store);
        Fixture f;
        f.main.MnuNewGame->trigger();
        // The keys serve twice: they pick the store in the window and name the image that
        // resources::PictureImage loads for the pixel comparison.
        const std::map<QString, const resources::StoredPicture*> stores{{"dc", &f.main.dc},
                                                                        {"ms", &f.main.ms},
                                                                        {"fr", &f.main.fr},
                                                                        {"cr", &f.main.cr},
                                                                        {"ac", &f.main.ac}};
        // This is a copy, not a reference, so it can show that ShowCell changes the picture alone.
        // The type passed in need not match what the random deal put at 57.
        const game::BoardArray before = f.program.state.Board;
        f.main.ShowCell(type, 57);
        const QPixmap& shown = f.main.Picture2[57]->Picture();
        if (store.isEmpty()) {
            // Water shows a null pixmap, which differs from the blank face of an untouched tile;
            // that one is not null.
            QVERIFY(shown.isNull());
        } else {
            // The store's own image, shared, and the picture of that name.
            QCOMPARE(shown.cacheKey(), stores.at(store)->Picture().cacheKey());
            // Both sides are brought to one format first, because QImage counts images of
            // different formats as unequal even when their pixels look the same.
            QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32),
                     resources::PictureImage(store).convertToFormat(QImage::Format_ARGB32));
        }
        QCOMPARE(f.program.state.Board, before);
        QVERIFY(f.main.Picture2[57]->isVisible());
        // Cell 56 lies directly above 57 and must keep its blank face, so a picture drawn one cell
        // off is caught.
        QCOMPARE(f.main.Picture2[56]->Picture().cacheKey(),
                 f.main.Picture2[0]->Picture().cacheKey());
    }

    // Neither the mouse button nor a held modifier key makes a difference to aiming; the column
    // named shift carries the modifiers.
    void pressShowsTheAimingPicture_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("shift");
        QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
        QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
        QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers();
        QTest::newRow("shift+left") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("ctrl+right")
            << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void pressShowsTheAimingPicture() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, shift);
        Fixture f;
        f.main.MnuNewGame->trigger();
        const game::BoardArray before = f.program.state.Board;
        // Only the press is sent. The shot belongs to the release, so the tile shows the aiming
        // picture while the board stays as dealt.
        QTest::mousePress(f.main.Picture2[42], button, shift, QPoint(5, 5));
        QCOMPARE(f.main.Picture2[42]->Picture().cacheKey(), f.main.aim.Picture().cacheKey());
        QCOMPARE(
            f.main.aim.Picture().toImage().convertToFormat(QImage::Format_ARGB32),
            resources::PictureImage(QStringLiteral("aim")).convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(f.program.state.Board, before); // a press is not a shot
    }

    void pressOnAFiredCellChangesNothing() {
        Fixture f;
        f.main.MnuNewGame->trigger();
        // The cell is marked as fired by hand, because a real shot at a random board could hit
        // anything. The frigate picture then gives the tile a face that differs from both the
        // blank and the aiming picture, so either one replacing it would be noticed.
        f.program.state.Board[42] = game::kFiredCell;
        f.main.ShowCell(game::Frigate, 42);
        const qint64 shown = f.main.Picture2[42]->Picture().cacheKey();
        QTest::mousePress(f.main.Picture2[42], Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.main.Picture2[42]->Picture().cacheKey(), shown);
    }

    void releaseReachesThePressedTile() {
        // Real events through the window, so Qt's implicit grab decides who gets the release.
        // No scorecard, which the platform could activate during the press: the board losing
        // the keyboard ends the aim.
        Fixture f;
        // This has to come before New Game, which shows the scorecard when the item is checked.
        f.main.MnuScores->setChecked(false);
        f.main.MnuNewGame->trigger();
        f.main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.main));
        game::Marno1& s = f.program.state;
        // On an otherwise empty sea, cell 88 is water and would be marked as fired if the release
        // counted there. The single cruiser segment at 33 gives one hit, too few to win, so no
        // result window interrupts the test.
        s.Board.fill(0);
        s.Board[33] = game::SegmentValue(game::Cruiser, 1);
        QWindow* window = f.main.windowHandle();
        // Events sent to the window use its coordinates, while the tile centres are relative to
        // the client area, which lies below the menu bar.
        const QPoint offset = f.main.Client()->mapTo(&f.main, QPoint(0, 0));
        QTest::mousePress(window, Qt::LeftButton, {}, offset + TileCentre(f.main, 33));
        QTest::mouseMove(window, offset + TileCentre(f.main, 88));
        QTest::mouseRelease(window, Qt::LeftButton, {}, offset + TileCentre(f.main, 88));
        // The shot falls on the tile that was pressed, although the pointer was over 88 when the
        // button came up.
        QCOMPARE(s.Board[33], game::kFiredCell);
        QCOMPARE(s.Board[88], game::Int16(0));
        QCOMPARE(f.main.Picture2[33]->Picture().cacheKey(), f.main.cr.Picture().cacheKey());
        QCOMPARE(f.main.Picture2[88]->Picture().cacheKey(),
                 f.main.Picture2[0]->Picture().cacheKey());
    }
};

// The macro supplies main() with a QApplication and runs the slots above. The .moc file has to be
// included below because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
