// SPDX-License-Identifier: MIT
// The page: Qt for WebAssembly in a browser.
#include <emscripten.h>

#include <QApplication>
#include <QFontDatabase>
#include <QMetaObject>
#include <QObject>

#include "platform/system/system.h"

namespace platform {

// exec() hands control to the page and never returns, and a page cannot close itself: the end
// stops the program, and the page says that the game has ended. The exit unwinds the stack by a
// JavaScript exception: from a callback of the browser's own, emscripten takes it as the exit it
// is; from the middle of Qt's event handling it would reach the page as an error.
void EndProgram() {
    emscripten_async_call([](void*) { emscripten_force_exit(0); }, nullptr, 0);
}

void InstallPlatformFonts() {
    // A browser offers Qt no fonts of its own; the page brings the substitute that Linux has
    // (Debian's fonts-liberation2), so that the windows' texts take the same room. Only the bold
    // face: every text of the windows is set in it.
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
    // The texts the windows leave to the platform (the opened menus) in the face and size that
    // Debian's desktop gives them ("Sans Serif", 9 points: DejaVu Sans, which Qt for the browser
    // carries), not in its own default of Vera at 12 points.
    QFont platformFont(QStringLiteral("DejaVu Sans"), 9);
    platformFont.setHintingPreference(QFont::PreferVerticalHinting);
    QApplication::setFont(platformFont);
}

// As Debian's fontconfig hints by default ("slight"); a browser has no fontconfig.
std::optional<QFont::HintingPreference> SmallTextHinting() {
    return QFont::PreferVerticalHinting;
}

// A modal window's exec() waits by suspending the program (asyncify), and only one exec() can be
// suspended at a time. An event reaches the dialog while its own exec() is suspended, so the
// new window's exec() runs from the dialog's own loop, once that has resumed. Nobody hands the
// keyboard back to the dialog after that window: it takes it itself.
void OpenFromModal(QWidget& dialog, std::function<void()> open) {
    QMetaObject::invokeMethod(
        &dialog,
        [&dialog, open = std::move(open)] {
            open();
            dialog.activateWindow();
        },
        Qt::QueuedConnection);
}

} // namespace platform
