// SPDX-License-Identifier: MIT
// What the windows need beyond Qt Widgets: twip geometry, the form font, fixed window flags,
// windows made once on first use, Scale/Move, control arrays, picture boxes with their screen
// reader interface, and the hourglass pointer, each in its own header. Nothing here knows the
// game.
#pragma once

#include "platform/forms/controls.h"
#include "platform/forms/form_font.h"
#include "platform/forms/form_slot.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/modal.h"
#include "platform/forms/picture_box.h"
#include "platform/forms/scale_mode.h"
#include "platform/forms/screen_reader.h"
#include "platform/forms/twips.h"
#include "platform/forms/window_flags.h"
#include "platform/forms/window_placement.h"

namespace platform {

// What the windows take from the platform, set up once the application object exists and
// before any window is made: "MS Sans Serif", the windows' face, mapped to a metric-close one
// where it does not exist, the screen readers' interfaces of the windows' controls, the
// keyboard gate, and what the platform asks of the windows as a whole (FollowScreens).
void SetUpForms();

} // namespace platform
