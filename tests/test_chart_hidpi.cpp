// The chart on a screen of device pixel ratio 2 (a HiDPI screen), against
// images taken of it before: at most one pixel in two hundred may differ.
// The curves are outlined at the device's own scale, as the painter would
// outline them; at a ratio of 1 the chart stays the same pixel for pixel
// (test_first_frame).

#include <QApplication>
#include <QtTest>

#include "chart_scenes.h"
#include "program_look.h"

class TestChartHidpi : public QObject
{
    Q_OBJECT

public:
    // Every window scaled by two.
    static void initMain()
    {
        qputenv("QT_SCALE_FACTOR", "2");
        testsupport::prepareProgramLook();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(testsupport::installProgramLook());
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    void chartAsBefore_data() { chartscenes::addSceneRows(); }

    void chartAsBefore()
    {
        QFETCH(int, row);
        const QString why = chartscenes::sceneMismatch(row, "chart_dpr2", 0.005);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
};

QTEST_MAIN(TestChartHidpi)
#include "test_chart_hidpi.moc"
