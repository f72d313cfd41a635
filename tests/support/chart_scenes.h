#pragma once

// Charts a user can have on the screen, each built on a real main window
// from a fresh program directory: the tests hold their pixels against
// images of them taken before, whatever draws the curves.

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include <array>
#include <memory>

#include "app/mainwindow.h"
#include "curve_fixtures.h"
#include "deadlines.h"
#include "dsp/band.h"
#include "preset_files.h"
#include "reference_image.h"
#include "screen_image.h"
#include "store/settings.h"
#include "window_fixture.h"
#include "window_internals.h"

namespace chartscenes {

using Set = std::array<EQ_data, 12>;

// Preamp on and ten bands of every type, each within its ranges once moved.
inline Set busySet()
{
    Set s {};
    s[0] = { 1, 1, 632, -4.5, 0.707 };
    const EQ_data bands[10] = { { 1, 1, 20, 3.0, 0.2 }, { 1, 4, 105, 4.0, 0.707 },
        { 1, 1, 240, -2.5, 1.4 }, { 1, 1, 632, 1.5, 2.0 }, { 1, 2, 12000, 0.0, 0.707 },
        { 1, 3, 25, 0.0, 0.5 }, { 1, 1, 2047, -6.0, 4.0 }, { 1, 5, 8148, 2.0, 0.9 },
        { 1, 1, 3811, 5.0, 8.0 }, { 1, 1, 12332, -1.0, 1.0 } };
    for (int b = 1; b <= 10; ++b)
        s[size_t(b)] = bands[b - 1];
    s[11] = { 0, 1, 632, 0.0, 0.707 };
    return s;
}

// The busy set with every band moved up in frequency and raised by `raise`
// dB: every curve changes. Moved only, a band curve keeps the size of its
// image, which an image kept from before would then show shifted.
inline Set movedSet(double raise)
{
    Set s = busySet();
    for (int b = 1; b <= 10; ++b) {
        s[size_t(b)].center_frequency = s[size_t(b)].center_frequency * 13 / 10;
        s[size_t(b)].gain += raise;
    }
    return s;
}

enum class Scene {
    Start, // a first start: the combined curve alone
    EveryCurve, // the busy preset, every curve switched on
    AfterChange, // then a change to the moved preset
    CompensatedZoomed, // the compensated view, the level axis zoomed out
    BandEdited, // a band's gain and frequency moved, as a dial does
};

struct SceneRow
{
    Scene scene;
    const char* title;
    const char* name; // of its reference image
};

inline constexpr std::array<SceneRow, 5> kSceneRows = { {
    { Scene::Start, "first start", "start" },
    { Scene::EveryCurve, "every curve, busy preset", "every-curve" },
    { Scene::AfterChange, "every curve, after a preset change", "after-change" },
    { Scene::CompensatedZoomed, "compensated view, level axis zoomed out", "compensated-zoomed" },
    { Scene::BandEdited, "every curve, a band edited", "band-edited" },
} };

// Delivers every paint the window asked for; false when they never end.
inline bool settle(MainWindow& w)
{
    return QTest::qWaitForWindowExposed(&w, testsupport::kDeadlineMs)
        && testsupport::deliverPostedEvents();
}

// Builds the window of `scene` on the fresh program directory `dir` and
// shows it with every paint delivered; null where it did not settle.
inline std::unique_ptr<MainWindow> showScene(Scene scene, const QString& dir)
{
    config_Init();
    sysSetValue.Language = 1;
    if (scene != Scene::Start) {
        sysSetValue.Target_Mark = true;
        sysSetValue.Source_Mark = true;
        sysSetValue.Each_Mark = true;
        sysSetValue.Combined_Mark = true;
        sysSetValue.Filtered_Mark = true;
        sysSetValue.Raw_Mark = scene == Scene::CompensatedZoomed;
        wsfix::writeLocalPresetSets(dir, { { "Busy", busySet(), busySet() } });
    }
    Config_update();

    auto w = std::make_unique<MainWindow>();
    w->show();
    const MainWindowInternals in = internals(*w);
    if (scene != Scene::Start) {
        in.fre_list = sourceRows();
        in.tar_list = targetRows();
        w->config_update_ui();
    }
    if (!settle(*w))
        return nullptr;

    switch (scene) {
    case Scene::Start:
    case Scene::EveryCurve:
        break;
    case Scene::AfterChange: {
        const Set moved = movedSet(1.0);
        for (std::size_t k = 0; k < 12; ++k)
            *EQ[k] = *EQ_R[k] = moved[k];
        w->config_update_ui();
        break;
    }
    case Scene::CompensatedZoomed:
        in.axisY->setRange(-26.0, 26.0);
        break;
    case Scene::BandEdited:
        EQ[3]->gain = 9.5;
        EQ[3]->center_frequency = 300;
        in.each_EQ_num = 3;
        w->startThread();
        break;
    }
    if (!settle(*w))
        return nullptr;
    return w;
}

// The chart view's part of what the window last put on the screen.
inline QImage shownChart(MainWindow& w) { return testsupport::shownImage(internals(w).chartView); }

// A data-driven test over every scene: its column "row", the index of a scene.
inline void addSceneRows()
{
    QTest::addColumn<int>("row");
    for (std::size_t i = 0; i < kSceneRows.size(); ++i)
        QTest::newRow(kSceneRows[i].title) << int(i);
}

// Null when the chart of scene `index`, shown afresh, matches its image in
// tests/data/<folder>/ with at most `allowedShare` of its pixels different.
inline QString sceneMismatch(int index, const QString& folder, double allowedShare = 0.0)
{
    const SceneRow& row = kSceneRows.at(std::size_t(index));
    const std::unique_ptr<QTemporaryDir> dir = freshWindowDir();
    if (!dir)
        return QStringLiteral("no program directory");
    const std::unique_ptr<MainWindow> w = showScene(row.scene, dir->path());
    if (!w)
        return QStringLiteral("the window never settled");
    const QImage seen = shownChart(*w);
    const QSize device = internals(*w).chartView->size() * w->devicePixelRatio();
    if (seen.size() != device)
        return QStringLiteral("the chart was shown at %1x%2, not in device pixels")
            .arg(seen.width())
            .arg(seen.height());
    const int allowed = int(allowedShare * seen.width() * seen.height());
    return testsupport::referenceMismatch(seen, folder, row.name, allowed);
}

} // namespace chartscenes
