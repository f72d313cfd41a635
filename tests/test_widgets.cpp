// The widget kit: dials, frameless window helper, custom controls, global font,
// curve-list row and the embedded resources.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QToolButton>

#include <memory>

#include "edges.h"
#include "widgets/accountitem.h"
#include "widgets/balance.h"
#include "widgets/customcontrols.h"
#include "widgets/framelesshelper.h"
#include "widgets/globalfont.h"
#include "widgets/resources.h"
#include "deadlines.h"

namespace {

// The same font path serves two checks: globalFont loads it through GlobalFont, and
// styleSheetAndFontResources only asks that the file exists.
const char* const kFontPath = kApplicationFontFile;

// Picks both the dial class makeDial builds and the range setFormRange gives it; the data-driven
// tests store it in int columns and cast it back.
enum DialKind { Q, Gain, Freq };

// Hands the dial back as its base class, owned by the caller, so every test drives the three kinds
// through the same BalanceBase calls.
std::unique_ptr<BalanceBase> makeDial(DialKind kind)
{
    switch (kind) {
    case Q:
        return std::make_unique<Balance>();
    case Gain:
        return std::make_unique<Balance1>();
    // Freq leaves the switch so that the Balance2 construction below is reached on every path,
    // including an int cast to DialKind that matches no case.
    case Freq:
        break;
    }
    return std::make_unique<Balance2>();
}

// The ranges the main window gives the dials.
void setFormRange(BalanceBase* dial, DialKind kind)
{
    // Anything that is neither Q nor Gain falls to the last branch, so Freq gets -1 to 100; the
    // wheel and drag rows are written against these three ranges.
    if (kind == Q)
        dial->setRange(-1, 45);
    else if (kind == Gain)
        dial->setRange(-24, 24);
    else
        dial->setRange(-1, 100);
}

// Puts a dial at a position in its stored units without a signal.
void place(BalanceBase* dial, int units)
{
    // The setter is chosen by the dial's runtime class, Balance1 tested before the fallback; the
    // static_cast holds only for dials made by makeDial. wholeDialsSetValue shows these setters
    // emit nothing, so placing a start value never reaches a spy.
    if (auto* q = qobject_cast<Balance*>(dial))
        q->Q_setValue(units);
    else if (auto* g = qobject_cast<Balance1*>(dial))
        g->Line_setValue(units);
    else
        static_cast<Balance2*>(dial)->Line_setValue(units);
}

// Takes the first argument of each valueChanged as an int, in the order they came; two emissions
// of 15 give { 15, 15 }, none gives an empty list.
QList<int> emitted(const QSignalSpy& spy)
{
    QList<int> out;
    for (const auto& args : spy)
        out << args.at(0).toInt();
    return out;
}

// Event filters are public through QObject; this asks whether one swallows.
bool filterSwallows(QObject* filter, QObject* watched, QEvent* event)
{
    // Calling the filter directly, with the dial itself as the watched object, gives its bool at
    // once with no event loop; true means the event goes no further.
    return filter->eventFilter(watched, event);
}

// Every input event the window helper sees carries a rising time stamp, shared
// across tests because the helper keeps one previous-move time for all windows.
ulong gClock = 1000;

// Builds a mouse event at the local point and its current global position, stamps it with gClock
// after adding gap, and delivers it synchronously, so every handler has run when this returns. The
// 10 ms default keeps moves well apart; titleDrag passes 499 or 500 to sit either side of the
// helper's pause.
void sendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
    Qt::MouseButtons buttons, ulong gap = 10)
{
    // The global point is derived from where the widget stands now, so once a drag has moved the
    // window, the same local point names another spot on the screen.
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent ev(type, QPointF(local), global, global, button, buttons, Qt::NoModifier);
    // The clock rises before the stamp, so the first event carries 1010 and each later one is
    // strictly later than the one before.
    gClock += gap;
    ev.setTimestamp(gClock);
    QApplication::sendEvent(w, &ev);
}

// A global move: position given on the screen, mapped into the window.
void moveTo(QWidget* w, QPoint global, Qt::MouseButtons buttons, ulong gap = 10)
{
    // Mapping back from the window's present position makes the event's global position equal the
    // requested point however far the window has moved; in titleDrag the second move still lands
    // on g + (40, 30) after the first shifted the window by (20, 10).
    sendMouse(w, QEvent::MouseMove, w->mapFromGlobal(global), Qt::NoButton, buttons, gap);
}

// A parent that records the mouse events reaching it.
class Recorder : public QWidget
{
public:
    // Types in arrival order of the mouse and context-menu events that reach this widget's own
    // handlers; an event a child keeps to itself never shows up here.
    QList<QEvent::Type> seen;
    void clear() { seen.clear(); }
    // Narrowed to int so QCOMPARE can take plain literals on the other side.
    int count(QEvent::Type t) const { return int(seen.count(t)); }

protected:
    void mousePressEvent(QMouseEvent* e) override { seen << e->type(); }
    void mouseReleaseEvent(QMouseEvent* e) override { seen << e->type(); }
    void mouseMoveEvent(QMouseEvent* e) override { seen << e->type(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { seen << e->type(); }
    // Recorded as QEvent::ContextMenu, the type noContextMenus counts.
    void contextMenuEvent(QContextMenuEvent* e) override { seen << e->type(); }
};

} // namespace

// The private slots run in declaration order, and the time stamps of sendMouse keep rising across
// all of them.
class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Registers the embedded resources before any test loads a pixmap, style sheet or image path
    // starting with a colon.
    void initTestCase()
    {
        initResources();
        initResources(); // a second call is harmless
    }

    // ---- dials ----

    void newDialAndRange()
    {
        // Each kind is first checked for the same construction defaults, then given its form range
        // while a spy listens.
        for (DialKind kind : { Q, Gain, Freq }) {
            auto dial = makeDial(kind);
            // The starting value lies below the default minimum; only the gain dial pulls it into
            // range when setRange is called.
            QCOMPARE(dial->getValue(), -1000.0);
            QCOMPARE(dial->getMinValue(), -500.0);
            QCOMPARE(dial->getMaxValue(), 500.0);
            QCOMPARE(dial->getStep(), 40);
            QCOMPARE(dial->getPointerStyle(), BalanceBase::PointerStyle_Triangle);
            // The spy starts before setFormRange so that an emission from setRange itself is
            // counted.
            QSignalSpy spy(dial.get(), &BalanceBase::valueChanged);
            setFormRange(dial.get(), kind);
            if (kind == Gain) {
                // The gain dial re-reads its out-of-range value as tenths.
                QCOMPARE(dial->getValue(), -24.0);
                // The signal carries tenths: the value pulled to -24 is signalled as -24 × 10 =
                // -240.
                QCOMPARE(emitted(spy), QList<int> { -240 });
            } else {
                // Q and Freq keep the out-of-range value and stay silent, even though -1000 lies
                // outside -1..45 and -1..100.
                QCOMPARE(dial->getValue(), -1000.0);
                QCOMPARE(spy.count(), 0);
            }
            // Equal bounds, reversed bounds, a minimum raised to the maximum and a maximum dropped
            // below the minimum follow one another; the check below only asks that the minimum
            // stays negative and the maximum above 20 afterwards.
            dial->setRange(5, 5);
            dial->setRange(6.0, 5.0);
            dial->setMinValue(dial->getMaxValue());
            dial->setMaxValue(dial->getMinValue() - 1);
            QVERIFY(dial->getMinValue() < 0 && dial->getMaxValue() > 20);
        }
    }

