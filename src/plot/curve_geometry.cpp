/*
 * Turns (frequency, level) pairs into pixel positions on a plot with a log frequency axis and a
 * linear level axis, then finds the Bezier control points of a smooth spline through those
 * positions. The output of plotPositions is the input of splineControlPoints. The spline solves
 * one tridiagonal system per coordinate for each segment's first control point and derives the
 * second from it.
 */
#include "plot/curve_geometry.h"

#include <cmath>

// The order of every operation below is the library's: a reordered sum
// moves a point by a rounding step, and an antialiased edge by a shade.

QList<QPointF> plotPositions(const QList<QPointF>& values, const PlotScale& scale)
{
    const double logMin = std::log10(scale.minHz) / std::log10(scale.base);
    const double logMax = std::log10(scale.maxHz) / std::log10(scale.base);
    // Ordering the two logs keeps x growing from the smaller frequency bound, even when minHz
    // exceeds maxHz.
    const double logLeft = logMin < logMax ? logMin : logMax;
    const double logRight = logMin > logMax ? logMin : logMax;
    // Pixels per log unit. Example: 20 to 20000 Hz in base 10 over 300 px spans about 3 units, so
    // deltaX is about 100 and 200 Hz lands near x = 100.
    const double deltaX = scale.size.width() / (logRight - logLeft);
    const double deltaY = scale.size.height() / (scale.maxDb - scale.minDb);

    QList<QPointF> positions;
    positions.resize(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Written as a negated test so that NaN also empties the result.
        if (!(values[i].x() > 0))
            return {};
        const double x = ((std::log10(values[i].x()) / std::log10(scale.base)) - logLeft) * deltaX;
        double y = (values[i].y() - scale.minDb) * deltaY;
        // Pixel y grows downwards, so the level is flipped.
        y = scale.size.height() - y;
        positions[i] = QPointF(x, y);
    }
    return positions;
}

namespace {

// Solves the tridiagonal system of the first control points (2 1 / 1 4 1 /
// ... / 2 7) for one coordinate.
QList<double> firstControlPoints(const QList<double>& rhs)
{
    const qsizetype count = rhs.size();
    QList<double> result(count);
    QList<double> temp(count);
    result[0] = rhs[0] / 2.0;
    temp[0] = 0;
    // Forward sweep: b is the pivot of each row, and 3.5 on the last row matches that row's halved
    // right-hand side.
    double b = 2.0;
    for (qsizetype i = 1; i < count; i++) {
        temp[i] = 1 / b;
        b = (i < count - 1 ? 4.0 : 3.5) - temp[i];
        result[i] = (rhs[i] - result[i - 1]) / b;
    }
    // Back substitution, from the last unknown to the first.
    for (qsizetype i = 1; i < count; i++)
        result[count - i - 1] -= temp[count - i] * result[count - i];
    return result;
}

} // namespace

QList<QPointF> splineControlPoints(const QList<QPointF>& points)
{
    if (points.size() < 2)
        return {};
    QList<QPointF> control(points.size() * 2 - 2);
    const qsizetype n = points.size() - 1;
    // Two points give a straight segment. From (0,0) to (3,3) the controls are (1,1) and (2,2).
    if (n == 1) {
        control[0].setX((2 * points[0].x() + points[1].x()) / 3);
        control[0].setY((2 * points[0].y() + points[1].y()) / 3);
        control[1].setX(2 * control[0].x() - points[0].x());
        control[1].setY(2 * control[0].y() - points[0].y());
        return control;
    }

    QList<double> rhs(n);
    const auto solve = [&](auto coordinate) {
        rhs[0] = coordinate(points[0]) + 2 * coordinate(points[1]);
        for (qsizetype i = 1; i < n - 1; ++i)
            rhs[i] = 4 * coordinate(points[i]) + 2 * coordinate(points[i + 1]);
        rhs[n - 1] = (8 * coordinate(points[n - 1]) + coordinate(points[n])) / 2.0;
        return firstControlPoints(rhs);
    };
    const QList<double> xs = solve([](const QPointF& p) { return p.x(); });
    const QList<double> ys = solve([](const QPointF& p) { return p.y(); });

    for (qsizetype i = 0, j = 0; i < n; ++i, ++j) {
        control[j] = QPointF(xs[i], ys[i]);
        ++j;
        // The second control point mirrors the next segment's first one through their shared
        // point, so the tangent stays continuous there.
        if (i < n - 1)
            control[j]
                = QPointF(2 * points[i + 1].x() - xs[i + 1], 2 * points[i + 1].y() - ys[i + 1]);
        else
            control[j] = QPointF((points[n].x() + xs[n - 1]) / 2, (points[n].y() + ys[n - 1]) / 2);
    }
    return control;
}
