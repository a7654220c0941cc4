// SPDX-License-Identifier: MIT
// A monkey on the real windows of one program: a long run of random presses and releases on the
// board (through the window, so that Qt's implicit grab routes each release, and straight to the
// tiles), new games, configurations with junk typed into the boxes, the scorecard and About,
// with every modal window dismissed from inside its own loop, a result window now and then in
// one batch with clicks on the board and a new game. After every event the game state, every
// tile's picture and the windows on screen are checked against what the run has seen happen.
//
// MONKEY_SEED picks the run and MONKEY_EVENTS its length; a failure prints both with the number
// of the failing event, so that MONKEY_SEED=s MONKEY_EVENTS=n replays it up to the failure.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "game/marno1.h"
#include "platform/forms/forms.h"
#include "platform/forms/keyboard.h"
#include "platform/numbers/numbers.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/config.h"
#include "ui/dialogs/result.h"
#include "ui/dialogs/scores.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"
#include "window_test_support.h"

namespace {

constexpr std::uint32_t kDefaultSeed = 20261218;
constexpr long kDefaultEvents = 100000;

// The offscreen platform says this at every showing of a fixed-size window: thousands of times
// in a run, and about nothing that the run checks.
QtMessageHandler g_previousHandler = nullptr;
void DropPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    g_previousHandler(type, context, text);
}

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    return std::strtol(text, nullptr, 0);
}

// Texts for the configuration boxes beyond small counts: blanks, signs, decimals at and around
// the halves, exponents with and without digits, the 16-bit limits and far beyond them, and
// text that holds no number at all.
const char* const kOddTexts[] = {
    "",           " ",      "\t",     "abc",     "x1",      "-",        "+",      ".",
    "e5",         "2e",     "2e+",    "1E1",     "1e-1",    "+3",       "-2",     "-0",
    "2.5",        "3.5",    "0.5",    "1.5",     "-1.5",    ".5e1",     "5.",     "1e9",
    "40000",      "-32768", "32767",  "32767.5", "32766.5", "-32768.5", "-32769", "1e4",
    "9999",       "16383",  "-16384", "6553",    "10",      "20",       "50",     " \t 3",
    "3 ships",    "0x1A",   "1,5",    "1e400",   "1e-400",  "inf",      "nan",    "0003",
    "2.50000001", "-1",     "-6554",  "1e2",     "99",      "2 3",      "--1",    "+-1",
};

// What a tile is expected to show. The rule, from the main window's handlers: a new game gives
// every tile the blank; a press delivered to a tile whose cell is not fired gives it the aiming
// picture (a press on a fired cell changes nothing) and ends the aim before it; the release
// delivered to the tile that the aim still holds is its shot and gives it the picture of what the
// cell held as dealt (plain blue for water); a result window, shown only by a shot, is followed by
// the reveal, which gives every cell not fired the picture of what it holds, before any input that
// came with the window's dismissal. Nothing else draws into a tile. The deliveries are observed by
// wrapping the tiles' handlers, run as the main window runs its input (at once, or after the
// handler of a modal window), so the model needs no assumption about where Qt sends a release or
// when held input runs: a fired tile always shows its piece, and a live one the blank, the aiming
// picture while pressed, or its piece after a reveal of its own game.
enum class Look { Blank, Aim, Piece };

// Calls back when a watched window is hidden.
class HideWatch : public QObject {
public:
    explicit HideWatch(std::function<void()> hidden) : m_hidden(std::move(hidden)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide)
            m_hidden();
        return false;
    }

private:
    std::function<void()> m_hidden;
};

void PostClick(QWidget* target, bool release = true) {
    const QPoint at = target->rect().center();
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at,
                                                        target->mapToGlobal(at), Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    if (release)
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                            target->mapToGlobal(at), Qt::LeftButton,
                                                            {}, Qt::NoModifier));
}

class Monkey {
public:
    explicit Monkey(std::uint32_t seed)
        : m_rng(seed), program(std::make_unique<platform::SeededRandom>(seed)),
          main(program.marnoMain()), state(program.state) {
        QObject::connect(&main, &ui::MarnoMain::EndRequested,
                         [this] { Fail("the program was ended"); });
        main.show();
        if (!QTest::qWaitForWindowExposed(&main))
            Fail("the main window was never exposed");
        // Connected after the window's own handler, so this runs right after the command.
        QObject::connect(main.MnuNewGame, &QAction::triggered,
                         [this] { main.Input([this] { OnNewGame(); }); });
        for (int i = game::kFirstCell; i <= game::kLastCell; ++i) {
            platform::PictureBox* tile = main.Picture2[i];
            tile->MouseDown = [this, i, down = tile->MouseDown](int index) {
                main.Input([=, this] { OnDown(i, index, down); });
            };
            tile->MouseUp = [this, i, up = tile->MouseUp](int index) {
                main.Input([=, this] { OnUp(i, index, up); });
            };
        }
        // The board losing the keyboard ends the aim, in its turn like the board's own input.
        main.Client()->installEventFilter(&m_focusLost);
        program.loser().installEventFilter(&m_resultHidden);
        program.winner().installEventFilter(&m_resultHidden);
        m_expected.fill(Look::Blank);
        // Two pollers, because Qt does not run a timer again while its own slot is still busy:
        // the refusal box opens inside the handler of the configuration dialog.
        for (QTimer& poller : m_pollers) {
            poller.setInterval(0);
            QObject::connect(&poller, &QTimer::timeout, [this] { OnModalPoll(); });
            poller.start();
        }
    }

