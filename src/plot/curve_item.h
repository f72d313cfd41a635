#pragma once

#include "plot/curve_geometry.h"

#include <QGraphicsItem>
#include <QPainterPath>
#include <QPen>

// One curve of the response chart: its points (frequency in Hz, level in
// dB) drawn as the spline through them with its pen, clipped to the plot
// area, the item placed at the plot area's top left corner.
//
// The item draws into a cached image that is drawn again only when the
// curve, an axis range or the plot area changes: a dial notch then redraws
// the two or three curves it moves, not all fifteen antialiased splines.
class CurveItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 0x4356 };

    explicit CurveItem(QGraphicsItem* parent);

    int type() const override { return Type; }
    QRectF boundingRect() const override { return m_bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    const QList<QPointF>& points() const { return m_points; }
    const QPen& pen() const { return m_pen; }
    const PlotScale& plotScale() const { return m_scale; }

    // True when the points or the pen changed (and the curve is drawn anew).
    bool setCurve(const QList<QPointF>& points, const QPen& pen);
    // The plot area's top left corner in the parent's coordinates and the
    // scale of the axes over it.
    void setPlotArea(const QPointF& topLeft, const PlotScale& scale);

private:
    void paintDashes(QPainter* painter) const;
    void updateGeometry();
    void redrawCache();

    QList<QPointF> m_points;
    QPen m_pen;
    PlotScale m_scale;
    QPainterPath m_path;
    QRectF m_bounds;
};
