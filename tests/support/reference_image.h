#pragma once

// Comparison of what a window shows with an image of it taken before, in
// tests/data/<folder>/<name>.png. A row that differs writes what it saw
// into TMPDIR and names the file; with QV_WRITE_REFERENCES=<folder> every
// row writes its image there instead of comparing, to take the images anew
// after a change of the look that is meant.

#include <QDir>
#include <QImage>
#include <QString>

#include "screen_image.h"

namespace testsupport {

inline bool writingReferences() { return !qEnvironmentVariableIsEmpty("QV_WRITE_REFERENCES"); }

// Null when `seen` matches the reference with at most `allowedPixels`
// pixels different; else what differs.
inline QString referenceMismatch(
    const QImage& seen, const QString& folder, const QString& name, int allowedPixels = 0)
{
    const QString out = qEnvironmentVariable("QV_WRITE_REFERENCES");
    if (!out.isEmpty())
        return seen.save(out + "/" + name + ".png", "PNG", 0) ? QString()
                                                              : "cannot write into " + out;

    const QImage reference
        = QImage(QStringLiteral(TEST_DATA_DIR "/") + folder + "/" + name + ".png")
              .convertToFormat(QImage::Format_RGB32);
    QString why;
    if (reference.isNull()) {
        why = "no reference image";
    } else if (reference.size() != seen.size()) {
        why = QString("%1x%2 instead of %3x%4")
                  .arg(seen.width())
                  .arg(seen.height())
                  .arg(reference.width())
                  .arg(reference.height());
    } else {
        const PixelDifference d = pixelDifference(seen, reference);
        if (d.pixels <= allowedPixels)
            return QString();
        why = d.text();
        if (allowedPixels > 0)
            why += QString(" (at most %1 may)").arg(allowedPixels);
    }
    const QString saved = QDir::temp().filePath(name + "-seen.png");
    seen.save(saved);
    return name + ": " + why + "; seen: " + saved;
}

} // namespace testsupport
