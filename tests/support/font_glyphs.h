#pragma once

// The embedded font is a subset: a character it lacks is drawn as a box, or
// by another font where one stands in. Tests of the program's texts check
// them against the font file the program installs itself, not against
// whatever face the machine's font matching picks for its family: a
// machine with the full family installed would lend every glyph.

#include <QFile>
#include <QRawFont>
#include <QString>

#include "widgets/resources.h"

namespace testsupport {

// The characters of `text` the embedded font lacks, each once; line breaks,
// which are no glyphs, aside. All of them while the resources are not
// initialised.
inline QString missingGlyphs(const QString& text)
{
    QFile file(QString::fromLatin1(kApplicationFontFile));
    const QRawFont font
        = file.open(QIODevice::ReadOnly) ? QRawFont(file.readAll(), 20) : QRawFont();
    QString missing;
    for (QChar c : text)
        if (c != QLatin1Char('\n') && !(font.isValid() && font.supportsCharacter(c))
            && !missing.contains(c))
            missing += c;
    return missing;
}

} // namespace testsupport
