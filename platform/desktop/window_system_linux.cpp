// SPDX-License-Identifier: MIT
// Linux and the other Unix desktops: X11 (through libxcb, as Qt's plugin) or Wayland.
#include "platform/desktop/window_system.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QFile>
#include <QString>
#include <qpa/qplatformintegrationfactory_p.h>

#include "platform/desktop/qt_arguments.h"

namespace platform {

namespace {

// A variable's value, or empty where it is unset.
std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The platform list Qt begins with where QT_QPA_PLATFORM is empty: Wayland first where
// WAYLAND_DISPLAY or XDG_SESSION_TYPE tells of it, else X11.
std::string_view QtDefaultOrder() {
    return std::getenv("WAYLAND_DISPLAY") || Variable("XDG_SESSION_TYPE") == "wayland"
               ? "wayland;xcb"
               : "xcb";
}

// The platforms the user has named, as Qt takes them: the -platform argument over
// QT_QPA_PLATFORM. Empty where none is named.
struct NamedPlatforms {
    std::string list;   // "wayland;xcb", each name with its ":options"
    std::string source; // how the user named them, for the line
};

NamedPlatforms PlatformsNamed(char* argv[], const QtArguments& read) {
    if (const int at = read.platformAt)
        return {argv[at + 1], std::string(argv[at]) + ' ' + argv[at + 1]};
    const std::string_view variable = Variable("QT_QPA_PLATFORM");
    return {std::string(variable), "QT_QPA_PLATFORM=" + std::string(variable)};
}

// Asked through libxcb, as Qt's X11 plugin will connect: the server must accept the client, not
// only listen.
bool XServerAnswers(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection); // also takes the error object that a failed connect returns
    return answers;
}

// The compositor's socket, found as libwayland-client finds it.
bool WaylandCompositorAnswers(const std::string& name) {
    std::string path = name;
    if (path.front() != '/') {
        const std::string_view runtimeDir = Variable("XDG_RUNTIME_DIR");
        if (runtimeDir.empty())
            return false;
        path = std::string(runtimeDir) + '/' + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    const bool answers =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

// A socket handed over in WAYLAND_SOCKET, read as libwayland-client reads it (a whole decimal
// number): open, a socket, and its other end not closed.
bool HandedSocketAnswers(std::string_view value) {
    int fd = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), fd);
    if (error != std::errc() || end != value.data() + value.size() || fd < 0)
        return false;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    pollfd socket{fd, POLLIN | POLLRDHUP, 0};
    if (poll(&socket, 1, 0) < 0)
        return false;
    return (socket.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) == 0;
}

// Whether Qt has a platform plugin of that name, where it looks for them.
bool QtHasPlatform(const std::string& name, char* argv[], const QtArguments& read) {
    const QString path = read.pluginPathAt
                             ? QFile::decodeName(argv[read.pluginPathAt + 1])
                             : QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH"));
    return QPlatformIntegrationFactory::keys(path).contains(QString::fromLocal8Bit(name));
}

// What stands in the way of a platform, or nothing where it can start. Of the platforms that
// need no desktop (offscreen, minimal, vnc, a framebuffer), Qt judges all but the name.
std::optional<std::string> Missing(std::string_view platform, char* argv[],
                                   const QtArguments& read) {
    // "name:option:...", where Qt passes over empty parts; the name is not trimmed.
    platform.remove_prefix(std::min(platform.find_first_not_of(':'), platform.size()));
    std::string name(platform.substr(0, platform.find(':')));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "xcb" && name != "wayland" && !QtHasPlatform(name, argv, read))
        return "Qt has no platform named \"" + name + '"';
    if (name == "xcb") {
        // The X11 plugin connects to its -display argument, else to DISPLAY.
        if (const int at = read.displayAt)
            return XServerAnswers(argv[at + 1])
                       ? std::nullopt
                       : std::optional("no X server answers at " + std::string(argv[at]) + ' ' +
                                       argv[at + 1]);
        const std::string display(Variable("DISPLAY"));
        if (display.empty())
            return "DISPLAY is not set";
        return XServerAnswers(display) ? std::nullopt
                                       : std::optional("no X server answers at DISPLAY=" + display);
    }
    if (name.starts_with("wayland")) {
        // libwayland-client takes a socket handed over, else WAYLAND_DISPLAY, else wayland-0.
        if (const std::string_view handed = Variable("WAYLAND_SOCKET"); !handed.empty())
            return HandedSocketAnswers(handed)
                       ? std::nullopt
                       : std::optional("no Wayland compositor answers at WAYLAND_SOCKET=" +
                                       std::string(handed));
        const std::string wayland(Variable("WAYLAND_DISPLAY"));
        if (WaylandCompositorAnswers(wayland.empty() ? "wayland-0" : wayland))
            return std::nullopt;
        return wayland.empty() ? "WAYLAND_DISPLAY is not set and no Wayland compositor answers "
                                 "at wayland-0"
                               : "no Wayland compositor answers at WAYLAND_DISPLAY=" + wayland;
    }
    return std::nullopt;
}

