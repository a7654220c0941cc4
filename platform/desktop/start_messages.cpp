// SPDX-License-Identifier: MIT
#include "platform/desktop/start_messages.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtMessageHandler>

#include "platform/desktop/qt_arguments.h"

namespace platform {

namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

std::vector<HeldMessage> held;
std::string linePrefix; // the line up to what went wrong
QtMessageHandler previous = nullptr;

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt would abort right after this; its advice about plugins is no help to a player.
        std::fprintf(stderr, "%sQt could not start the platform\n", linePrefix.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    held.push_back({type, context.file, context.function, context.category, context.line, text});
}

} // namespace

void HoldStartMessages(int argc, char* argv[]) {
    // The platforms as Qt will take them: the program may have named one in QT_QPA_PLATFORM.
    const QByteArray variable = qgetenv("QT_QPA_PLATFORM");
    const QtArguments read = ReadQtArguments(argc, argv, variable.toStdString());
    linePrefix = "battleships needs a graphical desktop: ";
    if (read.platformAt)
        linePrefix += std::string(argv[read.platformAt]) + ' ' + argv[read.platformAt + 1] + ": ";
    else if (!variable.isEmpty())
        linePrefix += "QT_QPA_PLATFORM=" + variable.toStdString() + ": ";
    previous = qInstallMessageHandler(Hold);
}

void ReleaseStartMessages() {
    qInstallMessageHandler(previous);
    // A platform without a screen (a framebuffer that is not there) starts, and Qt aborts at the
    // first window. It ends as a platform that does not start: Qt's plugin is half made and
    // cannot be taken down cleanly.
    if (QGuiApplication::screens().isEmpty()) {
        std::fprintf(stderr, "%sthe platform has no screen\n", linePrefix.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.constData(), message.line,
                                         message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    held.clear();
}

} // namespace platform
