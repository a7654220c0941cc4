// SPDX-License-Identifier: MIT
// window-bench: Google Benchmark timings of the main window, headless: the new-game command with
// the repaint of the whole board, and one shot at open water with the repaint of its tile. Each
// timing counts the tiles that really painted, and the run ends with the median against the
// target of each benchmark.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>

#include "game/marno1.h"
#include "platform/forms/forms.h"
#include "platform/numbers/numbers.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"

namespace {

constexpr int kRepetitions = 10;

// Counts paint events on the board's tiles, to show that a timing drew what it claims.
class TilePaints : public QObject {
public:
    explicit TilePaints(const ui::MarnoMain& main) {
        for (int i = game::kFirstCell; i <= game::kLastCell; ++i)
            main.Picture2[i]->installEventFilter(this);
    }
    long count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// The game as main() makes it, but with a fixed seed, on screen, after its first new game.
struct Game {
    ui::Program program{std::make_unique<platform::SeededRandom>(2024)};
    ui::MarnoMain& main = program.marnoMain();
    game::Marno1& state = program.state;
    TilePaints paints{main};
};

Game* g_game = nullptr;

// Everything posted, repaints included, as the event loop would deliver it next.
void Drain() {
    QCoreApplication::processEvents();
}

void SendMouse(QWidget* tile, QEvent::Type type) {
    const QPointF local(10, 10);
    QMouseEvent event(type, local, tile->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(tile, &event);
}

void SetTilesPainted(benchmark::State& bench, long painted) {
    bench.counters["tiles_painted"] =
        benchmark::Counter(static_cast<double>(painted), benchmark::Counter::kAvgIterations);
}

// The board repainted at once: every tile marked for repaint, then the pending repaint delivered
// with whatever else the command posted. That is one backing-store sync, which paints the 100
// tiles and flushes, the path the event loop takes after a new game that changes every picture.
// QWidget::repaint() of the client area would paint nothing: the opaque tiles overlap and cover
// it entirely, so Qt finds no uncovered region to draw and skips the children.
void RepaintBoard(const ui::MarnoMain& main) {
    for (int i = game::kFirstCell; i <= game::kLastCell; ++i)
        main.Picture2[i]->update();
    QCoreApplication::sendPostedEvents();
}

// A repeated new game leaves every tile's picture as it was, so without RepaintBoard nothing
// would be drawn at all.
void BM_NewGame(benchmark::State& bench) {
    Game& game = *g_game;
    Drain();
    long painted = 0;
    for (auto _ : bench) {
        const long before = game.paints.count;
        game.main.MnuNewGame->trigger();
        RepaintBoard(game.main);
        painted += game.paints.count - before;
        bench.PauseTiming();
        Drain();
        bench.ResumeTiming();
    }
    SetTilesPainted(bench, painted);
}

// The same after a finished game: every tile shows its piece (as the reveal leaves them), so the
// command also resets 100 pictures and descriptions.
void BM_NewGameAfterGame(benchmark::State& bench) {
    Game& game = *g_game;
    long painted = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        for (int i = game::kFirstCell; i <= game::kLastCell; ++i) {
            const game::Int16 value = game.state.Board[i];
            game.main.ShowCell(value == game::kFiredCell ? 0 : game::PieceType(value), i);
        }
        Drain();
        bench.ResumeTiming();
        const long before = game.paints.count;
        game.main.MnuNewGame->trigger();
        RepaintBoard(game.main);
        painted += game.paints.count - before;
    }
    SetTilesPainted(bench, painted);
}

// A release on open water after the press has drawn the aim, then the pending repaint delivered
// as the event loop would. The win test runs on every shot, so HitsNeeded must stay above
// TotalHits (0 after a new game) for no result window to open.
void BM_Shot(benchmark::State& bench) {
    Game& game = *g_game;
    game.main.MnuNewGame->trigger();
    Drain();
    int cell = game::CellIndex(5, 5);
    while (game.state.Board[cell] != game::Water)
        ++cell;
    game.state.HitsNeeded = game::kDefaultHitsNeeded;
    platform::PictureBox* tile = game.main.Picture2[cell];
    const QPixmap blank = game.main.Picture2[0]->Picture();
    long painted = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        game.state.Board[cell] = game::Water;
        tile->SetPicture(blank);
        tile->setAccessibleDescription(QStringLiteral("not fired"));
        SendMouse(tile, QEvent::MouseButtonPress);
        Drain();
        bench.ResumeTiming();
        const long before = game.paints.count;
        SendMouse(tile, QEvent::MouseButtonRelease);
        QCoreApplication::sendPostedEvents();
        painted += game.paints.count - before;
    }
    if (game.state.Board[cell] != game::kFiredCell || game.state.TotalHits != 0)
        bench.SkipWithError("the release did not fire at open water");
    bench.SetLabel("cell " + std::to_string(cell));
    SetTilesPainted(bench, painted);
}

BENCHMARK(BM_NewGame)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_NewGameAfterGame)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Shot)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

// Median wall time per benchmark, in milliseconds, for the verdicts after the run.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that the figures can go into a file as plain text.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) *
                    1e3;
        }
    }
    std::map<std::string, double> medians;
};

const std::map<std::string, double> kTargetMs = {
    {"BM_NewGame", 2.0},
    {"BM_NewGameAfterGame", 2.0},
    {"BM_Shot", 0.5},
};

} // namespace

int main(int argc, char* argv[]) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Battleships"));
    platform::SetUpForms();

    Game game;
    g_game = &game;
    game.main.show();
    QElapsedTimer waited;
    waited.start();
    while (!(game.main.windowHandle() && game.main.windowHandle()->isExposed()) &&
           waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    game.main.MnuNewGame->trigger();
    Drain();

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [name, median] : reporter.medians) {
        const auto target = kTargetMs.find(name);
        if (target == kTargetMs.end())
            continue;
        std::printf("target %-20s median %.4f ms, target <= %.1f ms: %s\n", name.c_str(), median,
                    target->second, median <= target->second ? "met" : "MISSED");
    }
    benchmark::Shutdown();
    g_game = nullptr;
    return 0;
}
