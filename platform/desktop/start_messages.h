// SPDX-License-Identifier: MIT
// Qt's messages while the application object starts its platform plugin. Where no platform
// starts after all, Qt prints its plugin advice and aborts; the program prints its one line
// instead and ends with status 1.
#pragma once

#include <optional>
#include <string>

namespace platform {

// From here until ReleaseStartMessages(), Qt's messages are held back, and a fatal one ends
// the program with the one line that names the platforms tried, and status 1.
void HoldStartMessages(int argc, char* argv[]);

// The application object stands: Qt's own handler is back. Returns the one line where the
// platform that started has no screen to show a window on; else the held messages go out as
// they came.
std::optional<std::string> ReleaseStartMessages();

} // namespace platform
