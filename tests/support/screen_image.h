#pragma once

// What a window put on the screen, for checks of what the user sees, and
// what drawing it afresh shows, to compare with.

#include <QBackingStore>
#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <qpa/qplatformbackingstore.h>

#include <utility>

namespace testsupport {

// The widget's part of the image its window last put on the screen, in
// device pixels.
inline QImage shownImage(const QWidget* widget)
{
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    if (const qreal ratio = window->devicePixelRatio(); ratio != 1.0) {
        // A screen grab would give the image scaled to logical pixels.
        const QImage all = window->backingStore()->handle()->toImage();
        return all.copy(QRect(at * ratio, widget->size() * ratio))
            .convertToFormat(QImage::Format_RGB32);
    }
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The view painted anew with every item of its scene drawn straight, none
// from a cached image (grab() alone would draw the cached images again).
inline QImage drawnAfresh(QGraphicsView* view)
{
    QList<std::pair<QGraphicsItem*, QGraphicsItem::CacheMode>> modes;
    for (QGraphicsItem* item : view->scene()->items()) {
        modes.append({ item, item->cacheMode() });
        item->setCacheMode(QGraphicsItem::NoCache);
    }
    const QImage fresh = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const auto& [item, mode] : modes)
        item->setCacheMode(mode);
    return fresh;
}

// Where two images of one size differ: how many pixels, and the rectangle
// around them.
struct PixelDifference
{
    int pixels = 0;
    QRect area;

    QString text() const
    {
        return QStringLiteral("%1 pixels differ within %2x%3 at (%4, %5)")
            .arg(pixels)
            .arg(area.width())
            .arg(area.height())
            .arg(area.x())
            .arg(area.y());
    }
};

inline PixelDifference pixelDifference(const QImage& a, const QImage& b)
{
    Q_ASSERT(a.size() == b.size());
    // One format for both, alpha kept, so a row of pixels compares as words.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    PixelDifference d;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (l[x] != r[x]) {
                ++d.pixels;
                d.area |= QRect(x, y, 1, 1);
            }
        }
    }
    return d;
}

// Delivers posted events until a turn finds none: a scene's updates, the
// paints they ask for and whatever those post in turn (each turn delivers
// only what was posted before it). After it, the screen shows the state the
// program is in, so one look at it is the whole check and a wrong picture
// fails at once instead of at a deadline. False when the events never run out.
inline bool deliverPostedEvents()
{
    struct Counter : QObject
    {
        long delivered = 0;
        bool eventFilter(QObject*, QEvent*) override
        {
            ++delivered;
            return false;
        }
    } counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    long before = -1;
    for (int turn = 0; turn < 1000 && before != counter.delivered; ++turn) {
        before = counter.delivered;
        QCoreApplication::sendPostedEvents();
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    return before == counter.delivered;
}

} // namespace testsupport
