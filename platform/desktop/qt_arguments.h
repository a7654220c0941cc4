// SPDX-License-Identifier: MIT
// Qt's own command-line options, read before the application object exists exactly as Qt 6.4
// will read them, so that the program checks the platform and the display Qt will try, and
// takes as its own only the arguments that Qt leaves to it.
#pragma once

#include <string_view>
#include <vector>

namespace platform {

struct QtArguments {
    // Where the last "-platform NAME" that Qt takes stands (one dash or two): the option's
    // index in argv, its value at the next index; 0 where there is none.
    int platformAt = 0;
    // The same for "-platformpluginpath PATH".
    int pluginPathAt = 0;
    // The same for "-display NAME", which the X11 plugin takes from what Qt's general reading
    // leaves.
    int displayAt = 0;
    // The arguments that neither Qt's general reading, nor the X11 plugin, nor the core, GUI
    // and widget readings take, in their order.
    std::vector<std::string_view> left;
};

// startPlatform is the platform list Qt begins with (QT_QPA_PLATFORM, else its own order):
// where it begins with "xcb", Qt takes "-geometry", "-title" and "-icon" with a value too.
// As in Qt, an option that takes a value and stands last takes nothing, and "--" ends nothing.
QtArguments ReadQtArguments(int argc, char* argv[], std::string_view startPlatform);

} // namespace platform
