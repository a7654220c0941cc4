// SPDX-License-Identifier: MIT
#include "platform/desktop/quiet_window.h"

#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace platform {

namespace {

// How long after the show the window's activation counts as the compositor's doing; it
// follows the window's first frame.
constexpr int kActivationWait = 2000; // ms

class KeyboardKeeper : public QObject {
    Q_OBJECT

public:
    KeyboardKeeper(QWidget& window, QWidget& keeper)
        : QObject(&window), m_window(window), m_keeper(&keeper) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeyboardKeeper::FocusChanged);
        // After the keyboard gate, so that it sees each key once, at the window it goes to.
        qApp->installEventFilter(this);
    }

    void Shown() { m_armed = QDeadlineTimer(kActivationWait); }

private:
    QWindow* Own() const { return m_window.windowHandle(); }
    QWindow* Keeper() const { return m_keeper ? m_keeper->window()->windowHandle() : nullptr; }

    void FocusChanged(QWindow* focus) {
        if (focus != Own() || !Keeper() || !(m_forwarding || !m_armed.hasExpired()))
            return;
        m_armed = QDeadlineTimer();
        m_forwarding = true;
        // Asked for while this window has Qt's focus, so that Qt's Wayland plugin asks the
        // compositor for an activation token on its behalf.
        Keeper()->requestActivate();
        QWindowSystemInterface::handleWindowActivated(Keeper(), Qt::ActiveWindowFocusReason);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_forwarding || watched != Own())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The player's choice: this window has the keyboard it was given.
            m_forwarding = false;
            QWindowSystemInterface::handleWindowActivated(Own(), Qt::MouseFocusReason);
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            QWindow* keeper = Keeper();
            if (!keeper)
                return false;
            // Now, in order with what follows it; the shortcuts have had it already, with the
            // keeper's window the active one.
            const std::unique_ptr<QEvent> copy(event->clone());
            QCoreApplication::sendEvent(keeper, copy.get());
            return true;
        }
        default:
            return false;
        }
    }

    QWidget& m_window;
    QPointer<QWidget> m_keeper;
    QDeadlineTimer m_armed; // expired: a focus the window gets is not the show's
    bool m_forwarding = false;
};

} // namespace

void ShowWithoutTakingKeyboard(QWidget& window, QWidget& keeper) {
    if (window.isVisible())
        return;
    // Only the desktops' window systems give a window the focus on their own.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        auto* guard = window.findChild<KeyboardKeeper*>(QString(), Qt::FindDirectChildrenOnly);
        if (!guard)
            guard = new KeyboardKeeper(window, keeper);
        guard->Shown();
    }
    window.show();
}

} // namespace platform

#include "quiet_window.moc"
