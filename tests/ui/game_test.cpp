// SPDX-License-Identifier: MIT
// Whole games through the real windows: the new-game command, shots, result windows, the
// reveal, the scorecard and the configuration dialog as the main window uses them.
#include <utility>

#include <QAction>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "board_picture.h"
#include "game/marno1.h"
#include "platform/forms/forms.h"
#include "program_fixture.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/config.h"
#include "ui/dialogs/result.h"
#include "ui/dialogs/scores.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"
#include "window_test_support.h"

using test_support::BoardFromPicture;
using test_support::EventWatch;
using test_support::InModal;
using test_support::WhenModal;
using ui::MarnoMain;
using ui::Program;

namespace {

// Records the mouse pointer at the placement's first draw, i.e. in mid-command.
class SpyRandom : public platform::SeededRandom {
public:
    // The fixed seed makes the sequence of draws repeat from run to run, so a game placed with it
    // comes out the same way again.
    SpyRandom() : SeededRandom(11) {}
    float Next() override {
        // Only the first draw looks at the pointer. Later draws leave the recorded answer alone,
        // so it still describes the middle of the placement when the test reads it.
        if (!drawn) {
            drawn = true;
            hourglassDuringPlacement = test_support::HourglassShown();
        }
        // The base class still supplies the number, so spying does not change the sequence of
        // draws.
        return SeededRandom::Next();
    }
    bool drawn = false;
    // Starts false, so a test has to check `drawn` as well to tell "no hourglass" from "nothing
    // was drawn".
    bool hourglassDuringPlacement = false;
};

// One minesweeper at the top left, a frigate in column 3, a depth charge at column 10 row 10.
constexpr const char* kSmallFleet = "2.3......."
                                    "2.3......."
                                    "..3......."
                                    ".........."
                                    ".........."
                                    ".........."
                                    ".........."
                                    ".........."
                                    ".........."
                                    ".........D";

// The fixture with its random source replaced by the spy, plus two readers that turn the scorecard
// and the tiles into text the tests can compare or log.
struct Game : test_support::ProgramFixture {
    // Not owned here: the unique_ptr handed to the base class owns the spy. This pointer is for
    // reading the spy's flags while the game exists.
    SpyRandom* random;
    Game() : Game(new SpyRandom) {}
    // The base class is built before the member, so the spy has to exist as an argument first. The
    // delegating constructor above creates it, and both the owner and `random` then get the same
    // object.
    explicit Game(SpyRandom* spy)
        : ProgramFixture(std::unique_ptr<platform::RandomSource>(spy)), random(spy) {}
    // Reads the label itself, whether or not the scorecard is on the screen. After a hit the text
    // looks like " 1 /  2": whole ships sunk, then ships in the fleet.
    QString Figure(int type) { return program.scores().hits(type)->text(); }
    // What tile `index` shows, by the store whose picture it is.
    QString Showing(int index) const {
        const qint64 shown = Shown(index);
        // The covered tile is recognised first. The rest of the function can then tell an
        // uncovered tile by its store, or as water when it has no picture.
        if (shown == Blank())
            return QStringLiteral("blank");
        // Pictures are matched by cache key, not by pixels: a tile counts as "fr" when it holds
        // the very picture of that store.
        const std::pair<const resources::StoredPicture*, const char*> stores[] = {
            {&main.aim, "aim"}, {&main.dc, "dc"}, {&main.ms, "ms"},
            {&main.fr, "fr"},   {&main.cr, "cr"}, {&main.ac, "ac"}};
        for (const auto& [store, name] : stores)
            if (shown == store->Picture().cacheKey())
                return QString::fromLatin1(name);
        // Water is the absence of a picture. A picture from none of the stores gives "?", which
        // makes a log comparison fail visibly instead of passing for water.
        return main.Picture2[index]->Picture().isNull() ? QStringLiteral("water")
                                                        : QStringLiteral("?");
    }
};

// 5 hits to win.
constexpr game::Fleet kSmallCounts{.frigates = 1, .minesweepers = 1, .depthCharges = 1};

// Clicks the button of the modal window once it is up, after `check` has looked at the screen.
QPointer<QTimer> DismissWhenUp(std::function<void(QWidget*)> check) {
    // The check is moved into the action because the action runs after this function has returned.
    // Whatever the check captures by reference must still exist when the window comes up.
    return WhenModal([check = std::move(check)](QWidget* modal) {
        // Must come before the click, which ends the modal display and lets the command behind it
        // continue with the reveal.
        check(modal);
        if (auto* button = modal->findChild<QPushButton*>())
            button->click();
        else
            modal->hide();
    });
}

} // namespace

