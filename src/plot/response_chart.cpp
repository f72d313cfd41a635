/*
 * Builds the response chart and gives cheap handles that draw its fifteen curves. `build` puts the
 * curve items on the chart as its children and ties them to the axes: any change of plot area,
 * range or base hands every curve a fresh `PlotScale`. A handle made later finds those items again
 * by scanning the chart's children. It then routes points and pens to them by series index, with
 * the look of each index taken from `kLooks`.
 */
#include "plot/response_chart.h"

#include <QBoxLayout>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLegend>
#include <QLogValueAxis>
#include <QValueAxis>

#include "app/palette.h"
#include "plot/curve_item.h"

namespace {

struct SeriesLook
{
    QColor colour;
    int width;
    Qt::PenStyle style;
};

// Indexed by series number: 0 combined, 1 source, 2 target, 3 filtered, then bands 1 to 11 at 4 to
// 14, all dashed.
const std::array<SeriesLook, ResponseChart::kSeriesCount> kLooks = { {
    { QColor(QV_COMBINED_CURVE_RGB), 3, Qt::SolidLine }, // combined filter
    { QColor(QV_SOURCE_CURVE_RGB), 2, Qt::SolidLine }, // source
    { QColor(QV_TEXT_RGB), 2, Qt::SolidLine }, // target
    { QColor(QV_FILTERED_CURVE_RGB), 2, Qt::SolidLine }, // filtered
    { QColor(QV_FIRST_BAND_CURVE_RGB), 2, Qt::DashLine }, // bands 1..11
    { QColor(38, 73, 155), 2, Qt::DashLine },
    { QColor(140, 28, 140), 2, Qt::DashLine },
    { QColor(146, 51, 57), 2, Qt::DashLine },
    { QColor(58, 43, 166), 2, Qt::DashLine },
    { QColor(29, 102, 83), 2, Qt::DashLine },
    { QColor(61, 82, 96), 2, Qt::DashLine },
    { QColor(174, 201, 93), 2, Qt::DashLine },
    { QColor(135, 192, 215), 2, Qt::DashLine },
    { QColor(211, 135, 135), 2, Qt::DashLine },
    { QColor(132, 214, 185), 2, Qt::DashLine },
} };

const char* const kModeComboSheet
    = "QComboBox { combobox-popup: 0; background: #000000; color: white; font-family: \"微软雅黑\";"
      " border: 2px solid " QV_DARK_GREY "; border-radius: 10px;"
      " padding: 1px 2px; padding-left: 10px; }"
      "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; width: "
      "10px;"
      " border-top-right-radius: 3px; border-bottom-right-radius: 3px; }"
      "QComboBox::down-arrow { image: url(:ThirdPartyResources/images/ArrowDownBold.png);"
      " width: 10px; height: 10px; }"
      "QComboBox::down-arrow:on { image: url(:ThirdPartyResources/images/ArrowUpBold.png);"
      " width: 12px; height: 12px; }"
      "QComboBox QAbstractItemView { background: black; color: white;"
      " selection-background-color: rgb(0, 0, 200); }"
      "QComboBox QAbstractItemView::item { height: 30px; background: black; color: white; }"
      "QComboBox QAbstractItemView::item:hover { background: rgb(98, 0, 255); }"
      "QComboBox QAbstractItemView::item:selected { background: rgb(0, 85, 200); }";

// Where the chart library stacks its series: above the axes and their grid.
constexpr qreal kCurveZ = 4;

// A snapshot of both axes and the plot area's size; the curves map (Hz, dB) to pixels with it
// until the next change.
PlotScale plotScale(QChart* chart, QLogValueAxis* axisX, QValueAxis* axisY)
{
    return { axisX->min(), axisX->max(), axisX->base(), axisY->min(), axisY->max(),
        chart->plotArea().size() };
}

} // namespace

// The curves share one z value, so they come out of `childItems` in the order `build` made them,
// and index i finds curve i. The count check stops at fifteen. A chart without curves leaves every
// slot null, and then every drawing call on this handle does nothing.
ResponseChart::ResponseChart(QChartView* view)
    : m_chart(view->chart())
{
    int found = 0;
    for (QGraphicsItem* item : m_chart->childItems()) {
        if (item->type() == CurveItem::Type && found < kSeriesCount)
            m_curves[std::size_t(found++)] = static_cast<CurveItem*>(item);
    }
}

void ResponseChart::build(
    QChartView* view, QChart* chart, QLogValueAxis* axisX, QValueAxis* axisY, QObject* wheelFilter)
{
    chart->legend()->hide();
    // In index order: a later curve is drawn over an earlier one.
    std::array<CurveItem*, kSeriesCount> curves;
    for (CurveItem*& curve : curves) {
        curve = new CurveItem(chart);
        curve->setZValue(kCurveZ);
    }
    // The view takes the chart only after its curves exist, so a handle made from the view always
    // finds all fifteen.
    view->setChart(chart);
    view->setRenderHint(QPainter::Antialiasing);

    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // Frequency runs from 20 Hz to 22 kHz on a base-10 log scale, and level from -20 to +20 dB.
    axisX->setRange(20.0, 22000.0);
    axisX->setBase(10.0);
    axisY->setRange(-20.0, 20.0);
    // A null filter leaves the view without level zoom.
    if (wheelFilter)
        view->installEventFilter(wheelFilter);
    axisX->setMinorTickCount(8);

    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setTheme(QChart::ChartThemeDark);
    view->setStyleSheet(QStringLiteral("border: 0px solid grey;"));
    // After the theme, which would otherwise paint its own background.
    chart->setBackgroundBrush(QBrush(QColor(0, 0, 0)));

    // The curves follow the plot area and the axes' ranges; each change of
    // them draws every curve anew.
    const auto follow = [chart, axisX, axisY, curves] {
        const PlotScale scale = plotScale(chart, axisX, axisY);
        for (CurveItem* curve : curves)
            curve->setPlotArea(chart->plotArea().topLeft(), scale);
    };
    // With the chart as context, these connections end with the chart. The lambda holds copies of
    // the fifteen pointers, so it needs no handle.
    QObject::connect(chart, &QChart::plotAreaChanged, chart, follow);
    QObject::connect(axisX, &QLogValueAxis::rangeChanged, chart, follow);
    QObject::connect(axisX, &QLogValueAxis::baseChanged, chart, follow);
    QObject::connect(axisY, &QValueAxis::rangeChanged, chart, follow);
    // Once now, so the curves have a scale before any signal arrives.
    follow();
}

