/*
 * Makes registered top-level widgets movable, resizable and maximisable without a system frame by
 * filtering their mouse and hover events. FramelessHelper keeps one WidgetData per widget; each
 * WidgetData hit-tests the border bands with CursorPosCalculator, records the state of a left
 * press, and on later moves resizes, moves, snaps to maximised, or hands the drag to the system. A
 * press must come before the moves that use it: it stores the press point, the frame and the drag
 * offset, and the release clears them, applies a rubber band's rectangle and carries out a pending
 * snap. The Movable, Resizable and rubber-band flags are held once by the helper and read through
 * has(), so they apply to every widget it handles.
 */
#include "widgets/framelesshelper.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>

// Static, so shared by every helper and window: setBorderWidth changes it for all of them. It is
// the band width in pixels inside the frame edge.
int CursorPosCalculator::m_nBorderWidth = 5;
// The band outside the frame edge; no setter exists for it. With both widths at 5 and a frame
// whose left() is 100, x from 95 to 105 counts as the left edge.
int CursorPosCalculator::m_nOuterBorderWidth = 5;
// A press or double-click whose widget-local y is below this counts as a title-area press.
int CursorPosCalculator::m_nTitleHeight = 30;

namespace {

// Event positions are rounded, halves away from zero, before use.
QPoint rounded(const QPointF& p)
{
    // For example, 2.5 becomes 3 and -2.5 becomes -3.
    return { static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())) };
}

// What a window manager's frame adds around the window on each side; none
// without a window manager. Hit tests and resizing work on the frame
// rectangle, while setGeometry takes the window's own rectangle: every frame
// rectangle must lose these margins before it is given to the window.
QMargins frameMargins(const QWidget* w)
{
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    // For example, a frame at (0,0) around a window at (8,31) gives left and top margins of 8 and
    // 31.
    return { inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
        frame.bottom() - inner.bottom() };
}

// The edges a press on `p` drags, corners first.
Qt::Edges pressedEdges(const CursorPosCalculator& p)
{
    // Corners are tested first because a corner press also sets both of its side flags: a top-left
    // press has onTopEdge and onLeftEdge set as well.
    if (p.onTopLeftEdge)
        return Qt::TopEdge | Qt::LeftEdge;
    if (p.onBottomLeftEdge)
        return Qt::BottomEdge | Qt::LeftEdge;
    if (p.onTopRightEdge)
        return Qt::TopEdge | Qt::RightEdge;
    if (p.onBottomRightEdge)
        return Qt::BottomEdge | Qt::RightEdge;
    if (p.onLeftEdge)
        return Qt::LeftEdge;
    if (p.onRightEdge)
        return Qt::RightEdge;
    if (p.onTopEdge)
        return Qt::TopEdge;
    if (p.onBottomEdge)
        return Qt::BottomEdge;
    // With no flag set, resizeWidget changes no edge and the rectangle stays as it was.
    return {};
}

} // namespace

bool platformPlacesWindows()
{
    // A Wayland compositor places every window and ignores a client's own
    // moves without a word.
    static const bool places
        = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return places;
}

// --- CursorPosCalculator ---

void CursorPosCalculator::reset()
{
    // After a release or a hand-over to the system, this keeps a later move from resizing.
    onEdges = false;
    onLeftEdge = false;
    onRightEdge = false;
    onTopEdge = false;
    onBottomEdge = false;
    onTopLeftEdge = false;
    onBottomLeftEdge = false;
    onTopRightEdge = false;
    onBottomRightEdge = false;
}

