// SPDX-License-Identifier: MIT
// bare-window: the yardstick for the game's start-up and memory. A plain QMainWindow with the
// game's menu bar, item for item, and nothing else; only its size is the game window's, so that
// both draw and keep frames of the same area. Its "New Game" is triggered like the game's, and
// does nothing.
#include <chrono>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "bench/ui/frame_report.h"

#ifdef Q_OS_WASM
#include <QEvent>
#endif

namespace {

#ifdef Q_OS_WASM
// In a browser Qt shows a window that is not a dialog full screen; the game keeps its main
// window's place and size there, and so does this one.
class NeverFullScreen : public QObject {
public:
    explicit NeverFullScreen(QWidget& window) : QObject(&window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto& window = static_cast<QWidget&>(*watched);
        if (event->type() == QEvent::WindowStateChange &&
            window.windowState().testFlag(Qt::WindowFullScreen))
            window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
        return false;
    }
};
#endif

// The game window's client area in pixels, and where it sits on the screen.
constexpr int kClientLeft = 161;
constexpr int kClientTop = 100;
constexpr int kClientWidth = 326;
constexpr int kClientHeight = 330;

} // namespace

int main(int argc, char* argv[]) {
    const auto mainStart = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Battleships"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Battleships Dravel"));
    QMenuBar* bar = window.menuBar();
    bar->setNativeMenuBar(false);

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QAction* newGame = file->addAction(QStringLiteral("&New Game"));
    newGame->setShortcut(Qt::Key_F2);
    file->addSeparator();
    file->addAction(QStringLiteral("Configure"));
    QAction* scores = file->addAction(QStringLiteral("Show Scores"));
    scores->setCheckable(true);
    scores->setChecked(true);
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"));

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    QAction* index = help->addAction(QStringLiteral("&Index"));
    index->setShortcut(Qt::Key_F1);
    QAction* how = help->addAction(QStringLiteral("&How to Play"));
    QAction* commands = help->addAction(QStringLiteral("&Commands"));
    QAction* usingHelp = help->addAction(QStringLiteral("&Using Help"));
    for (QAction* item : {index, how, commands, usingHelp})
        item->setEnabled(false); // as in the game, which has no help
    help->addSeparator();
    help->addAction(QStringLiteral("&About Battleships"));

    const int menuHeight = bar->sizeHint().height();
    const QRect frame(kClientLeft, kClientTop - menuHeight, kClientWidth,
                      kClientHeight + menuHeight);
    window.setFixedSize(frame.size());
    window.setGeometry(frame);
#ifdef Q_OS_WASM
    new NeverFullScreen(window);
#endif

    bench::FrameReport report(window, mainStart, [newGame] { newGame->trigger(); });
    window.show();
    return QApplication::exec();
}
