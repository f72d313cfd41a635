/*
 * Works out the curve list's names, file paths, remembered choices and picker highlights with
 * plain values and no widgets. The name and path helpers scan a plain array of `count` BD_data
 * entries and append "(1)" until nothing clashes. The path helper also cleans the user's text into
 * a file name and refuses any result outside the folder or on a link. The selection and highlight
 * helpers are pure index arithmetic over a list of known length.
 */
#include "io/curve_entries.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "store/curve_list.h"

namespace {

// Only entries of the same type clash, and the test is exact, so "Bass" and "bass" can both exist.
bool nameTaken(const QString& name, const QString& type, const BD_data* entries, int count)
{
    for (int i = 0; i < count; ++i)
        if (entries[i].type == type && entries[i].name == name)
            return true;
    return false;
}

// Both sides go through cleanPath, so "d//a.csv" and "d/a.csv" count as one file; the test
// compares text only and never looks at the disk.
bool pathTaken(const QString& path, const BD_data* entries, int count)
{
    const QString clean = QDir::cleanPath(path);
    for (int i = 0; i < count; ++i)
        if (QDir::cleanPath(entries[i].path) == clean)
            return true;
    return false;
}

// Separators go first and leading dots after, so "../x" becomes "..x" and then "x", while "..."
// leaves nothing and gives "curve".
QString safeFileName(const QString& name)
{
    QString out;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            continue;
        out.append(c);
    }
    qsizetype dots = 0;
    while (dots < out.size() && out[dots] == QLatin1Char('.'))
        ++dots;
    out.remove(0, dots);
    return out.isEmpty() ? QStringLiteral("curve") : out;
}

} // namespace

QString uniqueCurveName(const QString& name, const QString& type, const BD_data* entries, int count)
{
    QString unique = name;
    // Each round adds another suffix: with "A" and "A(1)" taken, the result is "A(1)(1)"; the loop
    // ends because only `count` entries can block it.
    while (nameTaken(unique, type, entries, count))
        unique += QStringLiteral("(1)");
    return unique;
}

QString curveFilePath(const QString& folder, const QString& name, const BD_data* entries, int count)
{
    QString base = safeFileName(name);
    QString path = folder + QLatin1Char('/') + base + QStringLiteral(".csv");
    while (pathTaken(path, entries, count)) {
        base += QStringLiteral("(1)");
        path = folder + QLatin1Char('/') + base + QStringLiteral(".csv");
    }
    // The name is the user's text: make sure nothing in it leads elsewhere,
    // nor a link already lying in the folder.
    const QFileInfo file(path);
    // An empty result means no file may be written; callers must treat it as a refusal rather than
    // as a path.
    if (QDir::cleanPath(file.absolutePath())
            != QDir::cleanPath(QFileInfo(folder).absoluteFilePath())
        || file.isSymLink())
        return {};
    return path;
}

// Removing row 2 turns a choice of 5 into 4 and leaves a choice of 1 as it is.
int selectionAfterRemoval(int selected, int removed)
{
    if (selected == removed)
        return -1;
    return selected > removed ? selected - 1 : selected;
}

std::optional<int> highlightAfterKey(int key, int current, int count, int page)
{
    int step = 0;
    switch (key) {
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Down:
        step = 1;
        break;
    case Qt::Key_PageUp:
        // A page of 0 or less still moves by one row.
        step = -std::max(page, 1);
        break;
    case Qt::Key_PageDown:
        step = std::max(page, 1);
        break;
    case Qt::Key_Home:
        // Home and End step by the whole count, which the clamp below turns into the first or last
        // row.
        step = -count;
        break;
    case Qt::Key_End:
        step = count;
        break;
    default:
        return std::nullopt;
    }
    // Unknown keys have already returned nothing; every moving key on an empty list gives -1.
    if (count <= 0)
        return -1;
    if (current < 0 || current >= count) {
        if (key == Qt::Key_Home || key == Qt::Key_End)
            return key == Qt::Key_Home ? 0 : count - 1;
        return step > 0 ? 0 : count - 1;
    }
    // For example, Page Down with current 3, count 10 and page 8 gives 11, clamped to 9.
    return std::clamp(current + step, 0, count - 1);
}

// With count 0, any key that moves the highlight gives -1 and so has a value; every other key
// gives nothing.
bool movesHighlight(int key) { return highlightAfterKey(key, -1, 0, 1).has_value(); }