// p and r are global; r is the frame rectangle. The right and bottom bands use right()+1 and
// bottom()+1 because QRect::right() is left()+width()-1. For left 100 and width 400, right() is
// 499, so with both widths at 5 the right band is x 495 to 505.
void CursorPosCalculator::recalculate(const QPoint& p, const QRect& r)
{
    const int b = m_nBorderWidth;
    const int o = m_nOuterBorderWidth;
    // Each band is tested on its own axis only.
    onLeftEdge = p.x() >= r.left() - o && p.x() <= r.left() + b;
    onRightEdge = p.x() >= r.right() + 1 - b && p.x() <= r.right() + 1 + o;
    onTopEdge = p.y() >= r.top() - o && p.y() <= r.top() + b;
    onBottomEdge = p.y() >= r.bottom() + 1 - b && p.y() <= r.bottom() + 1 + o;
    onTopLeftEdge = onTopEdge && onLeftEdge;
    onBottomLeftEdge = onBottomEdge && onLeftEdge;
    onTopRightEdge = onTopEdge && onRightEdge;
    onBottomRightEdge = onBottomEdge && onRightEdge;
    onEdges = onLeftEdge || onRightEdge || onTopEdge || onBottomEdge;
}

// --- WidgetData ---

WidgetData::WidgetData(FramelessHelperPrivate* helper, QWidget* widget, QObject* parent)
    : QObject(parent)
    , m_pHelper(helper)
    , m_pWidget(widget)
{
    // Restoring before any maximise returns the window to its rectangle at activation.
    m_rcNormal = widget->geometry();
    // Kept so the destructor can put back flags that were changed while handled.
    m_windowFlags = widget->windowFlags();
    // Mouse tracking brings moves with no button down, and WA_Hover brings HoverMove, so the
    // cursor shape can follow the border bands.
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_Hover, true);
    updateRubberBandStatus();
    // Delays clearing a resize cursor by 200 ms once the pointer leaves the bands; see
    // updateCursorShape.
    m_pCursorTimer = new QTimer(this);
    m_pCursorTimer->setSingleShot(true);
    connect(m_pCursorTimer, &QTimer::timeout, this, &WidgetData::deferredUpdateCursorShape);
}

WidgetData::~WidgetData()
{
    m_pWidget->setMouseTracking(false);
    m_pWidget->setAttribute(Qt::WA_Hover, false);
    // Setting flags re-creates (and hides) a window, so only when they differ.
    if (m_pWidget->windowFlags() != m_windowFlags)
        m_pWidget->setWindowFlags(m_windowFlags);
    delete m_pRubberBand;
}

void WidgetData::updateRubberBandStatus()
{
    // One band serves both modes: it is made when either flag is on and deleted only when both are
    // off.
    const bool wanted = m_pHelper->has(FramelessHelperPrivate::RubberBandOnResize)
        || m_pHelper->has(FramelessHelperPrivate::RubberBandOnMove);
    if (wanted && !m_pRubberBand) {
        m_pRubberBand = new QRubberBand(QRubberBand::Rectangle);
    } else if (!wanted && m_pRubberBand) {
        delete m_pRubberBand;
        m_pRubberBand = nullptr;
    }
}

void WidgetData::handleWidgetEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        handleMousePressEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        handleMouseReleaseEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonDblClick:
        handleMouseDblClickEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        handleMouseMoveEvent(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::Leave:
        handleLeaveEvent(event);
        break;
    case QEvent::HoverMove:
        handleHoverMoveEvent(static_cast<QHoverEvent*>(event));
        break;
    default:
        break;
    }
}

void WidgetData::handleMousePressEvent(QMouseEvent* event)
{
    // A press with another button clears the drag state, so the moves that follow neither move nor
    // resize.
    if (event->button() != Qt::LeftButton) {
        m_bLeftButtonPressed = false;
        return;
    }
    m_bLeftButtonPressed = true;
    // Uses the widget-local y, so only the top m_nTitleHeight pixels of the widget's own area
    // count.
    m_bLeftButtonTitlePressed
        = rounded(event->position()).y() < CursorPosCalculator::m_nTitleHeight;
    m_ptPressGlobal = rounded(event->globalPosition());
    const QRect frame = m_pWidget->frameGeometry();
    // resizeWidget moves the pressed edges by the pointer's travel from this rectangle.
    m_rcPressFrame = frame;
    m_pressedMousePos.recalculate(m_ptPressGlobal, frame);
    // The pointer's offset from the frame's top left. A press at global (300,120) on a frame at
    // (200,100) gives (100,20), and moveWidget keeps the frame that far from the pointer.
    m_ptDragPos = m_ptPressGlobal - frame.topLeft();

    if (m_pRubberBand) {
        const bool onEdges = m_pressedMousePos.onEdges;
        if ((onEdges && m_pHelper->has(FramelessHelperPrivate::RubberBandOnResize))
            || (!onEdges && m_pHelper->has(FramelessHelperPrivate::RubberBandOnMove))) {
            // The band is shown on every qualifying press, even one that never moves, and the
            // release applies its rectangle.
            m_pRubberBand->setGeometry(frame);
            m_pRubberBand->show();
        }
    }
}

