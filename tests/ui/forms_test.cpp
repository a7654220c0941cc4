// SPDX-License-Identifier: MIT
// The forms layer on its own: the form font before and after the set-up, and which controls the
// screen readers see through our interfaces.
#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QTest>
#include <QWidget>

#include "platform/forms/forms.h"

namespace {

// A tile class of its own, as a window could derive one: Qt names it, not PictureBox, first.
class DerivedTile : public platform::PictureBox {
    Q_OBJECT

public:
    using PictureBox::PictureBox;
};

QString TileName(int index) {
    return QStringLiteral("Tile %1").arg(index);
}

} // namespace

class FormsTest : public QObject {
    Q_OBJECT

private slots:
    // First, as no test before it may have run the set-up: the face the windows ask for is the
    // one the set-up resolves, whether a window asks before it or after.
    void formFontIsResolvedBeforeTheSetUp() {
        const QString face = QStringLiteral("MS Sans Serif");
        const QString expected = QFontDatabase::families().contains(face, Qt::CaseInsensitive)
                                     ? face
                                     : QStringLiteral("Liberation Sans");
        // Qt's substitution table keeps its names folded.
        const auto family = [](const QFont& font) { return font.family().toCaseFolded(); };
        QCOMPARE(family(platform::FormFont()), expected.toCaseFolded());
        QCOMPARE(family(platform::FormFont(12, false)), expected.toCaseFolded());
        platform::SetUpForms();
        QCOMPARE(family(platform::FormFont()), expected.toCaseFolded());
    }

    void tilesKeepTheirScreenReaderInterface_data() {
        QTest::addColumn<bool>("derived");
        QTest::newRow("PictureBox") << false;
        QTest::newRow("a class derived from it") << true;
    }
    void tilesKeepTheirScreenReaderInterface() {
        QFETCH(bool, derived);
        platform::SetUpForms();
        QWidget window;
        platform::PictureBox* tile = derived ? new DerivedTile(&window, 7, true)
                                             : new platform::PictureBox(&window, 7, true);
        tile->AccessibleNameOf = TileName;

        // Asked with the object's own class name, as Qt asks first: the type decides, not the
        // name.
        QAccessibleInterface* own = platform::ScreenReaderInterface(
            QString::fromLatin1(tile->metaObject()->className()), tile);
        QVERIFY(own);
        QCOMPARE(own->role(), QAccessible::Button);
        QCOMPARE(own->text(QAccessible::Name), TileName(7));
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(own));

        // And through Qt, as a screen reader reaches it.
        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(tile);
        QVERIFY(seen);
        QCOMPARE(seen->role(), QAccessible::Button);
        QCOMPARE(seen->text(QAccessible::Name), TileName(7));
        QVERIFY(seen->actionInterface());
        QCOMPARE(seen->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
    }

    // A plain widget is Qt's to describe.
    void otherWidgetsAreLeftToQt() {
        QWidget widget;
        QCOMPARE(platform::ScreenReaderInterface(QStringLiteral("QWidget"), &widget), nullptr);
    }
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FormsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "forms_test.moc"
