#include "widgets/modal_seam.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <vector>

#include "widgets/message_box.h"

namespace modal {

namespace {
Answerer* g_answerer = nullptr;

// A modal of the seam while it waits for its answer. `widget` is null for a
// file dialog answered by an answerer, which shows none.
struct Open
{
    QPointer<QWidget> widget;
    bool closed = false;
};
std::vector<Open*> g_open;

// Registers a modal for the span of its exec.
class Opened
{
public:
    explicit Opened(QWidget* widget)
    {
        m_open.widget = widget;
        g_open.push_back(&m_open);
    }
    ~Opened() { std::erase(g_open, &m_open); }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    bool closed() const { return m_open.closed; }

private:
    Open m_open;
};

void closeFrom(size_t depth)
{
    const std::vector<Open*> open(
        g_open.begin() + qsizetype(std::min(depth, g_open.size())), g_open.end());
    for (Open* o : open) {
        o->closed = true;
        QWidget* w = o->widget;
        if (!w || !w->isVisible())
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    }
}

// Qt's save dialog adds its default suffix only to a name without a dot, and
// after any blanks that end it ("a " becomes "a .txt"), and asks whether to
// replace the file of the name as typed. This one is given no suffix of Qt's
// kind: it settles the name that will be written first (savedName), asks
// about that file, and hands that name back.
class SaveDialog : public QFileDialog
{
public:
    SaveDialog(const QString& caption, const QString& dir, const QString& filter)
        : QFileDialog(nullptr, caption, dir, filter)
        , m_suffix(filterSuffix(filter))
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        connect(this, &QFileDialog::filterSelected, this,
            [this](const QString& chosen) { m_suffix = filterSuffix(chosen); });
        // Qt's own dialog (runFileDialog), whose accepting this class decides;
        // a desktop's dialog would ask about the name as typed.
        setOption(QFileDialog::DontConfirmOverwrite);
    }

    QString written() const { return m_written; }

protected:
    void accept() override
    {
        const QStringList typed = selectedFiles();
        // A folder is opened, an empty name refused: Qt's own way.
        if (typed.size() != 1 || QFileInfo(typed.first()).isDir()) {
            QFileDialog::accept();
            return;
        }
        const QString name = savedName(typed.first(), m_suffix);
        const QFileInfo file(name);
        if (file.isDir()) {
            setDirectory(name);
            return;
        }
        // Blanks alone name nothing to write: the dialog stays as it is.
        if (file.fileName().isEmpty())
            return;
        if (file.exists() && !replaceConfirmed(file.fileName()))
            return;
        m_written = name;
        QFileDialog::accept();
    }

private:
    bool replaceConfirmed(const QString& fileName)
    {
        QMessageBox box(this);
        buildMessageBox(box, QMessageBox::Warning, windowTitle(),
            QCoreApplication::translate(
                "QFileDialog", "%1 already exists.\nDo you want to replace it?")
                .arg(fileName),
            { QMessageBox::Yes, QMessageBox::No });
        box.setDefaultButton(QMessageBox::No);
        return modal::exec(box) == QMessageBox::Yes;
    }

    QString m_suffix;
    QString m_written;
};

// Every file dialog the program shows: Qt's own, so that all of them look
// alike, in the application's plain look. Made as a child of a window it
// would take in that window's style sheet (the main window's and the
// settings window's paint labels and fields black, half the dialog
// unreadable); so it has no parent widget, and the window it is opened from
// is its transient parent, which keeps it above that window and centred on
// it. The chosen path comes back, or an empty string for Cancel.
QString runFileDialog(FileKind kind, QWidget* parent, const QString& caption, const QString& dir,
    const QString& filter)
{
    std::unique_ptr<QFileDialog> dialog;
    if (kind == FileKind::Save)
        dialog = std::make_unique<SaveDialog>(caption, dir, filter);
    else
        dialog = std::make_unique<QFileDialog>(nullptr, caption, dir, filter);
    if (kind == FileKind::Open)
        dialog->setFileMode(QFileDialog::ExistingFile);
    if (kind == FileKind::Directory) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    }
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (QWindow* over = parent ? parent->window()->windowHandle() : nullptr) {
        dialog->winId(); // the dialog's window, to be given its parent
        dialog->windowHandle()->setTransientParent(over);
    }
    const Opened opened(dialog.get());
    if (dialog->exec() != QDialog::Accepted || opened.closed())
        return {};
    if (kind == FileKind::Save)
        return static_cast<SaveDialog&>(*dialog).written();
    return dialog->selectedFiles().value(0);
}