void WidgetData::handleMouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bLeftButtonPressed = false;
    m_bLeftButtonTitlePressed = false;
    m_pressedMousePos.reset();
    // A visible band means the window was not changed during the drag; it takes the band's
    // rectangle once, here.
    if (m_pRubberBand && m_pRubberBand->isVisible()) {
        m_pRubberBand->hide();
        // The band outlines the frame; the window takes its own rectangle.
        m_pWidget->setGeometry(m_pRubberBand->geometry().marginsRemoved(frameMargins(m_pWidget)));
    }
    // Set while a title drag held the pointer within 5 px of the screen top; the release toggles
    // the maximised state.
    if (m_bSnapMax) {
        setMax(!isMax());
        m_bSnapMax = false;
        unsetWindowCursor();
    }
}

void WidgetData::handleMouseDblClickEvent(QMouseEvent* event)
{
    // Only a left double-click within the title area toggles the state.
    if (event->button() == Qt::LeftButton
        && rounded(event->position()).y() < CursorPosCalculator::m_nTitleHeight)
        setMax(!isMax());
}

void WidgetData::handleMouseMoveEvent(QMouseEvent* event)
{
    // One time of the previous move for all handled windows; -1 until the first.
    static qint64 previousMove = -1;

    const QPoint g = rounded(event->globalPosition());
    const qint64 t = static_cast<qint64>(event->timestamp());

    // A move with the left button up ends any drag, even when the release went
    // to a child that had grabbed the mouse; such a move never moves, resizes or
    // restores the window.
    if (!(event->buttons() & Qt::LeftButton)) {
        m_bLeftButtonPressed = false;
        m_bSnapMax = false;
    }

    // While maximised, moves do nothing until a left drag goes 16 px or more below the press
    // point; a press at y 10 restores on a move to y 26.
    if (isMax()) {
        if (!m_bLeftButtonPressed || g.y() - m_ptPressGlobal.y() < 16)
            return;
        // Dragged down far enough: restore and carry on as a title drag.
        setMax(false);
        m_bLeftButtonPressed = true;
        // This turns Movable on for the helper, so it holds for every window it handles from now
        // on.
        m_pHelper->set(FramelessHelperPrivate::Movable, true);
        m_bLeftButtonTitlePressed = true;
        m_pressedMousePos.onEdges = false;
        // Measured from the restored window's position, so from here the restored window follows
        // the pointer's travel since the press.
        m_ptDragPos = m_ptPressGlobal - m_pWidget->pos();
    }

    // The first move ever gets a gap of 0.
    if (previousMove < 0)
        previousMove = t;

    // Each pressed move goes to handDragToSystem, which acts only once the pointer has gone the
    // drag distance.
    if (m_bLeftButtonPressed && !platformPlacesWindows()) {
        handDragToSystem(g);
        previousMove = t;
        return;
    }

    // A drag whose moves pause for 500 ms or more skips one move.
    if (m_bLeftButtonPressed && t - previousMove <= 499) {
        if (m_pHelper->has(FramelessHelperPrivate::Resizable) && m_pressedMousePos.onEdges) {
            resizeWidget(g);
        } else if (m_pHelper->has(FramelessHelperPrivate::Movable) && m_bLeftButtonTitlePressed) {
            // With no screen under the pointer, the window neither moves nor arms a snap.
            if (QScreen* screen = QGuiApplication::screenAt(g)) {
                // With a screen top of 0, y 6 moves the window, while y 5 holds it in place and
                // arms the snap that the release carries out.
                if (g.y() > screen->geometry().top() + 5) {
                    m_bSnapMax = false;
                    moveWidget(g);
                    unsetWindowCursor();
                } else {
                    m_bSnapMax = true;
                }
            }
        }
    } else if (m_pHelper->has(FramelessHelperPrivate::Resizable)) {
        // Reached with no drag under way, or on a move after a long pause: only the cursor shape
        // follows the pointer.
        updateCursorShape(g);
    }
    previousMove = t;
}

