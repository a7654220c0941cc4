// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include "platform/forms/forms.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"

// Starts Qt, shows the main window and runs the event loop until EndRequested quits it.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Battleships"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.battleships_dravel.Battleships"));
    platform::SetUpForms();

    // Declared after app, so its windows are destroyed while the QApplication still exists.
    ui::Program program;
    QObject::connect(&program.marnoMain(), &ui::MarnoMain::EndRequested, &app,
                     &QCoreApplication::quit);
    program.marnoMain().show();
    return QApplication::exec();
}