    void precisionLimit()
    {
        Balance dial;
        dial.setPrecision(4);
        dial.setPrecision(7);
        // After 4 and then 7 the precision reads 0, while 3 and -1 below are kept as given.
        QCOMPARE(dial.getPrecision(), 0);
        dial.setPrecision(3);
        QCOMPARE(dial.getPrecision(), 3);
        dial.setPrecision(-1);
        QCOMPARE(dial.getPrecision(), -1);
    }

    void gainSetValue_data()
    {
        QTest::addColumn<bool>("asDouble");
        QTest::addColumn<double>("input");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("signalled");
        // An int goes in as tenths and is stored in whole units truncated toward zero: 15 is
        // stored as 1.0 and -23 as -2.0, while the signal repeats the tenths given.
        QTest::newRow("tenths 15") << false << 15.0 << 1.0 << 15;
        QTest::newRow("tenths -23") << false << -23.0 << -2.0 << -23;
        // Out-of-range tenths clamp to the range: 400 is stored as 24 and signalled as 240, -999
        // as -24 and -240.
        QTest::newRow("tenths 400 clamps") << false << 400.0 << 24.0 << 240;
        QTest::newRow("tenths -999 clamps") << false << -999.0 << -24.0 << -240;
        // A double goes in as units: 2.37 is stored as 2.0 and signalled as 23, the tenths
        // truncated; -7.99 gives -7.0 and -79.
        QTest::newRow("units 2.37") << true << 2.37 << 2.0 << 23;
        QTest::newRow("units -7.99") << true << -7.99 << -7.0 << -79;
    }

    void gainSetValue()
    {
        QFETCH(bool, asDouble);
        QFETCH(double, input);
        QFETCH(double, stored);
        QFETCH(int, signalled);
        Balance1 dial;
        dial.setRange(-24, 24);
        QSignalSpy spy(&dial, &BalanceBase::valueChanged);
        // The same input is set twice, so the signal list below holds two entries.
        for (int i = 0; i < 2; ++i) {
            if (asDouble)
                dial.setValue(input);
            else
                dial.setValue(int(input));
        }
        // Stored values are whole units, truncated toward zero rather than rounded down: -23
        // tenths reads -2, not -3.
        QCOMPARE(dial.getValue(), stored);
        // No equality test: the same value is signalled again.
        QCOMPARE(emitted(spy), (QList<int> { signalled, signalled }));
    }

    void wholeDialsSetValue()
    {
        Balance q;
        q.setRange(-1, 45);
        QSignalSpy spy(&q, &BalanceBase::valueChanged);
        q.setValue(12);
        q.setValue(12);
        // Unlike the gain dial, the whole-unit dial emits nothing when the value set equals the
        // present one.
        QCOMPARE(emitted(spy), QList<int> { 12 });
        q.setValue(99);
        QCOMPARE(q.getValue(), 45.0);
        // A double is truncated to whole units, so 7.9 becomes 7.
        q.setValue(7.9);
        QCOMPARE(q.getValue(), 7.0);
        // These dials signal whole units, with no scaling to tenths: 45 after the clamp, then 7.
        QCOMPARE(emitted(spy), (QList<int> { 12, 45, 7 }));
        q.Q_setValue(30);
        q.Q_setValue(-50);
        QCOMPARE(q.getValue(), -1.0);
        // Q_setValue moves and clamps silently: 30 and then -50 (clamped to -1) leave the count at
        // 3.
        QCOMPARE(spy.count(), 3);

        Balance2 f;
        f.setRange(-1, 100);
        QSignalSpy fspy(&f, &BalanceBase::valueChanged);
        f.Line_setValue(70);
        QCOMPARE(f.getValue(), 70.0);
        QCOMPARE(fspy.count(), 0);

        Balance1 g;
        g.setRange(-24, 24);
        QSignalSpy gspy(&g, &BalanceBase::valueChanged);
        g.Line_setValue(-5); // whole units, silent
        // Line_setValue on the gain dial takes whole units, so -5 reads -5.0, whereas
        // setValue(int) would have read -5 as tenths.
        QCOMPARE(g.getValue(), -5.0);
        QCOMPARE(gspy.count(), 0);
    }