// Qt tries the named platforms in turn and aborts where none starts; the line says instead
// what each one lacks.
std::optional<std::string> NoneAnswers(char* argv[], const QtArguments& read) {
    const NamedPlatforms named = PlatformsNamed(argv, read);
    std::string reasons;
    for (std::string_view rest = named.list; !rest.empty();) {
        const std::size_t end = rest.find(';');
        const std::string_view platform = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (platform.find_first_not_of(':') == std::string_view::npos)
            continue; // Qt skips an empty entry
        const auto missing = Missing(platform, argv, read);
        if (!missing)
            return std::nullopt;
        reasons += (reasons.empty() ? "" : ", and ") + *missing;
    }
    if (reasons.empty())
        reasons = "no platform is named";
    return "battleships needs a graphical desktop: " + named.source + ": " + reasons;
}

// The platform the program chose where the user named none: Qt then begins its reading of the
// arguments with it, and may find a "-platform" that its own order had taken as a value.
std::optional<std::string> Choose(const char* platform, int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", platform, 1);
    const QtArguments read = ReadQtArguments(argc, argv, platform);
    return read.platformAt ? NoneAnswers(argv, read) : std::nullopt;
}

} // namespace

std::string QtStartPlatform() {
    const std::string_view variable = Variable("QT_QPA_PLATFORM");
    return std::string(variable.empty() ? QtDefaultOrder() : variable);
}

std::optional<std::string> ChooseWindowSystem(int argc, char* argv[]) {
    const QtArguments read = ReadQtArguments(argc, argv, QtStartPlatform());
    if (!Variable("QT_QPA_PLATFORM").empty() || read.platformAt)
        return NoneAnswers(argv, read);

    // X11 first: at the -display argument as the X11 plugin will read it, else at DISPLAY.
    const QtArguments asX11 = ReadQtArguments(argc, argv, "xcb");
    const std::string display(Variable("DISPLAY"));
    if (asX11.displayAt) {
        const std::string named = argv[asX11.displayAt + 1];
        if (XServerAnswers(named))
            return Choose("xcb", argc, argv);
        // The user named an X server: no other desktop stands in for it.
        return "battleships needs a graphical desktop: no X server answers at " +
               std::string(argv[asX11.displayAt]) + ' ' + named;
    }
    if (!display.empty() && XServerAnswers(display))
        return Choose("xcb", argc, argv);

    // Named, as Qt's own order tries Wayland only where WAYLAND_DISPLAY or XDG_SESSION_TYPE tells
    // of it, not for a socket handed over.
    const std::string_view handed = Variable("WAYLAND_SOCKET");
    const std::string wayland(Variable("WAYLAND_DISPLAY"));
    if (!handed.empty() ? HandedSocketAnswers(handed)
                        : !wayland.empty() && WaylandCompositorAnswers(wayland))
        return Choose("wayland", argc, argv);

    std::string line = "battleships needs a graphical desktop: ";
    if (display.empty() && wayland.empty() && handed.empty())
        return line + "neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set";
    line += display.empty() ? "DISPLAY is not set" : "no X server answers at DISPLAY=" + display;
    line += ", and ";
    if (!handed.empty())
        line += "no Wayland compositor answers at WAYLAND_SOCKET=" + std::string(handed);
    else
        line += wayland.empty() ? "WAYLAND_DISPLAY is not set"
                                : "no Wayland compositor answers at WAYLAND_DISPLAY=" + wayland;
    return line;
}

} // namespace platform
