// What the user sees first, pixel for pixel: the main window after start (in
// both languages, with and without curves chosen) and the settings window when
// first opened, each against an image of it in tests/data/first_frame/. How
// the windows are built may change; what they show may not.
//
// The images depend on the embedded font; reference_image.h says how to take
// them anew after a change of the look that is meant.

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include "app/mainwindow.h"
#include "app/mainwindow_ui.h"
#include "app/startup.h"
#include "chart_scenes.h"
#include "first_frame.h"
#include "reference_image.h"
#include "widgets/customcontrols.h"
#include "widgets/resources.h"
#include "window_internals.h"

using testsupport::firstFrameMismatch;

class TestFirstFrame : public QObject
{
    Q_OBJECT

    testsupport::FirstFrame run;

public:
    static void initMain() { testsupport::prepareProgramLook(); }

private slots:
    void initTestCase() { QVERIFY(testsupport::installProgramLook()); }

    void cleanup() { run.reset(); }

    void windows_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("curves");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("name");
        struct Row
        {
            const char* title;
            int language;
            bool curves;
            const char* opened;
            const char* name;
        };
        // The lists are the ones first opened after start.
        static constexpr Row rows[] = {
            { "main window, English", 1, false, "", "main-en" },
            { "main window, Chinese", 0, false, "", "main-zh" },
            { "main window, English, curves chosen", 1, true, "", "main-en-curves" },
            { "main window, Chinese, curves chosen", 0, true, "", "main-zh-curves" },
            { "settings window, English", 1, false, "settings", "settings-en" },
            { "settings window, Chinese", 0, false, "settings", "settings-zh" },
            { "a row's filter types, English", 1, false, "types", "types-en" },
            { "a row's filter types, Chinese", 0, false, "types", "types-zh" },
            { "channel modes", 1, false, "modes", "modes" },
            { "target curves", 1, true, "targets", "targets" },
            { "languages", 1, false, "languages", "languages" },
        };
        for (const Row& r : rows)
            QTest::newRow(r.title)
                << r.language << r.curves << QString(r.opened) << QString(r.name);
    }

    void windows()
    {
        QFETCH(int, language);
        QFETCH(bool, curves);
        QFETCH(QString, opened);
        QFETCH(QString, name);
        const QString why = run.mismatch(language, curves, opened, name);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // A row first shown by the add button, polished only then, draws as the
    // row of the same kind shown from the start; only its number differs.
    void rowShownLaterDrawsAsOneShownAtStart()
    {
        QVERIFY(run.start(1, false));
        const MainWindowInternals in = internals(*run.w);
        const auto& rows = bandRowDescriptors();
        QGroupBox* early = rows[1].groupBox.of(*in.ui);
        QGroupBox* later = rows[3].groupBox.of(*in.ui);
        QVERIFY(early->isVisible());
        QVERIFY(!later->isVisible());
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(in.ui->PButton_AddEQ, Qt::LeftButton);
        QVERIFY(later->isVisible());
        QVERIFY(testsupport::deliverPostedEvents());

        const auto withoutNumber = [&in](const BandRowDescriptor& row) {
            QImage image = row.groupBox.of(*in.ui)->grab().toImage();
            QPainter(&image).fillRect(row.rowLabel.of(*in.ui)->geometry(), Qt::magenta);
            return image;
        };
        const QImage a = withoutNumber(rows[1]);
        const QImage b = withoutNumber(rows[3]);
        QCOMPARE(b.size(), a.size());
        const testsupport::PixelDifference d = testsupport::pixelDifference(a, b);
        QVERIFY2(d.pixels == 0, qPrintable(d.text()));
    }

    void chartAsBefore_data() { chartscenes::addSceneRows(); }

    // The chart on the screen, pixel for pixel as it was drawn before, with
    // every kind of curve, after a change, zoomed and after an edit.
    void chartAsBefore()
    {
        QFETCH(int, row);
        const QString why = chartscenes::sceneMismatch(row, "chart");
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // The comparison sees a change of one pixel's width: one caption moved
    // by a pixel.
    void onePixelIsSeen()
    {
        if (testsupport::writingReferences())
            QSKIP("taking the reference images");
        QVERIFY(run.start(1, false));
        QLabel* caption = internals(*run.w).ui->label_3;
        caption->move(caption->pos() + QPoint(1, 0));
        QVERIFY(testsupport::deliverPostedEvents());
        QVERIFY(!firstFrameMismatch(testsupport::shownImage(run.w.get()), "main-en").isEmpty());
    }
};

QTEST_MAIN(TestFirstFrame)
#include "test_first_frame.moc"
