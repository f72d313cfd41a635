/*
 * Maps each curve switch to its stored row and to the steps the plot needs when the switch is
 * clicked. `curveSwitchSteps` picks the steps from the switch and its new state, plus, for
 * Compensated, which measured curves are shown. The caller runs the returned steps in order.
 */
#include "plot/curve_switches.h"

#include "app/window_texts.h"

// Looked up by the switch's enum value, so the rows must stay in `CurveSwitch` order.
const std::array<CurveSwitchRow, 6> curveSwitchRows = { {
    { CurveSwitch::Target, "checkBox_target", "Target_Mark", 2, 2 },
    { CurveSwitch::Source, "checkBox_frequency", "Source_Mark", 1, 1 },
    { CurveSwitch::Each, "checkBox_each", "Each_Mark", 4, 14 },
    { CurveSwitch::Combined, "checkBox_EQ", "Combined_Mark", 0, 0 },
    { CurveSwitch::Filtered, "checkBox_combined", "Filtered_Mark", 3, 3 },
    { CurveSwitch::Compensated, "checkBox_open", "Raw_Mark", 1, 3 },
} };

const CurveSwitchRow& curveSwitchRow(CurveSwitch id)
{
    return curveSwitchRows[static_cast<std::size_t>(id)];
}

// Target and Source always start a recomputation first; their curve is then either redrawn or
// cleared.
QList<PlotStep> curveSwitchSteps(CurveSwitch id, bool checked, bool sourceShown, bool targetShown)
{
    using S = PlotStep;
    const int series = curveSwitchRow(id).firstSeries;
    switch (id) {
    case CurveSwitch::Target:
        return { { S::StartThread }, checked ? S { S::DrawTarget } : S { S::Clear, series } };
    case CurveSwitch::Source:
        return { { S::StartThread }, checked ? S { S::DrawSource } : S { S::Clear, series } };
    case CurveSwitch::Each:
        return { checked ? S { S::DrawEach } : S { S::ClearEach } };
    case CurveSwitch::Combined:
        // Hiding needs no recomputation; the filtered curve keeps its input.
        return { checked ? S { S::StartThread } : S { S::Clear, series } };
    case CurveSwitch::Filtered:
        if (checked)
            return { { S::StartThread } };
        return { { S::StartThread }, { S::Clear, series } };
    // The compensation changes how the measured curves are drawn, so after the recomputation each
    // one that is shown is drawn again.
    case CurveSwitch::Compensated: {
        QList<PlotStep> steps { { S::StartThread } };
        if (sourceShown)
            steps.append(S { S::DrawSource });
        if (targetShown)
            steps.append(S { S::DrawTarget });
        return steps;
    }
    }
    // An id outside the enum gets no steps.
    return {};
}

QString compensatedBoxText(bool checked, int language)
{
    const MainWindowTexts& t = mainWindowTexts(language);
    return checked ? t.compensatedSwitch : t.rawSwitch;
}
