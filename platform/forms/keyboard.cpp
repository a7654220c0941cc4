// SPDX-License-Identifier: MIT
#include "platform/forms/keyboard.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#ifdef BATTLESHIPS_HAVE_XCB
#include <xcb/xcb.h>
// xkb.h names a member "explicit", a C++ keyword.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit dont_use_cxx_explicit
#include <xcb/xkb.h>
#undef explicit
#ifdef __clang__
#pragma clang diagnostic pop
#endif
#endif

namespace platform {

// What the gate sees and decides, for a player's report:
// QT_LOGGING_RULES="battleships.keyboard.debug=true".
Q_LOGGING_CATEGORY(lcKeyboard, "battleships.keyboard", QtWarningMsg)

namespace {

using ServerKeys = std::array<quint8, 32>; // one bit a key code, as the X server keeps them

#ifdef BATTLESHIPS_HAVE_XCB
xcb_connection_t* XConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
#endif

// Asks the X server, on Qt's own connection, to send a held key as repeated presses and one
// release. Whether it agreed is in its answer.
bool AskForDetectableAutoRepeat() {
#ifdef BATTLESHIPS_HAVE_XCB
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return false;
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!xkb || !xkb->present)
        return false;
    constexpr quint32 kFlag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(
        connection,
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, kFlag, kFlag, 0, 0, 0),
        nullptr);
    if (!reply)
        return false;
    const bool on = (reply->supported & kFlag) && (reply->value & kFlag);
    std::free(reply);
    return on;
#else
    return false;
#endif
}

// The keys down on the X server at this moment, or nothing where there is no X server.
std::optional<ServerKeys> KeysDownNow() {
#ifdef BATTLESHIPS_HAVE_XCB
    xcb_connection_t* connection = XConnection();
    if (!connection)
        return std::nullopt;
    xcb_query_keymap_reply_t* reply =
        xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (!reply)
        return std::nullopt;
    ServerKeys keys{};
    std::memcpy(keys.data(), reply->keys, keys.size());
    std::free(reply);
    return keys;
#else
    return std::nullopt;
#endif
}

#ifdef BATTLESHIPS_HAVE_XCB
// Every time the X server gives one of our windows the keyboard, also back from another
// client's grab, which Qt does not report when it is short.
class FocusInWatch : public QAbstractNativeEventFilter {
public:
    explicit FocusInWatch(std::function<void()> focusIn) : m_focusIn(std::move(focusIn)) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type == "xcb_generic_event_t" &&
            (static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f) == XCB_FOCUS_IN)
            m_focusIn();
        return false;
    }

private:
    std::function<void()> m_focusIn;
};
#endif

bool IsDown(const ServerKeys& keys, quint32 code) {
    return code > 0 && code < 256 && ((keys[code / 8] >> (code % 8)) & 1);
}

} // namespace

KeyboardGate& KeyboardGate::Instance() {
    static KeyboardGate gate;
    return gate;
}

void KeyboardGate::Install() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    m_repeatsArePresses = AskForDetectableAutoRepeat();
    qCDebug(lcKeyboard) << "repeats come as" << (m_repeatsArePresses ? "presses" : "marked events");
    // Where the keyboard went away, a key's release may have gone elsewhere.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        // The active window, whose shortcuts are live: under Wayland a window can have the keys a
        // moment before Qt makes it active.
        qCDebug(lcKeyboard) << "active:" << (window ? window->title() : QString());
        ForgetReleasedKeys();
    });
#ifdef BATTLESHIPS_HAVE_XCB
    if (XConnection()) {
        static FocusInWatch watch([this] { ForgetReleasedKeys(); });
        qApp->installNativeEventFilter(&watch);
    }
#endif
    // Before Qt's screen-reader bridge, which installs its filter later and so runs first: the
    // gate sees the bridge's copies of the key events, in the order the keys came.
    qApp->installEventFilter(this);
}

void KeyboardGate::HoldOverHeldKeys() {
    for (auto& [key, state] : m_keys)
        if (state.down)
            HoldOver(key);
}

void KeyboardGate::HoldOver(int key) {
    m_keys[key].heldOver = true;
}

