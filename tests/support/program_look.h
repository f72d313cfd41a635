#pragma once

// The program's own look in a test that compares pixels: what the program
// sets before its application object exists, and the resources, font and
// style it installs after.

#include <QApplication>

#include "app/startup.h"
#include "widgets/resources.h"

namespace testsupport {

// From a test's initMain().
inline void prepareProgramLook()
{
    qputenv("QT_FONT_DPI", "72");
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
}

// From a test's initTestCase(); false when the font cannot be installed.
inline bool installProgramLook()
{
    initResources();
    if (!installApplicationFont())
        return false;
    installApplicationStyle();
    return true;
}

} // namespace testsupport
