// SPDX-License-Identifier: MIT
#include "ui/main/run.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include "platform/desktop/qt_arguments.h"
#include "platform/desktop/start_messages.h"
#include "platform/desktop/window_system.h"
#include "platform/forms/forms.h"
#include "platform/system/system.h"
#include "ui/main/marno_main.h"
#include "ui/program.h"

namespace ui {

namespace {

const char kHelp[] =
    "Usage: battleships [QT-OPTION]...\n"
    "Find and sink a hidden fleet on a board of ten by ten cells, without hitting the\n"
    "depth charge. The game is played with the mouse or the keyboard.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "The game has no other options. Qt's own, such as -platform NAME, are read by Qt;\n"
    "any other argument is ignored. The manual page battleships(6) tells more.\n";

const char kVersion[] = "battleships (Battleships Dravel) " BATTLESHIPS_VERSION "\n"
                        "Copyright (c) 2026 The Battleships developers\n"
                        "MIT licence: free to use, copy, change and share; no warranty.\n";

// --help and --version, answered before the window system is chosen and before Qt starts, so
// that neither needs a display. Only what Qt leaves counts: in "-platform --help" the name of
// the platform is "--help". As with getopt, "--" ends the options.
std::optional<int> AnswerInfoOption(int argc, char* argv[]) {
    const auto read = platform::ReadQtArguments(argc, argv, platform::QtStartPlatform());
    for (const std::string_view arg : read.left) {
        if (arg == "--")
            break;
        const char* text = arg == "--help" ? kHelp : arg == "--version" ? kVersion : nullptr;
        if (text) // a full or closed standard output fails, as in the GNU tools
            return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    }
    return std::nullopt;
}

} // namespace

int Run(int argc, char* argv[], const std::function<void(MarnoMain&)>& beforeShow) {
    if (const auto status = AnswerInfoOption(argc, argv))
        return *status;
    // Before the application object: without a display, Qt would abort with its plugin advice.
    if (const auto noDesktop = platform::ChooseWindowSystem(argc, argv)) {
        std::fprintf(stderr, "%s\n", noDesktop->c_str());
        return 1;
    }
    platform::HoldStartMessages(argc, argv);
    QApplication app(argc, argv);
    platform::ReleaseStartMessages();
    QApplication::setApplicationName(QStringLiteral("Battleships"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.battleships_dravel.Battleships"));
    platform::SetUpForms();

    Program program;
    MarnoMain& window = program.marnoMain();
    QObject::connect(&window, &MarnoMain::EndRequested, &app, &platform::EndProgram);
    if (beforeShow)
        beforeShow(window);
    window.show();
    return QApplication::exec();
}

} // namespace ui
