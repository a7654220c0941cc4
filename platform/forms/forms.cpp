// SPDX-License-Identifier: MIT
#include "platform/forms/forms.h"

#include "platform/forms/box_panel.h"
#include "platform/forms/keyboard.h"
#include "platform/system/system.h"

namespace platform {

// Runs the set-up steps in turn, beginning with the font, whose family lookup already needs the
// application object.
void SetUpForms() {
    InstallFormFont();
    InstallScreenReaderInterfaces();
    InstallScreenReaderEvents();
    KeyboardGate::Instance().Install();
    FollowScreens();
}

} // namespace platform
