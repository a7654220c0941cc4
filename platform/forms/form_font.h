// SPDX-License-Identifier: MIT
// The windows' face: "MS Sans Serif", mapped to a metric-close one where it does not exist.
#pragma once

#include <QFont>
#include <QString>

namespace platform {

// Sets up the face's substitute; called by SetUpForms.
void InstallFormFont();
QFont FormFont(double points = 8.25, bool bold = true);

} // namespace platform
