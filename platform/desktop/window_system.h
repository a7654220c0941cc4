// SPDX-License-Identifier: MIT
// Which window system the program runs on, chosen before the application object exists.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Where the user has named no Qt platform (QT_QPA_PLATFORM empty or unset, no -platform
// argument) and an X server answers at DISPLAY, XWayland included, makes Qt run as an X11
// client: a Wayland client cannot place its windows, and the windows stand at fixed places.
// Where no X server answers, Qt's own choice stands (Wayland where a compositor answers).
// Returns the one line to print where neither DISPLAY nor WAYLAND_DISPLAY leads to a desktop,
// and nothing where the program can go on. Elsewhere than on X11/Wayland systems it does
// nothing.
std::optional<std::string> ChooseWindowSystem(int argc, char* argv[]);

} // namespace platform
