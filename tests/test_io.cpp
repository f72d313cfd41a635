// Import and export formats: the filter text, the own CSV curve files, the
// foreign measurement files with their resampling, the curve-list rules and
// No widget and, where the formats allow,
// no file: the readers are fed text.
#include <QtTest>

#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cmath>

#include "dsp/band.h"
#include "dsp/grid.h"
#include "io/csv_files.h"
#include "io/curve_entries.h"
#include "io/filter_text.h"
#include "store/curve_list.h"
#include "store/number_text.h"
#include "band_fixtures.h"
#include "file_size_limit.h"
#include "test_files.h"

namespace {

// Values no import writes, so a band an import did not touch shows.
BandSet sentinelSet()
{
    // Every record, the preamp record 0 included, gets the same marker values, so a test can
    // compare any record against kUntouched to tell whether an import wrote it.
    BandSet s;
    for (EQ_data& r : s.records)
        r = EQ_data { 0, 3, 777, 7.5, 7.0 };
    return s;
}

// bandString gives a record's status, type, centre frequency, gain and Q as blank-separated text,
// as the expected strings show, for example "1 1 100 -2.5 1.41" for an ON band of type 1 at 100
// Hz.
const QString kUntouched = bandString(EQ_data { 0, 3, 777, 7.5, 7.0 });

// Nine lines that a loose file starts with and that are never read.
QString looseHeader()
{
    // The ninth line is itself a well-formed filter line at 50 Hz, and no line holds the word
    // Preamp. Because looseSyntax expects band 1 from the body, these rows also show that the
    // ninth line is skipped and not read.
    return QStringLiteral(
        "Filter Settings file\n\nRoom EQ V5.20\nDated: 2024\n\nNotes:\n\nEqualiser: Generic\n"
        "Filter 1: ON PK Fc 50 Hz Gain 5 dB Q 2\n");
}

// Builds one row per frequency of freqs1, with level(f) as the level. The result is a full curve
// on the shared grid, which isCompleteCurve accepts. The parameter is a plain function pointer, so
// only capture-free lambdas can be passed.
CurveRows gridCurve(double (*level)(double))
{
    CurveRows rows;
    for (double f : freqs1)
        rows.append({ f, level(f) });
    return rows;
}

// Rows of a .expected file, or nullopt for "fail".
std::optional<CurveRows> expectedCurve(const QString& path)
{
    const QByteArray text = fileBytes(path);
    // A fixture whose whole text, trimmed, is the word fail stands for an input that the reader
    // must refuse.
    if (text.trimmed() == "fail")
        return std::nullopt;
    CurveRows rows;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split(',');
        // Relies on every non-empty line of a fixture holding a frequency and a level separated by
        // a comma.
        rows.append({ parts[0].toDouble(), parts[1].toDouble() });
    }
    return rows;
}

} // namespace

