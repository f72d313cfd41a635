// The editor state's speed: a preset change on the real window (the reload,
// its deferred fill of every control and the paint that follows, every
// curve shown, ten bands on), and the 116-frame whole-set upload into the
// simulated device.

#include "support/plot_window.h"

#include "device/device_state.h"
#include "editor/set_upload.h"
#include "held_device.h"
#include "widgets/customcontrols.h"

#include "plot/curve_item.h"
#include "plot/response_chart.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A second busy preset: every band moved and its gain changed, so a switch
// between the two changes every band curve, the combined and the filtered one.
// Each value within its range, as every road into a record leaves it.
struct OtherTenBands : TenBands
{
    OtherTenBands()
    {
        for (int b = 1; b <= 10; ++b) {
            records[b].center_frequency
                = std::min(records[b].center_frequency * 13 / 10, kBandMaxHz);
            records[b].gain += 1.0;
        }
    }
};

// The three steps of one preset change, each out of line so that
// bench/preset_change/run can count its instructions under callgrind: the
// reload, the deferred fill of every control (with the band curves its slots
// ask for) and what the event loop does after it up to the last paint.
Q_NEVER_INLINE void reloadStep(MainWindow& w) { w.config_update_ui(); }
Q_NEVER_INLINE void fillStep(MainWindow& w)
{
    QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall); // not the paint
}
Q_NEVER_INLINE void paintStep(Window& win) { win.finish(); }

struct ChangeTimes
{
    double reload, fill, paint;
};

Q_NEVER_INLINE ChangeTimes changePreset(Window& win)
{
    const auto t0 = std::chrono::steady_clock::now();
    reloadStep(*win.w);
    const auto t1 = std::chrono::steady_clock::now();
    fillStep(*win.w);
    const auto t2 = std::chrono::steady_clock::now();
    paintStep(win);
    const auto t3 = std::chrono::steady_clock::now();
    const auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
    return { seconds(t1 - t0), seconds(t2 - t1), seconds(t3 - t2) };
}

// Alternates between the two presets, the first change after the window's
// build left out (it runs before the measurement).
// Counters: the median of each of the three steps, the paint's share of the
// whole time, the curves replaced per switch (only changed ones are), the
// share of switches after which the chart's pixels on the screen changed,
// and screen_fresh, 1 when the screen shows at the end what drawing the
// chart afresh shows. A switch between the two presets that leaves the
// screen as it was, or a stale screen at the end, fails the run.
void presetChange(benchmark::State& state, bool presetsDiffer)
{
    TenBands first;
    OtherTenBands second;
    Window win;
    const MainWindowInternals in = internals(*win.w);
    win.showEveryCurve(gridCurve(0.0), gridCurve(1.0));
    {
        const QSignalBlocker quiet(in.comboBox_PEQMode);
        in.comboBox_PEQMode->setCurrentIndex(0); // "L+R"
    }
    bool useFirst = false;
    const auto nextPreset = [&] {
        useFirst = !useFirst || !presetsDiffer;
        (useFirst ? static_cast<TenBands&>(first) : second).use();
    };
    // Not through changePreset: the callgrind count leaves it out too.
    nextPreset();
    reloadStep(*win.w);
    fillStep(*win.w);
    paintStep(win);

    // The curves whose points a change replaced, looked at between changes.
    const ResponseChart chart(in.chartView);
    const auto curvePoints = [&chart] {
        QList<QList<QPointF>> all;
        for (int i = 0; i < ResponseChart::kSeriesCount; ++i)
            all.append(chart.curve(i)->points());
        return all;
    };
    QList<QList<QPointF>> before = curvePoints();
    int replaced = 0;

    IterationTimes times;
    ScreenChanges screen;
    std::vector<double> reload, fill, paint;
    double paintSum = 0.0, totalSum = 0.0;
    for (auto _ : state) {
        nextPreset();
        const auto start = std::chrono::steady_clock::now();
        const ChangeTimes t = changePreset(win);
        times.add(state, start);
        screen.note(win);
        const QList<QList<QPointF>> after = curvePoints();
        for (int i = 0; i < ResponseChart::kSeriesCount; ++i)
            replaced += after[i] != before[i];
        before = after;
        reload.push_back(t.reload);
        fill.push_back(t.fill);
        paint.push_back(t.paint);
        paintSum += t.paint;
        totalSum += t.reload + t.fill + t.paint;
    }
    times.report(state);
    state.counters["reload_ms"] = percentile(reload, 0.5) * 1e3;
    state.counters["fill_ms"] = percentile(fill, 0.5) * 1e3;
    state.counters["paint_ms"] = percentile(paint, 0.5) * 1e3;
    state.counters["paint_share"] = totalSum > 0.0 ? paintSum / totalSum : 0.0;
    state.counters["curves_replaced"] = double(replaced) / times.count();
    screen.report(state, win, times.count(), presetsDiffer);
}

void BM_PresetChangeReload(benchmark::State& state) { presetChange(state, true); }
BENCHMARK(BM_PresetChangeReload)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same preset reloaded: no curve changes, so none is replaced or painted.
void BM_SamePresetReload(benchmark::State& state) { presetChange(state, false); }
BENCHMARK(BM_SamePresetReload)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Standard output goes nowhere while it lives: the linked upload prints its
// time on every run.
struct QuietStdout
{
    int saved = -1;
    QuietStdout()
    {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
};

// Every record on, "L+R", the device taking tenths: 116 frames built and written.
void BM_Upload116Frames(benchmark::State& state)
{
    sim::Engine::instance().reset();
    HeldDevice device;
    if (!device.take()) {
        state.SkipWithError("no simulated device");
        return;
    }
    TenBands set;
    for (EQ_data& r : set.records) {
        r.status = 1;
        r.type = 1;
    }
    sim::Engine& engine = sim::Engine::instance();
    IterationTimes times;
    std::size_t frames = 0;
    hid_status = 1; // an upload goes out only to a device that answered the hello
    {
        const QuietStdout quiet;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            sendSetUpload(setUploadFrames(EditRoute::Linked, EQ, EQ_R, 193, true), true);
            times.add(state, start);
            frames += engine.writes().size();
            engine.clearWrites();
        }
    }
    hid_status = 0;
    device.release();
    times.report(state);
    state.counters["frames"] = double(frames) / times.count();
    if (frames != 116 * times.seconds.size())
        state.SkipWithError("an upload did not write its 116 frames");
}
BENCHMARK(BM_Upload116Frames)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

QV_WINDOW_BENCHMARK_MAIN()
