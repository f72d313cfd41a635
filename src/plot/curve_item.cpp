#include "plot/curve_item.h"

#include <QPainter>
#include <QtGui/private/qpaintengineex_p.h>
#include <QtGui/private/qstroker_p.h>
#include <QtGui/private/qvectorpath_p.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Wide enough that a curve needs few fills, narrow enough that the outline
// of one group fits the antialiasing rasteriser's first cell pool: a whole
// dashed curve overflows it, and each overflow starts the fill over.
constexpr int kGroupColumns = 24;

// The outline a dashed pen strokes, as the painter's own stroker makes it,
// kept one dash after another.
struct DashOutline
{
    std::vector<qreal> points; // x, y of each element
    std::vector<QPainterPath::ElementType> types;
    std::vector<std::size_t> dashStarts; // element index where each dash begins

    void add(QPainterPath::ElementType type, qfixed x, qfixed y)
    {
        if (type == QPainterPath::MoveToElement)
            dashStarts.push_back(types.size());
        types.push_back(type);
        points.push_back(x);
        points.push_back(y);
    }
    static void moveTo(qfixed x, qfixed y, void* outline)
    {
        static_cast<DashOutline*>(outline)->add(QPainterPath::MoveToElement, x, y);
    }
    static void lineTo(qfixed x, qfixed y, void* outline)
    {
        static_cast<DashOutline*>(outline)->add(QPainterPath::LineToElement, x, y);
    }
    static void cubicTo(
        qfixed c1x, qfixed c1y, qfixed c2x, qfixed c2y, qfixed ex, qfixed ey, void* outline)
    {
        auto* o = static_cast<DashOutline*>(outline);
        o->add(QPainterPath::CurveToElement, c1x, c1y);
        o->add(QPainterPath::CurveToDataElement, c2x, c2y);
        o->add(QPainterPath::CurveToDataElement, ex, ey);
    }
};