    void wheel_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<double>("after");
        QTest::addColumn<QList<int>>("expected");
        // A notch of 120 moves the value by one unit either way; a delta of 20 changes nothing.
        QTest::newRow("freq notch up") << int(Freq) << 10 << 120 << 11.0 << QList<int> { 11 };
        QTest::newRow("freq notch down") << int(Freq) << 10 << -120 << 9.0 << QList<int> { 9 };
        QTest::newRow("freq small delta") << int(Freq) << 10 << 20 << 10.0 << QList<int> {};
        // 240 moves one unit and 480 two, so the step is not delta / 120; these rows fix the
        // mapping as it stands.
        QTest::newRow("freq 240 is one unit")
            << int(Freq) << 10 << 240 << 11.0 << QList<int> { 11 };
        QTest::newRow("freq 480 is two units")
            << int(Freq) << 10 << 480 << 12.0 << QList<int> { 12 };
        // From the minimum -1 a step that lands on 0 is taken, while one that would land above 0
        // is dropped whole rather than clamped.
        QTest::newRow("q at minimum to 0") << int(Q) << -1 << 120 << 0.0 << QList<int> { 0 };
        QTest::newRow("q at minimum above 0 dropped")
            << int(Q) << -1 << 480 << -1.0 << QList<int> {};
        QTest::newRow("gain at minimum up")
            << int(Gain) << -24 << 120 << -23.0 << QList<int> { -230 };
        // At the maximum the value stays 24 but 240 is signalled again; going down at the minimum
        // in the rows below emits nothing.
        QTest::newRow("gain at maximum up re-signals")
            << int(Gain) << 24 << 120 << 24.0 << QList<int> { 240 };
        QTest::newRow("gain at minimum down dropped")
            << int(Gain) << -24 << -120 << -24.0 << QList<int> {};
        QTest::newRow("freq at minimum down dropped")
            << int(Freq) << -1 << -120 << -1.0 << QList<int> {};
    }

    void wheel()
    {
        QFETCH(int, kind);
        QFETCH(int, start);
        QFETCH(int, delta);
        QFETCH(double, after);
        QFETCH(QList<int>, expected);
        auto dial = makeDial(DialKind(kind));
        setFormRange(dial.get(), DialKind(kind));
        place(dial.get(), start);
        QSignalSpy spy(dial.get(), &BalanceBase::valueChanged);
        // Vertical angle delta only, no pixel delta, no scroll phase and not inverted, at a point
        // inside the dial.
        QWheelEvent ev(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // The dial filters its own wheel events and consumes every one, including those whose step
        // is dropped.
        QVERIFY(filterSwallows(dial.get(), dial.get(), &ev));
        QVERIFY(ev.isAccepted());
        QCOMPARE(dial->getValue(), after);
        QCOMPARE(emitted(spy), expected);
    }

    void drag_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("start");
        // offset is the y position of the move relative to the centre line y 19; -30 means the
        // move sits at y -11.
        QTest::addColumn<int>("offset"); // move position relative to the centre line
        QTest::addColumn<double>("after");
        QTest::addColumn<QList<int>>("expected");
        // Ten units for 30 px on the frequency dial, up raising the value and down lowering it;
        // the Q dial moves three units for the same travel.
        QTest::newRow("freq 30 px up") << int(Freq) << 10 << -30 << 20.0 << QList<int> { 20 };
        QTest::newRow("freq 30 px down") << int(Freq) << 10 << 30 << 0.0 << QList<int> { 0 };
        QTest::newRow("q 30 px up") << int(Q) << 10 << -30 << 13.0 << QList<int> { 13 };
        // The gain dial signals tenths: 30 px up gives 100, stored as 10 units, and 4 px down
        // gives -13, stored as -1 after truncation.
        QTest::newRow("gain 30 px up") << int(Gain) << 0 << -30 << 10.0 << QList<int> { 100 };
        QTest::newRow("gain 4 px down") << int(Gain) << 0 << 4 << -1.0 << QList<int> { -13 };
        QTest::newRow("gain clamps") << int(Gain) << 0 << -300 << 24.0 << QList<int> { 240 };
        // On the centre line nothing changes and nothing is signalled, although the press was 11
        // px below it, so the travel counts from the centre line, not from the press.
        QTest::newRow("freq on centre line") << int(Freq) << 10 << 0 << 10.0 << QList<int> {};
        QTest::newRow("q at minimum dragged down") << int(Q) << -1 << 30 << -1.0 << QList<int> {};
        // From the minimum, 18 px up reaches 1 and is kept, while 30 px down stays at -1 in
        // silence; on the frequency dial a move past 0 from the minimum is dropped.
        QTest::newRow("q at minimum dragged up") << int(Q) << -1 << -18 << 1.0 << QList<int> { 1 };
        QTest::newRow("freq at minimum past 0 dropped")
            << int(Freq) << -1 << -30 << -1.0 << QList<int> {};
    }

    void drag()
    {
        QFETCH(int, kind);
        QFETCH(int, start);
        QFETCH(int, offset);
        QFETCH(double, after);
        QFETCH(QList<int>, expected);
        auto dial = makeDial(DialKind(kind));
        dial->resize(40, 40); // centre line y 19
        setFormRange(dial.get(), DialKind(kind));
        place(dial.get(), start);
        QSignalSpy spy(dial.get(), &BalanceBase::valueChanged);
        // The press is at y 30, 11 px below the centre line, and must mark the dial pressed before
        // the move counts.
        sendMouse(dial.get(), QEvent::MouseButtonPress, { 20, 30 }, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(dial->isPressed());
        // Like a real drag, the move has no button of its own but reports the left button held.
        sendMouse(dial.get(), QEvent::MouseMove, { 20, 19 + offset }, Qt::NoButton, Qt::LeftButton);
        sendMouse(dial.get(), QEvent::MouseButtonRelease, { 20, 19 + offset }, Qt::LeftButton,
            Qt::NoButton);
        QVERIFY(!dial->isPressed());
        QCOMPARE(dial->getValue(), after);
        QCOMPARE(emitted(spy), expected);
    }

    void mouseDisabled()
    {
        Balance2 dial;
        dial.resize(40, 40);
        dial.setRange(-1, 100);
        dial.Line_setValue(10);
        // With setMouse_Disabled(false) the dial takes no press, so isPressed stays false and the
        // move and double click after it change nothing.
        dial.setMouse_Disabled(false);
        QSignalSpy spy(&dial, &BalanceBase::valueChanged);
        sendMouse(&dial, QEvent::MouseButtonPress, { 20, 20 }, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!dial.isPressed());
        sendMouse(&dial, QEvent::MouseMove, { 20, 0 }, Qt::NoButton, Qt::LeftButton);
        sendMouse(&dial, QEvent::MouseButtonDblClick, { 20, 20 }, Qt::LeftButton, Qt::LeftButton);
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QVERIFY(filterSwallows(&dial, &dial, &wheel)); // still kept from the panel
        // The drag, the double click and the wheel all left 10 in place without a signal.
        QCOMPARE(dial.getValue(), 10.0);
        QCOMPARE(spy.count(), 0);

        // A press held while the mouse was off goes on once it is back on.
        dial.setMouse_Disabled(true);
        sendMouse(&dial, QEvent::MouseButtonPress, { 20, 19 }, Qt::LeftButton, Qt::LeftButton);
        dial.setMouse_Disabled(false);
        sendMouse(&dial, QEvent::MouseButtonRelease, { 20, 19 }, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!dial.isPressed());
    }

    void doubleClick_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("start");
        QTest::addColumn<double>("after");
        QTest::addColumn<QList<int>>("expected");
        // A double click returns each dial to one fixed value: 49 for frequency, 22 for Q and 0
        // for gain.
        QTest::newRow("freq") << int(Freq) << 10 << 49.0 << QList<int> { 49 };
        QTest::newRow("q") << int(Q) << 10 << 22.0 << QList<int> { 22 };
        // Already at 22 the Q dial stays silent, but the gain dial at 0 signals 0 again, just as
        // its setValue repeats equal values.
        QTest::newRow("q already at default") << int(Q) << 22 << 22.0 << QList<int> {};
        QTest::newRow("gain") << int(Gain) << 7 << 0.0 << QList<int> { 0 };
        QTest::newRow("gain already at default") << int(Gain) << 0 << 0.0 << QList<int> { 0 };
    }

    void doubleClick()
    {
        QFETCH(int, kind);
        QFETCH(int, start);
        QFETCH(double, after);
        QFETCH(QList<int>, expected);
        auto dial = makeDial(DialKind(kind));
        dial->resize(40, 40);
        setFormRange(dial.get(), DialKind(kind));
        place(dial.get(), start);
        QSignalSpy spy(dial.get(), &BalanceBase::valueChanged);
        // The double click comes alone, with no press before it, and is enough to reset the value.
        sendMouse(
            dial.get(), QEvent::MouseButtonDblClick, { 20, 20 }, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(dial->getValue(), after);
        QCOMPARE(emitted(spy), expected);
    }

    void contextMenuAndDisabledGainDial()
    {
        Balance1 dial;
        dial.setRange(-24, 24);
        dial.Line_setValue(3);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        // The dial's filter swallows its own context menu event.
        QVERIFY(filterSwallows(&dial, &dial, &menu));

        QSignalSpy spy(&dial, &BalanceBase::valueChanged);
        // setDisabled on the widget also sets the dial's own disabled flag, as the next two checks
        // show.
        dial.setDisabled(true);
        QVERIFY(dial.isDialDisabled());
        QVERIFY(!dial.isEnabled());
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // While disabled the wheel is still swallowed but leaves 3 in place and emits nothing.
        QVERIFY(filterSwallows(&dial, &dial, &wheel));
        QCOMPARE(dial.getValue(), 3.0);
        QCOMPARE(spy.count(), 0);

        // setEnabled(true) clears the dial's flag too, and one notch then raises 3 to 4.
        dial.setEnabled(true);
        QVERIFY(!dial.isDialDisabled());
        QVERIFY(filterSwallows(&dial, &dial, &wheel));
        QCOMPARE(dial.getValue(), 4.0);

        // Events of other objects go to the base filter.
        QWidget other;
        // An event watched on another object is not consumed, so it carries on to its target.
        QVERIFY(!filterSwallows(&dial, &other, &wheel));
    }

    // Painting with no scale intervals (or a negative count) must not divide by zero.
    void paintEdgeSteps_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("doublePercent");
        QTest::addColumn<int>("style");
        // Four step counts, two percent modes and five pointer styles give 40 rows, each painted
        // once.
        for (int step : { 0, -1, 1, 40 })
            for (bool dp : { false, true })
                for (int style : { 0, 1, 2, 3, 9 })
                    QTest::addRow("step %d dp %d style %d", step, int(dp), style)
                        << step << dp << style;
    }

    void paintEdgeSteps()
    {
        QFETCH(int, step);
        QFETCH(bool, doublePercent);
        QFETCH(int, style);
        Balance1 dial;
        dial.resize(200, 200);
        dial.setRange(-24, 24);
        // setValue with an int on the gain dial reads tenths, so 60 is stored as 6 units.
        dial.setValue(60);
        dial.setStep(step);
        dial.setDoublePercent(doublePercent);
        dial.setPointerStyle(BalanceBase::PointerStyle(style));
        dial.setShowValue(true);
        // grab paints the widget into a pixmap without showing it; most rows only check that
        // painting returns an image.
        const QImage img = dial.grab().toImage();
        QVERIFY(!img.isNull());
        // With step 0 and no double percent, the pixel at (33, 166) of the 200 × 200 dial is
        // expected in the lit percent colour.
        if (step == 0 && !doublePercent) {
            // The one tick sits at the start of the scale, lower left, lit.
            QCOMPARE(img.pixelColor(33, 166), dial.getPercentColor());
        }
    }

    void paintLooksLikeADial()
    {
        Balance2 dial;
        dial.resize(200, 200);
        dial.setRange(-1, 100);
        // 49 is the frequency dial's double-click value, so the picture is the dial as it starts
        // after a reset.
        dial.setValue(49);
        const QImage img = dial.grab().toImage();
        // Only when QV_SNAPSHOT_DIR is set are pictures saved there; the checks below run either
        // way.
        if (const QByteArray dir = qgetenv("QV_SNAPSHOT_DIR"); !dir.isEmpty()) {
            img.save(QString::fromLocal8Bit(dir) + "/dial.png");
            // As the form shows it: 40 x 40 on the black editor column.
            Balance1 gain;
            gain.resize(40, 40);
            gain.setRange(-24, 24);
            // -60 tenths is -6 units on the gain dial; the 40 × 40 picture is scaled four times to
            // 160 × 160 so it can be looked at.
            gain.setValue(-60);
            QPixmap small(40, 40);
            small.fill(Qt::black);
            gain.render(&small);
            small.scaled(160, 160).save(QString::fromLocal8Bit(dir) + "/gain40.png");
        }
        // Background circle in its own colour, scale lit up to the top, unlit after.
        QCOMPARE(img.pixelColor(100, 100), dial.getBgColor());
        QCOMPARE(img.pixelColor(6, 100), dial.getPercentColor()); // left, 90 degrees into the scale
        QCOMPARE(img.pixelColor(194, 100), dial.getTextColor()); // right, 225 degrees into it
        // Near the bottom the pixel matches the unpainted corner (0, 0), so nothing of the scale
        // is drawn there.
        QCOMPARE(img.pixelColor(100, 196), img.pixelColor(0, 0)); // the gap at the bottom
    }

    // ---- frameless window helper ----

    void hitTest_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("topLeft");
        // The window spans x 100 to 899, so x + width is 900; with a border of 5 the left band
        // runs from 95 to 105 and the right band from 895 to 905, both ends included.
        QTest::newRow("left band outer end") << QPoint(95, 300) << true << false << false << false;
        QTest::newRow("left band inner end") << QPoint(105, 300) << true << false << false << false;
        QTest::newRow("outside left band") << QPoint(94, 300) << false << false << false << false;
        QTest::newRow("inside left band") << QPoint(106, 300) << false << false << false << false;
        QTest::newRow("right band inner end")
            << QPoint(895, 300) << false << true << false << false;
        QTest::newRow("right band outer end")
            << QPoint(905, 300) << false << true << false << false;
        QTest::newRow("beyond right band") << QPoint(906, 300) << false << false << false << false;
        // (97, 97) lies in both the left and top bands and so also counts as the top-left corner.
        QTest::newRow("corner") << QPoint(97, 97) << true << false << true << true;
        // x 3000 is far outside the window, yet y 102 still counts as the top edge, so the top
        // test here looks at y alone.
        QTest::newRow("top band far to the side")
            << QPoint(3000, 102) << false << false << true << false;
    }

    void hitTest()
    {
        QFETCH(QPoint, point);
        QFETCH(bool, left);
        QFETCH(bool, right);
        QFETCH(bool, top);
        QFETCH(bool, topLeft);
        FramelessHelper helper;
        // The calculator is never handed this helper; the test expects the width set here to
        // govern its bands all the same.
        helper.setBorderWidth(5);
        CursorPosCalculator c;
        // The rectangle built from two corners is 800 × 500 at (100, 100).
        c.recalculate(point, QRect(QPoint(100, 100), QPoint(899, 599)));
        QCOMPARE(bool(c.onLeftEdge), left);
        QCOMPARE(bool(c.onRightEdge), right);
        QCOMPARE(bool(c.onTopEdge), top);
        QCOMPARE(bool(c.onTopLeftEdge), topLeft);
        QCOMPARE(bool(c.onEdges), left || right || top);
    }

    void helperSetters()
    {
        FramelessHelper helper;
        helper.setTitleHeight(60);
        helper.setBorderWidth(5);
        helper.setTitleHeight(0);
        helper.setBorderWidth(0);
        // Zero is refused for both settings, so the earlier 60 and 5 remain.
        QCOMPARE(helper.titleHeight(), 60u);
        QCOMPARE(helper.borderWidth(), 5u);
        QVERIFY(helper.widgetMovable() && helper.widgetResizable());
        // Moving and resizing are on by default, both rubber bands off.
        QVERIFY(!helper.rubberBandOnMove() && !helper.rubberBandOnResisze());
        QWidget stranger;
        helper.setMax(&stranger, true);
        // setMax on a widget the helper was never activated on leaves isMax false.
        QVERIFY(!helper.isMax(&stranger));
    }

    void titleDrag_data()
    {
        QTest::addColumn<int>("pressY");
        QTest::addColumn<ulong>("pause"); // before the second move
        QTest::addColumn<QPoint>("offset");
        // With a title height of 60, y 59 is the last row of the title band and y 60 the first row
        // below it, where the window does not move.
        QTest::newRow("in title band") << 59 << 10ul << QPoint(40, 30);
        QTest::newRow("below title band") << 60 << 10ul << QPoint(0, 0);
        QTest::newRow("after a 499 ms pause") << 30 << 499ul << QPoint(40, 30);
        // After a pause of 500 ms or more the move that follows it is skipped, so the window stays
        // where the first move put it, (20, 10) from the start.
        QTest::newRow("after a 500 ms pause one move is skipped") << 30 << 500ul << QPoint(20, 10);
    }

    void titleDrag()
    {
        QFETCH(int, pressY);
        QFETCH(ulong, pause);
        QFETCH(QPoint, offset);
        Window win;
        const QPoint start = win.w.pos();
        const QPoint press(300, pressY);
        const QPoint g = win.w.mapToGlobal(press);
        // The press is local, but both moves are given as global points so that they track the
        // pointer while the window moves.
        sendMouse(&win.w, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        moveTo(&win.w, g + QPoint(20, 10), Qt::LeftButton);
        moveTo(&win.w, g + QPoint(40, 30), Qt::LeftButton, pause);
        QCOMPARE(win.w.pos(), start + offset);
        sendMouse(&win.w, QEvent::MouseButtonRelease, win.w.mapFromGlobal(g + QPoint(40, 30)),
            Qt::LeftButton, Qt::NoButton);
        // An ordinary drag never maximises the window.
        QVERIFY(!win.helper.isMax(&win.w));
    }

    void snapToTopMaximises()
    {
        Window win;
        QSignalSpy spy(&win.helper, &FramelessHelper::sigMax);
        const QPoint start = win.w.pos();
        const QPoint g = win.w.mapToGlobal(QPoint(300, 20));
        sendMouse(
            &win.w, QEvent::MouseButtonPress, QPoint(300, 20), Qt::LeftButton, Qt::LeftButton);
        // The screen top is taken as global y 0, so y 5 is within 5 px of it.
        moveTo(&win.w, QPoint(g.x(), 5), Qt::LeftButton);
        QCOMPARE(win.w.pos(), start); // within 5 px of the screen top: the window waits
        moveTo(&win.w, QPoint(g.x(), 6), Qt::LeftButton);
        // Once below the snap zone the window follows again; if the press point stood at global y
        // 120, the window would now sit 114 px higher than at the start.
        QCOMPARE(win.w.pos(), start + QPoint(0, 6 - g.y())); // back below: follows again
        moveTo(&win.w, QPoint(g.x(), 2), Qt::LeftButton);
        sendMouse(&win.w, QEvent::MouseButtonRelease, win.w.mapFromGlobal(QPoint(g.x(), 2)),
            Qt::LeftButton, Qt::NoButton);
        QVERIFY(win.helper.isMax(&win.w));
        // The snap fills the available geometry of the primary screen, one sigMax is emitted.
        QCOMPARE(win.w.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
        QCOMPARE(spy.count(), 1);
    }

    void maximisedDragDown()
    {
        Window win;
        const QRect normal = win.w.geometry();
        win.helper.setMax(&win.w, true);
        QSignalSpy spy(&win.helper, &FramelessHelper::sigMax);
        const QPoint g = win.w.mapToGlobal(QPoint(400, 20));
        sendMouse(&win.w, QEvent::MouseButtonPress, win.w.mapFromGlobal(g), Qt::LeftButton,
            Qt::LeftButton);
        // 15 px down keeps the maximised window where it is; the 16th pixel restores it.
        moveTo(&win.w, g + QPoint(0, 15), Qt::LeftButton);
        QVERIFY(win.helper.isMax(&win.w));
        moveTo(&win.w, g + QPoint(0, 16), Qt::LeftButton);
        QVERIFY(!win.helper.isMax(&win.w));
        QCOMPARE(spy.count(), 1);
        // Restored to its size and carried on as a title drag with the pointer.
        QCOMPARE(win.w.size(), normal.size());
        // The restored window keeps its normal size and is placed at its normal top-left plus the
        // travel so far, (0, 16).
        QCOMPARE(win.w.pos(), normal.topLeft() + QPoint(0, 16));
        moveTo(&win.w, g + QPoint(10, 26), Qt::LeftButton);
        // It then carries on as a title drag: a further (10, 10) of travel puts it at the normal
        // top-left plus (10, 26).
        QCOMPARE(win.w.pos(), normal.topLeft() + QPoint(10, 26));
    }

    // Moves with no button held never move, resize or restore the window.
    void moveWithoutButton()
    {
        Window win;
        const QPoint start = win.w.pos();
        // The release of this press goes to some child that grabbed the mouse.
        sendMouse(
            &win.w, QEvent::MouseButtonPress, QPoint(300, 20), Qt::LeftButton, Qt::LeftButton);
        moveTo(&win.w, win.w.mapToGlobal(QPoint(350, 60)), Qt::NoButton);
        QCOMPARE(win.w.pos(), start);
        moveTo(&win.w, win.w.mapToGlobal(QPoint(380, 90)), Qt::LeftButton);
        QCOMPARE(win.w.pos(), start); // the drag ended with the button-less move

        // Maximised by setMax, then pressed and released, so no drag is in progress when the plain
        // move follows.
        win.helper.setMax(&win.w, true);
        const QRect maxed = win.w.geometry();
        sendMouse(
            &win.w, QEvent::MouseButtonPress, QPoint(300, 20), Qt::LeftButton, Qt::LeftButton);
        sendMouse(
            &win.w, QEvent::MouseButtonRelease, QPoint(300, 20), Qt::LeftButton, Qt::NoButton);
        moveTo(&win.w, win.w.mapToGlobal(QPoint(300, 200)), Qt::NoButton);
        QVERIFY(win.helper.isMax(&win.w));
        QCOMPARE(win.w.geometry(), maxed);
    }

    void doubleClickTitle()
    {
        Window win;
        const QRect normal = win.w.geometry();
        QSignalSpy spy(&win.helper, &FramelessHelper::sigMax);
        // y 60 is below the title band, so this double click changes nothing; the right-button one
        // after it is ignored too.
        sendMouse(
            &win.w, QEvent::MouseButtonDblClick, QPoint(300, 60), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!win.helper.isMax(&win.w));
        sendMouse(
            &win.w, QEvent::MouseButtonDblClick, QPoint(300, 59), Qt::RightButton, Qt::RightButton);
        QVERIFY(!win.helper.isMax(&win.w));
        sendMouse(
            &win.w, QEvent::MouseButtonDblClick, QPoint(300, 59), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(win.helper.isMax(&win.w));
        QCOMPARE(win.w.windowState(), Qt::WindowNoState); // the helper's own state
        // A left double click in the band of the maximised window restores it to exactly its
        // earlier geometry.
        sendMouse(
            &win.w, QEvent::MouseButtonDblClick, QPoint(300, 10), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!win.helper.isMax(&win.w));
        QCOMPARE(win.w.geometry(), normal);
        // sigMax carries 1 on maximising and 0 on restoring.
        QCOMPARE(emitted(spy), (QList<int> { 1, 0 }));
    }

    void setMaxTwiceAndRestoreToCentre()
    {
        Window win(QRect(0, 0, 800, 500));
        QSignalSpy spy(&win.helper, &FramelessHelper::sigMax);
        win.helper.setMax(&win.w, true);
        // A second setMax(true) emits nothing more.
        win.helper.setMax(&win.w, true);
        QCOMPARE(spy.count(), 1);
        win.helper.setMax(&win.w, false);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        // The restore centres the normal size on the primary screen's full size, not its available
        // area: on a 1920 × 1080 screen an 800 × 500 window would go to (560, 290).
        QCOMPARE(win.w.geometry(),
            QRect(
                QPoint((screen.width() - 800) / 2, (screen.height() - 500) / 2), QSize(800, 500)));
    }

    void resizeFromEdges()
    {
        Window win;
        const QRect r = win.w.frameGeometry();
        // Right edge outwards: wider.
        QPoint g(r.right(), r.center().y());
        sendMouse(&win.w, QEvent::MouseButtonPress, win.w.mapFromGlobal(g), Qt::LeftButton,
            Qt::LeftButton);
        moveTo(&win.w, g + QPoint(50, 0), Qt::LeftButton);
        sendMouse(&win.w, QEvent::MouseButtonRelease, win.w.mapFromGlobal(g + QPoint(50, 0)),
            Qt::LeftButton, Qt::NoButton);
        // The top-left stays and the width grows by the 50 px of travel.
        QCOMPARE(win.w.geometry(), QRect(r.topLeft(), r.size() + QSize(50, 0)));

        // Left edge inwards past the minimum width: the left edge stays.
        const QRect before = win.w.geometry();
        g = QPoint(before.left(), before.center().y());
        sendMouse(&win.w, QEvent::MouseButtonPress, win.w.mapFromGlobal(g), Qt::LeftButton,
            Qt::LeftButton);
        // After the first step the window is 850 wide; a single move inwards by 550 would leave
        // 300, below the 400 minimum, and the geometry is expected to stay as it was.
        moveTo(&win.w, g + QPoint(before.width() - 300, 0), Qt::LeftButton);
        QCOMPARE(win.w.geometry(), before);
        moveTo(&win.w, g + QPoint(100, 0), Qt::LeftButton);
        // A 100 px move is allowed: the left edge moves in by 100 and the right edge stays.
        QCOMPARE(win.w.geometry(), before.adjusted(100, 0, 0, 0));
    }

    // Each edge and corner, pressed a few pixels inside its band, follows the
    // pointer's travel exactly; the opposite edges stay, in and past the minimum.
    void resizeFollowsTravel_data()
    {
        QTest::addColumn<QPoint>("side"); // -1 left/top, 1 right/bottom, 0 neither
        QTest::newRow("left") << QPoint(-1, 0);
        QTest::newRow("right") << QPoint(1, 0);
        QTest::newRow("top") << QPoint(0, -1);
        QTest::newRow("bottom") << QPoint(0, 1);
        QTest::newRow("top-left") << QPoint(-1, -1);
        QTest::newRow("top-right") << QPoint(1, -1);
        QTest::newRow("bottom-left") << QPoint(-1, 1);
        QTest::newRow("bottom-right") << QPoint(1, 1);
    }

    void resizeFollowsTravel()
    {
        QFETCH(QPoint, side);
        Window win(QRect(300, 200, 500, 400)); // minimum 400 x 300
        const QRect start = win.w.frameGeometry();
        // The press lands 3 px inside the band on the chosen side, or on the centre when the side
        // is 0, so only the named edges take the drag; for left, x is start.left() + 3.
        const int x = side.x() < 0 ? start.left() + 3
            : side.x() > 0         ? start.right() - 3
                                   : start.center().x();
        const int y = side.y() < 0 ? start.top() + 3
            : side.y() > 0         ? start.bottom() - 3
                                   : start.center().y();
        const QPoint press(x, y);
        // Out by 30, back in by 250: past the minimum by 100 on each axis that moves.
        const QList<int> steps { 10, 30, 0, -60, -100, -130, -150, -220 };
        sendMouse(&win.w, QEvent::MouseButtonPress, win.w.mapFromGlobal(press), Qt::LeftButton,
            Qt::LeftButton);
        for (int travel : steps) {
            // Travel is multiplied by the side, so positive travel always points outwards: for the
            // left side, x falls as travel rises.
            moveTo(&win.w, press + QPoint(side.x() * travel, side.y() * travel), Qt::LeftButton);
            // Outwards is positive; the window never gets below its minimum.
            const int dx = qMax(travel, 400 - start.width());
            const int dy = qMax(travel, 300 - start.height());
            QCOMPARE(win.w.frameGeometry(), edgesMovedOut(start, side, dx, dy));
        }
        sendMouse(&win.w, QEvent::MouseButtonRelease, win.w.mapFromGlobal(press), Qt::LeftButton,
            Qt::NoButton);
    }

    void hoverSetsResizeCursor()
    {
        Window win;
        const QRect r = win.w.frameGeometry();
        // The bottom-right pixel of the frame shows the diagonal resize cursor, and 2 px inside
        // the left edge shows the horizontal one.
        moveTo(&win.w, QPoint(r.right(), r.bottom()), Qt::NoButton);
        QCOMPARE(win.w.cursor().shape(), Qt::SizeFDiagCursor);
        moveTo(&win.w, QPoint(r.left() + 2, r.center().y()), Qt::NoButton);
        QCOMPARE(win.w.cursor().shape(), Qt::SizeHorCursor);
        moveTo(&win.w, r.center(), Qt::NoButton);
        QTRY_COMPARE(win.w.cursor().shape(), Qt::ArrowCursor); // reset after 200 ms
    }

    void removeFromGivesTheWindowBack()
    {
        Window win;
        // activateOn turned mouse tracking on; removeFrom turns it and hover off again.
        QVERIFY(win.w.hasMouseTracking());
        win.helper.removeFrom(&win.w);
        QVERIFY(!win.w.hasMouseTracking());
        QVERIFY(!win.w.testAttribute(Qt::WA_Hover));
        const QPoint start = win.w.pos();
        sendMouse(
            &win.w, QEvent::MouseButtonPress, QPoint(300, 20), Qt::LeftButton, Qt::LeftButton);
        moveTo(&win.w, win.w.mapToGlobal(QPoint(350, 60)), Qt::LeftButton);
        // After removeFrom a press in the title band and a drag leave the window where it was.
        QCOMPARE(win.w.pos(), start);
    }

    // ---- custom controls ----

    void pushButtonPressTravelsOn()
    {
        Recorder parent;
        parent.resize(200, 100);
        auto* button = new CustomPushButton(&parent);
        button->setGeometry(10, 10, 50, 30);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QSignalSpy clicked(button, &QPushButton::clicked);
        // QTest sends the press through normal delivery, so the parent's handler runs only if the
        // button passes the press on.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 15));
        QCOMPARE(parent.count(QEvent::MouseButtonPress), 1);
        // The press reaches the parent and the button still goes down and then emits clicked once.
        QVERIFY(button->isDown());
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 15));
        QCOMPARE(clicked.count(), 1);
        parent.clear();
        QTest::mouseDClick(button, Qt::LeftButton, {}, QPoint(20, 15));
        // A double click on the button never reaches the parent.
        QCOMPARE(parent.count(QEvent::MouseButtonDblClick), 0);
    }

    void controlsKeepDragsFromTheWindow_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::newRow("combo box") << "CustomComboBox";
        QTest::newRow("check box") << "CustomCheckBox";
        QTest::newRow("scroll area") << "CustomScrollArea";
    }

    void controlsKeepDragsFromTheWindow()
    {
        QFETCH(QString, cls);
        Recorder parent;
        parent.setMouseTracking(true);
        parent.resize(300, 200);
        QWidget* control = cls == "CustomComboBox"
            ? static_cast<QWidget*>(new CustomComboBox(&parent))
            : cls == "CustomCheckBox" ? static_cast<QWidget*>(new CustomCheckBox(&parent))
                                      : static_cast<QWidget*>(new CustomScrollArea(&parent));
        control->setGeometry(10, 10, 150, 100);
        control->setMouseTracking(true);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // A scroll area gets its mouse events on the viewport, so the events go there.
        QWidget* target
            = cls == "CustomScrollArea" ? static_cast<QScrollArea*>(control)->viewport() : control;

        // A move with the left button held, as in a drag, is kept from the parent by every
        // control.
        sendMouse(target, QEvent::MouseMove, { 30, 20 }, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(parent.count(QEvent::MouseMove), 0);
        if (cls == "CustomCheckBox")
            return; // the check box keeps only drags
        sendMouse(target, QEvent::MouseButtonDblClick, { 30, 20 }, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(parent.count(QEvent::MouseButtonDblClick), 0);
        // The combo box keeps drags from the parent but lets a move with no button held go on, so
        // the parent counts exactly one.
        if (cls == "CustomComboBox") {
            // A plain hover travels on.
            sendMouse(target, QEvent::MouseMove, { 31, 20 }, Qt::NoButton, Qt::NoButton);
            QCOMPARE(parent.count(QEvent::MouseMove), 1);
        }
        if (cls == "CustomScrollArea") {
            // The scroll area keeps presses of both buttons from the parent.
            sendMouse(target, QEvent::MouseButtonPress, { 30, 20 }, Qt::LeftButton, Qt::LeftButton);
            sendMouse(
                target, QEvent::MouseButtonPress, { 30, 20 }, Qt::RightButton, Qt::RightButton);
            QCOMPARE(parent.count(QEvent::MouseButtonPress), 0);
        }
    }

    void noContextMenus()
    {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        CustomScrollArea area;
        // The scroll area and the combo box each swallow their own context menu event in their
        // filters.
        QVERIFY(filterSwallows(&area, &area, &menu));
        CustomComboBox combo;
        QVERIFY(filterSwallows(&combo, &combo, &menu));

        Recorder parent;
        auto* edit = new CustomLineEdit(&parent);
        // For the line edit the event goes through normal delivery: it is accepted there, never
        // reaches the parent, and no popup is left open.
        QApplication::sendEvent(edit, &menu);
        QVERIFY(menu.isAccepted());
        QCOMPARE(parent.count(QEvent::ContextMenu), 0);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void comboSwallowsPressOnPopupContainer()
    {
        // saveView writes a debug line matching this pattern; ignoreMessage keeps it out of the
        // output, and the test fails if it is not written.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^timeshot view address:"));
        CustomComboBox combo;
        auto* list = new QListWidget;
        list->addItems({ "one", "two" });
        combo.saveView(list);
        combo.setModel(list->model());
        combo.setView(list);
        // After setView the list sits inside the combo box's popup container, a widget other than
        // the combo itself.
        QWidget* container = list->parentWidget();
        QVERIFY(container && container != &combo);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // A press on the container is swallowed, while the release after it is not.
        QVERIFY(filterSwallows(&combo, container, &press));
        QTest::qWait(0); // the filter goes on the container one event-loop turn later
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QVERIFY(!filterSwallows(&combo, container, &release));
    }

    void vComboBoxPopupAndWheel()
    {
        QWidget top;
        top.resize(300, 300);
        auto* combo = new vComboBox(&top);
        combo->addItems({ "a", "b", "c" });
        combo->setGeometry(20, 20, 120, 25);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QSignalSpy popup(combo, &vComboBox::sigPopup);
        QSignalSpy hide(combo, &vComboBox::sigHidePopup);

        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // A wheel turn is swallowed and the current index stays at 0.
        QVERIFY(filterSwallows(combo, combo, &wheel));
        QCOMPARE(combo->currentIndex(), 0);

        QTest::mousePress(combo, Qt::LeftButton, {}, QPoint(10, 10));
        auto* frame = combo->findChild<QFrame*>();
        QVERIFY(frame);
        QTRY_VERIFY(frame->isVisible());
        const QPoint standard = frame->pos();
        // A popup opened by a press shows the frame but emits no sigPopup; hidePopup emits
        // sigHidePopup either way.
        QCOMPARE(popup.count(), 0);
        combo->hidePopup();
        QCOMPARE(hide.count(), 1);
        QTRY_VERIFY(!frame->isVisible());

        combo->showPopup();
        QCOMPARE(popup.count(), 1);
        // A popup opened by showPopup emits sigPopup and shows its frame 12 px below where the
        // press put it.
        QCOMPARE(frame->pos(), standard + QPoint(0, 12));
        combo->hidePopup();
    }

    void customWidgetDoubleClickToggles()
    {
        CustomWidget w;
        w.resize(300, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // A right double click leaves the window as it is; each left double click toggles the
        // maximised state.
        QTest::mouseDClick(&w, Qt::RightButton, {}, QPoint(10, 10));
        QVERIFY(!(w.windowState() & Qt::WindowMaximized));
        QTest::mouseDClick(&w, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        QTest::mouseDClick(&w, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!(w.windowState() & Qt::WindowMaximized));
    }

    // ---- global font and curve-list row ----

    void globalFont()
    {
        GlobalFont font;
        const QFont before = font.font();
        // A style sheet and a missing file are both refused, leaving the font and its empty family
        // unchanged.
        QVERIFY(!font.loadFont(":/ThirdPartyResources/qss/whiteScrollbar.qss"));
        QVERIFY(!font.loadFont("/nonexistent/font.ttf"));
        QCOMPARE(font.font(), before);
        QVERIFY(font.family().isEmpty());

        QVERIFY(font.loadFont(kFontPath));
        QVERIFY(!font.family().isEmpty());
        // A loaded font comes with a pixel size of 20; restore goes back to the size held at save.
        QCOMPARE(font.font().pixelSize(), 20);
        font.save();
        font.setPixelSize(50);
        QCOMPARE(font.font().pixelSize(), 50);
        font.restore();
        QCOMPARE(font.font().pixelSize(), 20);
        font.setPointSize(9);
        QCOMPARE(font.font().pointSize(), 9);

        // The subset covers the program's Latin and Chinese texts.
        QFont exact = font.font();
        // Without font merging, inFont answers for the loaded font alone, not for a fallback that
        // could supply a missing character.
        exact.setStyleStrategy(QFont::NoFontMerging);
        const QFontMetrics fm(exact);
        for (QChar c : QStringLiteral("Az09°±×éü—“”…确定取消滤波器频响采样率：（），"))
            QVERIFY2(fm.inFont(c), qPrintable(QString("missing ") + c));
    }

    void accountItem()
    {
        AccountItem item;
        item.setAccountInfo(3, userInfo { "abc", {}, {} });
        item.show();
        QVERIFY(QTest::qWaitForWindowExposed(&item));
        QCOMPARE(item.getItemWidgetIndex(), 3);
        // The name reads back with a trailing space, while the removal signal below carries it
        // without one.
        QCOMPARE(item.getAccountName(), QString("abc "));
        QCOMPARE(item.width(), 160);
        auto* button = item.findChild<QToolButton*>();
        QVERIFY(button);
        QCOMPARE(button->size(), QSize(15, 15));
        QVERIFY(!button->icon().isNull());

        QSignalSpy show(&item, &AccountItem::signalShowAccountInfo);
        QSignalSpy remove(&item, &AccountItem::signalRemoveAccount);
        // A click on the small button reports the removal with the row index 3 and the name, and
        // does not report a show.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, 7));
        QCOMPARE(remove.count(), 1);
        QCOMPARE(remove.at(0).at(0).toInt(), 3);
        QCOMPARE(remove.at(0).at(1).toString(), QString("abc"));
        QCOMPARE(show.count(), 0);

        // A release without a press on the row reports nothing; a click reports once.
        QTest::mouseRelease(&item, Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(show.count(), 0);
        // A right-button click, press and release both on the row, reports the show once.
        QTest::mouseClick(&item, Qt::RightButton, {}, QPoint(20, 10));
        QCOMPARE(show.count(), 1);
        QCOMPARE(show.at(0).at(1).toString(), QString("abc"));
    }

    // ---- resources ----

    void resources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        const QList<QPair<const char*, QSize>> images = {
            { "1-checked.png", { 22, 22 } },
            { "1-unchecked.png", { 22, 22 } },
            { "2-checked.png", { 22, 22 } },
            { "2-unchecked.png", { 22, 22 } },
            { "unchecked_56.png", { 22, 22 } },
            { "ArrowDownBold.png", { 12, 12 } },
            { "ArrowUpBold.png", { 12, 12 } },
            { "down_arrow.png", { 10, 10 } },
            { "QV.png", { 64, 64 } },
            { "OK.png", { 16, 16 } },
            { "add1.png", { 18, 18 } },
            { "add2.png", { 25, 25 } },
            { "setting.png", { 25, 25 } },
            { "ws_save.png", { 25, 25 } },
            { "reduce.png", { 20, 20 } },
            { "big.png", { 20, 20 } },
            { "small.png", { 20, 20 } },
            { "close.png", { 20, 20 } },
            { "close1.png", { 20, 20 } },
            { "zuo4.png", { 80, 20 } },
            { "you4.png", { 80, 20 } },
            { "ic-checkbox-close_2_3.png", { 40, 30 } },
            { "ic-checkbox-open_1.png", { 40, 30 } },
            { "ic-checkbox-close_2.png", { 100, 30 } },
            { "ic-checkbox-open_1-1.png", { 100, 30 } },
            { "quorvel-090.png", { 213, 60 } },
        };
        // Each row is named after its file; the sizes are checked exactly, so a rescaled image
        // fails.
        for (const auto& [name, size] : images)
            QTest::newRow(name) << QString(":ThirdPartyResources/images/") + name << size;
    }

    void resources()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QPixmap pixmap(name);
        QVERIFY2(!pixmap.isNull(), qPrintable(name));
        QCOMPARE(pixmap.size(), size);
    }

    void styleSheetAndFontResources()
    {
        QFile qss(":/ThirdPartyResources/qss/whiteScrollbar.qss");
        QVERIFY(qss.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromUtf8(qss.readAll());
        // The sheet must hold the vertical scroll-bar handle rule and be accepted by a widget.
        QVERIFY(sheet.contains("QScrollBar::handle:vertical"));
        QWidget w;
        w.setStyleSheet(sheet); // parses without a warning
        // QFile::exists answers for resource paths as well as files on disk.
        QVERIFY(QFile::exists(kFontPath));
    }

private:
    // A top-level window handled by a helper the way the main window sets it up.
    struct Window
    {
        // w is declared before helper, so the helper is destroyed first, while the widget it
        // handles still exists.
        QWidget w;
        FramelessHelper helper;
        explicit Window(QRect geometry = QRect(100, 100, 800, 500))
        {
            w.setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
            w.setMinimumSize(400, 300);
            w.setGeometry(geometry);
            // Activated first, then set up as the main window sets it: a 60 px title band, 5 px
            // borders, moving and resizing on, not maximised.
            helper.activateOn(&w);
            helper.setTitleHeight(60);
            helper.setBorderWidth(5);
            helper.setWidgetMovable(true);
            helper.setWidgetResizable(true);
            helper.setMax(&w, false);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The geometry is set again after show, so each test starts from the requested
            // rectangle even if showing placed the window elsewhere.
            w.setGeometry(geometry);
        }
    };
};

// QTEST_MAIN builds the application and runs each private slot, feeding a slot the rows of its
// _data function; the moc output is included because the test class is declared in this file.
QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