// The header row has two halves. The left holds the label, the mode box, a 60 px gap and two empty
// labels. The right holds an empty label, a 100 px gap and the channel box. The chart view sits
// below the header.
QLabel* ResponseChart::buildContainer(
    QWidget* widget_3, QComboBox* comboBox_PEQMode, QCheckBox* checkBox_channel, QChartView* view)
{
    auto* label = new QLabel(QStringLiteral("PEQ Mode:"), widget_3);
    label->setObjectName(QStringLiteral("label_PEQMode"));
    label->setIndent(25);
    label->setStyleSheet(QStringLiteral("background: #000000; width: 5px;"));
    comboBox_PEQMode->setStyleSheet(QString::fromUtf8(kModeComboSheet));

    auto* left = new QHBoxLayout;
    left->setContentsMargins(0, 25, 0, 0);
    left->setSpacing(1);
    left->addWidget(label);
    left->addWidget(comboBox_PEQMode);
    left->addSpacing(60);
    left->addWidget(new QLabel(widget_3));
    left->addWidget(new QLabel(widget_3));

    auto* right = new QHBoxLayout;
    right->setContentsMargins(0, 25, 0, 0);
    right->addWidget(new QLabel(widget_3));
    right->addSpacing(100);
    right->addWidget(checkBox_channel);

    auto* header = new QHBoxLayout;
    header->addLayout(left);
    header->addLayout(right);

    auto* chartRow = new QVBoxLayout;
    chartRow->addWidget(view);

    auto* box = new QVBoxLayout(widget_3);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(header);
    box->addLayout(chartRow);
    return label;
}

QPen ResponseChart::seriesPen(int index)
{
    // An out-of-range index is clamped to the nearest look: -1 gets the combined filter's pen, and
    // 20 gets band 11's.
    const SeriesLook& look = kLooks[static_cast<std::size_t>(qBound(0, index, kSeriesCount - 1))];
    QPen pen(look.colour);
    pen.setWidth(look.width);
    pen.setStyle(look.style);
    return pen;
}

QPen ResponseChart::csvDrawPen()
{
    QPen pen(QColor(0, 255, 127));
    pen.setWidth(2);
    return pen;
}

// Also null for an index whose slot the constructor could not fill.
CurveItem* ResponseChart::curve(int index) const
{
    if (index < 0 || index >= kSeriesCount)
        return nullptr;
    return m_curves[std::size_t(index)];
}

void ResponseChart::setCurve(int index, const CurvePoints& points) const
{
    setCurve(index, points, seriesPen(index));
}

// An unchanged curve keeps its geometry and its cached image: most edits
// change only the combined, filtered and edited band curves.
void ResponseChart::setCurve(int index, const CurvePoints& points, const QPen& pen) const
{
    if (CurveItem* c = curve(index))
        c->setCurve(points, pen);
}

void ResponseChart::clearCurve(int index) const
{
    // Keeps the pen and empties the points, so a later `setCurve` without a pen still finds the
    // right look.
    if (CurveItem* c = curve(index))
        c->setCurve({}, c->pen());
}

// `curves[0]` goes to series 4 and `curves[10]` to series 14.
void ResponseChart::setBandCurves(const std::array<CurvePoints, 11>& curves) const
{
    for (int b = 0; b < 11; ++b)
        setCurve(kFirstBand + b, curves[static_cast<std::size_t>(b)]);
}

void ResponseChart::clearBandCurves() const
{
    for (int i = kFirstBand; i < kSeriesCount; ++i)
        clearCurve(i);
}

QPointF ResponseChart::chartPosition(const QPointF& value) const
{
    // Curve 0 stands for all of them: `follow` gives every curve the same place and scale.
    const CurveItem* c = m_curves[0];
    if (!c)
        return {};
    const QList<QPointF> at = plotPositions({ value }, c->plotScale());
    // The item's position is the plot area's top left, so the point's offset inside the plot area
    // is added to it. A value that maps to nothing gives the null point.
    return at.isEmpty() ? QPointF() : c->pos() + at.front();
}

void ResponseChart::zoomLevelAxis(QValueAxis* axisY, int wheelDeltaY)
{
    const LevelRange r = zoomLevelRange({ axisY->min(), axisY->max() }, wheelDeltaY);
    // The new range emits `rangeChanged`, which redraws every curve through `follow`.
    axisY->setRange(r.min, r.max);
}