// The tests share no game: each builds its own. Tiles and board cells are numbered from 10 to 109
// down the columns, so column c and row r, counted from 1, give 10 * c + r - 1. The frigate in
// column 3 is therefore at 30, 31 and 32, and the depth charge in column 10, row 10 at 109.
class GameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test_support::SetUpWindowTests(); }
    // Qt Test runs this after every test function and data row, failed ones included. An action
    // still waiting for a modal window would otherwise fire in a later test, with references to
    // locals that are gone.
    void cleanup() { test_support::CancelModalActions(); }

    void newGameFromStartUp() {
        Game g;
        QVERIFY(!g.program.scores.Loaded());
        QTest::keyClick(&g.main, Qt::Key_F2);
        // Checked before the hourglass flag, which would also be false if the placement had never
        // drawn a number.
        QVERIFY(g.random->drawn);
        QVERIFY(g.random->hourglassDuringPlacement);
        QVERIFY(test_support::DefaultPointer());
        QVERIFY(!g.main.Label1->isVisible());
        QVERIFY(!g.main.Label2->isVisible());
        QVERIFY(g.program.scores().isVisible());
        // The default fleet, from type 2 to type 5. Reset figures have no leading space, while
        // those written by a shot do, so the tests can tell the two apart.
        const QStringList reset{"0 /  4", "0 /  3", "0 /  2", "0 /  1"};
        for (int t = 2; t <= 5; ++t)
            QCOMPARE(g.Figure(t), reset[t - 2]);
        for (int i = 10; i <= 109; ++i) {
            QVERIFY(g.main.Picture2[i]->isVisible());
            QCOMPARE(g.Shown(i), g.Blank());
        }
        int shipCells = 0;
        for (int i = 10; i <= 109; ++i)
            shipCells += g.state.Board[i] >= 20 ? 1 : 0;
        // Types 2 to 5 are that many cells long, so the fleet covers 4 * 2 + 3 * 3 + 2 * 4 + 1 * 5
        // = 30 cells. Fewer would mean that ships overlap or were left out.
        QCOMPARE(shipCells, 30);
        QCOMPARE(g.state.TotalHits, game::Int16(0));
        QCOMPARE(g.state.TypeHits, game::CountArray{});
        QCOMPARE(QApplication::focusWidget(), g.main.Client());
    }

    // The first new game's effects, in order: the scorecard shown with its first figures, the
    // title labels hidden, the reset figures written, then the tiles shown. The log is written
    // after the program has passed each of the main window's messages on.
    void newGameEffectsInOrder() {
        Game g;
        QStringList log;
        const auto look = [&] {
            return QStringLiteral("labels %1, tiles %2")
                .arg(g.main.Label1->isVisible() || g.main.Label2->isVisible() ? "shown" : "hidden")
                .arg(g.main.Picture2[10]->isVisible() ? "shown" : "hidden");
        };
        // Qt calls slots in the order they were connected. The program made its connections while
        // the fixture was built, so this slot sees the scorecard after the program has dealt with
        // the signal.
        QObject::connect(&g.main, &MarnoMain::ScoresWanted, &g.main, [&](bool shown) {
            log << QStringLiteral("scores %1 with \"%2\"; %3")
                       .arg(shown && g.program.scores().isVisible() ? "shown" : "hidden")
                       .arg(g.Figure(2))
                       .arg(look());
        });
        // Comparing the label with the signal's text shows that the figure has already reached the
        // scorecard, not just that the signal was sent.
        QObject::connect(&g.main, &MarnoMain::FigureWritten, &g.main,
                         [&](int type, const QString& figure) {
                             log << QStringLiteral("figure %1 \"%2\" %3; %4")
                                        .arg(type)
                                        .arg(figure)
                                        .arg(g.Figure(type) == figure ? "written" : "not written")
                                        .arg(look());
                         });
        // Tiles send no signal of their own here, so the show event of the first one stands for
        // the moment the board appears.
        EventWatch tileShown(QEvent::Show, [&] { log << QStringLiteral("tile 10 shown"); });
        g.main.Picture2[10]->installEventFilter(&tileShown);
        QTest::keyClick(&g.main, Qt::Key_F2);
        // The first entry has "0", the scorecard's text before the reset, which proves that the
        // window is shown before the new figures are written.
        QCOMPARE(log, (QStringList{
                          "scores shown with \"0\"; labels shown, tiles hidden",
                          "figure 2 \"0 /  4\" written; labels hidden, tiles hidden",
                          "figure 3 \"0 /  3\" written; labels hidden, tiles hidden",
                          "figure 4 \"0 /  2\" written; labels hidden, tiles hidden",
                          "figure 5 \"0 /  1\" written; labels hidden, tiles hidden",
                          "tile 10 shown",
                      }));
        QCOMPARE(QApplication::focusWidget(), g.main.Client());
    }

    // A shot's effects, in order: the scorecard's figure, then the piece on the tile, then the
    // result window, modal and inside the shot, with the fleet still hidden; the reveal once it
    // has been dismissed, before the shot ends.
    void shotEffectsInOrder_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QStringList>("expected");
        // Cell 32 is the frigate's third segment and the fifth hit of 5. The figure is written
        // while the tile still shows the aim picture, and the frigate's picture follows.
        QTest::newRow("winning hit")
            << 32
            << QStringList{"figure 3 \" 1 /  1\" written; tile 32 aim",
                           "Congratulations, modal; tile 32 fr, tile 109 blank",
                           "shot over; tile 109 dc"};
        // A depth charge writes no figure, so the log starts with the window. Cell 12 is water
        // just below the minesweeper, still covered until the reveal.
        QTest::newRow("depth charge") << 109
                                      << QStringList{"Bad luck, modal; tile 109 dc, tile 12 blank",
                                                     "shot over; tile 12 water"};
    }

    void shotEffectsInOrder() {
        QFETCH(int, cell);
        QFETCH(QStringList, expected);
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        // Four of the five hits needed, so that cell 32 wins. The log is connected afterwards and
        // so holds nothing of these shots.
        for (int hit : {10, 11, 30, 31})
            g.Click(hit);
        const int other = cell == 109 ? 12 : 109; // a cell the reveal draws
        QStringList log;
        QObject::connect(&g.main, &MarnoMain::FigureWritten, &g.main,
                         [&](int type, const QString& figure) {
                             log << QStringLiteral("figure %1 \"%2\" %3; tile %4 %5")
                                        .arg(type)
                                        .arg(figure)
                                        .arg(g.Figure(type) == figure ? "written" : "not written")
                                        .arg(cell)
                                        .arg(g.Showing(cell));
                         });
        DismissWhenUp([&](QWidget* modal) {
            log << QStringLiteral("%1, %2; tile %3 %4, tile %5 %6")
                       .arg(modal->windowTitle())
                       .arg(QApplication::activeModalWidget() == modal ? "modal" : "not modal")
                       .arg(cell)
                       .arg(g.Showing(cell))
                       .arg(other)
                       .arg(g.Showing(other));
        });
        g.Click(cell);
        // The click returns after the result window has been dismissed, so this entry shows the
        // board as the whole shot leaves it, reveal included.
        log << QStringLiteral("shot over; tile %1 %2").arg(other).arg(g.Showing(other));
        QCOMPARE(log, expected);
    }

    void newGameInMidGameStartsAfresh() {
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        g.Click(10);
        g.Click(11);
        // Both segments are hit, so the ship counts as sunk. This makes sure there is a figure for
        // the new game to reset.
        QCOMPARE(g.Figure(2), QStringLiteral(" 1 /  1"));
        // Pressed and not released, so the new game arrives in the middle of a shot. The loop
        // below finds tile 50 blank again with the others.
        QTest::mousePress(g.main.Picture2[50], Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(&g.main, Qt::Key_F2);
        for (int i = 10; i <= 109; ++i) {
            QVERIFY(g.state.Board[i] != game::kFiredCell);
            QCOMPARE(g.Shown(i), g.Blank());
        }
        QCOMPARE(g.state.TotalHits, game::Int16(0));
        QCOMPARE(g.state.TypeHits, game::CountArray{});
        QCOMPARE(g.Figure(2), QStringLiteral("0 /  1"));
        QVERIFY(!g.main.Label1->isVisible()); // and they never come back
    }

    void newGameWithScoresUncheckedStillResetsThem() {
        Game g;
        g.main.MnuScores->trigger(); // before any game: clears the check, creates it hidden
        QVERIFY(g.program.scores.Loaded());
        QVERIFY(!g.program.scores().isVisible());
        // No game has written a figure yet, so the label still has its initial text.
        QCOMPARE(g.Figure(3), QStringLiteral("0"));
        g.main.MnuNewGame->trigger();
        QVERIFY(!g.program.scores().isVisible());
        // The new game writes to the hidden scorecard without showing it, so the figures are right
        // when the menu brings it up.
        QCOMPARE(g.Figure(3), QStringLiteral("0 /  3"));
        g.main.MnuScores->trigger();
        QVERIFY(g.main.MnuScores->isChecked());
        QVERIFY(g.program.scores().isVisible());
    }

    void scoresCloseRequestUnchecksTheItem_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("close box") << "close box";
        QTest::newRow("close()") << "close()";
        QTest::newRow("Escape") << "Escape";
    }

    // Leaving the scorecard clears the check mark, as the menu would; the next click on the
    // item checks it and brings the scorecard back.
    void scoresCloseRequestUnchecksTheItem() {
        QFETCH(QString, way);
        Game g;
        g.main.MnuNewGame->trigger();
        // The same reference is used after the window has been closed and shown again, so closing
        // must hide the scorecard and not destroy it.
        ui::Scores& scores = g.program.scores();
        QVERIFY(scores.isVisible());
        if (way == QLatin1String("close box")) {
            // Goes through the window handle, as a close request from the window system does,
            // while close() below starts at the widget.
            scores.windowHandle()->close();
        } else if (way == QLatin1String("close()")) {
            scores.close();
        } else {
            scores.activateWindow();
            // The key is sent once the window is active, as it is for a player pressing Escape in
            // the scorecard.
            QVERIFY(QTest::qWaitForWindowActive(&scores));
            QTest::keyClick(&scores, Qt::Key_Escape);
        }
        QVERIFY(!scores.isVisible());
        QVERIFY(!g.main.MnuScores->isChecked());
        g.main.MnuScores->trigger();
        QVERIFY(g.main.MnuScores->isChecked());
        QVERIFY(scores.isVisible());
        g.main.MnuScores->trigger();
        QVERIFY(!g.main.MnuScores->isChecked());
        QVERIFY(!scores.isVisible());
    }

    void hitsWhileHiddenAppearWhenShown() {
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        g.main.MnuScores->trigger();
        QVERIFY(!g.program.scores().isVisible());
        g.Click(30);
        // One of three segments sinks nothing, so the count stays 0. The leading space shows that
        // the shot wrote the figure: the reset text was "0 /  1".
        QCOMPARE(g.Figure(3), QStringLiteral(" 0 /  1"));
        g.main.MnuScores->trigger();
        QVERIFY(g.program.scores().isVisible());
        QCOMPARE(g.Figure(3), QStringLiteral(" 0 /  1"));
    }

    void shots_data() {
        QTest::addColumn<int>("cell");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("type");
        // Type 0 stands for water in this table. The rows also vary the mouse button, since a shot
        // may be fired with any of the three.
        QTest::newRow("water, left") << 55 << Qt::LeftButton << 0;
        QTest::newRow("minesweeper, right") << 10 << Qt::RightButton << 2;
        QTest::newRow("frigate, middle") << 31 << Qt::MiddleButton << 3;
    }

    void shots() {
        QFETCH(int, cell);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, type);
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        g.Click(cell, button);
        QCOMPARE(g.state.Board[cell], game::kFiredCell);
        // Hits are counted for ships, types 2 and up; a shot at water leaves the total at 0.
        QCOMPARE(g.state.TotalHits, game::Int16(type >= 2 ? 1 : 0));
        if (type == 0) {
            QVERIFY(g.main.Picture2[cell]->Picture().isNull());
        } else {
            g.main.ShowCell(type, 109); // the store's picture, for comparison
            QCOMPARE(g.Shown(cell), g.Shown(109));
        }
        // Neither water nor a single hit out of five ends the game, so no result window may be
        // open.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    void firedCellIsIgnored() {
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        g.Click(10);
        // A copy, not a reference, so that the second click cannot change what the state is
        // compared with.
        const game::Marno1 before = g.state;
        const QString figure = g.Figure(2);
        g.Click(10);
        QCOMPARE(g.state.Board, before.Board);
        QCOMPARE(g.state.TotalHits, before.TotalHits);
        QCOMPARE(g.state.TypeHits, before.TypeHits);
        QCOMPARE(g.Figure(2), figure);
        QCOMPARE(g.Shown(10), g.main.ms.Picture().cacheKey());
    }

    void lossShowsLoserThenReveals() {
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        g.Click(10); // one minesweeper hit first
        bool checked = false;
        // A failed comparison in here leaves just this lambda, and the window is still dismissed
        // afterwards. `checked` is set at the very end and so tells the test that all the
        // comparisons were passed.
        DismissWhenUp([&](QWidget* modal) {
            QCOMPARE(modal, static_cast<QWidget*>(&g.program.loser()));
            QCOMPARE(modal->windowTitle(), QStringLiteral("Bad luck"));
            // The fatal piece is already on the board; nothing else is uncovered yet.
            QCOMPARE(g.Shown(109), g.main.dc.Picture().cacheKey());
            QCOMPARE(g.state.Board[109], game::kFiredCell);
            QCOMPARE(g.Shown(11), g.Blank());
            QCOMPARE(g.Shown(55), g.Blank());
            checked = true;
        });
        g.Click(109);
        QVERIFY(checked);
        QVERIFY(!g.program.loser().isVisible());
        QCOMPARE(g.state.TotalHits, game::Int16(1)); // a loss keeps the count
        // Revealed: every unfired cell shows its content and stays live.
        QCOMPARE(g.Shown(11), g.main.ms.Picture().cacheKey());
        QCOMPARE(g.Shown(30), g.main.fr.Picture().cacheKey());
        QVERIFY(g.main.Picture2[55]->Picture().isNull());
        // The reveal changes the picture and not the board: the cell still holds the minesweeper's
        // segment, so a later shot at it counts as a hit.
        QCOMPARE(g.state.Board[11], game::SegmentValue(2, 2));
        QVERIFY(!g.program.winner.Loaded());
    }

    void winAfterTheLastSegment() {
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        for (int cell : {10, 11, 30, 31})
            g.Click(cell);
        // Four hits of five: the winner's window must not have been created yet.
        QVERIFY(!g.program.winner.Loaded());
        bool checked = false;
        DismissWhenUp([&](QWidget* modal) {
            QCOMPARE(modal, static_cast<QWidget*>(&g.program.winner()));
            // With the total already back at 0, shots after the win start counting afresh.
            QCOMPARE(g.state.TotalHits, game::Int16(0));      // reset before the window
            QCOMPARE(g.Figure(3), QStringLiteral(" 1 /  1")); // written before it, too
            QCOMPARE(g.Shown(32), g.main.fr.Picture().cacheKey());
            QCOMPARE(g.Shown(109), g.Blank()); // not revealed yet
            checked = true;
        });
        g.Click(32);
        QVERIFY(checked);
        QCOMPARE(g.Shown(109), g.main.dc.Picture().cacheKey());
    }

    void resultWindowLeftAnyWayThenReveals_data() {
        QTest::addColumn<int>("cell"); // the shot that ends the game
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("way");
        // Three ways of leaving for each of two endings make six rows.
        for (const char* way : {"button", "Escape", "close box"}) {
            QTest::addRow("Bad luck, %s", way) << 109 << "Bad luck" << way;
            QTest::addRow("Congratulations, %s", way) << 32 << "Congratulations" << way;
        }
    }

    // However the result window is left, its modal display ends and the reveal follows.
    void resultWindowLeftAnyWayThenReveals() {
        QFETCH(int, cell);
        QFETCH(QString, window);
        QFETCH(QString, way);
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        for (int hit : {10, 11, 30, 31})
            g.Click(hit);
        // Starts true, so the test fails if the action below never runs.
        bool revealedEarly = true;
        const QString title =
            InModal([&] { g.Click(cell); },
                    [&](QWidget* modal) {
                        // Cell 55 is water, which the reveal would uncover. It has to be still
                        // blank while the window is up.
                        revealedEarly = g.Shown(55) != g.Blank();
                        // Escape goes to the focus widget, and that belongs to this window only
                        // once it is active.
                        QVERIFY(QTest::qWaitForWindowActive(modal));
                        if (way == QLatin1String("button"))
                            QTest::mouseClick(modal->findChild<QPushButton*>(), Qt::LeftButton);
                        else if (way == QLatin1String("Escape"))
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                        else
                            modal->windowHandle()->close();
                        QVERIFY(!modal->isVisible());
                    });
        QCOMPARE(title, window);
        QVERIFY(!revealedEarly);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(g.main.Picture2[55]->Picture().isNull()); // water, revealed
        // Looks at a cell that was not shot: after the loss the frigate's last segment at 32,
        // after the win the depth charge at 109.
        QCOMPARE(g.Shown(cell == 109 ? 32 : 109),
                 (cell == 109 ? g.main.fr : g.main.dc).Picture().cacheKey());
    }

    void depthChargeBeatsAReachedWin() {
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        // With 0 hits needed, the total of 0 already reaches the goal, so any other shot would
        // win. The depth charge has to be tested before the win.
        g.state.HitsNeeded = 0;
        QString title;
        DismissWhenUp([&](QWidget* modal) { title = modal->windowTitle(); });
        g.Click(109);
        QCOMPARE(title, QStringLiteral("Bad luck"));
        QVERIFY(!g.program.winner.Loaded());
    }

    void noShipsMeansEveryOtherShotWins() {
        Game g;
        g.NewGameWith(".........."
                      ".........."
                      ".........."
                      ".........."
                      ".........."
                      ".........."
                      ".........."
                      ".........."
                      ".........."
                      "D.........",
                      {.depthCharges = 1});
        QCOMPARE(g.state.HitsNeeded, game::Int16(0));
        QStringList titles;
        // Cells 50 and 51 are water and win at once, as 0 hits reach a goal of 0. Cell 19 is
        // column 1, row 10, the depth charge. The board stays live after each ending.
        for (int cell : {50, 51, 19}) {
            DismissWhenUp([&](QWidget* modal) { titles << modal->windowTitle(); });
            g.Click(cell);
        }
        QCOMPARE(titles, (QStringList{"Congratulations", "Congratulations", "Bad luck"}));
    }

    void playOnAfterALossToAWin() {
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        QStringList titles;
        auto record = [&](QWidget* modal) { titles << modal->windowTitle(); };
        g.Click(10);
        DismissWhenUp(record);
        g.Click(109); // lost, but the board stays live
        // The total is 1 from before the loss and becomes 4 here, so cell 32 brings the fifth hit.
        for (int cell : {11, 30, 31})
            g.Click(cell);
        DismissWhenUp(record);
        g.Click(32); // hits before and after the loss add up
        QCOMPARE(titles, (QStringList{"Bad luck", "Congratulations"}));
        // No window is expected. Should one come up, this closes it and records its title, so the
        // test fails on the count instead of waiting in a modal window.
        const QPointer<QTimer> guard = DismissWhenUp(record);
        g.Click(55); // water after the win: TotalHits restarted from 0, no window
        // Withdraws the unused action. The QPointer is null if the timer has already gone, and
        // deleting null does nothing.
        delete guard;
        QCOMPARE(titles.size(), 2);
    }

    void countsChangedInMidGame() {
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        g.Click(10);
        // Raise the frigates through the dialog: the next frigate hit shows the new total.
        WhenModal([](QWidget* modal) {
            auto* config = qobject_cast<ui::Config*>(modal);
            QVERIFY(config);
            config->Combo[3]->setEditText(QStringLiteral("4"));
            config->Command1->click();
        });
        g.main.MnuConfig->trigger();
        QCOMPARE(g.state.ShipCount[3], game::Int16(4));
        // 2 * 1 + 3 * 4 = 14: the goal follows the new counts at once, although the board still
        // holds a single frigate.
        QCOMPARE(g.state.HitsNeeded, game::Int16(2 * 1 + 3 * 4 + 4 * 0 + 5 * 0));
        QCOMPARE(g.state.Board[11], game::SegmentValue(2, 2)); // the board keeps its fleet
        QCOMPARE(g.Figure(2), QStringLiteral(" 0 /  1"));
        g.Click(30);
        // The total comes from the dialog's new count, while one segment of three still sinks no
        // ship.
        QCOMPARE(g.Figure(3), QStringLiteral(" 0 /  4"));
        // Lowered to TotalHits or below: the next shot wins, even on water.
        g.state.HitsNeeded = 2;
        QString title;
        DismissWhenUp([&](QWidget* modal) { title = modal->windowTitle(); });
        g.Click(55);
        QCOMPARE(title, QStringLiteral("Congratulations"));
    }

    void modalWindowsBlockTheBoardAndMenu() {
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        bool blocked = false;
        WhenModal([&](QWidget* modal) {
            // Real input to the main window is refused while the dialog is up.
            QTest::mouseClick(g.main.windowHandle(), Qt::LeftButton, {},
                              g.main.Client()->mapTo(&g.main, QPoint(10, 10)));
            // Sent to the window handle like the click above, so that both take the path on which
            // Qt holds back input to a window behind a modal one.
            QTest::keyClick(g.main.windowHandle(), Qt::Key_F2);
            blocked = g.state.Board[10] != game::kFiredCell && g.Figure(2) == "0 /  1";
            auto* about = qobject_cast<ui::About*>(modal);
            QVERIFY(about);
            // Ends the modal display. Without it the trigger below would not return.
            about->Command1->click();
        });
        g.main.MnuAbout->trigger();
        QVERIFY(blocked);
    }

    void fleetThatDoesNotFitKeepsTheBoard_data() {
        QTest::addColumn<game::Fleet>("fleet");
        // The largest 16-bit counts need (5 + 4 + 3 + 2) * 32767 = 458738 cells, so a sum kept in
        // 16 bits would wrap round and might seem to fit.
        QTest::newRow("ships") << game::Fleet{.carriers = 32767,
                                              .cruisers = 32767,
                                              .frigates = 32767,
                                              .minesweepers = 32767,
                                              .depthCharges = 5};
        // One more than the 100 cells of the board, with no ships at all.
        QTest::newRow("depth charges") << game::Fleet{.depthCharges = 101};
        // The ships take 4 * 5 + 4 * 4 + 4 * 3 = 48 cells and the charges 60. Either would fit
        // alone, but together they need 108 of 100.
        QTest::newRow("ships and charges together more than the board")
            << game::Fleet{.carriers = 4, .cruisers = 4, .frigates = 4, .depthCharges = 60};
    }

    // Refused with the default pointer, in the windows' font, naming pieces, not only ships.
    void fleetThatDoesNotFitKeepsTheBoard() {
        QFETCH(game::Fleet, fleet);
        Game g;
        g.NewGameWith(kSmallFleet, kSmallCounts);
        g.Click(10);
        const game::Marno1 before = g.state;
        // Set directly in the state after the copy was taken, so the next new game meets a fleet
        // that cannot be placed.
        g.state.ShipCount = fleet;
        QString text;
        QFont font;
        // Starts true, so the test also fails if no message box ever came up.
        bool hourglass = true;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            text = box->text();
            // QMessageBox gives its text label this object name. The font is read there because it
            // is the one the message is drawn with.
            font = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font();
            hourglass = !test_support::DefaultPointer();
            modal->close();
        });
        g.main.MnuNewGame->trigger();
        QCOMPARE(text,
                 QStringLiteral(
                     "The fleet does not fit on the board. Choose fewer pieces in Configure."));
        QVERIFY2(test_support::DrawnInFormFace(font), qPrintable(QFontInfo(font).family()));
        QCOMPARE(font.pointSizeF(), 8.25);
        QVERIFY(font.bold());
        QVERIFY(!hourglass);
        // The refusal has to come before anything is reset: board, counts, picture and figure are
        // all those of the game in progress.
        QCOMPARE(g.state.Board, before.Board);
        QCOMPARE(g.state.TotalHits, before.TotalHits);
        QCOMPARE(g.state.TypeHits, before.TypeHits);
        QCOMPARE(g.Shown(10), g.main.ms.Picture().cacheKey());
        QCOMPARE(g.Figure(2), QStringLiteral(" 0 /  1"));
        QVERIFY(test_support::DefaultPointer());
    }

    void fleetThatDoesNotFitAtStartUpChangesNothing() {
        Game g;
        g.state.ShipCount = {.carriers = 32767};
        WhenModal([](QWidget* modal) { modal->close(); });
        g.main.MnuNewGame->trigger();
        // The title labels are still up and the tiles still hidden, so the window looks as it did
        // before the command.
        QVERIFY(g.main.Label1->isVisible());
        QVERIFY(!g.main.Picture2[10]->isVisible());
        // The fit is checked before the scorecard is asked for, so a refused first game does not
        // even create it.
        QVERIFY(!g.program.scores.Loaded());
    }
};

// Supplies main() with a QApplication and runs the private slots. The include below brings in the
// moc output, needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(GameTest)
#include "game_test.moc"
