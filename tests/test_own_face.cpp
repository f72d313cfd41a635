// The program draws in its own face whatever faces the machine has. Through
// a fontconfig file of its own this test puts faces in front of the program
// that carry the name of the family the embedded face was cut from, in
// several weights and wider set than the embedded face, as a desktop with
// that family installed has them; the first windows must still match their
// images pixel for pixel.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "app/startup.h"
#include "decoy_face.h"
#include "first_frame.h"
#include "widgets/globalfont.h"
#include "widgets/resources.h"

namespace {

// The family the embedded face was cut from.
const QString kCutFrom = QStringLiteral("Noto Sans CJK SC");

QTemporaryDir* faceDir = nullptr;
QString setUpFailure;

QByteArray embeddedFace()
{
    QFile file(QString::fromLatin1(kApplicationFontFile));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The machine's own fonts plus the decoys, with a cache of its own so that
// nothing is written into the machine's.
QString setUpDecoys()
{
    faceDir = new QTemporaryDir;
    if (!faceDir->isValid())
        return "no temporary folder";
    const QString fonts = faceDir->filePath("fonts");
    if (!QDir().mkpath(fonts))
        return "cannot make " + fonts;
    const QByteArray face = embeddedFace();
    for (int weight : { 100, 400, 700, 900 }) {
        const QByteArray decoy = testsupport::decoyFace(face, kCutFrom, weight);
        QFile out(QStringLiteral("%1/decoy-%2.ttf").arg(fonts).arg(weight));
        if (decoy.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(decoy) != decoy.size())
            return "cannot make the decoy of weight " + QString::number(weight);
    }
    const QString machine = qEnvironmentVariableIsSet("FONTCONFIG_FILE")
        ? qEnvironmentVariable("FONTCONFIG_FILE")
        : QStringLiteral("/etc/fonts/fonts.conf");
    QFile conf(faceDir->filePath("fonts.conf"));
    if (!conf.open(QIODevice::WriteOnly))
        return "cannot write " + conf.fileName();
    conf.write(QStringLiteral("<?xml version=\"1.0\"?>\n"
                              "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                              "<fontconfig>\n"
                              "  <cachedir>%1</cachedir>\n"
                              "  <include ignore_missing=\"yes\">%2</include>\n"
                              "  <dir>%3</dir>\n"
                              "</fontconfig>\n")
                   .arg(faceDir->filePath("cache"), machine, fonts)
                   .toUtf8());
    conf.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    return QString();
}

// The advance of `text` in the embedded face at `pixels`, from the file.
qreal embeddedAdvance(const QString& text, int pixels)
{
    const QRawFont raw(embeddedFace(), pixels, QFont::PreferNoHinting);
    qreal sum = 0;
    for (const QPointF& a : raw.advancesForGlyphIndexes(raw.glyphIndexesForString(text)))
        sum += a.x();
    return sum;
}

} // namespace

class TestOwnFace : public QObject
{
    Q_OBJECT

    testsupport::FirstFrame run;

public:
    // Before the application object: fontconfig reads its file once.
    static void initMain()
    {
        testsupport::prepareProgramLook();
        initResources();
        setUpFailure = setUpDecoys();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(setUpFailure.isEmpty(), qPrintable(setUpFailure));
        QVERIFY(testsupport::installProgramLook());
    }

    void cleanup() { run.reset(); }

    void cleanupTestCase()
    {
        delete faceDir;
        faceDir = nullptr;
    }

    // The decoys are there and would show: a face of that name is matched,
    // and it sets text wider than the embedded face.
    void decoysAreInFront()
    {
        QFont asked(kCutFrom);
        asked.setPixelSize(40);
        QCOMPARE(QFontInfo(asked).family(), kCutFrom);
        const QString text = QStringLiteral("Source 源");
        QVERIFY(QFontMetricsF(asked).horizontalAdvance(text) > 1.1 * embeddedAdvance(text, 40));
    }

    // The program's font is its own face, not one of theirs.
    void applicationFontIsTheOwnFace()
    {
        QVERIFY(gFont.family() != kCutFrom);
        const QFontInfo shown(QApplication::font());
        QCOMPARE(shown.family(), gFont.family());
        QFont at40 = QApplication::font();
        at40.setPixelSize(40);
        const QString text = QStringLiteral("Source 源");
        const qreal own = embeddedAdvance(text, 40);
        QVERIFY(qAbs(QFontMetricsF(at40).horizontalAdvance(text) - own) < 0.05 * own);
    }

    void windows_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("name");
        QTest::newRow("main window, English") << 1 << ""
                                              << "main-en";
        QTest::newRow("main window, Chinese") << 0 << ""
                                              << "main-zh";
        QTest::newRow("settings window, English") << 1 << "settings"
                                                  << "settings-en";
        QTest::newRow("settings window, Chinese") << 0 << "settings"
                                                  << "settings-zh";
        QTest::newRow("channel modes") << 1 << "modes"
                                       << "modes";
    }

    // The same pixels as on a machine without any such face.
    void windows()
    {
        QFETCH(int, language);
        QFETCH(QString, opened);
        QFETCH(QString, name);
        const QString why = run.mismatch(language, false, opened, name);
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
};

QTEST_MAIN(TestOwnFace)
#include "test_own_face.moc"
