// SPDX-License-Identifier: MIT
// The page as the screen of Qt for WebAssembly: it changes size and pixel ratio while the game
// runs, and it is touched as well as clicked.

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "platform/system/system.h"

namespace platform {

namespace {

using emscripten::val;

// --- The pixel ratio ---------------------------------------------------------------------------

// Qt's browser backing store makes a new image, uninitialised, when the pixel ratio changes, and
// paints into it only what has changed since; and it learns of the change from the page's resize
// alone, which a monitor of another scale does not bring. So at every change Qt measures the page
// again, and every window is drawn whole.
void WatchPixelRatio();

void PixelRatioChanged(val /*event*/) {
    const val resizeScreens = val::module_property("qtResizeAllScreens");
    if (!resizeScreens.isUndefined())
        resizeScreens(val::null());
    // A widget's update() leaves out its opaque children (a picture, a filled area), which Qt takes
    // to be drawn already: each is asked itself.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->update();
        for (QWidget* child : window->findChildren<QWidget*>())
            child->update();
    }
    WatchPixelRatio();
}

// The browser tells of a change of the ratio as the end of a match of the present one. The list
// of the match is held here: one that nothing holds may be collected, listener and all.
void WatchPixelRatio() {
    static val watched = val::null();
    const val window = val::global("window");
    const double ratio = window["devicePixelRatio"].as<double>();
    const std::string query =
        "(resolution: " + QByteArray::number(ratio, 'g', 17).toStdString() + "dppx)";
    val once = val::object();
    once.set("once", true);
    watched = window.call<val>("matchMedia", query);
    watched.call<void>("addEventListener", std::string("change"),
                       val::module_property("battleshipsPixelRatioChanged"), once);
}

EMSCRIPTEN_BINDINGS(battleships_page) {
    emscripten::function("battleshipsPixelRatioChanged", &PixelRatioChanged);
}

// --- The keyboard and taps ---------------------------------------------------------------------

QWidget* WidgetOf(const QWindow* window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

// Whether `window` is `modal` or one of the windows it owns (its popups, its own boxes).
bool OwnedBy(const QWidget* window, const QWidget* modal) {
    for (; window; window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        if (window == modal)
            return true;
    return false;
}

// Qt's browser platform activates the window under a click even where a modal window blocks it,
// and then the keyboard goes nowhere: as on a desktop, the modal window takes it back.
void KeepModalActive(QWindow* focused) {
    const QWidget* widget = focused ? WidgetOf(focused) : nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    if (!widget || !modal || OwnedBy(widget, modal))
        return;
    modal->raise();
    modal->activateWindow();
}

// A click brings its window forward and gives it the keyboard; Qt's browser platform does that
// for the mouse alone. A window that a modal window blocks gets no touch from Qt.
class TapsRaise : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::TouchBegin || !watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        if (window->isTopLevel() && window->type() != Qt::Popup)
            window->requestActivate();
        return false;
    }
};

// --- Placement ---------------------------------------------------------------------------------

class PageWindow;
QList<PageWindow*> g_windows;

QRect FrameOf(const QRect& client, const QMargins& frame) {
    return client.marginsAdded(frame);
}

class PageWindow : public QObject {
public:
    PageWindow(QWidget& window, const QRect& stated,
               std::function<QRect(const QRect&)> keptOnScreen)
        : QObject(&window), m_window(window), m_stated(stated),
          m_keptOnScreen(std::move(keptOnScreen)) {
        window.installEventFilter(this);
        g_windows.append(this);
    }
    ~PageWindow() override { g_windows.removeOne(this); }

    bool Companion() const { return m_window.testAttribute(Qt::WA_ShowWithoutActivating); }

