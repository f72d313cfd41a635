// Memory an everyday action leaves behind on the real window: after a
// warm-up, what 1,000 selections of a local preset, 1,000 selections of a
// device slot and 1,000 changes of a band's filter type (chosen from its list
// with the pointer, as a user does) add per action to the resident memory,
// to its anonymous part (the program's own data, no library code) and to
// malloc's blocks in use. Read it from a build without sanitizers: their
// bookkeeping distorts memory.

#include "app/macapplication.h"
#include "app/mainwindow.h"
#include "app/mainwindow_ui.h"
#include "app/startup.h"
#include "device/device_state.h"
#include "device/hid_device.h"
#include "device/threads.h"
#include "settings/systemsetting.h"
#include "store/paths.h"
#include "store/settings.h"
#include "widgets/customcontrols.h"
#include "widgets/resources.h"
#include "window_internals.h"
#include "workspace/workspace.h"
#include "workspace/workspace_state.h"

#include "simhid.h"
#include "support/presets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLoggingCategory>
#include <QPixmapCache>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <memory>

namespace {

constexpr int kWarmUp = 200;
constexpr int kActions = 1000;

struct Memory
{
    double residentKb = 0;
    double anonymousKb = 0;
    double heapKb = 0;
};

// "RssAnon:   1234 kB" and the like, from /proc/self/status.
double statusKb(const QByteArray& status, const char* field)
{
    const qsizetype at = status.indexOf(field);
    if (at < 0)
        return 0;
    return status.mid(at + qstrlen(field)).trimmed().split(' ').value(0).toDouble();
}

Memory memoryNow()
{
    // What malloc holds free goes back to the system first, so that only
    // memory in use is counted.
    malloc_trim(0);
    QFile file(QStringLiteral("/proc/self/status"));
    const QByteArray status = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    Memory m;
    m.residentKb = statusKb(status, "VmRSS:");
    m.anonymousKb = statusKb(status, "RssAnon:");
    const struct mallinfo2 heap = mallinfo2();
    m.heapKb = double(heap.uordblks + heap.hblkhd) / 1024.0;
    return m;
}

// The real window shown, on a fresh program directory with four local presets.
struct Window
{
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> w;
    Workspace* ws = nullptr;
    Window()
    {
        // As in a program just started: nothing drawn by an earlier window is kept.
        QPixmapCache::clear();
        qputenv("HOME", dir.path().toLocal8Bit());
        setAppDataDirForTesting(dir.path());
        makeWorkingFolders(dir.path());
        writeLocalPresets(dir.path(), 4);
        selectedRadioIndex = preselectedRadioIndex = 0;
        config_Init();
        w = std::make_unique<MainWindow>();
        stopDeviceThreads(); // no device search beside the measurement
        w->show();
        settle();
        ws = internals(*w).ui->widget;
    }
    ~Window()
    {
        w.reset();
        systemset = nullptr; // went with the window
    }
    // Until what the action deferred, what that deferred in turn, and the paints have run.
    static void settle()
    {
        for (int turn = 0; turn < 6; ++turn)
            QApplication::processEvents();
    }
    QRadioButton* button(int radioIndex) const
    {
        return ws->findChild<QRadioButton*>(QStringLiteral("RadioButton_%1").arg(radioIndex));
    }
};

// The action kWarmUp times, then kActions times between two readings; the
// run fails where an action did not do what it should.
void measure(benchmark::State& state, const std::function<bool(int)>& action)
{
    bool done = true;
    int n = 0;
    for (; n < kWarmUp; ++n) {
        done = action(n) && done;
        Window::settle();
    }
    const Memory before = memoryNow();
    for (auto _ : state) {
        for (int i = 0; i < kActions; ++i, ++n) {
            done = action(n) && done;
            Window::settle();
        }
    }
    const Memory after = memoryNow();
    const double actions = double(n - kWarmUp);
    state.counters["resident_kb_per_action"] = (after.residentKb - before.residentKb) / actions;
    state.counters["anonymous_kb_per_action"] = (after.anonymousKb - before.anonymousKb) / actions;
    state.counters["heap_kb_per_action"] = (after.heapKb - before.heapKb) / actions;
    state.counters["resident_mb_at_end"] = after.residentKb / 1024.0;
    if (!done)
        state.SkipWithError("an action did not take effect");
}

// Presets 1 and 2 in turn: each click saves the preset left, releases the
// band controls and reloads the editor.
void BM_LocalPresetSelection(benchmark::State& state)
{
    Window win;
    measure(state, [&](int i) {
        win.button(1 + i % 2)->click();
        return selectedRadioIndex == 1 + i % 2;
    });
}
BENCHMARK(BM_LocalPresetSelection)->Iterations(1)->Unit(benchmark::kMillisecond);

// Slots 2 and 3 of a device with ten left/right slots, open and listed.
void BM_DeviceSlotSelection(benchmark::State& state)
{
    Window win;
    sim::Engine& engine = sim::Engine::instance();
    engine.reset();
    engine.plug();
    hid_device* handle = hid_open(QV_VENDOR_ID, QV_PRODUCT_ID, nullptr);
    scard_device = new qv_device(handle);
    hid_status = 1;
    announceTenSlots();
    win.ws->Device_Radio_Init();
    Window::settle();
    measure(state, [&](int i) {
        win.button(101 + i % 2)->click();
        engine.clearWrites();
        return selectedRadioIndex == 101 + i % 2;
    });
    hid_status = 0;
    hid_close(handle);
    delete scard_device;
    scard_device = nullptr;
}
BENCHMARK(BM_DeviceSlotSelection)->Iterations(1)->Unit(benchmark::kMillisecond);

// A mouse event at the middle of `rect` of `widget`, as the window system
// reports it. The time goes a second on at each, so that no two clicks make
// a double click.
void mouseEvent(QWidget* widget, const QRect& rect, QEvent::Type type, Qt::MouseButtons buttons,
    Qt::MouseButton button)
{
    static ulong time = 0;
    time += 1000;
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, rect.center());
    QWindowSystemInterface::handleMouseEvent(
        top->windowHandle(), time, at, top->mapToGlobal(at), buttons, button, type);
    QWindowSystemInterface::flushWindowSystemEvents();
}