// Key events reach a window first and its widgets through it; the gate looks at them there,
// once each.
bool KeyboardGate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow())
            return false;
        qCDebug(lcKeyboard) << "shown:" << widget->metaObject()->className()
                            << widget->windowTitle();
        // A key held as a modal window comes up is no answer to it.
        if (widget->isModal())
            HoldOverHeldKeys();
        if (widget->isModal() || widget->windowType() == Qt::Popup)
            HoldOverKeysOnTheirWay();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || event == m_passing)
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    const bool stopped = event->type() == QEvent::KeyPress ? Press(*window, key) : Release(key);
    qCDebug(lcKeyboard) << (event->type() == QEvent::KeyPress ? "press" : "release") << key.key()
                        << "code" << key.nativeScanCode() << "at" << key.timestamp()
                        << (event->spontaneous() ? "from the window system" : "posted")
                        << (key.isAutoRepeat() ? "marked" : "") << "to" << window->title()
                        << (stopped ? "stopped" : "passed");
    return stopped;
}

bool KeyboardGate::Press(QWindow& window, QKeyEvent& event) {
    const quint32 code = event.nativeScanCode();
    Key& state = m_keys[event.key()];
    if (state.late || (code != 0 && m_heldOverCodes.erase(code))) {
        state = {true, true, false, code}; // the late press: down, and held over
        return true;
    }
    const bool repeat = event.isAutoRepeat() || (m_repeatsArePresses && state.down);
    if (!repeat) {
        state = {true, false, false, code};
        return false;
    }
    state.down = true;
    if (state.heldOver)
        return true;
    if (event.isAutoRepeat())
        return false;
    // A repeat as Qt would mark it, for the widgets that tell one from a press.
    QKeyEvent marked(event.type(), event.key(), event.modifiers(), event.nativeScanCode(),
                     event.nativeVirtualKey(), event.nativeModifiers(), event.text(), true,
                     event.count(), event.device());
    marked.setTimestamp(event.timestamp());
    m_passing = &marked;
    QCoreApplication::sendEvent(&window, &marked);
    m_passing = nullptr;
    event.setAccepted(marked.isAccepted());
    return true;
}

bool KeyboardGate::Release(QKeyEvent& event) {
    const quint32 code = event.nativeScanCode();
    Key& state = m_keys[event.key()];
    if (code != 0 && m_heldOverCodes.erase(code)) { // a press that never reached us
        state = {};
        return true;
    }
    if (event.isAutoRepeat())
        return state.heldOver;
    // Every other release is real: the key is up.
    const bool heldOver = state.heldOver;
    state = {};
    return heldOver;
}

void KeyboardGate::ForgetReleasedKeys() {
    const std::optional<ServerKeys> keys = KeysDownNow();
    if (!keys)
        return;
    for (auto& [key, state] : m_keys)
        if (state.down && state.scanCode != 0 && !IsDown(*keys, state.scanCode))
            state = {};
    for (auto code = m_heldOverCodes.begin(); code != m_heldOverCodes.end();)
        code = IsDown(*keys, *code) ? std::next(code) : m_heldOverCodes.erase(code);
}

void KeyboardGate::HoldOverKeysOnTheirWay() {
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    for (const auto& [modifier, key] :
         {std::pair{Qt::ShiftModifier, Qt::Key_Shift},
          std::pair{Qt::ControlModifier, Qt::Key_Control}, std::pair{Qt::AltModifier, Qt::Key_Alt},
          std::pair{Qt::MetaModifier, Qt::Key_Meta}}) {
        Key& state = m_keys[key];
        if ((modifiers & modifier) && !state.down)
            state = {true, true, true, 0};
    }
    const std::optional<ServerKeys> keys = KeysDownNow();
    if (!keys)
        return;
    std::set<quint32> known;
    for (const auto& [key, state] : m_keys)
        if (state.down)
            known.insert(state.scanCode);
    for (quint32 code = 1; code < 256; ++code)
        if (IsDown(*keys, code) && !known.count(code))
            m_heldOverCodes.insert(code);
}

} // namespace platform
