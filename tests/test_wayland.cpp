// The main window on a Wayland compositor, where a client cannot place its
// own window: a drag of the window's own title area moves it by the
// pointer's travel, and its maximise button fills the screen with every
// button on it and restores it again.
//
// The compositor is weston, drawing into a window of a private Xvfb: its
// headless backend has no seat, so no pointer a test could drive, while
// inside Xvfb xdotool's pointer reaches it as a user's would. What the test
// checks is read back from that screen, as the user sees it. Where Xvfb,
// weston, xdotool or Qt's Wayland platform is missing, every test is skipped
// with the reason (scripts/setup installs them).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

#include "app/mainwindow.h"
#include "app/mainwindow_ui.h"
#include "deadlines.h"
#include "modal_guard.h"
#include "widgets/customcontrols.h"
#include "widgets/framelesshelper.h"
#include "widgets/resources.h"
#include "window_fixture.h"
#include "window_internals.h"
#include "x_server.h"

namespace {

constexpr int kWaitMs = testsupport::kDeadlineMs;

// The compositor's screen, drawn at the top-left of the X screen, and its
// background, where no window is.
const QSize kOutput(1600, 1000);
const QRgb kBackground = qRgb(0x20, 0x40, 0x60);

pid_t gServer = 0;

QString& skipReason()
{
    static QString reason;
    return reason;
}

// Weston in a window of the X server, on a socket of its own in this test's
// runtime folder; empty when it runs, else why not.
QString startCompositor()
{
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty())
        return "weston is not installed";
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms";
    if (QDir(plugins).entryList({ "libqwayland-*.so" }).isEmpty())
        return "Qt's Wayland platform is not installed (qt6-wayland)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return "xdotool is not installed";
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        return "no runtime folder (XDG_RUNTIME_DIR) for the compositor's socket";
    const QString config = runtime + "/weston-test.ini";
    QFile ini(config);
    if (!ini.open(QIODevice::WriteOnly))
        return "cannot write " + config;
    ini.write("[core]\nxwayland=false\n"
              "[shell]\npanel-position=none\nbackground-color=0xff204060\n"
              "locking=false\nanimation=none\nstartup-animation=none\n");
    ini.close();
    const QByteArray socket = "qv-wayland-" + QByteArray::number(getpid());
    if (!startServer(gServer))
        return "no X server: " + noServerReason();
    spawn({ "weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + socket,
        "--width=" + QByteArray::number(kOutput.width()),
        "--height=" + QByteArray::number(kOutput.height()), "--config=" + QFile::encodeName(config),
        "--idle-time=0" });
    const QString path = runtime + "/" + QString::fromLatin1(socket);
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(path); }, kWaitMs))
        return "weston did not start";
    qputenv("WAYLAND_DISPLAY", socket);
    qputenv("QT_QPA_PLATFORM", "wayland");
    return QString();
}

// The compositor's screen as the X server shows it.
QImage screenImage()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QImage image;
    if (!xcb_connection_has_error(c)) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                uint16_t(kOutput.width()), uint16_t(kOutput.height()), ~0u),
            nullptr);
        if (reply && xcb_get_image_data_length(reply) == kOutput.width() * kOutput.height() * 4) {
            image = QImage(
                xcb_get_image_data(reply), kOutput.width(), kOutput.height(), QImage::Format_RGB32)
                        .copy();
        }
        std::free(reply);
    }
    xcb_disconnect(c);
    return image;
}

// The pointer goes to the screen's top-left corner, where the compositor
// draws its sprite; what shows there is not taken for part of a window.
const QRect kPointerCorner(0, 0, 48, 48);

bool parkPointer() { return xdotool(QStringList { "mousemove" } + at(QPoint(0, 0))); }

