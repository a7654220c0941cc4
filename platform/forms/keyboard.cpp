// SPDX-License-Identifier: MIT
#include "platform/forms/keyboard.h"

#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#ifdef BATTLESHIPS_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace platform {

std::optional<bool> KeyDownNow(quint32 nativeScanCode) {
#ifdef BATTLESHIPS_HAVE_XCB
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || nativeScanCode == 0 || nativeScanCode > 255)
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    // The server has handled both events of a repeat before it answers: its key map is exact.
    xcb_query_keymap_reply_t* reply =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply)
        return std::nullopt;
    const bool down = (reply->keys[nativeScanCode / 8] >> (nativeScanCode % 8)) & 1;
    std::free(reply);
    return down;
#else
    (void)nativeScanCode;
    return std::nullopt;
#endif
}

KeyboardGate& KeyboardGate::Instance() {
    static KeyboardGate gate;
    return gate;
}

void KeyboardGate::Install() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    m_wait.setSingleShot(true);
    m_wait.setInterval(kPairWaitMs);
    connect(&m_wait, &QTimer::timeout, this, [this] {
        while (!m_waiting.empty())
            LetThrough(m_waiting.begin()->first);
    });
    qApp->installEventFilter(this);
}

void KeyboardGate::HoldOverHeldKeys() {
    for (auto& [key, state] : m_keys)
        if (state.down)
            HoldOver(key);
}

void KeyboardGate::HoldOver(int key) {
    Key& state = m_keys[key];
    state.heldOver = true;
    if (m_waiting.count(key)) {
        // A release still in doubt: it goes, and only a fresh press counts again.
        state.releasedAt = m_waiting[key].release->timestamp();
        state.down = false;
        Drop(key);
    }
}

// Key events reach a window first and its widgets through it; the gate looks at them there,
// once each.
bool KeyboardGate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // A key held as a modal window comes up is no answer to it.
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->isWindow() && widget->isModal())
            HoldOverHeldKeys();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || event == m_passing)
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    return event->type() == QEvent::KeyPress ? Press(*window, key) : Release(*window, key);
}

bool KeyboardGate::Press(QWindow&, QKeyEvent& event) {
    const int key = event.key();
    const quint64 at = event.timestamp();
    if (m_waiting.count(key)) {
        if (at != 0 && at == m_waiting[key].release->timestamp()) {
            Drop(key); // the release and this press are one repeat: the key stayed down
            return true;
        }
        LetThrough(key); // a press of its own: the release was real
    }
    Key& state = m_keys[key];
    const bool paired = at != 0 && (at == state.releasedAt || at == state.repeatAt);
    state.repeatAt = 0;
    if (state.heldOver) {
        // A repeat, by Qt's mark or by its stamp. Not "no release seen since": a release can
        // be lost (Qt drops the keys of a window that a modal window blocks).
        if (event.isAutoRepeat() || paired) {
            state.down = true;
            return true;
        }
        state.heldOver = false;
    } else if (paired && !state.down) {
        // The press of a repeat whose release the window system said was one.
        state.down = true;
        return true;
    }
    state.down = true;
    return false;
}

bool KeyboardGate::Release(QWindow& window, QKeyEvent& event) {
    const int key = event.key();
    Key& state = m_keys[key];
    if (event.isAutoRepeat())
        return state.heldOver;
    const quint64 at = event.timestamp();
    if (at != 0) {
        if (const std::optional<bool> down = KeyDownNow(event.nativeScanCode())) {
            if (*down) {
                state.repeatAt = at;
                state.down = false;
                return true;
            }
        } else if (!state.heldOver) {
            // Held back until its pair's press has had time to come.
            m_waiting[key] = {&window, std::unique_ptr<QKeyEvent>(event.clone())};
            m_wait.start();
            return true;
        }
    }
    state.down = false;
    state.releasedAt = at;
    return state.heldOver;
}

void KeyboardGate::LetThrough(int key) {
    auto found = m_waiting.find(key);
    if (found == m_waiting.end())
        return;
    Waiting waiting = std::move(found->second);
    m_waiting.erase(found);
    Key& state = m_keys[key];
    state.down = false;
    state.releasedAt = waiting.release->timestamp();
    // Not to a window that a modal window has come to block meanwhile.
    const QWidget* modal = QApplication::activeModalWidget();
    if (!waiting.window || (modal && modal->windowHandle() != waiting.window))
        return;
    m_passing = waiting.release.get();
    QCoreApplication::sendEvent(waiting.window, waiting.release.get());
    m_passing = nullptr;
}

void KeyboardGate::Drop(int key) {
    m_waiting.erase(key);
}

} // namespace platform
