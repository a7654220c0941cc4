// SPDX-License-Identifier: MIT
#include "platform/forms/form_font.h"

#include <QFontDatabase>

#include "platform/system/system.h"

namespace platform {

namespace {

const QString kFormFace = QStringLiteral("MS Sans Serif");
constexpr double kUnhintedPoints = 12;

// The family the windows' texts ask for, resolved once, on first use: SetUpForms makes that use
// before any window is made, and a font asked for before it is the same.
const QString& FormFamily() {
    static const QString family = [] {
        InstallPlatformFonts();
        QFont::insertSubstitution(kFormFace, QStringLiteral("Liberation Sans"));
        // Asking for a face that is not installed makes Qt search fontconfig's fallbacks for it on
        // every new size before it tries the substitute; naming the substitute at once spares that
        // before the first frame. The installed families themselves, not hasFamily(), which also
        // counts fontconfig's aliases (an alias is some other face) and whose alias lookup costs
        // more (bench/README.md has both savings).
        return QFontDatabase::families().contains(kFormFace, Qt::CaseInsensitive)
                   ? kFormFace
                   : QFont::substitute(kFormFace);
    }();
    return family;
}

} // namespace

void InstallFormFont() {
    FormFamily();
}

QFont FormFont(double points, bool bold) {
    QFont font(FormFamily());
    font.setPointSizeF(points);
    font.setBold(bold);
    // The windows' texts are plain Latin, set as the form face always set them, without kerning
    // or ligatures; that also spares the shaper's start-up (bench/README.md).
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    // Hinting keeps small text crisp; from 12 points up it shows no difference, and each hinted
    // size costs a run of the font's hinting program before its first glyph (for the two title
    // sizes; bench/README.md).
    if (points >= kUnhintedPoints)
        font.setHintingPreference(QFont::PreferNoHinting);
    else if (const auto hinting = SmallTextHinting())
        font.setHintingPreference(*hinting);
    return font;
}

} // namespace platform
