// SPDX-License-Identifier: MIT
// Windows and the browser: Qt has one platform there, and nothing is to be chosen.
#include "platform/desktop/window_system.h"

namespace platform {

std::optional<std::string> ChooseWindowSystem(int, char*[]) {
    return std::nullopt;
}

} // namespace platform
