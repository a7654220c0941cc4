// SPDX-License-Identifier: MIT
#include "platform/forms/form_font.h"

#include <QApplication>
#include <QFontDatabase>

namespace platform {

namespace {

const QString kFormFace = QStringLiteral("MS Sans Serif");
constexpr double kUnhintedPoints = 12;

// The family the windows' texts ask for, resolved once, on first use: SetUpForms makes that use
// before any window is made, and a font asked for before it is the same.
const QString& FormFamily() {
    static const QString family = [] {
#ifdef Q_OS_WASM
        // A browser offers Qt no fonts of its own; the page brings the substitute that Linux has
        // (Debian's fonts-liberation2), so that the windows' texts take the same room. Only the
        // bold face: every text of the windows is set in it.
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Bold.ttf"));
        // The texts the windows leave to the platform (the opened menus) in the face and size that
        // Debian's desktop gives them ("Sans Serif", 9 points: DejaVu Sans, which Qt for the
        // browser carries), not in its own default of Vera at 12 points.
        QFont platformFont(QStringLiteral("DejaVu Sans"), 9);
        platformFont.setHintingPreference(QFont::PreferVerticalHinting);
        QApplication::setFont(platformFont);
#endif
        QFont::insertSubstitution(kFormFace, QStringLiteral("Liberation Sans"));
        // Asking for a face that is not installed makes Qt search fontconfig's fallbacks for it on
        // every new size before it tries the substitute; naming the substitute at once spares that
        // (2.7 M instructions before the first frame). The installed families themselves, not
        // hasFamily(), which also counts fontconfig's aliases (an alias is some other face) and
        // whose alias lookup costs 0.8 M more.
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
    // or ligatures; that also spares the shaper's start-up (1.2 M instructions).
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    // Hinting keeps small text crisp; from 12 points up it shows no difference, and each hinted
    // size costs a run of the font's hinting program before its first glyph (0.9 M instructions
    // for the two title sizes).
    if (points >= kUnhintedPoints)
        font.setHintingPreference(QFont::PreferNoHinting);
#ifdef Q_OS_WASM
    else // as Debian's fontconfig hints by default ("slight"); a browser has no fontconfig
        font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    return font;
}

} // namespace platform
