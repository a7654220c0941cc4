// SPDX-License-Identifier: MIT
// Helpers for the window tests: act on a modal window from inside its nested event loop, and
// fail, instead of hanging, on a modal window that no test asked for.
#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <utility>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/forms/forms.h"
#include "platform/forms/keyboard.h"

namespace platform {

// How the gate takes a held key's repeats, which the program learns from the X server alone:
// the window tests play X11's form (repeated presses) or Wayland's (marked pairs) offscreen.
struct KeyboardGateTestAccess {
    static bool RepeatsArePresses() { return KeyboardGate::Instance().m_repeatsArePresses; }
    static void SetRepeatsArePresses(bool presses) {
        KeyboardGate::Instance().m_repeatsArePresses = presses;
    }
};

} // namespace platform

namespace test_support {

// Calls `seen` on every event of one type that reaches the watched object, before it acts on it.
class EventWatch : public QObject {
public:
    EventWatch(QEvent::Type type, std::function<void()> seen)
        : m_type(type), m_seen(std::move(seen)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

namespace detail {

// The modal windows that an action of WhenModal is working in right now.
inline QList<QPointer<QWidget>>& ActedOn() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

inline bool ActionWaiting() {
    for (QTimer* timer :
         qApp->findChildren<QTimer*>(QStringLiteral("WhenModal"), Qt::FindDirectChildrenOnly))
        if (timer->isActive())
            return true;
    return false;
}

inline std::function<void(const QString&)>& UnexpectedModalReport() {
    static std::function<void(const QString&)> report;
    return report;
}

} // namespace detail

// Runs `act` on the next modal window once it is on screen (polled from the event loop, so it
// also works when the window opens inside the handler the test triggers). Gives up after
// `timeoutMs`, so a window that never opens fails the test instead of hanging it. Delete the
// returned timer to call it off when no window came.
inline QPointer<QTimer> WhenModal(std::function<void(QWidget*)> act, int timeoutMs = 5000) {
    auto* timer = new QTimer(qApp);
    timer->setObjectName(QStringLiteral("WhenModal"));
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, act = std::move(act), timeoutMs] {
        *elapsed += 5;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            const QPointer<QWidget> window = modal;
            detail::ActedOn().append(window);
            act(modal);
            detail::ActedOn().removeOne(window);
            // A check that failed inside `act` must fail the test, not leave it hanging.
            if (QTest::currentTestFailed() && window && window->isVisible())
                window->hide();
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
    return timer;
}

// Runs `open`, which brings up a modal window and returns once it has gone, and `act` in that
// window from inside its loop (see WhenModal); `act` leaves the window. Returns the window's
// title, or an empty string where no modal window came up while `open` ran.
inline QString InModal(const std::function<void()>& open, std::function<void(QWidget*)> act) {
    QString title;
    const QPointer<QTimer> waiting = WhenModal([&title, act = std::move(act)](QWidget* modal) {
        title = modal->windowTitle();
        act(modal);
    });
    open();
    delete waiting; // a window that comes later is none of this call's
    return title;
}

// Whether the font is drawn in the windows' face: the one that Qt's own font matching draws
// "MS Sans Serif" in (its stand-in where it is not installed).
inline bool DrawnInFormFace(const QFont& font) {
    return QFontInfo(font).family() == QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family();
}

// The screen's mouse pointer: the hourglass over the program's windows, or the default one.
inline bool HourglassShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}
inline bool DefaultPointer() {
    return QGuiApplication::overrideCursor() == nullptr;
}

// Why a label's text does not fit inside it, or empty where it fits: measured with the label's
// own font, wrapped at its width where it wraps.
inline QString TextOverflow(const QLabel& label) {
    const QFontMetrics metrics(label.font());
    const QRect room = label.contentsRect();
    QSize need;
    if (label.wordWrap())
        need = metrics
                   .boundingRect(QRect(0, 0, room.width(), INT_MAX / 2),
                                 Qt::TextWordWrap | label.alignment(), label.text())
                   .size();
    else
        need = {metrics.horizontalAdvance(label.text()), metrics.height()};
    if (need.width() <= room.width() && need.height() <= room.height())
        return {};
    return QStringLiteral("%1 needs %2 x %3 px, has %4 x %5")
        .arg(label.objectName())
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

// Calls off every action still waiting for a window; a test's cleanup() runs it, so that an
// action of a failed test never touches the next one.
inline void CancelModalActions() {
    for (QTimer* timer :
         qApp->findChildren<QTimer*>(QStringLiteral("WhenModal"), Qt::FindDirectChildrenOnly))
        delete timer;
}

// A modal window that nobody expects (no action of WhenModal waits for it or works in it) and
// that stays up for `graceMs` fails the running test and is hidden, which ends its nested loop:
// a message box that a fault opens inside another window's handler then fails that test instead
// of stalling it. Tests may take the report themselves; by default it is a failure.
inline void WatchForUnexpectedModals(int graceMs = 1000) {
    static QPointer<QTimer> watch;
    if (watch)
        return;
    watch = new QTimer(qApp);
    watch->setObjectName(QStringLiteral("UnexpectedModalWatch"));
    struct Suspect {
        QPointer<QWidget> window;
        QElapsedTimer since;
    };
    auto suspect = std::make_shared<Suspect>();
    QObject::connect(watch, &QTimer::timeout, [suspect, graceMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || detail::ActionWaiting() ||
            detail::ActedOn().contains(modal)) {
            suspect->window = nullptr;
            return;
        }
        if (suspect->window != modal) {
            suspect->window = modal;
            suspect->since.start();
            return;
        }
        if (suspect->since.elapsed() < graceMs)
            return;
        suspect->window = nullptr;
        QString what = QStringLiteral("a modal window that no test expected: \"%1\"")
                           .arg(modal->windowTitle());
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            what += QStringLiteral(", saying \"%1\"").arg(box->text());
        if (detail::UnexpectedModalReport())
            detail::UnexpectedModalReport()(what);
        else
            QTest::qFail(qPrintable(what), __FILE__, __LINE__);
        modal->hide();
    });
    watch->start(50);
}

inline void ReportUnexpectedModalsTo(std::function<void(const QString&)> report) {
    detail::UnexpectedModalReport() = std::move(report);
}

// What every window test sets up first: the platform as main() sets it up, and the watch.
inline void SetUpWindowTests() {
    platform::SetUpForms();
    WatchForUnexpectedModals();
}

} // namespace test_support