void movePointer(QWidget* widget)
{
    mouseEvent(widget, widget->rect(), QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
}

void click(QWidget* widget, const QRect& rect)
{
    mouseEvent(widget, rect, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    mouseEvent(widget, rect, QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton);
}

// The pointer onto the box, which then shows its frame; its list opened, a
// click on the item; the pointer away to the chart.
bool chooseType(MainWindow& w, QComboBox* combo, int index)
{
    movePointer(combo);
    Window::settle();
    const bool framed = combo->property("hasFocus").toBool();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }))
        return false;
    click(view->viewport(), view->visualRect(view->model()->index(index, 0)));
    if (!QTest::qWaitFor([view] { return !view->isVisible(); }))
        return false;
    movePointer(internals(w).chartView);
    return framed && combo->currentIndex() == index;
}

// Band 3 between low-shelf and peaking: both have a gain, so the row's look stays.
void BM_BandTypeChange(benchmark::State& state)
{
    Window win;
    QComboBox* type = bandRowDescriptors()[2].typeCombo.of(*internals(*win.w).ui);
    internals(*win.w).ui->scrollArea->ensureWidgetVisible(type);
    Window::settle();
    measure(state, [&](int i) { return chooseType(*win.w, type, i % 2 == 0 ? 3 : 0); });
}
BENCHMARK(BM_BandTypeChange)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// Started as the program starts: its font size, font and style (what a
// restyle keeps depends on the style), on the offscreen screen unless another
// is asked for, and with no update check.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_FONT_DPI"))
        qputenv("QT_FONT_DPI", "72");
    qputenv("QV_UPDATE_BASE_URL", "off");
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    MacApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    initResources();
    installApplicationFont();
    installApplicationStyle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