    bool Failed() const { return !m_failure.empty(); }
    const std::string& Failure() const { return m_failure; }
    std::string RecentEvents() const {
        std::string text;
        for (const std::string& e : m_recent)
            text += "\n  " + e;
        return text;
    }

    void Step(long number) {
        m_event = number;
        const int roll = Uniform(0, 999);
        if (roll < 330)
            WindowPress();
        else if (roll < 650)
            WindowRelease();
        else if (roll < 740)
            WindowClick();
        else if (roll < 785)
            KeyEvent();
        else if (roll < 800)
            ScreenReaderPress();
        else if (roll < 930)
            DirectEvent();
        else if (roll < 950)
            WindowMove();
        else if (roll < 963)
            NewGame();
        else if (roll < 973)
            Configure();
        else if (roll < 985)
            ToggleScores();
        else if (roll < 992)
            CloseScores();
        else
            ShowAbout();
        CheckInvariants();
    }

    // What the run went through, to show that it reached every window.
    struct Tally {
        long newGames = 0, doesNotFit = 0, shots = 0, losses = 0, wins = 0, batches = 0,
             accepted = 0, refused = 0, abouts = 0, windowPresses = 0, directEvents = 0,
             reactivations = 0, heldKeys = 0, repeats = 0, refusedActions = 0;
    } tally;

private:
    struct Shot {
        int cell;
        game::Int16 value;         // what the cell held
        std::vector<char> results; // the result windows it showed: 'L' or 'W'
    };

    // Declared first: the windows below rely on them, and the pollers further down go first.
    std::mt19937 m_rng;
    ui::Program program;
    ui::MarnoMain& main;
    game::Marno1& state;

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

    void Record(std::string what) {
        m_recent.push_back(std::to_string(m_event) + ": " + std::move(what));
        if (m_recent.size() > 12)
            m_recent.pop_front();
    }

    void Fail(const std::string& what) {
        if (m_failure.empty())
            m_failure = "event " + std::to_string(m_event) + ": " + what;
    }

    void Expect(bool condition, const std::string& what) {
        if (!condition)
            Fail(what);
    }

    // ---- Mouse events ----

