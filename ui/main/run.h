// SPDX-License-Identifier: MIT
// The program's start-up, one function for main() and for the start-up probe, so that the probe
// measures exactly what the player starts.
#pragma once

#include <functional>

namespace ui {

class MarnoMain;

// Chooses the window system, makes the application and the windows, shows the main window and
// runs until the program ends; returns the exit status. Without a desktop it prints one line
// and returns 1. --help and --version print their text and return 0 before any of that.
// beforeShow, where given, gets the main window just before it is shown.
int Run(int argc, char* argv[], const std::function<void(MarnoMain&)>& beforeShow = {});

} // namespace ui
