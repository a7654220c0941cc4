// SPDX-License-Identifier: MIT
// The windows' face: "MS Sans Serif", mapped to a metric-close one where it does not exist.
#pragma once

#include <QFont>
#include <QString>

namespace platform {

// Resolves the face now (the platform's fonts, the substitute) rather than at the first window's
// first font; called by SetUpForms.
void InstallFormFont();
// The windows' face at a size; the face is resolved on the first call, whether SetUpForms has
// run or not (a QGuiApplication must exist, as for any font).
QFont FormFont(double points = 8.25, bool bold = true);

} // namespace platform
