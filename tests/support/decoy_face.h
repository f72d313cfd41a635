#pragma once

// A face that pretends to be another: made from a TrueType font file, it
// carries the family name given, the weight given and letters set a quarter
// wider apart, so text drawn in it differs from the original at a glance.
// Tests put such faces in front of the program through a fontconfig file of
// their own, to show that font matching never takes them in place of the
// program's own face.

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <optional>

namespace testsupport {

namespace decoy_detail {

inline quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromBigEndian<quint16>(b.constData() + at);
}

inline quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromBigEndian<quint32>(b.constData() + at);
}

inline void put16(QByteArray& b, qsizetype at, quint16 v) { qToBigEndian(v, b.data() + at); }

inline void put32(QByteArray& b, qsizetype at, quint32 v) { qToBigEndian(v, b.data() + at); }

struct Table
{
    qsizetype record = -1; // its entry in the table directory
    qsizetype offset = 0;
    qsizetype length = 0;
};

inline std::optional<Table> findTable(const QByteArray& font, const char tag[4])
{
    if (font.size() < 12)
        return std::nullopt;
    const int count = u16(font, 4);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + 16 * i;
        if (record + 16 > font.size())
            return std::nullopt;
        if (font.mid(record, 4) == QByteArray(tag, 4)) {
            const Table t { record, qsizetype(u32(font, record + 8)),
                qsizetype(u32(font, record + 12)) };
            if (t.offset + t.length > font.size())
                return std::nullopt;
            return t;
        }
    }
    return std::nullopt;
}

// A name table (format 0) of Windows English names only.
inline QByteArray nameTable(const QString& family, const QString& style)
{
    const QString postscript = QString(family).remove(' ') + '-' + QString(style).remove(' ');
    const std::pair<int, QString> names[] = { { 1, family }, { 2, style }, { 3, postscript },
        { 4, family + ' ' + style }, { 6, postscript } };
    const int count = int(std::size(names));
    QByteArray storage;
    QByteArray table(6 + 12 * count, '\0');
    put16(table, 0, 0);
    put16(table, 2, quint16(count));
    put16(table, 4, quint16(table.size()));
    for (int i = 0; i < count; ++i) {
        QByteArray text(names[i].second.size() * 2, '\0');
        for (int c = 0; c < names[i].second.size(); ++c)
            put16(text, 2 * c, names[i].second.at(c).unicode());
        const qsizetype r = 6 + 12 * i;
        put16(table, r, 3); // Windows
        put16(table, r + 2, 1); // Unicode BMP
        put16(table, r + 4, 0x409); // English
        put16(table, r + 6, quint16(names[i].first));
        put16(table, r + 8, quint16(text.size()));
        put16(table, r + 10, quint16(storage.size()));
        storage += text;
    }
    return table + storage;
}

} // namespace decoy_detail

// The decoy made from `font`; empty where `font` is no TrueType file with
// the tables it needs.
inline QByteArray decoyFace(QByteArray font, const QString& family, int weight)
{
    using namespace decoy_detail;
    const auto os2 = findTable(font, "OS/2");
    const auto head = findTable(font, "head");
    const auto hhea = findTable(font, "hhea");
    const auto hmtx = findTable(font, "hmtx");
    const auto name = findTable(font, "name");
    if (!os2 || !head || !hhea || !hmtx || !name || os2->length < 64 || head->length < 46
        || hhea->length < 36)
        return QByteArray();

    const bool bold = weight >= 700;
    put16(font, os2->offset + 4, quint16(weight)); // usWeightClass
    quint16 selection = u16(font, os2->offset + 62) & ~quint16(0x61); // italic, bold, regular
    selection |= bold ? 0x20 : (weight == 400 ? 0x40 : 0);
    put16(font, os2->offset + 62, selection);
    put16(font, head->offset + 44, bold ? 1 : 0); // macStyle

    const int metrics = u16(font, hhea->offset + 34);
    if (hmtx->length < 4 * metrics)
        return QByteArray();
    for (int i = 0; i < metrics; ++i) {
        const qsizetype at = hmtx->offset + 4 * i;
        put16(font, at, quint16(u16(font, at) * 5 / 4));
    }

    // The new names go at the end; the old table stays where it was, unused.
    while (font.size() % 4)
        font.append('\0');
    const QByteArray names = nameTable(family,
        bold                ? QStringLiteral("Bold")
            : weight == 400 ? QStringLiteral("Regular")
                            : QStringLiteral("W%1").arg(weight));
    put32(font, name->record + 8, quint32(font.size()));
    put32(font, name->record + 12, quint32(names.size()));
    font += names;
    while (font.size() % 4)
        font.append('\0');
    return font;
}

} // namespace testsupport