// Where a window shows on the compositor's screen: everything that is not
// background, outside the corner where the pointer is put aside.
QRect shownWindow()
{
    const QImage image = screenImage();
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFF) != (kBackground & 0xFFFFFF)
                && !kPointerCorner.contains(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QString text(const QRect& r)
{
    return QStringLiteral("%1x%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Null when the window comes to show at `r` and stays there, else where it
// shows; the pointer is put aside first.
QString notShownAt(const QRect& r)
{
    if (!parkPointer())
        return "xdotool failed";
    if (QTest::qWaitFor([&] { return shownWindow() == r && shownWindow() == r; }, kWaitMs))
        return QString();
    const QString seen = QDir::temp().filePath("wayland-seen.png");
    screenImage().save(seen);
    return "shown " + text(shownWindow()) + " instead of " + text(r) + "; seen: " + seen;
}

// Where the window shows once it is still; the pointer is put aside first.
QRect settledWindow()
{
    if (!parkPointer())
        return QRect();
    QRect last;
    const bool still = QTest::qWaitFor(
        [&] {
            const QRect now = shownWindow();
            const bool same = !now.isEmpty() && now == last;
            last = now;
            return same;
        },
        kWaitMs);
    return still ? last : QRect();
}

// Where the window sees the pointer, in its own coordinates, in the order
// the events came.
class PointerSeen : public QObject
{
public:
    explicit PointerSeen(QWidget* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~PointerSeen() override { qApp->removeEventFilter(this); }

    QList<QPoint> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        auto* widget = qobject_cast<QWidget*>(watched);
        if ((t == QEvent::MouseMove || t == QEvent::HoverMove || t == QEvent::Enter) && widget
            && (widget == m_window || m_window->isAncestorOf(widget))) {
            const QPointF at = static_cast<QSinglePointEvent*>(event)->position();
            seen.append(widget->mapTo(m_window, at.toPoint()));
        }
        return false;
    }

private:
    QWidget* m_window;
};

// The screen point of the window's own (0, 0). The pointer goes to three
// points of the window a step apart; the last three places the window sees
// it at, a step apart each, tell where the window stands.
std::optional<QPoint> clientOrigin(QWidget* w, const QRect& shown)
{
    const QPoint step(7, 5);
    const QPoint first = shown.center();
    PointerSeen pointer(w);
    if (!xdotool(QStringList { "mousemove" } + at(first - step) + QStringList { "mousemove" }
            + at(first) + QStringList { "mousemove" } + at(first + step)))
        return std::nullopt;
    std::optional<QPoint> origin;
    const bool seen = QTest::qWaitFor(
        [&] {
            // The places seen, each once: the last three are the three points.
            QList<QPoint> places;
            for (const QPoint& p : pointer.seen)
                if (places.isEmpty() || places.last() != p)
                    places.append(p);
            const qsizetype n = places.size();
            if (n >= 3 && places[n - 1] - places[n - 2] == step
                && places[n - 2] - places[n - 3] == step)
                origin = first + step - places[n - 1];
            return origin.has_value();
        },
        kWaitMs);
    return seen ? origin : std::nullopt;
}

// A point of the title band, `height` high, where a press reaches the window
// itself: no child there takes the mouse.
QPoint emptyTitlePoint(QWidget* w, int height)
{
    const int y = height / 2;
    for (int x = w->width() / 4; x < w->width() * 3 / 4; x += 4) {
        QWidget* child = w->childAt(x, y);
        if (!child || QByteArray(child->metaObject()->className()) == "QWidget")
            return { x, y };
    }
    return {};
}

} // namespace

class TestWayland : public QObject
{
    Q_OBJECT

    const modalguard::RealModals realModals;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MainWindow> window;

    MainWindow* newWindow()
    {
        window.reset();
        dir = freshWindowDir();
        if (!dir)
            return nullptr;
        window = std::make_unique<MainWindow>(nullptr, kMainWindowFlags);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), kWaitMs))
            return nullptr;
        return window.get();
    }

public:
    static void initMain()
    {
        qputenv("QT_FONT_DPI", "72"); // as the program sets it
        skipReason() = startCompositor();
    }

