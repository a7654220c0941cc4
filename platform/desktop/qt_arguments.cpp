// SPDX-License-Identifier: MIT
#include "platform/desktop/qt_arguments.h"

#include <initializer_list>
#include <string>

namespace platform {

namespace {

// An option as Qt's readers compare it: one leading dash of two dropped ("--" becomes "-").
std::string_view Option(std::string_view arg) {
    return arg.starts_with("--") ? arg.substr(1) : arg;
}

bool OneOf(std::string_view option, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names)
        if (option == name)
            return true;
    return false;
}

// One of Qt's later readings, over what the earlier ones left (indices into argv).
struct Reading {
    std::initializer_list<std::string_view> alone;     // taken by themselves
    std::initializer_list<std::string_view> withValue; // with the next argument, where there is one
    std::initializer_list<std::string_view> prefixed;  // "-style=NAME" and the like
    std::string_view alwaysValue = {}; // takes the next argument, and itself where it stands last
};

std::vector<int> Take(char* argv[], const std::vector<int>& from, const Reading& reading,
                      std::string_view lastOf = {}, int* lastAt = nullptr) {
    std::vector<int> left;
    const std::size_t count = from.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view arg = argv[from[i]];
        const std::string_view option = Option(arg);
        const std::size_t equals = option.find('=');
        if (!arg.starts_with('-')) {
            left.push_back(from[i]);
        } else if (OneOf(option, reading.alone) ||
                   (equals != std::string_view::npos &&
                    OneOf(option.substr(0, equals + 1), reading.prefixed))) {
        } else if (!reading.alwaysValue.empty() && option == reading.alwaysValue) {
            ++i;
        } else if (OneOf(option, reading.withValue) && i + 1 < count) {
            if (lastAt && option == lastOf)
                *lastAt = from[i];
            ++i;
        } else {
            left.push_back(from[i]);
        }
    }
    return left;
}

} // namespace

QtArguments ReadQtArguments(int argc, char* argv[], std::string_view startPlatform) {
    QtArguments read;
    // QGuiApplication's platform options come first, over the whole command line.
    std::string platform(startPlatform);
    std::vector<int> left;
    for (int i = 1; i < argc; ++i) {
        if (!argv[i])
            continue;
        const std::string_view arg = argv[i];
        if (!arg.starts_with('-')) {
            left.push_back(i);
            continue;
        }
        const std::string_view option = Option(arg);
        const bool xcbFirst = platform.starts_with("xcb");
        if (OneOf(option, {"-platform", "-platformpluginpath", "-platformtheme", "-qwindowgeometry",
                           "-qwindowtitle", "-qwindowicon"}) ||
            (xcbFirst && OneOf(option, {"-geometry", "-title", "-icon"}))) {
            if (++i < argc) {
                if (option == "-platform") {
                    read.platformAt = i - 1;
                    platform = argv[i];
                } else if (option == "-platformpluginpath") {
                    read.pluginPathAt = i - 1;
                }
            }
        } else {
            left.push_back(i);
        }
    }
    // Then the X11 plugin (where it is the one that starts), the core, QGuiApplication's other
    // options and QApplication's, each over what the one before left.
    left = Take(argv, left, {{"-nograb", "-dograb"}, {"-display", "-name", "-visual"}, {}},
                "-display", &read.displayAt);
    left = Take(argv, left, {{}, {"-qmljsdebugger"}, {"-qmljsdebugger="}});
    left = Take(argv, left,
                {{"-reverse", "-testability"}, {"-session", "-style"}, {"-style="}, "-plugin"});
    left = Take(argv, left,
                {{"-qdevel", "-qdebug", "-widgetcount"}, {"-stylesheet"}, {"-stylesheet="}});
    for (const int i : left)
        read.left.emplace_back(argv[i]);
    return read;
}

} // namespace platform
