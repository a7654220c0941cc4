// SPDX-License-Identifier: MIT
// The keys as the player holds them. A held key repeats; under X11 each repeat comes as a
// release and a press with one time stamp, and Qt marks the two as a repeat only when it reads
// them in one go, which a busy program often does not: the release then looks real. The gate, a
// filter on every window's key events, lets a release through only once it is certain that the
// key went up, and keeps a key that was held when a window came up, or when what it was doing
// was called off, from acting until it has been released and pressed afresh.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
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

    // Whether a release is held back, waiting for its pair's press.
    bool ReleaseHeldBack() const { return !m_waiting.empty(); }

    // How long a release waits for the press of its pair where the window system cannot say
    // whether the key is still down: a pair's press comes right behind its release.
    static constexpr int kPairWaitMs = 40;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Key {
        bool down = false;
        bool heldOver = false;
        quint64 releasedAt = 0; // the time stamp of its last release, 0 for none
        quint64 repeatAt = 0;   // the time stamp of a release found to be a repeat
    };
    struct Waiting {
        QPointer<QWindow> window;
        std::unique_ptr<QKeyEvent> release;
    };

    bool Press(QWindow& window, QKeyEvent& event);
    bool Release(QWindow& window, QKeyEvent& event);
    void LetThrough(int key);
    void Drop(int key);

    std::map<int, Key> m_keys;
    std::map<int, Waiting> m_waiting;
    QTimer m_wait;
    const QEvent* m_passing = nullptr;
};

// Whether the window system says that the key (its native scan code) is down at this moment,
// or nothing where it cannot say. X11 can.
std::optional<bool> KeyDownNow(quint32 nativeScanCode);

} // namespace platform