    static constexpr Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::RightButton,
                                                   Qt::MiddleButton};

    static std::string Name(Qt::MouseButton b) {
        return b == Qt::LeftButton ? "left" : b == Qt::RightButton ? "right" : "middle";
    }

    Qt::KeyboardModifiers RandomModifiers() {
        Qt::KeyboardModifiers modifiers;
        if (Chance(0.7))
            return modifiers;
        for (Qt::KeyboardModifier m :
             {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier})
            if (Chance(0.4))
                modifiers |= m;
        return modifiers;
    }

    // Every draw on its own line: the order in which a compiler evaluates arguments is its
    // own, and a seed must replay the same run with g++ and clang alike.
    int RandomTile() {
        const int column = Uniform(1, 10);
        return game::CellIndex(column, Uniform(1, 10));
    }

    QPoint RandomPoint(int left, int top, int width, int height) {
        const int x = left + Uniform(0, width - 1);
        return QPoint(x, top + Uniform(0, height - 1));
    }

    // A point of the main window over tile i (where it lies once a game has laid the board
    // out), now and then anywhere in the client area.
    QPoint WindowPointOverTile(int i) {
        const QWidget* client = main.Client();
        QPoint p;
        if (Chance(0.05)) {
            p = RandomPoint(0, 0, client->width(), client->height());
        } else {
            const int w = client->width() / 10, h = client->height() / 10;
            p = RandomPoint((game::Column(i) - 1) * w, (game::Row(i) - 1) * h, w, h);
        }
        return client->mapTo(&main, p);
    }

    std::vector<Qt::MouseButton> Free() const {
        std::vector<Qt::MouseButton> free;
        for (Qt::MouseButton b : kButtons)
            if (!(m_windowHeld & b) && !(m_directHeld & b))
                free.push_back(b);
        return free;
    }

    static std::vector<Qt::MouseButton> Held(Qt::MouseButtons held) {
        std::vector<Qt::MouseButton> buttons;
        for (Qt::MouseButton b : kButtons)
            if (held & b)
                buttons.push_back(b);
        return buttons;
    }

    template <class T> T Pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Uniform(0, static_cast<int>(items.size()) - 1))];
    }

    void WindowPress() {
        const std::vector<Qt::MouseButton> free = Free();
        if (free.empty())
            return WindowRelease();
        const Qt::MouseButton button = Pick(free);
        const int tile = RandomTile();
        const QPoint at = WindowPointOverTile(tile);
        Record("window press " + Name(button) + " near tile " + std::to_string(tile));
        m_windowHeld |= button;
        m_lastWindowTile = tile;
        ++tally.windowPresses;
        QTest::mousePress(main.windowHandle(), button, RandomModifiers(), at);
    }

    void WindowRelease() {
        const std::vector<Qt::MouseButton> held = Held(m_windowHeld);
        if (held.empty())
            return WindowClick();
        const Qt::MouseButton button = Pick(held);
        // Half of the releases come up over another tile than the press.
        const int tile = Chance(0.5) ? m_lastWindowTile : RandomTile();
        const QPoint at = WindowPointOverTile(tile);
        Record("window release " + Name(button) + " near tile " + std::to_string(tile));
        m_windowHeld &= ~Qt::MouseButtons(button);
        QTest::mouseRelease(main.windowHandle(), button, RandomModifiers(), at);
    }

    void WindowClick() {
        const std::vector<Qt::MouseButton> free = Free();
        if (free.empty())
            return m_windowHeld ? WindowRelease() : DirectEvent();
        const Qt::MouseButton button = Pick(free);
        const int tile = RandomTile();
        const QPoint at = WindowPointOverTile(tile);
        Record("window click " + Name(button) + " near tile " + std::to_string(tile));
        ++tally.windowPresses;
        QTest::mouseClick(main.windowHandle(), button, RandomModifiers(), at);
    }

    void WindowMove() {
        const QPoint at = WindowPointOverTile(RandomTile());
        Record("window move");
        QTest::mouseMove(main.windowHandle(), at);
    }

    // Events straight to a tile, past the window's routing: a press on one tile may be
    // released on another, or never.
    void DirectEvent() {
        if (!main.Picture2[game::kFirstCell]->isVisible())
            return WindowClick(); // hidden tiles take no events
        platform::PictureBox* tile = main.Picture2[RandomTile()];
        const QPoint at = RandomPoint(1, 1, tile->width() - 1, tile->height() - 1);
        const std::vector<Qt::MouseButton> held = Held(m_directHeld);
        const std::vector<Qt::MouseButton> free = Free();
        const std::string where = " on tile " + std::to_string(tile->Index());
        ++tally.directEvents;
        if (!held.empty() && (free.empty() || Chance(0.5))) {
            const Qt::MouseButton button = Pick(held);
            Record("direct release " + Name(button) + where);
            m_directHeld &= ~Qt::MouseButtons(button);
            QTest::mouseRelease(tile, button, RandomModifiers(), at);
        } else if (!free.empty()) {
            const Qt::MouseButton button = Pick(free);
            if (Chance(0.5)) {
                Record("direct press " + Name(button) + where);
                m_directHeld |= button;
                QTest::mousePress(tile, button, RandomModifiers(), at);
            } else {
                Record("direct click " + Name(button) + where);
                QTest::mouseClick(tile, button, RandomModifiers(), at);
            }
        }
    }

    // ---- What the tiles are delivered ----

    void OnDown(int tile, int index, const std::function<void(int)>& down) {
        Expect(index == tile, "a tile reported another index");
        Expect(QApplication::activeModalWidget() == nullptr, "a tile was pressed under a modal");
        const bool live = state.Board[index] != game::kFiredCell;
        down(index);
        if (!live)
            return;
        // One aim at a time: the next press ends the one before.
        EndAim();
        m_aimed = index;
        m_beforeAim = m_expected[index];
        m_expected[index] = Look::Aim;
    }

    void OnUp(int tile, int index, const std::function<void(int)>& up) {
        Expect(index == tile, "a tile reported another index");
        Expect(QApplication::activeModalWidget() == nullptr, "a tile was released under a modal");
        const game::Int16 value = state.Board[index];
        if (index != m_aimed) {
            // Its aim was ended (by a new game, a window, another press) or never began.
            up(index);
            Expect(state.Board[index] == value, "a release fired at a tile that no aim held");
            return;
        }
        m_aimed = 0; // its shot draws it
        m_shots.push_back({index, value, {}});
        up(index);
        const Shot shot = m_shots.back();
        m_shots.pop_back();
        if (game::IsFired(value)) {
            Expect(shot.results.empty(), "a shot at a fired cell showed a result window");
            return;
        }
        if (!shot.results.empty())
            return; // judged when its window came; the input held meanwhile has run since
        Landed(shot);
        Expect(value != game::kDepthChargeCell, "a depth charge showed no result window");
        Expect(state.TotalHits < state.HitsNeeded,
               "TotalHits reached HitsNeeded (" + std::to_string(state.HitsNeeded) + ") at tile " +
                   std::to_string(index) + " and no result window came");
    }

    // A shot has drawn its tile and marked its cell: before its result window, if any.
    void Landed(const Shot& shot) {
        ++tally.shots;
        Expect(game::IsFired(state.Board[shot.cell]), "a shot left its cell unfired");
        m_expected[shot.cell] = Look::Piece;
        const int type = game::PieceType(shot.value);
        if (type < game::Minesweeper)
            return;
        ++m_hitsSinceWin;
        const int hits = state.TypeHits[type];
        const QString figure =
            QString::fromStdString(platform::NumberToText(hits / type) + " / " +
                                   platform::NumberToText(state.ShipCount[type]));
        Expect(program.scores().hits(type)->text() == figure,
               "the scorecard shows " + program.scores().hits(type)->text().toStdString() +
                   " after a hit on type " + std::to_string(type));
    }

    // What the result window that is up says about the shot that showed it.
    void ResultShown(bool lost) {
        Expect(!m_shots.empty(), "a result window outside a shot");
        if (m_shots.empty())
            return;
        Shot& shot = m_shots.back();
        shot.results.push_back(lost ? 'L' : 'W');
        if (shot.results.size() > 1)
            return Fail("one shot showed two result windows");
        Landed(shot);
        const std::string at =
            " at tile " + std::to_string(shot.cell) + " (value " + std::to_string(shot.value) + ")";
        if (lost) {
            Expect(shot.value == game::kDepthChargeCell, "Bad luck after a shot" + at);
            return;
        }
        Expect(shot.value != game::kDepthChargeCell, "Congratulations after a depth charge" + at);
        Expect(state.TotalHits == 0, "TotalHits is not back to 0 beneath Congratulations");
        Expect(m_hitsSinceWin >= state.HitsNeeded,
               "Congratulations after " + std::to_string(m_hitsSinceWin) + " hits of " +
                   std::to_string(state.HitsNeeded) + " needed" + at);
        m_hitsSinceWin = 0;
    }

    // The reveal that follows a result window comes before anything that came with its
    // dismissal, so the model takes it at the window's hiding.
    void ResultHidden() {
        m_leaving = nullptr;
        for (int i = game::kFirstCell; i <= game::kLastCell; ++i)
            if (!game::IsFired(state.Board[i]))
                m_expected[i] = Look::Piece;
    }

    // Dismisses a result window in one batch with clicks on the board and now and then a new
    // game, all delivered before the window's exec() returns.
    void DismissInABatch(ui::ResultWindow& window) {
        ++tally.batches;
        std::string what = "  dismissed in a batch with";
        PostClick(window.Command1);
        for (int n = Uniform(1, 4); n > 0; --n) {
            const int roll = Uniform(0, 9);
            if (roll < 2) {
                what += " New Game,";
                QMetaObject::invokeMethod(main.MnuNewGame, &QAction::trigger, Qt::QueuedConnection);
            } else {
                const int tile = RandomTile();
                const bool release = roll > 2; // now and then a press alone
                what += (release ? " a click on " : " a press on ") + std::to_string(tile) + ",";
                PostClick(main.Picture2[tile], release);
            }
        }
        Record(what);
    }

    // ---- Commands ----

    void NewGame() {
        Record("F2");
        if (QApplication::activeWindow() != &main) {
            // The offscreen platform has no window manager: a dialog that was hidden, or the
            // scorecard, stays the active window. A player clicks into the main window first.
            ++tally.reactivations;
            main.activateWindow();
            QCoreApplication::processEvents();
        }
        const game::Marno1 before = state;
        const long runs = m_newGameRuns;
        const long boxes = m_fleetBoxes;
        QTest::keyClick(main.windowHandle(), Qt::Key_F2);
        if (m_newGameRuns != runs + 1)
            return Fail("F2 did not run the new-game command once");
        if (m_fleetBoxes != boxes)
            Expect(state.Board == before.Board && state.TotalHits == before.TotalHits &&
                       state.TypeHits == before.TypeHits,
                   "a fleet that does not fit changed the game");
    }

    // Right after each new-game command, from F2 or from a batch.
    // An aim that ends gives its tile back what it showed, unless something was drawn since.
    void EndAim() {
        if (m_aimed != 0 && m_expected[m_aimed] == Look::Aim)
            m_expected[m_aimed] = m_beforeAim;
        m_aimed = 0;
    }

    void OnNewGame() {
        ++m_newGameRuns;
        if (m_fleetBoxes != m_fleetBoxesSeen) {
            m_fleetBoxesSeen = m_fleetBoxes;
            ++tally.doesNotFit;
            return;
        }
        ++tally.newGames;
        m_dealt = state.Board;
        m_expected.fill(Look::Blank);
        m_aimed = 0;
        m_hitsSinceWin = 0;
        const game::Fleet& counts = state.ShipCount;
        Expect(state.TotalHits == 0 && state.TypeHits == game::CountArray{},
               "a new game left hits counted");
        // The board as dealt: exactly the pieces of the composition, nothing fired.
        std::array<int, 6> cells{};
        for (int i = game::kFirstCell; i <= game::kLastCell; ++i) {
            if (state.Board[i] == game::kFiredCell)
                return Fail("a new game dealt a fired cell");
            ++cells[static_cast<std::size_t>(std::max<int>(0, state.Board[i] / 10))];
        }
        for (int t = game::DepthCharge; t <= game::AircraftCarrier; ++t) {
            const int want = std::max<int>(0, counts[t]) * (t == game::DepthCharge ? 1 : t);
            Expect(cells[t] == want, "a new game dealt " + std::to_string(cells[t]) +
                                         " cells of type " + std::to_string(t) + ", not " +
                                         std::to_string(want));
        }
        for (int t = game::Minesweeper; t <= game::AircraftCarrier; ++t)
            Expect(program.scores().hits(t)->text().toStdString() == game::ResetFigure(counts[t]),
                   "a new game left an old scorecard figure");
        m_boardShown = true;
    }

    QString BoxText(bool sane) {
        if (sane) {
            QString text = QString::number(Uniform(0, 5));
            if (Chance(0.3))
                text.prepend(QLatin1Char(' '));
            return text;
        }
        if (Chance(0.25)) {
            // Random characters of the number grammar and a few others.
            static const char kAlphabet[] = " \t0123456789+-.eEx,";
            QString text;
            for (int n = Uniform(0, 10); n > 0; --n)
                text += QLatin1Char(kAlphabet[Uniform(0, sizeof kAlphabet - 2)]);
            return text;
        }
        return QString::fromLatin1(kOddTexts[Uniform(0, std::size(kOddTexts) - 1)]);
    }

    void Configure() {
        Record("Configure");
        m_configAttempts = 0;
        m_configShown = false;
        main.MnuConfig->trigger();
        Expect(m_configShown, "Configure showed no dialog");
        Expect(!program.config().isVisible(), "the configuration dialog stayed open");
    }

    void HandleConfig(ui::Config& config) {
        m_configShown = true;
        ++m_configAttempts;
        QComboBox* boxes[] = {config.Combo[1], config.Combo[2], config.Combo[3], config.Combo[4],
                              config.Combo[5]};
        // Mostly small counts so that games happen; after a few refusals only those.
        const bool onlySane = m_configAttempts > 3;
        for (QComboBox* box : boxes) {
            if (!onlySane && !Chance(0.4))
                continue;
            const QString text = BoxText(onlySane || Chance(0.85));
            const int how = Uniform(0, 9);
            if (how < 6 || text.contains(QLatin1Char('\t'))) {
                box->setEditText(text);
            } else if (how < 9) {
                // Typed, over the old text or after it.
                if (Chance(0.7))
                    box->lineEdit()->clear();
                QTest::keyClicks(box->lineEdit(), text);
            } else {
                box->setCurrentIndex(Uniform(0, box->count() - 1));
            }
        }
        std::array<std::string, 5> texts;
        for (std::size_t b = 0; b < 5; ++b)
            texts[b] = boxes[b]->currentText().toStdString();
        std::string shown;
        for (const std::string& t : texts)
            shown += " [" + t + "]";
        Record("  boxes" + shown);

        const game::Marno1 before = state;
        const long refusalsBefore = m_refusalBoxes;
        const int how = Uniform(0, 9);
        if (how < 8)
            config.Command1->click();
        else if (how < 9)
            QTest::keyClick(&config, Qt::Key_Escape); // acts as "&Done"
        else
            config.close(); // so does the close box

        // Whether the boxes fit 16 bits, by the runtime's own conversions.
        game::Fleet counts = before.ShipCount;
        game::Int16* const countOfBox[] = {&counts.carriers, &counts.cruisers, &counts.frigates,
                                           &counts.minesweepers, &counts.depthCharges};
        bool fits = true;
        for (std::size_t b = 0; b < 5; ++b) {
            const auto count = platform::ToInt16(platform::TextToNumber(texts[b]));
            fits = fits && count.has_value();
            if (count)
                *countOfBox[b] = *count;
        }
        const auto hitsNeeded = game::HitsNeededFor(counts);
        fits = fits && hitsNeeded.has_value();

        const bool accepted = !config.isVisible();
        if (accepted) {
            ++tally.accepted;
            Expect(fits, "the dialog accepted counts beyond 16 bits:" + shown);
            Expect(m_refusalBoxes == refusalsBefore, "an accepted dialog showed a refusal");
            Expect(state.ShipCount == counts,
                   "the dialog stored other counts than its boxes:" + shown);
            Expect(hitsNeeded && state.HitsNeeded == *hitsNeeded,
                   "the hits needed do not follow the counts");
            Expect(state.Board == before.Board && state.TotalHits == before.TotalHits &&
                       state.TypeHits == before.TypeHits,
                   "the dialog touched the game");
        } else {
            ++tally.refused;
            Expect(!fits, "the dialog refused counts that fit:" + shown);
            Expect(m_refusalBoxes == refusalsBefore + 1, "a refusal said nothing");
            Expect(state.Board == before.Board && state.ShipCount == before.ShipCount &&
                       state.HitsNeeded == before.HitsNeeded &&
                       state.TotalHits == before.TotalHits && state.TypeHits == before.TypeHits,
                   "a refused dialog changed the game state");
        }
    }

    void ToggleScores() {
        Record("Show Scores");
        main.MnuScores->trigger();
    }

    void CloseScores() {
        if (!program.scores.Loaded() || !program.scores().isVisible())
            return ToggleScores();
        Record("close the scorecard");
        program.scores().close();
    }

    void ShowAbout() {
        Record("About");
        const long abouts = tally.abouts;
        main.MnuAbout->trigger();
        Expect(tally.abouts == abouts + 1, "About showed no window");
    }

    // ---- Keys, as the window system delivers them ----

    static constexpr Qt::Key kFireKeys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter};
    static constexpr Qt::Key kMoveKeys[] = {Qt::Key_Up,    Qt::Key_Down, Qt::Key_Left,
                                            Qt::Key_Right, Qt::Key_Home, Qt::Key_End};

    // Through the window, with a time stamp: a repeat's release and press share one.
    static void SendKey(QWindow* window, QEvent::Type type, Qt::Key key, ulong at, bool repeat) {
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, at, type, key, Qt::NoModifier, text, repeat);
        QCoreApplication::processEvents();
    }

    ulong NextStamp() { return m_keyClock += static_cast<ulong>(Uniform(1, 60)); }

    // A held key's repeats as X11 sends them (presses, without releases between them), as
    // Wayland does (a release and a press, both marked), or as the screen-reader bridge passes
    // them on (without time stamps): none fires, and none dismisses a window.
    void Repeats(QWindow* window, int repeats) {
        for (int n = 0; n < repeats; ++n) {
            const bool marked = Chance(0.4);
            const ulong at = Chance(0.25) ? 0 : NextStamp();
            if (marked)
                SendKey(window, QEvent::KeyRelease, m_heldKey, at, true);
            SendKey(window, QEvent::KeyPress, m_heldKey, at, marked);
        }
        ++tally.repeats;
    }

    // A real release acts at once, with or without its time stamp: the key is up before the
    // window its shot may show.
    void ReleaseHeldKey(QWindow* window) {
        const bool stamped = Chance(0.75);
        const Qt::Key key = std::exchange(m_heldKey, Qt::Key(0));
        SendKey(window, QEvent::KeyRelease, key, stamped ? NextStamp() : 0, false);
    }

    void KeyEvent() {
        QWindow* window = main.windowHandle();
        if (m_heldKey == 0) {
            if (Chance(0.5)) {
                const Qt::Key key = kMoveKeys[Uniform(0, std::size(kMoveKeys) - 1)];
                Record("key " + std::to_string(key));
                SendKey(window, QEvent::KeyPress, key, NextStamp(), false);
                SendKey(window, QEvent::KeyRelease, key, NextStamp(), false);
                return;
            }
            m_heldKey = kFireKeys[Uniform(0, std::size(kFireKeys) - 1)];
            Record("hold fire key " + std::to_string(m_heldKey));
            ++tally.heldKeys;
            SendKey(window, QEvent::KeyPress, m_heldKey, NextStamp(), false);
            return;
        }
        if (Chance(0.6)) {
            Record("repeats of the held key");
            const game::BoardArray board = state.Board;
            Repeats(window, Uniform(1, 4));
            Expect(state.Board == board, "a held key's repeat fired");
            return;
        }
        Record("release the held key");
        ReleaseHeldKey(window);
    }

    // Inside a modal window: the key held as it came up repeats, or goes up, and the window
    // stays.
    void HeldKeyInModal(QWidget& modal) {
        if (m_heldKey == 0 || !modal.windowHandle() || !Chance(0.5))
            return;
        Record("  repeats of the held key in " + modal.windowTitle().toStdString());
        Repeats(modal.windowHandle(), Uniform(1, 4));
        if (Chance(0.3))
            ReleaseHeldKey(modal.windowHandle());
        Expect(modal.isVisible(), "a held key dismissed " + modal.windowTitle().toStdString());
    }

    // ---- A screen reader's actions ----

    static void DoAction(QObject* object, const QString& action) {
        if (QAccessibleInterface* target = QAccessible::queryAccessibleInterface(object))
            if (QAccessibleActionInterface* actions = target->actionInterface())
                actions->doAction(action);
    }

    QAccessibleActionInterface* MenuBarItem(QMenu* menu) {
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(main.menuBar());
        for (int i = 0; bar && i < bar->childCount(); ++i)
            if (bar->child(i)->object() == menu->menuAction())
                return bar->child(i)->actionInterface();
        return nullptr;
    }

    bool PopupOpen() {
        if (main.MnuFile->isVisible() || main.MnuHelp->isVisible())
            return true;
        if (!program.config.Loaded())
            return false;
        for (int n = 1; n <= 5; ++n)
            if (program.config().Combo[n]->view()->isVisible())
                return true;
        return false;
    }

    // An action on a window that is hidden, or that the modal window `over` blocks: nothing
    // happens, however long one waits.
    void ActionNowhere(QWidget* over) {
        const game::Marno1 before = state;
        std::string what;
        const int roll = Uniform(0, 5);
        if (roll == 0 && program.config.Loaded() && !program.config().isVisible()) {
            what = "Press on the hidden dialog's Done";
            DoAction(program.config().Command1, QAccessibleActionInterface::pressAction());
        } else if (roll == 1 && program.config.Loaded() && !program.config().isVisible()) {
            what = "ShowMenu on a box of the hidden dialog";
            DoAction(program.config().Combo[Uniform(1, 5)],
                     QAccessibleActionInterface::showMenuAction());
        } else if (roll == 2 && program.about.Loaded() && !program.about().isVisible()) {
            what = "Press on the hidden About's OK";
            DoAction(program.about().Command1, QAccessibleActionInterface::pressAction());
        } else if (roll == 3 && over) {
            what = "ShowMenu on File or Help";
            if (QAccessibleActionInterface* item =
                    MenuBarItem(Chance(0.5) ? main.MnuFile : main.MnuHelp))
                item->doAction(QAccessibleActionInterface::showMenuAction());
        } else if (roll == 4 && over && m_boardShown) {
            what = "Press on a tile";
            DoAction(main.Picture2[RandomTile()], QAccessibleActionInterface::pressAction());
        } else if (over) {
            what = "Press on New Game";
            QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(main.MnuFile);
            for (int i = 0; menu && i < menu->childCount(); ++i)
                if (menu->child(i)->object() == main.MnuNewGame)
                    menu->child(i)->actionInterface()->doAction(
                        QAccessibleActionInterface::pressAction());
        } else {
            return;
        }
        Record((over ? "  screen reader under a modal window: " : "screen reader: ") + what);
        ++tally.refusedActions;
        QTest::qWait(Chance(0.05) ? 150 : 0); // a button's press is an animated click
        QCoreApplication::processEvents();
        Expect(!PopupOpen(), what + " opened a list or a menu");
        Expect(state.Board == before.Board && state.ShipCount == before.ShipCount &&
                   state.HitsNeeded == before.HitsNeeded && state.TotalHits == before.TotalHits,
               what + " changed the game");
        Expect(QApplication::activeModalWidget() == over, what + " opened or closed a window");
    }

    // A tile's "Press", which a screen reader's call has answered before the shot comes.
    void ScreenReaderPress() {
        if (!m_boardShown || Chance(0.5))
            return ActionNowhere(nullptr);
        const int tile = RandomTile();
        Record("screen reader: Press on tile " + std::to_string(tile));
        DoAction(main.Picture2[tile], QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
    }

    // ---- Modal windows ----

    // Visible modal windows: none, one, or the configuration dialog with its refusal box.
    std::size_t CheckModals() {
        std::vector<QWidget*> modals;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal())
                modals.push_back(w);
        if (modals.size() <= 1)
            return modals.size();
        if (modals.size() == 2) {
            for (int k = 0; k < 2; ++k) {
                auto* config = qobject_cast<ui::Config*>(modals[k]);
                auto* box = qobject_cast<QMessageBox*>(modals[1 - k]);
                if (config && box && box->parentWidget() == config)
                    return 2;
            }
        }
        Fail(std::to_string(modals.size()) + " modal windows open at once");
        return modals.size();
    }

    void Dismiss(QWidget& window, QAbstractButton* button) {
        const int how = Uniform(0, 9);
        if (how < 7 && button)
            button->click();
        else if (how < 9)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            window.close();
    }

    void OnModalPoll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_leaving)
            return;
        if (m_probing)
            return; // the events below run the pollers again
        EndAim();   // a modal window ends the aim as it comes up
        CheckModals();
        m_probing = true;
        HeldKeyInModal(*modal);
        if (Chance(0.2))
            ActionNowhere(modal);
        m_probing = false;
        if (QApplication::activeModalWidget() != modal || !modal->isVisible())
            return;
        if (auto* config = qobject_cast<ui::Config*>(modal)) {
            if (Failed()) {
                config->hide(); // the run is over: just end the dialog's loop
                return;
            }
            HandleConfig(*config);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (box->parentWidget() == &program.config())
                ++m_refusalBoxes;
            else if (box->parentWidget() == &main)
                ++m_fleetBoxes;
            else
                Fail("a message box from an unexpected window");
            Record("  message box: " + box->text().toStdString());
            Dismiss(*box, box->buttons().isEmpty() ? nullptr : box->buttons().first());
        } else if (auto* result = qobject_cast<ui::ResultWindow*>(modal)) {
            const bool lost = qobject_cast<ui::Loser*>(modal) != nullptr;
            Record(lost ? "  Loser" : "  Winner");
            ResultShown(lost);
            ++(lost ? tally.losses : tally.wins);
            if (Chance(0.3)) {
                DismissInABatch(*result);
                m_leaving = result; // it goes when the batch is delivered
                return;
            }
            Dismiss(*result, result->Command1);
        } else if (auto* about = qobject_cast<ui::About*>(modal)) {
            Record("  About");
            ++tally.abouts;
            Dismiss(*about, about->Command1);
        } else {
            Fail("an unexpected modal window: " + modal->windowTitle().toStdString());
            modal->hide();
            return;
        }
        if (modal->isVisible() && !qobject_cast<ui::Config*>(modal))
            Fail("a modal window did not go away: " + modal->windowTitle().toStdString());
    }

    // ---- After every event ----

    qint64 PieceKey(int type) const {
        switch (type) {
        case game::DepthCharge:
            return main.dc.Picture().cacheKey();
        case game::Minesweeper:
            return main.ms.Picture().cacheKey();
        case game::Frigate:
            return main.fr.Picture().cacheKey();
        case game::Cruiser:
            return main.cr.Picture().cacheKey();
        case game::AircraftCarrier:
            return main.ac.Picture().cacheKey();
        default:
            return 0; // water: the empty picture
        }
    }

    static bool ValidCell(game::Int16 v) {
        return v == game::kFiredCell || v == game::Water || v == game::kDepthChargeCell ||
               (v >= 20 && v <= 21) || (v >= 30 && v <= 32) || (v >= 40 && v <= 43) ||
               (v >= 50 && v <= 54);
    }

    void CheckInvariants() {
        if (Failed())
            return;
        Expect(QApplication::activeModalWidget() == nullptr && CheckModals() == 0,
               "a modal window is still open");

        for (int i = 0; i < game::kBoardSize; ++i) {
            const game::Int16 v = state.Board[i];
            if (i < game::kFirstCell || i > game::kLastCell) {
                if (v != 0)
                    return Fail("Board(" + std::to_string(i) + ") = " + std::to_string(v));
            } else if (!ValidCell(v) || (v != game::kFiredCell && v != m_dealt[i])) {
                return Fail("Board(" + std::to_string(i) + ") = " + std::to_string(v) + ", dealt " +
                            std::to_string(m_dealt[i]));
            }
        }

        std::array<int, 6> fired{};
        const qint64 blank = main.Picture2[0]->Picture().cacheKey();
        const qint64 aim = main.aim.Picture().cacheKey();
        for (int i = game::kFirstCell; i <= game::kLastCell; ++i) {
            const platform::PictureBox& tile = *main.Picture2[i];
            const int type = m_dealt[i] / 10;
            if (state.Board[i] == game::kFiredCell)
                ++fired[static_cast<std::size_t>(type)];
            qint64 want = 0;
            switch (m_expected[i]) {
            case Look::Blank:
                want = blank;
                break;
            case Look::Aim:
                want = aim;
                break;
            case Look::Piece:
                want = PieceKey(type);
                break;
            }
            const qint64 shown = tile.Picture().isNull() ? 0 : tile.Picture().cacheKey();
            if (shown != want && m_expected[i] != Look::Piece && shown == PieceKey(type))
                return Fail("tile " + std::to_string(i) + " (cell " +
                            std::to_string(state.Board[i]) +
                            ") shows what it holds, and no "
                            "reveal of this game has come: a reveal drew another game's board");
            if (shown != want)
                return Fail("tile " + std::to_string(i) + " (cell " +
                            std::to_string(state.Board[i]) + ", dealt " +
                            std::to_string(m_dealt[i]) + ") shows the wrong picture");
            if (tile.isVisible() != m_boardShown)
                return Fail("tile " + std::to_string(i) + " visibility is wrong");
        }

        Expect(state.TotalHits >= 0 && state.TotalHits <= 100,
               "TotalHits = " + std::to_string(state.TotalHits));
        Expect(state.TotalHits == m_hitsSinceWin, "TotalHits = " + std::to_string(state.TotalHits) +
                                                      " after " + std::to_string(m_hitsSinceWin) +
                                                      " ship hits since the last win or new game");
        Expect(state.TypeHits[0] == 0 && state.TypeHits[1] == 0, "TypeHits(0..1) not 0");
        for (int t = game::Minesweeper; t <= game::AircraftCarrier; ++t)
            Expect(state.TypeHits[t] >= 0 && state.TypeHits[t] <= 100 &&
                       state.TypeHits[t] == fired[static_cast<std::size_t>(t)],
                   "TypeHits(" + std::to_string(t) + ") = " + std::to_string(state.TypeHits[t]) +
                       " with " + std::to_string(fired[static_cast<std::size_t>(t)]) +
                       " cells of that type fired");
        // Counts change only through the dialog, which stores them with their sum or not at all.
        const auto hitsNeeded = game::HitsNeededFor(state.ShipCount);
        Expect(hitsNeeded && *hitsNeeded == state.HitsNeeded,
               "HitsNeeded does not follow ShipCount");

        if (program.scores.Loaded())
            Expect(program.scores().isVisible() == main.MnuScores->isChecked(),
                   "the scorecard is on screen while \"Show Scores\" says otherwise");
        Expect(QGuiApplication::overrideCursor() == nullptr, "the hourglass stayed");
        Expect(main.isVisible(), "the main window went away");
    }

    std::deque<std::string> m_recent;
    std::string m_failure;
    long m_event = 0;

    std::array<QTimer, 2> m_pollers;
    Qt::Key m_heldKey = Qt::Key(0); // the fire key held down, if any
    ulong m_keyClock = 1000;
    bool m_probing = false; // keys and actions under way in a modal window
    Qt::MouseButtons m_windowHeld;
    Qt::MouseButtons m_directHeld;
    int m_lastWindowTile = game::kFirstCell;

    game::BoardArray m_dealt{}; // the board as the last new game dealt it
    std::array<Look, game::kLastCell + 1> m_expected{};
    int m_hitsSinceWin = 0; // ship hits seen since the last Congratulations or new game
    bool m_boardShown = false;
    std::vector<Shot> m_shots; // the shots under way, the innermost last
    HideWatch m_resultHidden{[this] { ResultHidden(); }};
    test_support::EventWatch m_focusLost{QEvent::FocusOut,
                                         [this] { main.Input([this] { EndAim(); }); }};
    int m_aimed = 0; // the tile that the last press aimed at, while the aim lasts
    Look m_beforeAim = Look::Blank;
    QWidget* m_leaving = nullptr; // a result window whose dismissal is on its way

    long m_newGameRuns = 0;
    long m_fleetBoxes = 0;
    long m_fleetBoxesSeen = 0;
    long m_refusalBoxes = 0;
    int m_configAttempts = 0;
    bool m_configShown = false;
};

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        platform::SetUpForms();
        // Repeats as presses (X11) or marked (every window system): the gate takes both.
        platform::KeyboardGateTestAccess::SetRepeatsArePresses(true);
        g_previousHandler = qInstallMessageHandler(DropPlatformNoise);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }

    void randomEventsKeepTheGameConsistent() {
        const auto seed = static_cast<std::uint32_t>(EnvNumber("MONKEY_SEED", kDefaultSeed));
        const long events = EnvNumber("MONKEY_EVENTS", kDefaultEvents);
        Monkey monkey(seed);
        long n = 1;
        for (; n <= events && !monkey.Failed(); ++n)
            monkey.Step(n);
        const Monkey::Tally& t = monkey.tally;
        qInfo("monkey: seed %u, %ld events: %ld new games (%ld did not fit), %ld shots, %ld "
              "losses, %ld wins, %ld dismissed in a batch, %ld configurations accepted, %ld "
              "refused, %ld About, %ld window presses, %ld direct events, %ld reactivations, "
              "%ld fire keys held, %ld runs of repeats, %ld screen-reader actions on hidden or "
              "blocked windows",
              seed, n - 1, t.newGames, t.doesNotFit, t.shots, t.losses, t.wins, t.batches,
              t.accepted, t.refused, t.abouts, t.windowPresses, t.directEvents, t.reactivations,
              t.heldKeys, t.repeats, t.refusedActions);
        if (monkey.Failed())
            QFAIL(qPrintable(QStringLiteral("MONKEY_SEED=%1 MONKEY_EVENTS=%2: %3\nlast events:%4")
                                 .arg(seed)
                                 .arg(n - 1)
                                 .arg(QString::fromStdString(monkey.Failure()))
                                 .arg(QString::fromStdString(monkey.RecentEvents()))));
        // A full run reaches every window; a short replay need not.
        if (events >= kDefaultEvents) {
            QVERIFY(t.newGames > 100 && t.doesNotFit > 0);
            QVERIFY(t.losses > 0 && t.wins > 0 && t.batches > 0);
            QVERIFY(t.accepted > 0 && t.refused > 0 && t.abouts > 0);
            QVERIFY(t.heldKeys > 0 && t.repeats > 0 && t.refusedActions > 0);
        }
    }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
