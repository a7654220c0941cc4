// SPDX-License-Identifier: MIT
#include "ui/main/run.h"

#include <cstdio>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#ifdef Q_OS_WASM
#include <emscripten.h>
#endif

#include "platform/desktop/window_system.h"
#include "platform/forms/forms.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"

namespace ui {

int Run(int argc, char* argv[], const std::function<void(MarnoMain&)>& beforeShow) {
    // Before the application object: without a display, Qt would abort with its plugin advice.
    if (const auto noDesktop = platform::ChooseWindowSystem(argc, argv)) {
        std::fprintf(stderr, "%s\n", noDesktop->c_str());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Battleships"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.battleships_dravel.Battleships"));
    platform::SetUpForms();

    Program program;
    MarnoMain& window = program.marnoMain();
#ifdef Q_OS_WASM
    // In a browser exec() below hands control to the page and never returns, and a page cannot
    // close itself: the end stops the program, and the page says that the game has ended. The
    // exit unwinds the stack by a JavaScript exception: from a callback of the browser's own,
    // emscripten takes it as the exit it is; from the middle of Qt's event handling it would
    // reach the page as an error.
    QObject::connect(&window, &MarnoMain::EndRequested, &app, [] {
        emscripten_async_call([](void*) { emscripten_force_exit(0); }, nullptr, 0);
    });
#else
    QObject::connect(&window, &MarnoMain::EndRequested, &app, &QCoreApplication::quit);
#endif
    if (beforeShow)
        beforeShow(window);
    window.show();
    return QApplication::exec();
}

} // namespace ui