void WidgetData::handleLeaveEvent(QEvent*)
{
    // During a drag the resize cursor stays on even after the pointer leaves the widget.
    if (!m_bLeftButtonPressed)
        m_pWidget->unsetCursor();
}

void WidgetData::handleHoverMoveEvent(QHoverEvent* event)
{
    // The hover position is widget-local; it is mapped to global to be tested against the frame.
    if (!isMax() && m_pHelper->has(FramelessHelperPrivate::Resizable))
        updateCursorShape(m_pWidget->mapToGlobal(rounded(event->position())));
}

void WidgetData::updateCursorShape(const QPoint& gMousePos)
{
    // There is no resize cursor while maximised or full-screen, and the default is restored only
    // if a resize cursor had been set.
    if (m_pWidget->isFullScreen() || m_pWidget->isMaximized()) {
        if (m_bCursorShapeChanged)
            m_pWidget->unsetCursor();
        return;
    }
    m_moveMousePos.recalculate(gMousePos, m_pWidget->frameGeometry());
    Qt::CursorShape shape;
    if (m_moveMousePos.onTopLeftEdge || m_moveMousePos.onBottomRightEdge)
        shape = Qt::SizeFDiagCursor;
    else if (m_moveMousePos.onBottomLeftEdge || m_moveMousePos.onTopRightEdge)
        shape = Qt::SizeBDiagCursor;
    else if (m_moveMousePos.onLeftEdge || m_moveMousePos.onRightEdge)
        shape = Qt::SizeHorCursor;
    else if (m_moveMousePos.onTopEdge || m_moveMousePos.onBottomEdge)
        shape = Qt::SizeVerCursor;
    else {
        // The timer is not stopped when the pointer re-enters a band, so when it fires it unsets
        // the cursor until the next move sets it again.
        if (m_bCursorShapeChanged && !m_pCursorTimer->isActive())
            m_pCursorTimer->start(200);
        return;
    }
    m_pWidget->setCursor(shape);
    m_bCursorShapeChanged = true;
}

void WidgetData::deferredUpdateCursorShape() { unsetWindowCursor(); }

void WidgetData::unsetWindowCursor()
{
    m_pWidget->unsetCursor();
    m_bCursorShapeChanged = false;
}

void WidgetData::resizeWidget(const QPoint& g)
{
    // With a band, resizing works on the band's rectangle, and the window takes it on release.
    const bool onBand = m_pRubberBand && m_pHelper->has(FramelessHelperPrivate::RubberBandOnResize);
    const QMargins margins = frameMargins(m_pWidget);
    // The current rectangle: it keeps the edges that were not pressed and gives back a pressed
    // edge that would go below the minimum.
    const QRect orig = onBand ? m_pRubberBand->frameGeometry() : m_pWidget->frameGeometry();
    // The edges that were pressed follow the pointer's travel since the press,
    // so a press a few pixels inside the edge band does not make the edge jump
    // to the pointer.
    const QPoint travel = g - m_ptPressGlobal;
    // With a press on a right edge at 499 and a travel of +30, the right edge becomes 529.
    const QRect start = m_rcPressFrame;
    const Qt::Edges edges = pressedEdges(m_pressedMousePos);
    const bool left = edges & Qt::LeftEdge, right = edges & Qt::RightEdge;
    const bool top = edges & Qt::TopEdge, bottom = edges & Qt::BottomEdge;
    QRect r = orig;
    if (left)
        r.setLeft(start.left() + travel.x());
    if (right)
        r.setRight(start.right() + travel.x());
    if (top)
        r.setTop(start.top() + travel.y());
    if (bottom)
        r.setBottom(start.bottom() + travel.y());
    // If the rectangle would turn inside out, this move changes nothing.
    if (r.left() > r.right() || r.top() > r.bottom())
        return;
    // Below the minimum, the edge that moved goes back to where it was. The
    // minimum is the window's own; the frame adds its margins to it.
    const QSize minimum = m_pWidget->minimumSize().grownBy(margins);
    // For example, with a minimum width of 300 and a left drag that would leave 280, the left edge
    // stays at orig.left() and the width does not change.
    if (r.width() < minimum.width()) {
        if (left)
            r.setLeft(orig.left());
        else
            r.setRight(orig.right());
    }
    if (r.height() < minimum.height()) {
        if (top)
            r.setTop(orig.top());
        else
            r.setBottom(orig.bottom());
    }
    if (onBand)
        m_pRubberBand->setGeometry(r);
    else
        m_pWidget->setGeometry(r.marginsRemoved(margins));
}