private slots:
    void initTestCase()
    {
        if (!skipReason().isEmpty())
            QSKIP(qPrintable("no Wayland compositor: " + skipReason()
                + " (scripts/setup installs what is missing)"));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
        QVERIFY(!platformPlacesWindows());
        initResources();
        QVERIFY(installApplicationFont());
        installApplicationStyle();
    }

    void cleanup() { xdotool({ "mouseup", "1" }); }

    // The compositor and the X server end with this process: Qt's Wayland
    // platform ends a program whose compositor goes away before it does.
    void cleanupTestCase() { window.reset(); }

    // A press in the window's own title band and a drag move the window by
    // the pointer's travel.
    void titleDragMovesTheWindow()
    {
        MainWindow* w = newWindow();
        QVERIFY(w);
        const QRect before = settledWindow();
        QVERIFY(!before.isEmpty());
        const std::optional<QPoint> origin = clientOrigin(w, before);
        QVERIFY(origin);
        const QPoint title = emptyTitlePoint(w, int(internals(*w).framelessHelper->titleHeight()));
        QVERIFY(!title.isNull());
        const QPoint press = *origin + title;
        // Room on the screen for the travel, down and to the left or right.
        const QPoint travel(before.right() + 200 < kOutput.width() ? 160 : -160, 90);
        QVERIFY(
            xdotool(QStringList { "mousemove" } + at(press) + QStringList { "mousedown", "1" }));
        QVERIFY(xdotool(QStringList { "mousemove" } + at(press + travel / 8)));
        // The system has the pointer once the move is handed to it.
        QVERIFY2(QTest::qWaitFor([&] { return !w->underMouse(); }, kWaitMs),
            "the drag was not handed to the compositor: the window keeps the pointer");
        for (int step = 2; step <= 8; ++step)
            QVERIFY(xdotool(QStringList { "mousemove" } + at(press + travel * step / 8)));
        QVERIFY(xdotool({ "mouseup", "1" }));
        const QString why = notShownAt(before.translated(travel));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // The maximise button fills the whole screen with the window, its own
    // buttons on it; pressed again, it puts the window back.
    void maximiseFillsTheScreen()
    {
        MainWindow* w = newWindow();
        QVERIFY(w);
        const MainWindowInternals in = internals(*w);
        const QRect before = settledWindow();
        QVERIFY(!before.isEmpty());
        std::optional<QPoint> origin = clientOrigin(w, before);
        QVERIFY(origin);
        QPushButton* maximise = in.ui->PButton_Set_5;
        QVERIFY(xdotool(QStringList { "mousemove" }
            + at(*origin + maximise->mapTo(w, maximise->rect().center()))
            + QStringList { "click", "1" }));
        QString why = notShownAt(QRect(QPoint(0, 0), kOutput));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(w->isMaximized());
        QVERIFY(in.framelessHelper->isMax(w));
        // Every button of the window's own title area is on the screen.
        origin = clientOrigin(w, QRect(QPoint(0, 0), kOutput));
        QVERIFY(origin);
        for (QPushButton* b :
            { in.ui->PButton_Set_4, in.ui->PButton_Set_5, in.ui->PButton_Set_6 }) {
            const QRect onScreen(*origin + b->mapTo(w, QPoint(0, 0)), b->size());
            QVERIFY2(QRect(QPoint(0, 0), kOutput).contains(onScreen),
                qPrintable(b->objectName() + " off the screen: " + text(onScreen)));
        }
        QVERIFY(xdotool(QStringList { "mousemove" }
            + at(*origin + maximise->mapTo(w, maximise->rect().center()))
            + QStringList { "click", "1" }));
        why = notShownAt(before);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QVERIFY(!w->isMaximized());
        QVERIFY(!in.framelessHelper->isMax(w));
    }
};

QTEST_MAIN(TestWayland)
#include "test_wayland.moc"
