// SPDX-License-Identifier: MIT
// Linux and the other Unix desktops: X11 (through libxcb, as Qt's plugin) or Wayland.
#include "platform/desktop/window_system.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace platform {

namespace {

// A variable's value, or empty where it is unset.
std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt's arguments that take a value: the value is no argument of its own.
bool TakesValue(std::string_view arg) {
    for (const std::string_view option :
         {"-platformpluginpath", "-platformtheme", "-qwindowgeometry", "-qwindowtitle",
          "-qwindowicon", "-display", "-name", "-visual"})
        if (arg == option)
            return true;
    return false;
}

// An argument as Qt reads it: with one leading dash or two.
std::string_view QtOption(std::string_view arg) {
    return arg.size() > 2 && arg[0] == '-' && arg[1] == '-' ? arg.substr(1) : arg;
}

// Where the last "-option value" pair (one dash or two) stands: the option's index, or 0.
int OptionAt(int argc, char* argv[], std::string_view option) {
    int at = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = QtOption(argv[i]);
        if (arg == option || arg == "-platform" || TakesValue(arg)) {
            if (i + 1 < argc && arg == option)
                at = i;
            ++i;
        }
    }
    return at;
}

// The platforms the user has named, as Qt takes them: the -platform argument over
// QT_QPA_PLATFORM. Empty where none is named.
struct NamedPlatforms {
    std::string list;   // "wayland;xcb", each name with its ":options"
    std::string source; // how the user named them, for the line
};

NamedPlatforms PlatformsNamed(int argc, char* argv[]) {
    if (const int at = OptionAt(argc, argv, "-platform"))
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

// What stands in the way of a platform that needs a desktop, or nothing where it can start.
// Platforms that need none (offscreen, minimal, vnc, a framebuffer) are Qt's to judge.
std::optional<std::string> Missing(std::string_view platform, int argc, char* argv[]) {
    // "name:option:...", where Qt passes over empty parts.
    platform.remove_prefix(std::min(platform.find_first_not_of(':'), platform.size()));
    std::string name(platform.substr(0, platform.find(':')));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "xcb") {
        // The X11 plugin connects to its -display argument, else to DISPLAY.
        if (const int at = OptionAt(argc, argv, "-display"))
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
        if (!Variable("WAYLAND_SOCKET").empty())
            return std::nullopt;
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
std::optional<std::string> NoneAnswers(const NamedPlatforms& named, int argc, char* argv[]) {
    std::string reasons;
    for (std::string_view rest = named.list; !rest.empty();) {
        const std::size_t end = rest.find(';');
        const std::string_view platform = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (platform.find_first_not_of(':') == std::string_view::npos)
            continue; // Qt skips an empty entry
        const auto missing = Missing(platform, argc, argv);
        if (!missing)
            return std::nullopt;
        reasons += (reasons.empty() ? "" : ", and ") + *missing;
    }
    if (reasons.empty())
        return std::nullopt; // a list of no platform at all: Qt says so itself
    return "battleships needs a graphical desktop: " + named.source + ": " + reasons;
}

} // namespace

std::optional<std::string> ChooseWindowSystem(int argc, char* argv[]) {
    const NamedPlatforms named = PlatformsNamed(argc, argv);
    if (!named.list.empty())
        return NoneAnswers(named, argc, argv);

    const std::string display(Variable("DISPLAY"));
    if (!display.empty() && XServerAnswers(display)) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return std::nullopt;
    }
    const std::string wayland(Variable("WAYLAND_DISPLAY"));
    if (!Variable("WAYLAND_SOCKET").empty() ||
        (!wayland.empty() && WaylandCompositorAnswers(wayland))) {
        // Named, as Qt's own order tries Wayland only where WAYLAND_DISPLAY or XDG_SESSION_TYPE
        // tells of it, not for a socket handed over.
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        return std::nullopt;
    }

    std::string line = "battleships needs a graphical desktop: ";
    if (display.empty() && wayland.empty())
        return line + "neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set";
    line += display.empty() ? "DISPLAY is not set" : "no X server answers at DISPLAY=" + display;
    line += ", and ";
    line += wayland.empty() ? "WAYLAND_DISPLAY is not set"
                            : "no Wayland compositor answers at WAYLAND_DISPLAY=" + wayland;
    return line;
}

} // namespace platform