// The path picked in a file dialog, or empty: an answerer's where one is
// installed.
QString answeredFile(FileKind kind, QWidget* parent, const QString& caption, const QString& dir,
    const QString& filter)
{
    if (!g_answerer)
        return runFileDialog(kind, parent, caption, dir, filter);
    const Opened opened(nullptr);
    const QString path = g_answerer->answerFile(kind, caption, dir, filter);
    return opened.closed() ? QString() : path;
}

} // namespace

void setAnswerer(Answerer* answerer) { g_answerer = answerer; }

Answerer* answerer() { return g_answerer; }

std::function<void()> closer()
{
    return [depth = g_open.size()] { closeFrom(depth); };
}

bool answeringClosed() { return !g_open.empty() && g_open.back()->closed; }

int exec(QDialog& dialog)
{
    const Opened opened(&dialog);
    if (!g_answerer) {
        const int result = dialog.exec();
        return opened.closed() ? int(QDialog::Rejected) : result;
    }
    // The answer runs once the dialog's own loop has started, so it meets the
    // dialog exactly as a user would: shown, modal, with its buttons live.
    Answerer* answering = g_answerer;
    QPointer<QDialog> shown(&dialog);
    QTimer::singleShot(0, &dialog, [answering, shown] {
        if (!shown)
            return;
        answering->answerDialog(*shown);
        if (shown && shown->isVisible())
            shown->reject();
    });
    const int result = dialog.exec();
    return opened.closed() ? int(QDialog::Rejected) : result;
}

QAction* exec(QMenu& menu, const QPoint& globalPos)
{
    const Opened opened(&menu);
    if (!g_answerer) {
        QAction* action = menu.exec(globalPos);
        return opened.closed() ? nullptr : action;
    }
    QAction* action = g_answerer->answerMenu(menu);
    if (opened.closed())
        return nullptr;
    if (action) {
        // What QMenu::exec does for a picked item; the menu passes the
        // action's triggered signal on as its own.
        action->activate(QAction::Trigger);
    }
    return action;
}

QString getOpenFileName(
    QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return answeredFile(FileKind::Open, parent, caption, dir, filter);
}

QString getSaveFileName(
    QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    const QString folder = saveFolder(dir);
    if (g_answerer) {
        const QString name = savedName(
            answeredFile(FileKind::Save, parent, caption, folder, filter), filterSuffix(filter));
        // The dialog accepts no folder and no name of blanks alone.
        const QFileInfo file(name);
        return file.isDir() || file.fileName().isEmpty() ? QString() : name;
    }
    return answeredFile(FileKind::Save, parent, caption, folder, filter);
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return answeredFile(FileKind::Directory, parent, caption, dir, QString());
}

QString filterSuffix(const QString& filter)
{
    // The first filter's patterns stand in brackets after its name, or alone.
    QString patterns = filter.section(QStringLiteral(";;"), 0, 0).trimmed();
    const qsizetype open = patterns.lastIndexOf(QLatin1Char('('));
    if (open >= 0 && patterns.endsWith(QLatin1Char(')')))
        patterns = patterns.mid(open + 1, patterns.size() - open - 2);
    const QString first = patterns.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (!first.startsWith(QLatin1String("*.")))
        return {};
    const QString suffix = first.mid(2);
    static const QRegularExpression wildcard(QStringLiteral(R"([*?\[])"));
    return suffix.contains(wildcard) ? QString() : suffix;
}

QString withSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || suffix.isEmpty())
        return path;
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (name.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive) || file.isDir())
        return path;
    // A name typed with a dot at its end gets no second one.
    return path + (name.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + suffix;
}

QString savedName(const QString& path, const QString& suffix)
{
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1).isSpace())
        --end;
    const QString typed = path.left(end);
    return QFileInfo(typed).fileName().isEmpty() ? typed : withSuffix(typed, suffix);
}

QString saveFolder(const QString& dir)
{
    if (dir.isEmpty() || QFileInfo(dir).isDir())
        return dir;
    return QDir::homePath();
}

} // namespace modal
