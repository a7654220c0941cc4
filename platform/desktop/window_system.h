// SPDX-License-Identifier: MIT
// Which window system the program runs on, chosen before the application object exists.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Where the user has named no Qt platform (QT_QPA_PLATFORM empty or unset, no -platform or
// --platform argument) and an X server answers at DISPLAY, XWayland included, makes Qt run as
// an X11 client: a Wayland client cannot place its windows, and the windows stand at fixed
// places. Where no X server answers, Wayland, where a compositor answers. A platform the user
// names is taken as it is, and where it is a list ("wayland;xcb"), as Qt tries it, in turn.
// Returns the one line to print where nothing answers for the platforms Qt would try, so that
// Qt never aborts for want of a display, and nothing where the program can go on. Elsewhere
// than on X11/Wayland systems it does nothing.
std::optional<std::string> ChooseWindowSystem(int argc, char* argv[]);

// The platform list Qt begins its reading of the arguments with: QT_QPA_PLATFORM, else Qt's own
// order for this system.
std::string QtStartPlatform();

} // namespace platform
