#pragma once

// Where the chart draws a curve: its points in pixels of the plot area and
// the spline through them. The numbers are those of the chart library's own
// log-axis mapping and spline, to the last bit, so a curve drawn by the
// program lies on the pixels the library's spline series did.

#include <QList>
#include <QPointF>
#include <QSizeF>

// The plot area and the axes' ranges: a logarithmic frequency axis and a
// linear level axis.
struct PlotScale
{
    double minHz = 1.0;
    double maxHz = 10.0;
    double base = 10.0;
    double minDb = 0.0;
    double maxDb = 1.0;
    QSizeF size; // of the plot area, in pixels

    bool operator==(const PlotScale&) const = default;
};

// Each (frequency, level) point in pixels from the plot area's top left
// corner, the level growing upwards. Empty when a frequency is not
// positive: such a curve cannot be drawn on a log axis.
QList<QPointF> plotPositions(const QList<QPointF>& values, const PlotScale& scale);

// The two Bezier control points of every segment of the spline through
// `points` (2n - 2 for n points; none for fewer than two points).
QList<QPointF> splineControlPoints(const QList<QPointF>& points);