// A Qt Test case in which each private slot is one test. A slot named X_data adds the rows that
// slot X reads with QFETCH, and X runs once per row. The temporary directory holds every file the
// tests write and is removed with the object.
class TestIo : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        // Every test that writes a file relies on this directory existing.
        QVERIFY(dir.isValid());
        // The readers log every field they drop; the large inputs below
        // would drown the output.
        QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    }

    // ---- filter text: writer ----

    void filterTextByteExact()
    {
        BandSet s;
        // The startup values give the other records. The expected text shows them as a -3 dB
        // preamp, band 1 ON PK 20 Hz 3 dB Q 0.2, and OFF PK 632 Hz 0 dB Q 0.707 for bands 2 and 8
        // to 10.
        setStartupBandValues(s.ptrs);
        // A Q of 0.70710678 is written with six significant digits, as 0.707107.
        s.records[3] = EQ_data { 1, 4, 105, -2.25, 0.70710678 };
        // A gain of 1234567 is written in exponent form, 1.23457e+06, again with six significant
        // digits.
        s.records[4] = EQ_data { 0, 5, 9000, 1234567.0, 12.5 };
        // A gain of -0.0 comes out as 0, and the line has no type word, only "ON Fc".
        s.records[5] = EQ_data { 1, 0, 632, -0.0, 0.707 }; // no type word for type 0
        s.records[6] = EQ_data { 1, 6, 20, 2.5, 1.0 }; // nor for 6
        s.records[7] = EQ_data { 0, 2, 22000, 0.0001, 0.1 };
        s.records[11] = EQ_data { 1, 1, 5000, 9.0, 9.0 }; // band 11 is never written
        // The preamp line carries only record 0's gain, and only records 1 to 10 appear as Filter
        // 1 to Filter 10.
        const QByteArray expected = "Preamp: -3 dB\n"
                                    "Filter 1: ON PK Fc 20 Hz Gain 3 dB Q 0.2\n"
                                    "Filter 2: OFF PK Fc 632 Hz Gain 0 dB Q 0.707\n"
                                    "Filter 3: ON LSC Fc 105 Hz Gain -2.25 dB Q 0.707107\n"
                                    "Filter 4: OFF HSC Fc 9000 Hz Gain 1.23457e+06 dB Q 12.5\n"
                                    "Filter 5: ON Fc 632 Hz Gain 0 dB Q 0.707\n"
                                    "Filter 6: ON Fc 20 Hz Gain 2.5 dB Q 1\n"
                                    "Filter 7: OFF LP Fc 22000 Hz Gain 0.0001 dB Q 0.1\n"
                                    "Filter 8: OFF PK Fc 632 Hz Gain 0 dB Q 0.707\n"
                                    "Filter 9: OFF PK Fc 632 Hz Gain 0 dB Q 0.707\n"
                                    "Filter 10: OFF PK Fc 632 Hz Gain 0 dB Q 0.707\n";
        QCOMPARE(filterText(s.ptrs), expected);

        const QString left = dir.filePath("left.txt");
        const QString right = dir.filePath("right.txt");
        // Both export functions must write exactly the bytes that filterText returns.
        QVERIFY(exportToTXT(left, s.ptrs));
        QVERIFY(exportToTXT2(right, s.ptrs));
        QCOMPARE(fileBytes(left), expected);
        QCOMPARE(fileBytes(right), expected);
    }

    void filterExportFailureKeepsOldFile()
    {
        BandSet s;
        setStartupBandValues(s.ptrs);
        QVERIFY(!exportToTXT(QString(), s.ptrs)); // a cancelled dialog
        // An export to a folder that does not exist fails and does not create the folder.
        QVERIFY(!exportToTXT(dir.filePath("missing/dir/x.txt"), s.ptrs));

        const QString path = dir.filePath("kept.txt");
        putFile(path, "old contents\n");
        {
            // While this FileSizeLimit object lives, both the filter export and the curve export
            // must report failure.
            FileSizeLimit full(4);
            QVERIFY(!exportToTXT(path, s.ptrs));
            QVERIFY(!exportToCSV(path, gridCurve([](double) { return 1.0; })));
        }
        // The earlier contents must survive the failed exports byte for byte, so a failed write
        // may not truncate or replace the file.
        QCOMPARE(fileBytes(path), QByteArray("old contents\n"));
    }

    // ---- filter text: own syntax ----

    void ownSyntax_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("preamp"); // record 0 afterwards
        QTest::addColumn<QStringList>("bands"); // bands 1..n afterwards; the rest untouched

        // Each row that starts with p puts -6 dB into record 0 and turns it on. ownSyntax starts
        // record 0 OFF at 1 dB, so "1 1 632 -6 0.707" shows both changes.
        const QString p = QStringLiteral("Preamp: -6 dB\n");
        // LSC becomes type 4 and HSC type 5. A written Q of 0.70 reads back as 0.7, because it is
        // stored as a double.
        QTest::newRow("common text")
            << p
                + "Filter 1: ON PK Fc 100 Hz Gain -2.5 dB Q 1.41\n"
                  "Filter 2: ON LSC Fc 105 Hz Gain 6.5 dB Q 0.70\n"
                  "Filter 3: OFF HSC Fc 10000 Hz Gain -1.2 dB Q 0.7\n"
            << "1 1 632 -6 0.707"
            << QStringList { "1 1 100 -2.5 1.41", "1 4 105 6.5 0.7", "0 5 10000 -1.2 0.7" };
        // Traced through the expected list: LS gives 4, HS 5, LPQ 2, HPQ 3, Modal 1 (the same as
        // PK), LP 2 and HP 3. The unknown word XX still gives a filled band of type 3, which is
        // also the sentinel's type.
        QTest::newRow("other type words")
            << p
                + "Filter 1: ON LS Fc 100 Hz Gain 1 dB Q 1\nFilter 2: ON HS Fc 100 Hz Gain 1 dB Q "
                  "1\n"
                  "Filter 3: ON LPQ Fc 100 Hz Gain 1 dB Q 1\nFilter 4: ON HPQ Fc 100 Hz Gain 1 dB "
                  "Q 1\n"
                  "Filter 5: ON Modal Fc 100 Hz Gain 1 dB Q 1\nFilter 6: ON LP Fc 100 Hz Gain 1 dB "
                  "Q 1\n"
                  "Filter 7: ON HP Fc 100 Hz Gain 1 dB Q 1\nFilter 8: ON XX Fc 100 Hz Gain 1 dB Q "
                  "1\n"
            << "1 1 632 -6 0.707"
            << QStringList { "1 4 100 1 1", "1 5 100 1 1", "1 2 100 1 1", "1 3 100 1 1",
                   "1 1 100 1 1", "1 2 100 1 1", "1 3 100 1 1", "1 3 100 1 1" };
        // Filter 2 lands in band 1. Bands are filled in the order in which lines are accepted, not
        // by the number on the line.
        QTest::newRow("line without type word is skipped")
            << p + "Filter 1: ON Fc 100 Hz Gain 1 dB Q 1\nFilter 2: ON PK Fc 200 Hz Gain 2 dB Q 2\n"
            << "1 1 632 -6 0.707" << QStringList { "1 1 200 2 2" };
        // In this syntax a gain written as +3 makes the whole line fail, unlike the loose syntax
        // below.
        QTest::newRow("plus sign does not fit")
            << p
                + "Filter 1: ON PK Fc 100 Hz Gain +3 dB Q 1\nFilter 2: ON PK Fc 200 Hz Gain 2 dB Q "
                  "2\n"
            << "1 1 632 -6 0.707" << QStringList { "1 1 200 2 2" };
        // Frequencies are stored in whole hertz, and a half rounds away from zero: 99.5 becomes
        // 100.
        QTest::newRow("decimal Fc rounds half away")
            << p + "Filter 1: ON PK Fc 99.5 Hz Gain 1 dB Q 1\n"
            << "1 1 632 -6 0.707" << QStringList { "1 1 100 1 1" };
        QTest::newRow("CRLF")
            << "Preamp: -6 dB\r\nFilter 1: ON PK Fc 100 Hz Gain -2.5 dB Q 1.41\r\n"
            << "1 1 632 -6 0.707" << QStringList { "1 1 100 -2.5 1.41" };
        QTest::newRow("byte-order mark")
            << QChar(0xFEFF) + p + "Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n"
            << "1 1 632 -6 0.707" << QStringList { "1 1 100 1 1" };
        // Both lines fail and no band is written, yet the preamp line still applies.
        QTest::newRow("tabs do not fit") << p
                + "Filter 1:\tON PK Fc 100 Hz Gain 1 dB Q 1\nFilter 2: ON\tPK Fc 100 Hz Gain 1 dB "
                  "Q 1\n"
                                         << "1 1 632 -6 0.707" << QStringList {};
        // "On" in mixed case still matches the line, but only the exact word ON sets status 1.
        QTest::newRow("only ON turns a band on")
            << p + "Filter 1: On PK Fc 100 Hz Gain 1 dB Q 1\n"
            << "1 1 632 -6 0.707" << QStringList { "0 1 100 1 1" };
        QTest::newRow("number 7 fills band 1")
            << p + "Filter 7: ON PK Fc 100 Hz Gain 1 dB Q 1\n"
            << "1 1 632 -6 0.707" << QStringList { "1 1 100 1 1" };
        // Traced limits: Fc 5 becomes 20, Gain 15 becomes 12 and Q 20 becomes 15; Fc 30000 becomes
        // 22000, Gain -20 becomes -12 and Q 0 becomes 0.1. 21999.5 rounds to 22000, the field
        // 1.2.3 ends at 20 Hz, and the gain field 1-2 ends at 0.
        QTest::newRow("limits") << p
                + "Filter 1: ON PK Fc 5 Hz Gain 15 dB Q 20\nFilter 2: ON PK Fc 30000 Hz Gain -20 "
                  "dB Q 0\n"
                  "Filter 3: ON PK Fc 1.2.3 Hz Gain 12 dB Q 0.1\nFilter 4: ON PK Fc 20.4 Hz Gain "
                  "-12 dB Q 15\n"
                  "Filter 5: ON PK Fc 21999.5 Hz Gain 1-2 dB Q 0.15\n"
                                << "1 1 632 -6 0.707"
                                << QStringList { "1 1 20 12 15", "1 1 22000 -12 0.1",
                                       "1 1 20 12 0.1", "1 1 20 -12 15", "1 1 22000 0 0.15" };
        // Digits beyond the largest double: the preamp line does not fit
        // (0 dB, on), and a filter line with such a field is skipped.
        const QString huge(400, '9');
        // Filter 2 is skipped for its Q alone, so Filter 3 becomes band 1.
        QTest::newRow("numbers too large for a double")
            << "Preamp: " + huge + " dB\nFilter 1: ON PK Fc " + huge + " Hz Gain -" + huge
                + " dB Q " + huge + "\nFilter 2: ON PK Fc 100 Hz Gain 1 dB Q " + huge
                + "\nFilter 3: ON PK Fc 200 Hz Gain 2 dB Q 2\n"
            << "1 1 632 0 0.707" << QStringList { "1 1 200 2 2" };
        // Filter 1 fails on its gain and Filter 2 on its frequency, so only Filter 3 is stored, as
        // band 1.
        QTest::newRow("nan and inf fields do not fit")
            << p
                + "Filter 1: ON PK Fc 100 Hz Gain nan dB Q 1\nFilter 2: ON PK Fc inf Hz Gain 1 dB "
                  "Q 1\nFilter 3: ON PK Fc 200 Hz Gain 2 dB Q 2\n"
            << "1 1 632 -6 0.707" << QStringList { "1 1 200 2 2" };
        // A 111-digit number still fits in a double, so unlike the 400-digit one it is read and
        // then clamped to -12, the same limit as a band gain.
        QTest::newRow("preamp limited like a gain") << "Preamp: -" + QString(110, '6') + "3 dB\n"
                                                    << "1 1 632 -12 0.707" << QStringList {};
        // 12.04 dB ends at 12. A line with no trailing newline is also accepted.
        QTest::newRow("preamp 12.04") << "Preamp: 12.04 dB"
                                      << "1 1 632 12 0.707" << QStringList {};
        // Preamp gains are rounded to 0.1 dB with halves away from zero, so -6.25, which a double
        // holds exactly, gives -6.3.
        QTest::newRow("preamp rounded to 0.1 dB and on") << "Preamp: -6.25 dB\n"
                                                         << "1 1 632 -6.3 0.707" << QStringList {};
        QTest::newRow("preamp 6.24") << "Preamp: 6.24 dB"
                                     << "1 1 632 6.2 0.707" << QStringList {};
        QTest::newRow("preamp line that does not fit")
            << "Preamp:-6dB\nFilter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n"
            << "1 1 632 0 0.707" << QStringList { "1 1 100 1 1" };
        QTest::newRow("preamp word anywhere in line 1") << "# Preamp: -4.5 dB from a tool\n"
                                                        << "1 1 632 -4.5 0.707" << QStringList {};
    }

    void ownSyntax()
    {
        QFETCH(QString, text);
        QFETCH(QString, preamp);
        QFETCH(QStringList, bands);
        BandSet s;
        // Record 0 gets a different start value below, OFF at 1 dB, so that each row can show
        // whether the preamp line turned it on and set its gain.
        for (EQ_data& r : s.records)
            r = EQ_data { 0, 3, 777, 7.5, 7.0 };
        s.records[0] = EQ_data { 0, 1, 632, 1.0, 0.707 };
        // Parsing and applying are separate steps: parseFilterText only builds a FilterImport, and
        // applyFilterImport writes it through the pointer array.
        applyFilterImport(parseFilterText(text), s.ptrs);
        QCOMPARE(bandString(s.records[0]), preamp);
        // Records after the last expected band must still hold the sentinel, which shows that a
        // short import leaves later bands as they were.
        for (int b = 1; b <= 11; ++b)
            QCOMPARE(bandString(s.records[b]), b <= bands.size() ? bands[b - 1] : kUntouched);
    }

    // ---- filter text: loose syntax ----

    void looseSyntax_data()
    {
        QTest::addColumn<QString>("body"); // after the nine header lines
        QTest::addColumn<QStringList>("bands"); // bands 1..n afterwards

        // HS gives type 5 here too.
        QTest::newRow("shelf") << "Filter 1: ON HS Fc 8000 Hz Gain -2.5 dB Q 0.7\n"
                               << QStringList { "1 5 8000 -2.5 0.7" };
        // Missing fields take defaults: a gain of 0 and a Q of 0.707.
        QTest::newRow("gain and Q absent") << "Filter 1: ON PK Fc 100 Hz\n"
                                           << QStringList { "1 1 100 0 0.707" };
        // With a T60 target, the stored Q comes from the T60 and the frequency, not from the Q
        // field: 40 Hz and 385 ms give 10 where the line says 5. Modal gives type 1 and OFF gives
        // status 0.
        QTest::newRow("T60 target")
            << "Filter 1: OFF Modal Fc 40 Hz Gain -6 dB Q 5 T60 target 385 ms\n"
            << QStringList { "0 1 40 -6 10" };
        // Without a Q field the T60 is not used, and Q keeps its 0.707 default.
        QTest::newRow("T60 without Q") << "Filter 1: ON PK Fc 40 Hz Gain 1 dB T60 target 385 ms\n"
                                       << QStringList { "1 1 40 1 0.707" };
        // A derived Q is held to the band range 0.1 to 15: 99999 ms gives 15 and 1 ms gives 0.1.
        QTest::newRow("T60-derived Q limited")
            << "Filter 1: ON Modal Fc 40 Hz Gain 1 dB Q 5 T60 target 99999 ms\n"
               "Filter 2: ON Modal Fc 40 Hz Gain 1 dB Q 5 T60 target 1 ms\n"
            << QStringList { "1 1 40 1 15", "1 1 40 1 0.1" };
        // Lower-case on makes the whole line fail in this syntax, while the own syntax only left
        // the band off.
        QTest::newRow("lower-case on does not match") << "Filter 1: on PK Fc 100 Hz Gain 1 dB Q 1\n"
                                                      << QStringList {};
        // This syntax accepts a plus sign, runs of blanks and trailing zeros. The second line has
        // no Q, so Q takes the 0.707 default.
        QTest::newRow("plus sign and padded columns")
            << "Filter  1: ON  PK       Fc    100.0 Hz  Gain  +3.50 dB  Q  1.410\n"
               "Filter  2: ON  LS       Fc     80   Hz  Gain  -1 dB\n"
            << QStringList { "1 1 100 3.5 1.41", "1 4 80 -1 0.707" };
        // Tabs between fields and a CRLF ending are accepted here, though tabs make a line fail in
        // the own syntax.
        QTest::newRow("tabs and CRLF") << "Filter 1:\tON\tPK\tFc\t100\tHz\tGain\t2\tdB\tQ\t3\r\n"
                                       << QStringList { "1 1 100 2 3" };
        // Lines need not start with "Filter n:", and the same clamping as in the own syntax
        // applies.
        QTest::newRow("limits")
            << "ON PK Fc 5 Hz Gain 15 dB Q 20\nON PK Fc 30000 Hz Gain -20 dB Q 0\n"
            << QStringList { "1 1 20 12 15", "1 1 22000 -12 0.1" };
        // A T60 or a frequency that no double can hold makes its line fail. Only the third line is
        // stored, with the default gain and Q.
        QTest::newRow("numbers too large for a double")
            << "ON PK Fc 100 Hz Gain 1 dB Q 5 T60 target " + QString(400, '9') + " ms\nON PK Fc 1"
                + QString(400, '0') + " Hz\nON PK Fc 200 Hz\n"
            << QStringList { "1 1 200 0 0.707" };
    }

    void looseSyntax()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, bands);
        BandSet s = sentinelSet();
        const FilterImport import = parseFilterText(looseHeader() + body);
        // Loose text gives an import whose preamp is unset.
        QVERIFY(!import.preamp);
        applyFilterImport(import, s.ptrs);
        QCOMPARE(bandString(s.records[0]), kUntouched); // the loose syntax has no preamp
        for (int b = 1; b <= 11; ++b)
            QCOMPARE(bandString(s.records[b]), b <= bands.size() ? bands[b - 1] : kUntouched);
    }

    void looseSkipsNineLines()
    {
        // Own lines without their preamp line are read loosely from the tenth.
        QString text;
        // Eleven own-syntax filter lines at 100 to 1100 Hz, with no preamp line before them.
        for (int n = 1; n <= 11; ++n)
            text += QStringLiteral("Filter %1: ON PK Fc %2 Hz Gain 1 dB Q 1\n").arg(n).arg(100 * n);
        BandSet s = sentinelSet();
        applyFilterImport(parseFilterText(text), s.ptrs);
        QCOMPARE(bandString(s.records[1]), QString("1 1 1000 1 1"));
        QCOMPARE(bandString(s.records[2]), QString("1 1 1100 1 1"));
        QCOMPARE(bandString(s.records[3]), kUntouched);

        // Nine lines or fewer change nothing.
        const QString nine = looseHeader();
        // Confirms that the helper really holds nine lines, so the check below tests the boundary
        // exactly.
        QCOMPARE(nine.count('\n'), 9);
        QVERIFY(parseFilterText(nine).bands.isEmpty());
        // Empty text also gives no bands.
        QVERIFY(parseFilterText(QString()).bands.isEmpty());
    }

    // An import takes no more bands than the editor shows and counts the
    // filters after them; band 11 keeps what it holds.
    void bandsBeyondTheRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<QString>("band10");
        // Builds head followed by lines numbered from 1, with line n at 100·n Hz.
        const auto lines = [](const QString& head, int filters) {
            QString text = head;
            for (int n = 1; n <= filters; ++n)
                text += QStringLiteral("Filter %1: ON PK Fc %2 Hz Gain 1 dB Q 1\n")
                            .arg(n)
                            .arg(100 * n);
            return text;
        };
        const QString own = QStringLiteral("Preamp: 1 dB\n");
        // Nine filters leave band 10 as it was.
        QTest::newRow("nine") << lines(own, 9) << 0 << kUntouched;
        // Ten filters fill bands 1 to 10, with band 10 at 1000 Hz, and none is left out.
        QTest::newRow("ten") << lines(own, 10) << 0 << "1 1 1000 1 1";
        // An eleventh filter is not stored but counted in leftOut, so eleven gives 1 and fourteen
        // gives 4.
        QTest::newRow("eleven") << lines(own, 11) << 1 << "1 1 1000 1 1";
        QTest::newRow("fourteen") << lines(own, 14) << 4 << "1 1 1000 1 1";
        // After the nine header lines come twelve filters; ten are stored and two are counted as
        // left out.
        QTest::newRow("loose, twelve") << lines(looseHeader(), 12) << 2 << "1 1 1000 1 1";
        // A line whose number no double holds is no filter: not counted.
        QTest::newRow("ten and a line of no number")
            << lines(own, 10) + "Filter 11: ON PK Fc " + QString(400, '9') + " Hz Gain 1 dB Q 1\n"
            << 0 << "1 1 1000 1 1";
    }

    void bandsBeyondTheRows()
    {
        QFETCH(QString, text);
        QFETCH(int, leftOut);
        QFETCH(QString, band10);
        const FilterImport import = parseFilterText(text);
        QCOMPARE(import.leftOut, leftOut);
        // However many filters the text holds, the import carries no more bands than
        // kMaxShownRows.
        QVERIFY(import.bands.size() <= kMaxShownRows);
        BandSet s = sentinelSet();
        applyFilterImport(import, s.ptrs);
        QCOMPARE(bandString(s.records[10]), band10);
        QCOMPARE(bandString(s.records[11]), kUntouched);
    }

    void importTargets_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        // The enum travels as an int, because the data column is declared int; importTargets casts
        // it back.
        QTest::newRow("left") << int(FilterTarget::Left) << true << false;
        QTest::newRow("right") << int(FilterTarget::Right) << false << true;
        QTest::newRow("both") << int(FilterTarget::Both) << true << true;
    }

    void importTargets()
    {
        QFETCH(int, target);
        QFETCH(bool, left);
        QFETCH(bool, right);
        BandSet l = sentinelSet();
        BandSet r = sentinelSet();
        // importFromTXT writes through the global pointer arrays EQ and EQ_R. The pointers of both
        // local sets are copied in first and reset to null at the end, so no later test writes
        // through pointers to this test's stack records.
        std::copy(std::begin(l.ptrs), std::end(l.ptrs), EQ);
        std::copy(std::begin(r.ptrs), std::end(r.ptrs), EQ_R);
        const QString path = dir.filePath("targets.txt");
        // A file holding a -2 dB preamp and one filter at 100 Hz.
        putFile(path, "Preamp: -2 dB\nFilter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n");
        QVERIFY(importFromTXT(path, FilterTarget(target)));
        QCOMPARE(bandString(l.records[1]), left ? QString("1 1 100 1 1") : kUntouched);
        QCOMPARE(bandString(r.records[1]), right ? QString("1 1 100 1 1") : kUntouched);
        // Only the status and gain of record 0 change: type 3, 777 Hz and Q 7 remain from the
        // sentinel.
        QCOMPARE(bandString(l.records[0]), left ? QString("1 3 777 -2 7") : kUntouched);
        QCOMPARE(bandString(r.records[0]), right ? QString("1 3 777 -2 7") : kUntouched);

        // A missing file and an empty path both fail for every target.
        QVERIFY(!importFromTXT(dir.filePath("missing.txt"), FilterTarget(target)));
        QVERIFY(!importFromTXT(QString(), FilterTarget(target)));
        std::fill(std::begin(EQ), std::end(EQ), nullptr);
        std::fill(std::begin(EQ_R), std::end(EQ_R), nullptr);
    }

    void filterRoundTrip()
    {
        BandSet s;
        // A preamp of -6.27 dB, written as such, reads back rounded to -6.3 and turned on.
        s.records[0] = EQ_data { 0, 1, 632, -6.27, 0.707 };
        const int types[] = { 1, 2, 3, 4, 5 };
        // Traced values: band 1 gets status 1, type 2, 2019 Hz, gain -9.376543211 and Q 1.4333333.
        // Band 10 gets 20010 Hz, gain 9.73456789 and Q 13.433333. No gain or Q of bands 1 to 10
        // leaves the clamp range, so only the six-digit text rounding shows.
        for (int b = 1; b <= 11; ++b)
            s.records[b] = EQ_data { uint8_t(b % 2), types[b % 5], 20 + 1999 * b,
                -11.5 + 2.123456789 * b, 0.1 + 1.3333333 * b };
        const QString path = dir.filePath("roundtrip.txt");
        QVERIFY(exportToTXT(path, s.ptrs));

        BandSet back = sentinelSet();
        // importFromTXT writes only through EQ, so the target Left is enough here.
        std::copy(std::begin(back.ptrs), std::end(back.ptrs), EQ);
        QVERIFY(importFromTXT(path, FilterTarget::Left));
        std::fill(std::begin(EQ), std::end(EQ), nullptr);

        // Record 0 must be turned on after the import, though it was written from an OFF record.
        QCOMPARE(back.records[0].status, uint8_t(1));
        QCOMPARE(back.records[0].gain, -6.3);
        for (int b = 1; b <= 10; ++b) {
            const EQ_data& in = s.records[b];
            const EQ_data& out = back.records[b];
            QCOMPARE(out.status, in.status);
            QCOMPARE(out.type, in.type);
            QCOMPARE(out.center_frequency, in.center_frequency);
            // The expected value goes through the same six-significant-digit text as the writer:
            // -9.376543211 becomes -9.37654.
            QCOMPARE(
                out.gain, QString::number(std::clamp(in.gain, -12.0, 12.0), 'g', 6).toDouble());
            QCOMPARE(out.Q, QString::number(std::clamp(in.Q, 0.1, 15.0), 'g', 6).toDouble());
        }
        // Band 11 is never written, so it keeps the sentinel.
        QCOMPARE(bandString(back.records[11]), kUntouched);
    }

    // ---- own CSV format ----

    void csvWriterByteExact()
    {
        const QString path = dir.filePath("rows.csv");
        // Rows that are not exactly two values long, here {5, 6, 7} and the empty row, are left
        // out of the file.
        QVERIFY(exportToCSV(path,
            CurveRows { { 20, -1.5 }, { 1000, 0 }, { 20000, 3.25 }, { 5, 6, 7 }, {},
                { 1234567, -3.14159265 } }));
        // The file is the marker line, the column header line, then one frequency,level line per
        // kept row, with six significant digits.
        QCOMPARE(fileBytes(path),
            QByteArray("Quorvel_csv_file\nfre(Hz),raw(dB)\n20,-1.5\n1000,0\n"
                       "20000,3.25\n1.23457e+06,-3.14159\n"));
    }

    void responseWriter()
    {
        const double freqs[] = { 20, 500, 22000 };
        const FrequencyResponse h = { { 1, 0 }, { 0, 10 }, { 3, 4 } };
        const QString path = dir.filePath("response.csv");
        // Each level is 20·log10 of |h| plus the offset. |1+0i| = 1 gives -1.5, |10i| = 10 gives
        // 20 - 1.5 = 18.5, and |3+4i| = 5 gives 13.9794 - 1.5 = 12.4794.
        QVERIFY(exportToCSV(path, freqs, 3, h, -1.5));
        QCOMPARE(fileBytes(path),
            QByteArray("Quorvel_csv_file\nfre(Hz),raw(dB)\n20,-1.5\n500,18.5\n"
                       "22000,12.4794\n"));
        QVERIFY(exportToCSV(path, freqs, 2, h, 0.0)); // wrong length: header lines only
        QCOMPARE(fileBytes(path), QByteArray("Quorvel_csv_file\nfre(Hz),raw(dB)\n"));
    }

    void ownReader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CurveRows>("rows");
        QTest::newRow("own file")
            << "Quorvel_csv_file\nfre(Hz),raw(dB)\n20,-1.5\n1000,0\n20000,3.25\n"
            << CurveRows { { 20, -1.5 }, { 1000, 0 }, { 20000, 3.25 } };
        // Without the column header line no row is read, even when the marker is present.
        QTest::newRow("no header line") << "Quorvel_csv_file\n20,-1.5\n1000,0\n" << CurveRows {};
        // Lines before the first header are skipped. The header matches with text after it, and
        // empty lines and a repeated header are skipped too.
        QTest::newRow("lines before the header, empty lines, a second header")
            << "x\n1,2\nfre(Hz),raw(dB) and more\n\n20,1\nfre(Hz),raw(dB)\n30,2\n"
            << CurveRows { { 20, 1 }, { 30, 2 } };
        // Rows are not checked here: a field that is not a number is dropped, an empty row and a
        // three-value row are kept, and blanks around numbers are ignored.
        QTest::newRow("rows as they stand") << "fre(Hz),raw(dB)\n20,abc\n,\n20,1,2\n 30 , 4 \n"
                                            << CurveRows { { 20 }, {}, { 20, 1, 2 }, { 30, 4 } };
        QTest::newRow("CRLF and byte-order mark")
            << QChar(0xFEFF) + QStringLiteral("Quorvel_csv_file\r\nfre(Hz),raw(dB)\r\n20,1\r\n")
            << CurveRows { { 20, 1 } };
    }

    void ownReader()
    {
        QFETCH(QString, text);
        QFETCH(CurveRows, rows);
        // The text reader and the file reader must agree on every row.
        QCOMPARE(ownCurveRows(text), rows);
        const QString path = dir.filePath("own.csv");
        putFile(path, text.toUtf8());
        QCOMPARE(importFromCSV(path), rows);
    }

    void ownMarker_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("own");
        QTest::newRow("marker") << QByteArray("Quorvel_csv_file\nfre(Hz),raw(dB)\n") << true;
        // The marker may sit anywhere in the first line.
        QTest::newRow("marker inside the line") << QByteArray("## Quorvel_csv_file v2\n") << true;
        // The marker is matched case-sensitively and only in the first line, and an empty file has
        // none.
        QTest::newRow("lower case") << QByteArray("quorvel_csv_file\n") << false;
        QTest::newRow("marker on line 2") << QByteArray("Hz,dB\nQuorvel_csv_file\n") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void ownMarker()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, own);
        const QString path = dir.filePath("marker.csv");
        putFile(path, bytes);
        QCOMPARE(isQuorvelCSV(path), own);
        // A file that does not exist is never reported as one of the own files.
        QVERIFY(!isQuorvelCSV(dir.filePath("missing.csv")));
    }

    void ownRoundTrip()
    {
        const CurveRows rows
            = gridCurve([](double f) { return std::round(100.0 * std::sin(f / 700.0)) / 100.0; });
        const QString path = dir.filePath("roundtrip.csv");
        QVERIFY(exportToCSV(path, rows));
        QVERIFY(isQuorvelCSV(path));
        const CurveRows back = importFromCSV(path);
        QCOMPARE(back, rows);
        QVERIFY(isCompleteCurve(back));
        // Dropping the first grid row makes the curve incomplete.
        QVERIFY(!isCompleteCurve(back.mid(1)));
        CurveRows shortRow = back;
        // So does a single row that holds only a frequency.
        shortRow[90] = { 500.0 };
        QVERIFY(!isCompleteCurve(shortRow));
        // curvePairs cuts each row to its first two values and leaves shorter rows as they are.
        QCOMPARE(
            curvePairs(CurveRows { { 1, 2, 3 }, { 4 }, {} }), (CurveRows { { 1, 2 }, { 4 }, {} }));
    }

    // A number no curve can hold makes the whole file unreadable, in the own
    // format and in a measurement file alike; the same file without it reads.
    void unreadableCurves_data()
    {
        QTest::addColumn<QString>("value"); // put in the place of one level
        QTest::addColumn<bool>("readable");
        QTest::newRow("ordinary") << "-2.5" << true;
        // 100000 is the largest level a curve may hold, and -1e+05 its negative; one unit beyond
        // either is refused.
        QTest::newRow("the largest level") << "100000" << true;
        QTest::newRow("the largest level, below") << "-1e+05" << true;
        QTest::newRow("the next level up") << "100001" << false;
        QTest::newRow("the next level down") << "-1.00001e+05" << false;
        QTest::newRow("1e299") << "1e299" << false;
        QTest::newRow("-1e+300") << "-1e+300" << false;
        QTest::newRow("nan") << "nan" << false;
        QTest::newRow("-nan") << "-nan" << false;
        QTest::newRow("NaN") << "NaN" << false;
        QTest::newRow("inf") << "inf" << false;
        QTest::newRow("-infinity") << "-infinity" << false;
        QTest::newRow("1e999") << "1e999" << false;
        QTest::newRow("1e308") << "1e308" << false;
        QTest::newRow("-1.5e301") << "-1.5e301" << false;
    }

    void unreadableCurves()
    {
        QFETCH(QString, value);
        QFETCH(bool, readable);

        // The curve is 1 dB below 500 Hz and 0 dB from 500 Hz upward, and grid row 120 receives
        // the value under test.
        CurveRows rows = gridCurve([](double f) { return f < 500.0 ? 1.0 : 0.0; });
        QString own = QStringLiteral("Quorvel_csv_file\nfre(Hz),raw(dB)\n");
        for (qsizetype k = 0; k < rows.size(); ++k)
            own += gText(rows[k][0]) + ',' + (k == 120 ? value : gText(rows[k][1])) + '\n';
        // One refused value empties the whole own file and does not only drop its row.
        const CurveRows read = ownCurveRows(own);
        QCOMPARE(isCompleteCurve(read), readable);
        if (readable) {
            // When the value is readable, the only change from the written curve is that single
            // level.
            rows[120][1] = value.toDouble();
            QCOMPARE(read, rows);
        } else {
            QVERIFY(read.isEmpty());
        }

        // A measurement with the value among ordinary rows, as a CSV file and
        // as a text file with blanks.
        for (const QString& sep : { QStringLiteral(","), QStringLiteral(" ") }) {
            // Five rows with the value at 1000 Hz, once with commas and once with a blank as the
            // separator.
            const QString foreign = "Frequency(Hz),SPL(dB)\n20" + sep + "1\n100" + sep + "1\n1000"
                + sep + value + "\n5000" + sep + "0\n20000" + sep + "0\n";
            const CurveRows parsed = csv_deal::parseCSVText(foreign);
            // The measurement parser also refuses the whole file and returns no rows at all.
            QCOMPARE(parsed.size(), readable ? 5 : 0);
            // processArrays reports success through the global csv_data_determine flag, which is
            // false when it is given no rows.
            const CurveRows curve = csv_deal::processArrays(freqs1.data(), int(kGridSize), parsed);
            QCOMPARE(csv_data_determine, readable);
            if (readable)
                QVERIFY(isCompleteCurve(curve));
        }
    }

    void levelsThatOverflowOnTheGridFail()
    {
        // Each level can be held, but brought to 0 dB at 500 Hz the lowest
        // one would be twice the largest: the file would be stored and drawn as that.
        const double l = kLargestCurveLevel;
        // At 500 Hz the level is l, taken from the rows at 490 and 510 Hz. Bringing it to 0 dB
        // moves the 20 Hz level to -l - l = -2l.
        const CurveRows rows { { 20, -l }, { 30, -l }, { 490, l }, { 510, l } };
        csv_deal::processArrays(freqs1.data(), int(kGridSize), rows);
        QVERIFY(!csv_data_determine);
        // Halved: -l/2 - l/2 = -l, exactly the largest level, which is accepted and stored at the
        // first grid point.
        const CurveRows halved { { 20, -l / 2 }, { 30, -l / 2 }, { 490, l / 2 }, { 510, l / 2 } };
        const CurveRows curve = csv_deal::processArrays(freqs1.data(), int(kGridSize), halved);
        QVERIFY(csv_data_determine);
        QCOMPARE(curve[0][1], -l);
    }

    // ---- foreign files ----

    void headerKeywords_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("header");
        // Traced: Hz with dB, Frequency with Raw, and fre with raw all mark a header. A word
        // alone, as in freq;level or the dB-only line, does not, nor do the upper-case forms HZ
        // and DB.
        QTest::newRow("Hz,dB") << "Hz,dB" << true;
        QTest::newRow("Frequency,Raw") << "Frequency,Raw" << true;
        QTest::newRow("fre raw") << "fre raw" << true;
        QTest::newRow("freq;level") << "freq;level" << false;
        QTest::newRow("HZ,DB") << "HZ,DB" << false;
        QTest::newRow("only dB") << "\"Sens Factor =-1.23dB\"" << false;
    }

    void headerKeywords()
    {
        QFETCH(QString, line);
        QFETCH(bool, header);
        QCOMPARE(containsKeywords(line), header);
    }

    void foreignLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<CurveRows>("rows");
        // A comma between digits with three digits after it is taken as a thousands separator when
        // semicolons or blanks separate the fields.
        QTest::newRow("thousands comma with semicolons")
            << "1,000.5;-2.0" << CurveRows { { 1000.5, -2 } };
        QTest::newRow("thousands comma with blanks")
            << "12,345.6 7" << CurveRows { { 12345.6, 7 } };
        QTest::newRow("two grouped numbers")
            << "1,000.5;1,234.5" << CurveRows { { 1000.5, 1234.5 } };
        // With only commas on a line, each comma separates fields, so a third column such as a
        // phase is kept as read.
        QTest::newRow("comma-only line stands") << "20,-13.5" << CurveRows { { 20, -13.5 } };
        QTest::newRow("phase column stands")
            << "1000,100.5,-45.0" << CurveRows { { 1000, 100.5, -45 } };
        // Only the second number is a level; an unwrapped phase may be large.
        QTest::newRow("large third column")
            << "1000;-3;-360000" << CurveRows { { 1000, -3, -360000 } };
        // Here the comma followed by a blank separates fields; no number is joined.
        QTest::newRow("comma and blank stand")
            << "100, 100.5, 3.2" << CurveRows { { 100, 100.5, 3.2 } };
        // A comma before a sign is never taken as a thousands separator.
        QTest::newRow("no join before a sign") << "20;-13.5" << CurveRows { { 20, -13.5 } };
        // The comma is also read as a separator in this line, and "000.5" reads as 0.5.
        QTest::newRow("no join leaving three numbers")
            << "1,000.5;2;3" << CurveRows { { 1, 0.5, 2, 3 } };
        QTest::newRow("leading blanks") << "   20 1.5" << CurveRows { { 20, 1.5 } };
        // Runs of separators count as one, and a trailing separator adds no field.
        QTest::newRow("separator runs") << "20 ;; \t-1," << CurveRows { { 20, -1 } };
        QTest::newRow("one number") << "1234.5" << CurveRows { { 1234.5 } };
        // NaN, infinities, hex and out-of-range numbers are refused; with no number left, the line
        // gives no row.
        QTest::newRow("not numbers") << "nan inf -inf 0x10 1e999" << CurveRows {};
        QTest::newRow("exponent and plus") << "2e3;+1.5e-1" << CurveRows { { 2000, 0.15 } };
    }

    void foreignLines()
    {
        QFETCH(QString, line);
        QFETCH(CurveRows, rows);
        // Each line comes after a comment line and a header, so the parser reaches it.
        QCOMPARE(csv_deal::parseCSVText("# comment\nHz,dB\n" + line + "\n"), rows);
    }

    void foreignSkipsHeaders()
    {
        // Everything up to the first header, and every later header, is skipped.
        QCOMPARE(csv_deal::parseCSVText("20,1\nFrequency (Hz), SPL (dB)\n30,2\nHz,dB\n40,3"),
            (CurveRows { { 30, 2 }, { 40, 3 } }));
        // Text with no header gives no rows.
        QCOMPARE(csv_deal::parseCSVText("20,1\n30,2\n"), CurveRows {});
    }

    // The expected curves were computed by tests/data/io/make-fixtures.py
    // from the reading rules, independently of this code.
    void foreignFiles_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : { "commas_phase.csv", "semicolon_thousands.csv", "tabs_bom.txt",
                 "blanks.mic", "two_rows.csv", "signs.csv", "one_row.csv", "no_header.csv",
                 "nan_levels.csv", "later_header.csv" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void foreignFiles()
    {
        QFETCH(QString, name);
        // TEST_DATA_DIR is a string literal pasted in front of the folder name.
        const QString path = QStringLiteral(TEST_DATA_DIR "/io/") + name;
        QVERIFY(QFile::exists(path));
        // None of these files carries the own marker, so they take the measurement path.
        QVERIFY(!isQuorvelCSV(path));
        const CurveRows curve
            = csv_deal::processArrays(freqs1.data(), int(kGridSize), csv_deal::parseCSV(path));
        const std::optional<CurveRows> expected = expectedCurve(path + ".expected");
        // The global flag must be true exactly when a fixture gives an expected curve.
        QCOMPARE(csv_data_determine, expected.has_value());
        if (!expected) {
            QVERIFY(curve.isEmpty());
            return;
        }
        // A curve that is read covers the whole grid.
        QCOMPARE(curve.size(), qsizetype(kGridSize));
        for (qsizetype k = 0; k < curve.size(); ++k) {
            // Grid frequencies must match exactly, and levels within 1e-9.
            QCOMPARE(curve[k][0], (*expected)[k][0]);
            QVERIFY2(std::fabs(curve[k][1] - (*expected)[k][1]) < 1e-9,
                qPrintable(QStringLiteral("%1 Hz: %2, expected %3")
                               .arg(curve[k][0])
                               .arg(curve[k][1])
                               .arg((*expected)[k][1])));
        }
        // Every curve that is read is 0 dB at the alignment point.
        QCOMPARE(curve[kAlignIndex][1], 0.0);
    }

    void resampling_data()
    {
        QTest::addColumn<QList<double>>("grid");
        QTest::addColumn<CurveRows>("rows");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<CurveRows>("curve");
        const QList<double> g { 20.0, 1000.0 };
        // Rows at 1000 and 1010 Hz give 0.5 at both grid points, even at 20 Hz, far from any row.
        QTest::newRow("two rows averaged everywhere")
            << g << CurveRows { { 1000, 0 }, { 1010, 1 } } << true
            << CurveRows { { 20, 0.5 }, { 1000, 0.5 } };
        // Of the duplicate rows at 19 and 21 Hz, the first of each is used: (1 + 5) / 2 = 3.
        QTest::newRow("the earlier row wins a tie")
            << QList<double> { 20.0 } << CurveRows { { 19, 1 }, { 21, 5 }, { 19, 7 }, { 21, 9 } }
            << true << CurveRows { { 20, 3 } };
        // The row at 1001 Hz has no level and is not used, so 1000 Hz gets (0 + 1) / 2.
        QTest::newRow("rows without a level are not used")
            << QList<double> { 1000.0 } << CurveRows { { 1000, 0 }, { 1001 }, { 1010, 1 } } << true
            << CurveRows { { 1000, 0.5 } };
        // The NaN frequency row is ignored, so 20 Hz gets (1 + 3) / 2 = 2.
        QTest::newRow("a frequency that is not a number never qualifies")
            << QList<double> { 20.0 } << CurveRows { { std::nan(""), 50 }, { 20, 1 }, { 30, 3 } }
            << true << CurveRows { { 20, 2 } };
        // Traced: 20 Hz gets 10 and 500 Hz gets (5 + 7) / 2 = 6; subtracting 6 gives 4 and 0.
        QTest::newRow("normalised at 500 Hz")
            << QList<double> { 20.0, 500.0 }
            << CurveRows { { 20, 10 }, { 30, 10 }, { 490, 5 }, { 510, 7 } } << true
            << CurveRows { { 20, 4 }, { 500, 0 } };
        // Fewer than two rows fail: an empty curve and a false flag.
        QTest::newRow("one row fails") << g << CurveRows { { 1000, 3 } } << false << CurveRows {};
        QTest::newRow("no rows fail") << g << CurveRows {} << false << CurveRows {};
    }

    void resampling()
    {
        QFETCH(QList<double>, grid);
        QFETCH(CurveRows, rows);
        QFETCH(bool, complete);
        QFETCH(CurveRows, curve);
        QCOMPARE(csv_deal::processArrays(grid.data(), int(grid.size()), rows), curve);
        // processArrays reports success only through the global flag, so it is checked after each
        // call.
        QCOMPARE(csv_data_determine, complete);
    }

    void subtract()
    {
        // With no row at exactly 500 Hz the rows stay unchanged.
        QCOMPARE(subtractArray({ { 20, 1 }, { 499.9, 2 } }, 500.0),
            (CurveRows { { 20, 1 }, { 499.9, 2 } }));
        // The level of the first 500 Hz row, 2, is subtracted from every row: 1 gives -1, 2 gives
        // 0 and 5 gives 3.
        QCOMPARE(subtractArray({ { 20, 1 }, { 500, 2 }, { 500, 5 } }, 500.0),
            (CurveRows { { 20, -1 }, { 500, 0 }, { 500, 3 } }));
    }

    void deleting()
    {
        const QString path = dir.filePath("gone.csv");
        putFile(path, "x");
        deleteFile(path);
        QVERIFY(!QFile::exists(path));
        deleteFile(path); // already gone: only logged
    }

    // Empty, binary, very long and NaN-laden inputs must give nothing worse
    // than no data (run under the sanitizers).
    void hostileInputs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QByteArray binary;
        // 70000 bytes of a repeating pattern; 7919 is odd, so the pattern takes all 256 byte
        // values.
        for (int i = 0; i < 70000; ++i)
            binary.append(char((i * 7919) % 256));
        QTest::newRow("binary") << binary;
        // The marker, a column header and a preamp line lead the file, so the own reader, the
        // measurement reader and the filter reader all read into it.
        QByteArray many = "Quorvel_csv_file\nfre(Hz),raw(dB)\nPreamp: 1 dB\n";
        for (int i = 0; i < 100000; ++i)
            many += QByteArray::number(20 + i % 20000) + ",-" + QByteArray::number(i % 7) + "\n";
        QTest::newRow("100k lines") << many;
        QTest::newRow("NaN and inf")
            << QByteArray("Preamp: nan dB\nHz,dB\nnan,nan\ninf,-inf\n1e400,1\n"
                          "Filter 1: ON PK Fc inf Hz Gain nan dB Q inf\n");
        // The text is only file content; no reader opens it as a path.
        QTest::newRow("path-like text") << QByteArray("../../etc/passwd\n/dev/zero,\\\\?\\C:\n");
    }

    void hostileInputs()
    {
        QFETCH(QByteArray, bytes);
        const QString path = dir.filePath("hostile.dat");
        putFile(path, bytes);

        const CurveRows own = importFromCSV(path);
        // Whatever the own reader returns holds only finite numbers.
        for (const QList<double>& row : own)
            for (double v : row)
                QVERIFY(std::isfinite(v));
        const CurveRows curve
            = csv_deal::processArrays(freqs1.data(), int(kGridSize), csv_deal::parseCSV(path));
        // The measurement path gives either a full grid or a false flag, and its levels are
        // finite.
        QVERIFY(curve.size() == qsizetype(kGridSize) || !csv_data_determine);
        for (const QList<double>& row : curve)
            QVERIFY(std::isfinite(row[1]));

        BandSet s = sentinelSet();
        std::copy(std::begin(s.ptrs), std::end(s.ptrs), EQ);
        // The filter import may change the bands, but never to a non-finite gain or Q, or to a
        // frequency outside 20 to 22000 Hz.
        importFromTXT(path, FilterTarget::Left);
        std::fill(std::begin(EQ), std::end(EQ), nullptr);
        for (const EQ_data& b : s.records) {
            QVERIFY(std::isfinite(b.gain) && std::isfinite(b.Q));
            QVERIFY((b.center_frequency >= 20 && b.center_frequency <= 22000)
                || b.center_frequency == 777);
        }
    }

    // ---- curve-list rules ----

    void curveNames()
    {
        BD_data entries[3];
        entries[0] = { "tar", 0, "A", "/t/A.csv" };
        entries[1] = { "tar", 1, "A(1)", "/t/A(1).csv" };
        entries[2] = { "fre", 2, "B", "/f/B.csv" };
        // Names are unique only within a kind: A and A(1) are both taken under "tar", so the
        // suffix is added again to give A(1)(1).
        QCOMPARE(uniqueCurveName("A", "tar", entries, 3), QString("A(1)(1)"));
        // The same name under another kind is free, and matching is case-sensitive, so "a" is free
        // as well.
        QCOMPARE(uniqueCurveName("A", "fre", entries, 3), QString("A"));
        QCOMPARE(uniqueCurveName("B", "tar", entries, 3), QString("B"));
        QCOMPARE(uniqueCurveName("a", "tar", entries, 3), QString("a"));
        // Only the first count entries are searched; with one entry, A(1) is still free.
        QCOMPARE(uniqueCurveName("A", "tar", entries, 1), QString("A(1)"));
    }

    void curveFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "B"
                               << "B.csv";
        // Slashes and backslashes are removed from the name.
        QTest::newRow("slashes") << "a/b\\c"
                                 << "abc.csv";
        // ../x loses its leading dots and slash.
        QTest::newRow("parent") << "../x"
                                << "x.csv";
        // A name that is left empty falls back to "curve".
        QTest::newRow("dots only") << ".."
                                   << "curve.csv";
        // Control characters are removed, while dots inside the name stay.
        QTest::newRow("control characters") << QString("a\x01\nb") << "ab.csv";
        QTest::newRow("inner dots stay") << "v1.2"
                                         << "v1.2.csv";
        // Another entry already uses T.csv, so the name gets the suffix (1).
        QTest::newRow("taken by another entry") << "T"
                                                << "T(1).csv";
        // "T/" cleans to T and would clash with the same file, so it also becomes T(1).csv.
        QTest::newRow("same file by another name") << "T/"
                                                   << "T(1).csv";
    }

    void curveFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        const QString folder = dir.filePath("Target");
        // Each row creates the folder if it is not there yet, since the rows run one after
        // another.
        QVERIFY(QDir().mkpath(folder));
        BD_data entries[1];
        entries[0] = { "tar", 0, "T", folder + "/T.csv" };
        QCOMPARE(curveFilePath(folder, name, entries, 1), folder + "/" + file);
    }

    void curveFileLinkRefused()
    {
        const QString folder = dir.filePath("Frequency");
        QVERIFY(QDir().mkpath(folder));
        // A link in the folder that points outside it makes curveFilePath return an empty path.
        QVERIFY(QFile::link(dir.filePath("outside.csv"), folder + "/L.csv"));
        QCOMPARE(curveFilePath(folder, "L", nullptr, 0), QString());
    }

    void selectionAfterRemoval_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("after");
        // A selection below the removed row stays, the removed row itself gives -1 (none), a
        // selection above it moves down one, and no selection stays none.
        QTest::newRow("below") << 1 << 3 << 1;
        QTest::newRow("the removed one") << 3 << 3 << -1;
        QTest::newRow("above") << 5 << 3 << 4;
        QTest::newRow("none") << -1 << 0 << -1;
    }

    void selectionAfterRemoval()
    {
        QFETCH(int, selected);
        QFETCH(int, removed);
        QFETCH(int, after);
        QCOMPARE(::selectionAfterRemoval(selected, removed), after);
    }

    // The highlight of an open picker: one row per arrow, a page per Page
    // key, stopping at the ends; from no highlight, downward keys start at
    // the top and upward ones at the bottom.
    void highlightAfterKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("after"); // -2: not a moving key
        QTest::newRow("down") << int(Qt::Key_Down) << 1 << 8 << 2;
        QTest::newRow("down at the end") << int(Qt::Key_Down) << 7 << 8 << 7;
        QTest::newRow("up at the top") << int(Qt::Key_Up) << 0 << 8 << 0;
        // The last argument of highlightAfterKey is the page size, 5: Page Down from 1 gives 6,
        // from 4 it stops at 7, and Page Up from 3 stops at 0.
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 1 << 8 << 6;
        QTest::newRow("page down near the end") << int(Qt::Key_PageDown) << 4 << 8 << 7;
        QTest::newRow("page up near the top") << int(Qt::Key_PageUp) << 3 << 8 << 0;
        QTest::newRow("home") << int(Qt::Key_Home) << 5 << 8 << 0;
        QTest::newRow("end") << int(Qt::Key_End) << 2 << 8 << 7;
        // From no highlight, Down and Home go to row 0, and Up and Page Up go to the last row.
        QTest::newRow("down from none") << int(Qt::Key_Down) << -1 << 8 << 0;
        QTest::newRow("up from none") << int(Qt::Key_Up) << -1 << 8 << 7;
        QTest::newRow("page up from none") << int(Qt::Key_PageUp) << -1 << 8 << 7;
        QTest::newRow("home from none") << int(Qt::Key_Home) << -1 << 8 << 0;
        // An empty list gives -1 and not an empty result; only keys that do not move the highlight
        // give no value, shown as -2.
        QTest::newRow("empty list") << int(Qt::Key_Down) << -1 << 0 << -1;
        QTest::newRow("not a moving key") << int(Qt::Key_Left) << 1 << 8 << -2;
    }

    void highlightAfterKey()
    {
        QFETCH(int, key);
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(int, after);
        // value_or(-2) turns an empty result into -2, so every row compares as one int.
        QCOMPARE(::highlightAfterKey(key, current, count, 5).value_or(-2), after);
    }
};

// Runs the case without creating a GUI application; the key codes are only compared as numbers.
QTEST_GUILESS_MAIN(TestIo)
#include "test_io.moc"
