// SPDX-License-Identifier: MIT
// Qt's options read as Qt 6.4 reads them (QGuiApplication's platform reading, then the X11
// plugin's, then the core's, QGuiApplication's other options and QApplication's): which
// -platform and -display Qt takes, and what it leaves to the program.
#include "platform/desktop/qt_arguments.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Case {
    std::vector<std::string> args; // after the program's name
    std::string_view start;        // the platform list Qt begins with
    std::string platform;          // the value of the -platform Qt takes, "" for none
    std::string display;           // the value of the -display the X11 plugin takes
    std::vector<std::string_view> left;
};

TEST(QtArgumentsTest, TakesWhatQtTakes) {
    const Case cases[] = {
        {{}, "xcb", "", "", {}},
        {{"-platform", "wayland", "-display", ":1"}, "xcb", "wayland", ":1", {}},
        {{"--platform", "offscreen", "--display", ":2"}, "xcb", "offscreen", ":2", {}},
        // The last one counts.
        {{"-platform", "a", "-platform", "b"}, "xcb", "b", "", {}},
        {{"-display", ":1", "-display", ":2"}, "xcb", "", ":2", {}},
        // Standing last: -platform is taken without a value; the X11 plugin leaves -display.
        {{"-platform"}, "xcb", "", "", {}},
        {{"scores.txt", "-display"}, "xcb", "", "", {"scores.txt", "-display"}},
        // A value is never an option of its own, and the platform reading comes first.
        {{"-platform", "--help"}, "xcb", "--help", "", {}},
        {{"-platform", "-display", ":1"}, "xcb", "-display", "", {":1"}},
        {{"-display", "-platform", "xcb"}, "xcb", "xcb", "", {"-display"}},
        {{"-display", "--help"}, "xcb", "", "--help", {}},
        {{"-style", "-platform", "bogus"}, "xcb", "bogus", "", {"-style"}},
        {{"-style", "--version"}, "xcb", "", "", {}},
        {{"-stylesheet=a.qss", "-style=fusion", "-reverse", "--version"},
         "xcb",
         "",
         "",
         {"--version"}},
        // -plugin takes the next argument, and itself where it stands last.
        {{"-plugin", "--help", "x", "-plugin"}, "xcb", "", "", {"x"}},
        // -title, -geometry and -icon take a value only where X11 comes first.
        {{"-title", "-platform", "x"}, "xcb", "", "", {"x"}},
        {{"-title", "-platform", "x"}, "wayland;xcb", "x", "", {"-title"}},
        {{"-platform", "xcb", "-title", "--help"}, "wayland", "xcb", "", {}},
        // "--" ends nothing for Qt; the program's own reading stops there.
        {{"--", "-platform", "x", "--help"}, "xcb", "x", "", {"--", "--help"}},
        {{"-", "", "-v"}, "xcb", "", "", {"-", "", "-v"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> storage{"battleships"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& arg : storage)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int argc = static_cast<int>(storage.size());
        std::string trace = std::string(c.start) + ":";
        for (const std::string& arg : c.args)
            trace += " [" + arg + "]";
        SCOPED_TRACE(trace);

        const platform::QtArguments read = platform::ReadQtArguments(argc, argv.data(), c.start);
        ASSERT_TRUE(read.platformAt == 0 || read.platformAt + 1 < argc);
        EXPECT_EQ(read.platformAt ? argv[read.platformAt + 1] : "", c.platform);
        ASSERT_TRUE(read.displayAt == 0 || read.displayAt + 1 < argc);
        EXPECT_EQ(read.displayAt ? argv[read.displayAt + 1] : "", c.display);
        EXPECT_EQ(read.left, c.left);
    }
}

} // namespace
