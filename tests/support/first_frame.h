#pragma once

// The windows the user sees first, as test_first_frame compares them with
// the images in tests/data/first_frame/: a first start's main window in
// either language, with or without curves chosen, and what it opens first.
// reference_image.h says how a row that differs shows what it saw.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "app/mainwindow.h"
#include "app/mainwindow_ui.h"
#include "app/startup.h"
#include "deadlines.h"
#include "program_look.h"
#include "reference_image.h"
#include "screen_image.h"
#include "settings/systemsetting.h"
#include "store/settings.h"
#include "widgets/customcontrols.h"
#include "widgets/resources.h"
#include "window_fixture.h"
#include "window_internals.h"

namespace testsupport {

// Null when the image matches its reference `name`; else what differs.
inline QString firstFrameMismatch(const QImage& seen, const QString& name)
{
    return referenceMismatch(seen, QStringLiteral("first_frame"), name);
}

// What the window shows over a black screen. Where a translucent popup lets
// the screen show through, the offscreen screen has nothing defined.
inline QImage shownOverBlack(QWidget* window)
{
    if (!window->testAttribute(Qt::WA_TranslucentBackground))
        return shownImage(window);
    QImage image(window->size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, window->grab());
    return image;
}

// One first start's main window.
class FirstFrame
{
public:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MainWindow> w;

    void reset()
    {
        w.reset();
        dir.reset();
    }

    // A first start's files, in `language`; with `curves`, the two curves of
    // the first-start list chosen and drawn.
    bool start(int language, bool curves)
    {
        w.reset();
        dir = freshWindowDir();
        if (!dir)
            return false;
        config_Init();
        sysSetValue.Language = language;
        // The settings window shows this folder; the test's own would vary.
        sysSetValue.EQ_save_file_path = QStringLiteral("/home/user/Desktop");
        if (curves) {
            for (const char* name : { "test.csv", "harman_over-ear_2018.csv" })
                if (!QFile::copy(QStringLiteral(CURVES_DIR "/") + name, dir->filePath(name)))
                    return false;
            sysSetValue.Pre_select_fre_index = 0;
            sysSetValue.Pre_select_tar_index = 1;
            sysSetValue.Source_Mark = true;
            sysSetValue.Target_Mark = true;
        }
        Config_update();
        w = std::make_unique<MainWindow>(nullptr, kMainWindowFlags);
        w->show();
        return QTest::qWaitForWindowActive(w.get(), kDeadlineMs) && deliverPostedEvents();
    }

    // Opens what `opened` names ("" the main window itself, "settings", or
    // the list "types", "modes", "targets", "languages") and returns the
    // window that shows it once it is on the screen; null where it is not.
    QWidget* open(const QString& opened)
    {
        const MainWindowInternals in = internals(*w);
        QWidget* shown = w.get();
        if (opened == "settings" || opened == "languages") {
            QTest::mouseClick(in.ui->PButton_Set, Qt::LeftButton);
            if (!systemset)
                return nullptr;
            shown = systemset;
        }
        QComboBox* list = nullptr;
        if (opened == "types")
            list = in.ui->comboBox_25;
        else if (opened == "modes")
            list = in.comboBox_PEQMode;
        else if (opened == "targets")
            list = in.ui->comboBox_2;
        else if (opened == "languages")
            list = systemset->languageBox();
        if (list) {
            if (!QTest::qWaitForWindowExposed(shown, kDeadlineMs))
                return nullptr;
            list->showPopup();
            shown = list->view()->window();
        }
        if (!QTest::qWaitForWindowExposed(shown, kDeadlineMs) || !deliverPostedEvents())
            return nullptr;
        return shown;
    }

    // Starts, opens `opened` and compares what shows with the image `name`:
    // null when they match, else what differs.
    QString mismatch(int language, bool curves, const QString& opened, const QString& name)
    {
        if (!start(language, curves))
            return "the main window did not show";
        QWidget* shown = open(opened);
        if (!shown)
            return opened + " did not show";
        return firstFrameMismatch(shownOverBlack(shown), name);
    }
};

} // namespace testsupport
