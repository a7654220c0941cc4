// SPDX-License-Identifier: MIT
#include "platform/desktop/window_system.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

// Emscripten counts as Unix, but a page has neither X11 nor Wayland.
#if defined(__unix__) && !defined(__APPLE__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#define BATTLESHIPS_X11_OR_WAYLAND 1
#endif

namespace platform {

#ifdef BATTLESHIPS_X11_OR_WAYLAND

namespace {

// A variable's value, or empty where it is unset.
std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool PlatformNamed(int argc, char* argv[]) {
    if (!Variable("QT_QPA_PLATFORM").empty())
        return true;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            return true;
    }
    return false;
}

// Asked through libxcb, as Qt's X11 plugin will connect: the server must accept the client, not
// only listen. The library stays loaded for the plugin.
bool XServerAnswers(const std::string& display) {
    struct Connection;
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!xcb)
        return false; // then Qt's X11 plugin cannot run either
    const auto connect =
        reinterpret_cast<Connection* (*)(const char*, int*)>(dlsym(xcb, "xcb_connect"));
    const auto hasError =
        reinterpret_cast<int (*)(Connection*)>(dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<void (*)(Connection*)>(dlsym(xcb, "xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return false;
    Connection* connection = connect(display.c_str(), nullptr);
    const bool answers = hasError(connection) == 0;
    disconnect(connection); // also takes the error object that a failed connect returns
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

} // namespace

std::optional<std::string> ChooseWindowSystem(int argc, char* argv[]) {
    if (PlatformNamed(argc, argv))
        return std::nullopt;
    const std::string display(Variable("DISPLAY"));
    if (!display.empty() && XServerAnswers(display)) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return std::nullopt;
    }
    const std::string wayland(Variable("WAYLAND_DISPLAY"));
    if (!Variable("WAYLAND_SOCKET").empty() ||
        (!wayland.empty() && WaylandCompositorAnswers(wayland)))
        return std::nullopt;

    std::string line = "battleships needs a graphical desktop: ";
    if (display.empty() && wayland.empty())
        return line + "neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set";
    line += display.empty() ? "DISPLAY is not set" : "no X server answers at DISPLAY=" + display;
    line += ", and ";
    line += wayland.empty() ? "WAYLAND_DISPLAY is not set"
                            : "no Wayland compositor answers at WAYLAND_DISPLAY=" + wayland;
    return line;
}

#else

std::optional<std::string> ChooseWindowSystem(int, char*[]) {
    return std::nullopt;
}

#endif

} // namespace platform