    // The page has changed size: a window that has been shown stands again where its first show
    // would put it now.
    void PlaceAgain() {
        if (m_given)
            Place();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // After the first show's placement (an earlier filter of the window), which leaves out
        // the companion's rule; still before the window is drawn.
        if (event->type() == QEvent::Show && !m_given)
            Place();
        // Qt shows every window that is not a dialog full screen in a browser (show() asks the
        // platform for the state to show it in); the fixed windows keep their sizes.
        if (event->type() == QEvent::WindowStateChange &&
            m_window.windowState().testFlag(Qt::WindowFullScreen))
            m_window.setWindowState(m_window.windowState() & ~Qt::WindowFullScreen);
        return false;
    }

private:
    void Place() {
        const QScreen* screen = m_window.screen();
        if (!screen)
            return;
        QRect place = m_keptOnScreen(m_stated);
        if (Companion())
            place = ClearOfMainWindow(place, *screen);
        if (place != m_window.geometry())
            m_window.setGeometry(place);
        m_given = place;
    }

    // The main window's client area and frame where it was last put: Qt reports a top-level
    // window's new geometry only once the platform has moved it.
    static std::optional<std::pair<QRect, QRect>> MainWindow() {
        for (const PageWindow* window : std::as_const(g_windows)) {
            const QWindow* handle = window->m_window.windowHandle();
            if (window->m_given && handle && window->m_window.isVisible() &&
                qobject_cast<const QMainWindow*>(&window->m_window))
                return std::pair(*window->m_given,
                                 window->m_given->marginsAdded(handle->frameMargins()));
        }
        return std::nullopt;
    }

    // The place nearest to `place` where the window, inside the page, leaves the main window
    // uncovered: beside it, above it or below it, clear of its frame. Where there is none,
    // `place` itself.
    QRect ClearOfMainWindow(const QRect& place, const QScreen& screen) const {
        const auto main = MainWindow();
        const QWindow* handle = m_window.windowHandle();
        if (!main || !handle || !handle->handle())
            return place;
        const auto [mainClient, mainFrame] = *main;
        const QMargins frame = handle->frameMargins();
        const QRect page = screen.availableGeometry();
        if (!FrameOf(place, frame).intersects(mainClient))
            return place;
        QRect below = place, above = place, right = place, left = place;
        below.moveTop(mainFrame.bottom() + 1 + frame.top());
        above.moveBottom(mainFrame.top() - 1 - frame.bottom());
        right.moveLeft(mainFrame.right() + 1 + frame.left());
        left.moveRight(mainFrame.left() - 1 - frame.right());
        std::optional<QRect> nearest;
        const auto distance = [&place](const QRect& r) {
            return std::abs(r.x() - place.x()) + std::abs(r.y() - place.y());
        };
        for (const QRect& candidate : {below, above, right, left}) {
            const QRect kept = m_keptOnScreen(candidate);
            const QRect framed = FrameOf(kept, frame);
            if (page.contains(framed) && !framed.intersects(mainFrame) &&
                (!nearest || distance(kept) < distance(*nearest)))
                nearest = kept;
        }
        return nearest.value_or(place);
    }

    QWidget& m_window;
    QRect m_stated;
    std::function<QRect(const QRect&)> m_keptOnScreen;
    std::optional<QRect> m_given; // where the window was last put; none before its first show
};

void PageChanged() {
    // The companions last, so that they find the main window at its new place.
    const QList<PageWindow*> windows = g_windows;
    for (PageWindow* window : windows)
        if (!window->Companion())
            window->PlaceAgain();
    for (PageWindow* window : windows)
        if (window->Companion())
            window->PlaceAgain();
}

} // namespace

void FollowScreens() {
    WatchPixelRatio();
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp, &KeepModalActive);
    qApp->installEventFilter(new TapsRaise(qApp));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        QObject::connect(screen, &QScreen::availableGeometryChanged, qApp, &PageChanged);
}

void KeepFixedWindow(QWidget& window, const QRect& stated,
                     std::function<QRect(const QRect&)> keptOnScreen) {
    new PageWindow(window, stated, std::move(keptOnScreen));
}

} // namespace platform