void WidgetData::moveWidget(const QPoint& g)
{
    // With a move band, only the band follows; the window moves on release.
    if (m_pRubberBand && m_pHelper->has(FramelessHelperPrivate::RubberBandOnMove))
        m_pRubberBand->move(g - m_ptDragPos);
    else
        m_pWidget->move(g - m_ptDragPos);
}

void WidgetData::handDragToSystem(const QPoint& g)
{
    // A press on a title-area button that barely moves is still a click.
    if ((g - m_ptPressGlobal).manhattanLength()
        < QGuiApplication::styleHints()->startDragDistance())
        return;
    // A window not yet created has no handle, and then nothing happens.
    QWindow* window = m_pWidget->windowHandle();
    if (!window)
        return;
    // Edges take priority over the title, as in handleMouseMoveEvent's own resize and move.
    if (m_pHelper->has(FramelessHelperPrivate::Resizable) && m_pressedMousePos.onEdges)
        window->startSystemResize(pressedEdges(m_pressedMousePos));
    else if (m_pHelper->has(FramelessHelperPrivate::Movable) && m_bLeftButtonTitlePressed)
        window->startSystemMove();
    else
        return;
    // The system has the pointer until the button goes up; the release may
    // never reach the window.
    m_bLeftButtonPressed = false;
    m_bLeftButtonTitlePressed = false;
    m_pressedMousePos.reset();
}

bool WidgetData::isMax() const
{
    // When the platform places windows, the helper's own flag is used; otherwise it is the
    // window's real state.
    return platformPlacesWindows() ? m_bMax : m_pWidget->isMaximized();
}

void WidgetData::setMax(bool b)
{
    // Asking for the current state emits nothing and changes nothing.
    if (b == isMax())
        return;
    if (!platformPlacesWindows()) {
        // The system fills the available area of the window's screen and
        // puts the window back where it was; the state is the window's own.
        if (b)
            m_pWidget->showMaximized();
        else
            m_pWidget->showNormal();
        emit sigMax(b);
        return;
    }
    if (b) {
        m_rcNormal = m_pWidget->geometry();
        // Maximising uses the screen under the cursor, or the primary screen if there is none.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // The frame, title bar included, fills the available area.
        m_pWidget->setGeometry(screen->availableGeometry().marginsRemoved(frameMargins(m_pWidget)));
    } else {
        // A normal rectangle at (0,0) is first centred on the primary screen: an 800x600 rectangle
        // on a 1920x1080 screen moves to (560,240).
        if (m_rcNormal.topLeft() == QPoint(0, 0)) {
            const QSize s = QGuiApplication::primaryScreen()->size();
            m_rcNormal.moveTo(
                (s.width() - m_rcNormal.width()) / 2, (s.height() - m_rcNormal.height()) / 2);
        }
        m_pWidget->setGeometry(m_rcNormal);
    }
    // The flag changes only after the geometry, and sigMax is emitted once for each real change.
    m_bMax = b;
    emit sigMax(b);
}

// --- FramelessHelper ---

FramelessHelper::FramelessHelper(QObject* parent)
    : QObject(parent)
    , d(new FramelessHelperPrivate)
{
}

