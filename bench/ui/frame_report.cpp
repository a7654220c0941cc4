// SPDX-License-Identifier: MIT
#include "bench/ui/frame_report.h"

#include <cstdio>
#include <fstream>
#include <string>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace bench {

namespace {

// A field of /proc/self/status in kB, or -1 where the system has none.
long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

void PrintLine(const char* format, auto... values) {
    std::printf(format, values...);
    // The driver reads a pipe: each line must leave at once.
    std::fflush(stdout);
}

} // namespace

FrameReport::FrameReport(QWidget& window, std::chrono::steady_clock::time_point mainStart,
                         std::function<void()> newGame)
    : QObject(&window), m_window(window), m_mainStart(mainStart), m_newGame(std::move(newGame)) {
    // Application-wide, because an opaque child such as the menu bar or the client area can be
    // the only widget of the window that paints.
    QCoreApplication::instance()->installEventFilter(this);
}

bool FrameReport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &m_window) {
        if (!m_firstPaintSeen) {
            m_firstPaintSeen = true;
            // The paint event comes in the middle of the backing store's sync; the frame is on
            // screen once the sync, flush included, has returned to the event loop.
            QTimer::singleShot(0, this, [this] { FirstFrame(); });
        } else if (m_newGameDone) {
            m_paintedAfterNewGame.insert(watched);
        }
    }
    return false;
}

void FrameReport::FirstFrame() {
    const std::chrono::duration<double, std::milli> sinceMain =
        std::chrono::steady_clock::now() - m_mainStart;
    PrintLine("first-frame %.3f\n", sinceMain.count());
    m_newGameDone = true;
    m_newGame();
    QTimer::singleShot(kSettleMs, this, [this] { Settled(); });
}

void FrameReport::Settled() {
    QCoreApplication::instance()->removeEventFilter(this);
    PrintLine("painted-after-new-game %zu\n", m_paintedAfterNewGame.size());
    PrintLine("rss-kb %ld rss-anon-kb %ld\n", StatusKb("VmRSS"), StatusKb("RssAnon"));
    QCoreApplication::exit(0);
}

} // namespace bench
