#include "widgets/globalfont.h"

#include <QDebug>
#include <QFontDatabase>
#include <QtGui/private/qfontdatabase_p.h>
#include <qpa/qplatformfontdatabase.h>

GlobalFont gFont;

bool GlobalFont::loadFont(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id == -1)
        return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return false;
    m_family = families.first();
    for (QFont* f : { &m_font, &m_savedFont }) {
        f->setFamily(m_family);
        f->setPixelSize(20);
    }
    return true;
}

void GlobalFont::substituteMissing(const QStringList& families) const
{
    if (m_family.isEmpty())
        return;
    // A substitute is tried only where the family itself is missing, so no
    // check is needed; asking whether it exists lists every family of the
    // machine, a large part of the start.
    for (const QString& family : families)
        QFont::insertSubstitution(family, m_family);
    // A family that is missing is first looked for among the system's
    // fallbacks for it, a fontconfig query per style, before the substitute
    // is tried. Named as another name of the loaded family, it is found at
    // once. Qt lists the machine's fonts here instead of at the first text.
    QFontDatabasePrivate* fonts = QFontDatabasePrivate::ensureFontDatabase();
    for (const QString& family : families)
        if (!fonts->family(family, QFontDatabasePrivate::RequestFamily))
            QPlatformFontDatabase::registerAliasToFontFamily(m_family, family);
}

void GlobalFont::showSupported() const
{
    for (const QString& family : QFontDatabase::families()) {
        for (const QString& style : QFontDatabase::styles(family)) {
            QStringList sizes;
            for (int size : QFontDatabase::smoothSizes(family, style))
                sizes << QString::number(size);
            qDebug().noquote() << family + "\t" + style + "\t" + sizes.join(",");
        }
    }
}

void GlobalFont::showFamily() const { qDebug() << "global font family: " << m_family; }