// Strokes `path` with the dashed `pen` as the painter does at the scale of
// `deviceTransform`: the same stroker, settings and flattening.
void strokeDashes(
    const QPainterPath& path, const QPen& pen, const QTransform& deviceTransform, DashOutline& out)
{
    QStroker stroker;
    stroker.setMoveToHook(DashOutline::moveTo);
    stroker.setLineToHook(DashOutline::lineTo);
    stroker.setCubicToHook(DashOutline::cubicTo);
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setCapStyle(pen.capStyle());
    stroker.setMiterLimit(pen.miterLimit());
    stroker.setStrokeWidth(pen.widthF() == 0 ? 1 : pen.widthF());
    QDashStroker dasher(&stroker);
    dasher.setDashPattern(pen.dashPattern());
    dasher.setDashOffset(pen.dashOffset());
    dasher.setCurveThresholdFromTransform(deviceTransform);

    dasher.begin(&out);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            dasher.moveTo(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            dasher.lineTo(e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element& c2 = path.elementAt(i + 1);
            const QPainterPath::Element& end = path.elementAt(i + 2);
            dasher.cubicTo(e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    dasher.end();
}

// The columns of device pixels a stretch of outline can touch.
struct Columns
{
    int first;
    int last;
};

} // namespace

CurveItem::CurveItem(QGraphicsItem* parent)
    : QGraphicsItem(parent)
{
    setCacheMode(DeviceCoordinateCache);
}

bool CurveItem::setCurve(const QList<QPointF>& points, const QPen& pen)
{
    // Exactly equal: any change of a point may move a pixel.
    const auto same
        = [](const QPointF& a, const QPointF& b) { return a.x() == b.x() && a.y() == b.y(); };
    if (pen == m_pen && points.size() == m_points.size()
        && std::equal(points.begin(), points.end(), m_points.begin(), same))
        return false;
    m_points = points;
    m_pen = pen;
    updateGeometry();
    return true;
}

void CurveItem::setPlotArea(const QPointF& topLeft, const PlotScale& scale)
{
    // A moved image would be shifted, not drawn at its new place: a move
    // by part of a pixel shades the curve's edges differently.
    if (scale == m_scale && topLeft == pos())
        return;
    setPos(topLeft);
    m_scale = scale;
    updateGeometry();
}

void CurveItem::updateGeometry()
{
    const QList<QPointF> at = plotPositions(m_points, m_scale);
    const QList<QPointF> control = splineControlPoints(at);
    QPainterPath path;
    if (!control.isEmpty()) {
        path.moveTo(at[0]);
        for (qsizetype i = 0; i + 1 < at.size(); ++i)
            path.cubicTo(control[2 * i], control[2 * i + 1], at[i + 1]);
    }
    m_path = path;

    const double margin = m_pen.widthF();
    prepareGeometryChange();
    m_bounds = path.isEmpty() ? QRectF()
                              : path.controlPointRect().adjusted(-margin, -margin, margin, margin);
    redrawCache();
}

// update() alone would not do: an item whose image reaches past the view
// keeps its old image and only shifts it. Setting the cache mode again
// throws the image away.
void CurveItem::redrawCache()
{
    setCacheMode(DeviceCoordinateCache);
    update();
}

void CurveItem::paintDashes(QPainter* painter) const
{
    const QTransform device = painter->deviceTransform();
    static DashOutline outline; // scratch, GUI thread only
    outline.points.clear();
    outline.types.clear();
    outline.dashStarts.clear();
    strokeDashes(m_path, m_pen, device, outline);
    const std::size_t dashCount = outline.dashStarts.size();
    if (dashCount == 0)
        return;

    // Each dash with the device columns it can touch, in the order of the first.
    struct Dash
    {
        std::size_t begin;
        std::size_t end;
        Columns columns;
    };
    std::vector<Dash> dashes;
    dashes.reserve(dashCount);
    for (std::size_t d = 0; d < dashCount; ++d) {
        const std::size_t begin = outline.dashStarts[d];
        const std::size_t end
            = d + 1 < dashCount ? outline.dashStarts[d + 1] : outline.types.size();
        qreal left = outline.points[2 * begin];
        qreal right = left;
        qreal top = outline.points[2 * begin + 1];
        qreal bottom = top;
        for (std::size_t i = begin + 1; i < end; ++i) {
            left = std::min(left, outline.points[2 * i]);
            right = std::max(right, outline.points[2 * i]);
            top = std::min(top, outline.points[2 * i + 1]);
            bottom = std::max(bottom, outline.points[2 * i + 1]);
        }
        const QRectF bounds = device.mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
        dashes.push_back(
            { begin, end, { int(std::floor(bounds.left())), int(std::ceil(bounds.right())) } });
    }
    std::stable_sort(dashes.begin(), dashes.end(),
        [](const Dash& a, const Dash& b) { return a.columns.first < b.columns.first; });

    // Filled a few dashes at a time; dashes that share a column always go
    // into one fill, since a pixel covered by two fills would be blended
    // twice. The same pixels as one fill of the whole outline, at a fraction
    // of the cost: the whole outline overflows the rasteriser's cell pool,
    // and each overflow starts the fill over.
    auto* engine = static_cast<QPaintEngineEx*>(painter->paintEngine());
    const QBrush brush = m_pen.brush();
    std::vector<qreal> points;
    std::vector<QPainterPath::ElementType> types;
    const auto fill = [&] {
        if (types.empty())
            return;
        uint hints = QVectorPath::WindingFill | QVectorPath::CurvedShapeMask;
        if (types.size() > 2)
            hints |= QVectorPath::NonConvexShapeMask;
        engine->fill(QVectorPath(points.data(), int(types.size()), types.data(), hints), brush);
        points.clear();
        types.clear();
    };
    Columns span { 0, 0 };
    bool open = false;
    for (const Dash& dash : dashes) {
        if (open && dash.columns.first > span.last && span.last - span.first >= kGroupColumns) {
            fill();
            open = false;
        }
        if (!open) {
            span = dash.columns;
            open = true;
        }
        points.insert(points.end(), outline.points.begin() + std::ptrdiff_t(2 * dash.begin),
            outline.points.begin() + std::ptrdiff_t(2 * dash.end));
        types.insert(types.end(), outline.types.begin() + std::ptrdiff_t(dash.begin),
            outline.types.begin() + std::ptrdiff_t(dash.end));
        span.last = std::max(span.last, dash.columns.last);
    }
    fill();
}

void CurveItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_path.isEmpty())
        return;
    painter->save();
    painter->setPen(m_pen);
    painter->setBrush(Qt::NoBrush);
    painter->setClipRect(QRectF(QPointF(0, 0), m_scale.size));
    const bool dashed = m_pen.style() != Qt::SolidLine && m_pen.style() != Qt::NoPen;
    if (dashed && painter->paintEngine()->isExtended())
        paintDashes(painter);
    else
        painter->drawPath(m_path);
    painter->restore();
}
