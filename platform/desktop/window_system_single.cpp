// SPDX-License-Identifier: MIT
// Windows and the browser: Qt has one platform there, and nothing is to be chosen.
#include "platform/desktop/window_system.h"

#include <cstdlib>

namespace platform {

std::string QtStartPlatform() {
    const char* variable = std::getenv("QT_QPA_PLATFORM");
    return variable ? variable : "";
}

std::optional<std::string> ChooseWindowSystem(int, char*[]) {
    return std::nullopt;
}

} // namespace platform
