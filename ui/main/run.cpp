// SPDX-License-Identifier: MIT
#include "ui/main/run.h"

#include <cstdio>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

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
    QObject::connect(&window, &MarnoMain::EndRequested, &app, &QCoreApplication::quit);
    if (beforeShow)
        beforeShow(window);
    window.show();
    return QApplication::exec();
}

} // namespace ui
