// SPDX-License-Identifier: MIT
// Qt's messages while the application object starts its platform plugin. Where no platform
// starts after all, Qt prints its plugin advice and aborts; the program prints its one line
// instead and ends with status 1.
#pragma once

namespace platform {

// From here until ReleaseStartMessages(), Qt's messages are held back, and a fatal one ends
// the program with the one line that names the platforms tried, and status 1.
void HoldStartMessages(int argc, char* argv[]);

// The application object stands: Qt's own handler is back, and the held messages go out as
// they came. Where the platform that started has no screen to show a window on, the program
// ends there with the one line and status 1.
void ReleaseStartMessages();

} // namespace platform
