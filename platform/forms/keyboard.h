// SPDX-License-Identifier: MIT
// The keys as the player holds them. A held key repeats, and every window system says which
// events are repeats: under X11 the server, asked for detectable auto-repeat, sends a held key
// as repeated presses and one real release, so a press of a key that is already down is a
// repeat, and every release is real; under Wayland, Windows and in the browser Qt marks the
// repeats itself. No time stamp counts (the screen-reader bridge's copies of key events carry
// none), and nothing waits. The gate, a filter on every window's key events, keeps a key that
// was held when a window came up, or when what it was doing was called off, from acting until
// it has been released and pressed afresh, and passes every other repeat on with Qt's mark.
#pragma once

#include <map>
#include <set>

#include <QKeyEvent>
#include <QObject>
#include <QWindow>

namespace platform {

class KeyboardGate : public QObject {
public:
    // The one gate, on the application; SetUpForms installs it.
    static KeyboardGate& Instance();
    void Install();

    // Every key held down now goes nowhere until it has been released and pressed again.
    void HoldOverHeldKeys();
    // The same for one key, held or not (a Qt key code).
    void HoldOver(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window tests play each window system's repeats on the one platform they run on.
    friend struct KeyboardGateTestAccess;

    struct Key {
        bool down = false;
        bool heldOver = false;
        bool late = false;    // its press is still on its way: that press is no command
        quint32 scanCode = 0; // the window system's code for it, to ask the server about it
    };

    bool Press(QWindow& window, QKeyEvent& event);
    bool Release(QKeyEvent& event);
    // Keys whose releases went to no window of ours (another client's, or one of ours that a
    // modal window blocked, whose keys Qt drops): the server says which keys are up now.
    void ForgetReleasedKeys();
    // A menu or modal window that opens holds over the keys that went down before it but whose
    // presses have not reached us yet: Qt's screen-reader bridge holds every key event back
    // until the screen reader has seen it, while shortcuts act at once, so the File menu that
    // Alt+F opens would take the late press of Alt for a command to close. The facts: the
    // modifiers of the input that opened it, and the keys the X server has down.
    void HoldOverKeysOnTheirWay();

    std::map<int, Key> m_keys;
    std::set<quint32> m_heldOverCodes; // held over by the window system's code alone
    // Whether a held key comes as repeated presses without releases between them (X11 with
    // detectable auto-repeat); otherwise only Qt's mark tells a repeat. Install asks the server.
    bool m_repeatsArePresses = false;
    const QEvent* m_passing = nullptr;
};

} // namespace platform