FramelessHelper::~FramelessHelper()
{
    // Each WidgetData destructor gives its widget back its mouse tracking, hover attribute and
    // saved flags.
    qDeleteAll(d->m_widgets);
    delete d;
}

void FramelessHelper::activateOn(QWidget* topLevelWidget)
{
    // A null widget, or one already handled, is ignored, so activating twice does nothing.
    if (!topLevelWidget || d->m_widgets.contains(topLevelWidget))
        return;
    // Owned through m_widgets: removeFrom and the destructor delete it.
    auto* data = new WidgetData(d, topLevelWidget);
    d->m_widgets.insert(topLevelWidget, data);
    connect(data, &WidgetData::sigMax, this, &FramelessHelper::sigMax);
    topLevelWidget->installEventFilter(this);
}

void FramelessHelper::removeFrom(QWidget* topLevelWidget)
{
    // take() drops the entry; for a widget that was never activated it returns null and nothing
    // happens.
    WidgetData* data = d->m_widgets.take(topLevelWidget);
    if (!data)
        return;
    topLevelWidget->removeEventFilter(this);
    delete data;
}

void FramelessHelper::setWidgetMovable(bool movable)
{
    d->set(FramelessHelperPrivate::Movable, movable);
}

void FramelessHelper::setWidgetResizable(bool resizable)
{
    d->set(FramelessHelperPrivate::Resizable, resizable);
}

void FramelessHelper::setRubberBandOnMove(bool movable)
{
    d->set(FramelessHelperPrivate::RubberBandOnMove, movable);
    // Each handled window creates or deletes its band to match the new flags.
    for (WidgetData* data : std::as_const(d->m_widgets))
        data->updateRubberBandStatus();
}

void FramelessHelper::setRubberBandOnResize(bool resizable)
{
    d->set(FramelessHelperPrivate::RubberBandOnResize, resizable);
    for (WidgetData* data : std::as_const(d->m_widgets))
        data->updateRubberBandStatus();
}

void FramelessHelper::setBorderWidth(uint width)
{
    // Zero is ignored and the previous width stays; the value is static, so it applies to every
    // helper.
    if (width > 0)
        CursorPosCalculator::m_nBorderWidth = static_cast<int>(width);
}

void FramelessHelper::setTitleHeight(uint height)
{
    // Zero is ignored; like the border width, the title height is shared by all helpers.
    if (height > 0)
        CursorPosCalculator::m_nTitleHeight = static_cast<int>(height);
}

bool FramelessHelper::widgetMovable() const { return d->has(FramelessHelperPrivate::Movable); }

bool FramelessHelper::widgetResizable() const { return d->has(FramelessHelperPrivate::Resizable); }

bool FramelessHelper::rubberBandOnMove() const
{
    return d->has(FramelessHelperPrivate::RubberBandOnMove);
}

bool FramelessHelper::rubberBandOnResisze() const
{
    return d->has(FramelessHelperPrivate::RubberBandOnResize);
}

uint FramelessHelper::borderWidth() const
{
    return static_cast<uint>(CursorPosCalculator::m_nBorderWidth);
}

uint FramelessHelper::titleHeight() const
{
    return static_cast<uint>(CursorPosCalculator::m_nTitleHeight);
}

void FramelessHelper::setMax(QWidget* widget, bool b)
{
    if (WidgetData* data = d->m_widgets.value(widget))
        data->setMax(b);
}

bool FramelessHelper::isMax(QWidget* widget) const
{
    WidgetData* data = d->m_widgets.value(widget);
    // A widget that is not handled reads as not maximised.
    return data && data->isMax();
}

bool FramelessHelper::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Leave:
    case QEvent::HoverMove:
        // A press that a child ignores propagates to the top-level widget and reaches this filter
        // as well; a non-widget casts to null and matches no entry.
        if (WidgetData* data = d->m_widgets.value(qobject_cast<QWidget*>(watched))) {
            data->handleWidgetEvent(event);
            // Returning true stops all six event types here, so the top-level widget's own
            // handlers never see them.
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
