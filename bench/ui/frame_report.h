// SPDX-License-Identifier: MIT
// What the start-up driver reads from battleships-probe and bare-window on standard output, one
// line each, in this order:
//   first-frame <ms since main() began>   as soon as the window's first frame has been drawn
//   painted-after-new-game <widgets>      widgets of the window painted after the new game
//   rss-kb <VmRSS> rss-anon-kb <RssAnon>  once the new game has settled
// The driver times the first line itself, from the moment it starts the process; the in-process
// figure only tells how much of that lies before main().
#pragma once

#include <chrono>
#include <functional>
#include <set>

#include <QObject>

class QWidget;

namespace bench {

class FrameReport : public QObject {
public:
    // newGame runs once, right after the first frame; the program ends kSettleMs later. The
    // report is a child of the window, and goes with it.
    FrameReport(QWidget& window, std::chrono::steady_clock::time_point mainStart,
                std::function<void()> newGame);

    // Both programs give the event loop the same time after the new game, long enough for the
    // tiles' repaint and, on X11, the round trips of a newly shown window.
    static constexpr int kSettleMs = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FirstFrame();
    void Settled();

    QWidget& m_window;
    std::chrono::steady_clock::time_point m_mainStart;
    std::function<void()> m_newGame;
    bool m_firstPaintSeen = false;
    bool m_newGameDone = false;
    std::set<QObject*> m_paintedAfterNewGame;
};

} // namespace bench
