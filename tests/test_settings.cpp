// The settings window with real widgets: its form, texts, what each control
// changes in the settings record and the file, the signals it sends, the
// device lines, the mute box, the directory chooser, the web site and where
// the window opens.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

#include "deadlines.h"
#include "scaled_copy.h"
#include "font_glyphs.h"
#include "app/macapplication.h"
#include "app/mainwindow.h"
#include "window_internals.h"
#include "app/mainwindow_ui.h"
#include "app/startup.h"
#include "clipped_texts.h"
#include "device/device_state.h"
#include "device/threads.h"
#include "modal_answers.h"
#include "settings/checkupdata.h"
#include "settings/settings_style.h"
#include "settings/systemsetting.h"
#include "store/settings.h"
#include "url_recorder.h"
#include "warning_log.h"
#include "widgets/customcontrols.h"
#include "widgets/keyboardfocusstyle.h"
#include "widgets/resources.h"
#include "widgets/textfit.h"
#include "window_fixture.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing settings file compares as
// empty bytes instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates before writing, so a short marker fully replaces a longer record; if the open fails,
// the file is left as it was and nothing is reported.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Stands in the settings file so a test sees whether it was rewritten.
constexpr char kUntouched[] = "untouched";

// An export folder of 200 characters, with spaces, dots and Chinese in its
// names, ending in `last`.
QString longFolder(const QString& last)
{
    // The starting prefix already mixes spaces, dots, digits and CJK characters, so the eliding
    // and font checks meet more than plain ASCII.
    QString path = QString::fromUtf8(
        "/home/user/Documents/Audio exports/Headphone measurements 2026/导出 v1.2/");
    // Appends segments until prefix plus `last` reaches 200 characters; the digit is the current
    // length modulo 10, so segment names differ (a 93-character path adds "deeper folder.3/").
    while (path.size() + last.size() < 200)
        path += QStringLiteral("deeper folder.%1/").arg(path.size() % 10);
    // Cuts to exactly 200 - last.size() characters and then appends `last`, so the result is
    // always 200 long and always ends in `last`; for "first" (5 characters), 195 characters of
    // prefix are kept.
    path = path.left(200 - last.size()) + last;
    return path;
}

// The characters of the window's visible texts that the application's own
// font lacks, drawn as boxes or by another font.
QString missingGlyphs(QWidget* window)
{
    // Gathers the text boxes of every visible child into one string, so the font is asked about
    // all characters in a single call.
    QString texts;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden widgets, such as the mute box before the device reports, are skipped, so their
        // texts are not checked here.
        if (!w->isVisible())
            continue;
        for (const testsupport::TextBox& box : testsupport::textBoxes(w))
            texts += box.text;
    }
    return testsupport::missingGlyphs(texts);
}

} // namespace

// Each test starts from init's fresh directory and English record, builds its own window through
// makeWindow, and checks the global record sysSetValue, the settings file on disk and the signals
// the window sends.
class TestSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // The record as a first start leaves it, with the running version.
    void freshRecord(int language)
    {
        // Resets the record, stamps the running version, then sets the language before
        // Config_update, so the update sees the requested language.
        config_Init();
        Config_stamp_running_version();
        sysSetValue.Language = language;
        Config_update();
    }

    // Clears the warning log first, so formWiringAndLook sees only warnings raised while this
    // window is built; the unique_ptr destroys the window when the test function returns.
    std::unique_ptr<SystemSetting> makeWindow()
    {
        testsupport::warningLog().clear();
        return std::make_unique<SystemSetting>();
    }

    // The export folder on one line inside its place: the start and the end
    // of `path` with an ellipsis between them, the whole of it as the tooltip.
    void expectFolderShown(SystemSetting& s, const QString& path)
    {
        // The label keeps its form place and must not wrap, so a long path has to be shortened
        // rather than grown into.
        QLabel* label = s.form()->label_PATH;
        QCOMPARE(label->geometry(), QRect(30, 130, 311, 51));
        QVERIFY(!label->wordWrap());
        QCOMPARE(label->toolTip(), path);
        const QString shown = label->text();
        // U+2026 is the single-character horizontal ellipsis that marks where the middle of the
        // path was removed.
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        // More than ten characters must survive on each side, so the cut is in the middle and not
        // at either end; a 40-character text needs the ellipsis between index 11 and 29.
        QVERIFY2(cut > 10 && cut < shown.size() - 10, qPrintable(shown));
        // Head and tail must be an exact prefix and suffix of the full path, so no characters may
        // be changed, only dropped from the middle.
        QVERIFY2(path.startsWith(shown.left(cut)) && path.endsWith(shown.mid(cut + 1)),
            qPrintable(shown));
        // Only reports naming label_PATH count here, so clipping elsewhere in the window does not
        // fail this helper.
        const QStringList clipped = testsupport::clippedTexts(&s).filter("label_PATH");
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("\n")));
    }

    QString text(SystemSetting& s, const char* name)
    {
        // Calling form() first makes sure the form exists before findChild looks for the control;
        // if it is null, the lookup is skipped.
        QWidget* w = s.form() ? s.findChild<QWidget*>(name) : nullptr;
        // Reads the generic "text" property, so labels, buttons and check boxes are handled alike;
        // a missing control yields a "<missing name>" marker, so the comparison in texts shows
        // which name is absent.
        return w ? w->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }

private slots:
    void initTestCase()
    {
        // The warning log is installed before any window is built, so auto-connection warnings
        // from the first construction are caught.
        initResources();
        testsupport::installWarningLog();
        // The windows as the program draws them: its font and its style.
        QVERIFY(installApplicationFont());
        // Wraps the "Windows" style in KeyboardFocusStyle so sizes and margins match the program's
        // drawing.
        QApplication::setStyle(new KeyboardFocusStyle(QStyleFactory::create("Windows")));
        // However the test is started, no window here asks a server.
        qputenv("QV_UPDATE_BASE_URL", "off");
    }

    void init()
    {
        // A fresh window directory for every test; QVERIFY stops the test when none could be made.
        dir = freshWindowDir();
        QVERIFY(dir);
        // Every test begins with language 1, which the texts show to be English.
        freshRecord(1);
        // Reset so a value set by an earlier test does not carry into the next.
        hand_press_updata_button = false;
    }

    // Device threads are stopped once, after the last test.
    void cleanupTestCase() { stopDeviceThreads(); }

    void formPlaces_data()
    {
        // Each row names a child, its exact class and its geometry relative to its parent.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("place");
        QTest::newRow("label_Head1") << "label_Head1"
                                     << "QLabel" << QRect(10, 8, 141, 31);
        QTest::newRow("label_language") << "label_language"
                                        << "QLabel" << QRect(30, 50, 150, 30);
        QTest::newRow("comboBox") << "comboBox"
                                  << "QComboBox" << QRect(200, 50, 120, 30);
        QTest::newRow("label_dir") << "label_dir"
                                   << "QLabel" << QRect(30, 100, 211, 30);
        QTest::newRow("UpdataSave") << "UpdataSave"
                                    << "QPushButton" << QRect(260, 100, 80, 30);
        QTest::newRow("label_PATH") << "label_PATH"
                                    << "QLabel" << QRect(30, 130, 311, 51);
        QTest::newRow("checkBox_firing") << "checkBox_firing"
                                         << "QCheckBox" << QRect(30, 180, 151, 30);
        QTest::newRow("checkBox_Filrtered") << "checkBox_Filrtered"
                                            << "QCheckBox" << QRect(190, 180, 171, 30);
        QTest::newRow("followPreLabel") << "followPreLabel"
                                        << "QLabel" << QRect(30, 220, 150, 30);
        QTest::newRow("followEnablecheckBox") << "followEnablecheckBox"
                                              << "QCheckBox" << QRect(190, 220, 171, 30);
        QTest::newRow("label_close") << "label_close"
                                     << "QLabel" << QRect(30, 260, 150, 30);
        QTest::newRow("radioButton_close1") << "radioButton_close1"
                                            << "QRadioButton" << QRect(50, 290, 281, 21);
        QTest::newRow("radioButton_close2") << "radioButton_close2"
                                            << "QRadioButton" << QRect(50, 320, 141, 31);
        QTest::newRow("label_Head3") << "label_Head3"
                                     << "QLabel" << QRect(390, 8, 181, 31);
        // The grid is checked as a plain QWidget, since its object name is generic.
        QTest::newRow("device grid") << "gridLayoutWidget"
                                     << "QWidget" << QRect(400, 50, 321, 104);
        QTest::newRow("label_Version") << "label_Version"
                                       << "QLabel" << QRect(400, 160, 321, 30);
        QTest::newRow("checkBox_mute") << "checkBox_mute"
                                       << "QCheckBox" << QRect(450, 320, 171, 30);
        QTest::newRow("pushButton_check") << "pushButton_check"
                                          << "QPushButton" << QRect(20, 380, 141, 31);
        QTest::newRow("pushButton_net") << "pushButton_net"
                                        << "QPushButton" << QRect(170, 380, 141, 31);
        QTest::newRow("pushButton_Reset") << "pushButton_Reset"
                                          << "QPushButton" << QRect(550, 380, 141, 31);
        QTest::newRow("column rule") << "line"
                                     << "QFrame" << QRect(370, 12, 2, 344);
        QTest::newRow("button-row rule") << "line_2"
                                         << "QFrame" << QRect(0, 360, 710, 2);
    }
    void formPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, place);
        auto s = makeWindow();
        // Forces the form to be built, so findChild can find its controls.
        s->form();
        QWidget* w = s->findChild<QWidget*>(name);
        QVERIFY(w);
        // The class name must match exactly, so even a subclass of the expected control fails.
        QCOMPARE(QString(w->metaObject()->className()), className);
        // The English mute text is wider than its place in the program's font
        // (textsFitTheirBoxes): that box grows to the right.
        if (name == "checkBox_mute") {
            // For the mute box only position and height are fixed; its width must exceed the
            // form's.
            QCOMPARE(w->pos(), place.topLeft());
            QCOMPARE(w->height(), place.height());
            QVERIFY(w->width() > place.width());
        } else {
            QCOMPARE(w->geometry(), place);
        }
        // Equal minimum and maximum sizes make the window fixed at 710 by 430; this is checked on
        // every row.
        QCOMPARE(s->minimumSize(), QSize(710, 430));
        QCOMPARE(s->maximumSize(), QSize(710, 430));
    }

    void formWiringAndLook()
    {
        auto s = makeWindow();
        // Every on_<object>_<signal> slot found its signal.
        QCOMPARE(testsupport::warningLog().filter("No matching signal"), QStringList());
        QCOMPARE(s->windowModality(), Qt::ApplicationModal);
        QVERIFY(!(s->windowFlags() & Qt::WindowMinimizeButtonHint));
        const QStringList items { s->form()->comboBox->itemText(0),
            s->form()->comboBox->itemText(1) };
        // Index 0 is Chinese and index 1 English, matching the language values 0 and 1 in the
        // record.
        QCOMPARE(items, (QStringList { QString::fromUtf8("简体中文"), "English" }));
        // Exactly two items, so no third language can be picked from the list.
        QCOMPARE(s->form()->comboBox->count(), 2);
        QCOMPARE(s->form()->comboBox->styleSheet(), QString(SettingsSheet::languageCombo));
        QCOMPARE(s->form()->pushButton_check->styleSheet(), QString(SettingsSheet::pushButton));
        QCOMPARE(s->styleSheet(), QString(SettingsSheet::window));
        // The base size of 12 points is scaled by adjustFontSize, so the combo follows the
        // program's font scaling.
        QCOMPARE(s->form()->comboBox->font().pointSizeF(), 12.0 * adjustFontSize());
        // The update window belongs to this one.
        CHECKUPDATA* update = s->updateWindow();
        QVERIFY(update);
        // Parented to the settings window, the update window is destroyed with it.
        QCOMPARE(update->parentWidget(), s.get());
        QVERIFY(update->windowFlags() & Qt::Dialog);
        QVERIFY(!(
            update->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(update->windowModality(), Qt::ApplicationModal);
        // The update window exists from construction on but stays hidden until it is asked for.
        QVERIFY(update->isHidden());
        // The stand-in's accessors still reach the same controls.
        QCOMPARE(s->muteCheckBox(), s->form()->checkBox_mute);
        QCOMPARE(s->languageBox(), s->form()->comboBox);
        QCOMPARE(s->modelLabel(), s->form()->label_dev_model);
        QCOMPARE(s->softwareLabel(), s->form()->label_dev_softversion);
        QCOMPARE(s->hardwareLabel(), s->form()->label_dev_hardversion);
    }

    // Every text of both windows is drawn whole and in the application's font,
    // in the language the window was built in and after a switch to the
    // other; boxes whose text fits keep their place (formPlaces). A long
    // export folder is shortened in its middle to its place, also after
    // another is chosen, with the whole path as its tooltip.
    void textsFitTheirBoxes_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("English, then Chinese") << 1;
        QTest::newRow("Chinese, then English") << 0;
        QTest::newRow("both at 1.5x") << -1;
    }
    void textsFitTheirBoxes()
    {
        QFETCH(int, language);
        // The negative row runs no checks here: it runs the other two rows in a separate process
        // at scale 1.5, and prints that run's output if it fails.
        if (language < 0) {
            // The rows above again, in a copy of this test drawn 1.5 times as large.
            const auto copy = testsupport::runScaledCopy("1.5",
                { "textsFitTheirBoxes:English, then Chinese",
                    "textsFitTheirBoxes:Chinese, then English" });
            QVERIFY2(copy.passed, copy.output.constData());
            return;
        }
        sysSetValue.Language = language;
        sysSetValue.EQ_save_file_path = longFolder("first");
        // Five-character versions make the device lines wider than the usual ones.
        status_bar_value.software_version = status_bar_value.hardware_version = "10.10";
        auto s = makeWindow();
        // A report of 1 shows the mute box, so its text is measured too.
        s->recive_mute(1);
        s->show();
        QVERIFY(QTest::qWaitForWindowExposed(s.get()));
        // Confirms the scale from the environment took effect: 1 when QT_SCALE_FACTOR is unset,
        // 1.5 in the scaled copy.
        QCOMPARE(s->devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
        CHECKUPDATA* u = s->updateWindow();
        u->show();
        QVERIFY(QTest::qWaitForWindowExposed(u));
        // Pass 0 checks the language the window was built in; pass 1 checks the other, after the
        // switch at the end of pass 0.
        for (int pass = 0; pass < 2; ++pass) {
            expectFolderShown(*s, sysSetValue.EQ_save_file_path);
            // QCOMPARE inside a helper only returns from the helper, so the failure flag is
            // checked here to stop.
            if (QTest::currentTestFailed())
                return;
            QStringList clipped;
            // Every length of folder, of wide and narrow letters: the
            // shortened text is measured whole, not letter by letter.
            if (pass == 0) {
                const QString chosen = sysSetValue.EQ_save_file_path;
                // Four folders of 200 characters, each shown at every length from 1 to 200: 800
                // layouts, covering wide, narrow and mixed letters.
                for (const QString& folder : { chosen, QString(200, 'W'), QString(200, 'i'),
                         QString::fromUtf8("/导出/Wi.fj/") + QString(190, 'A') }) {
                    for (int length = 1; length <= folder.size(); ++length) {
                        showElidedInMiddle(s->form()->label_PATH, folder.left(length));
                        clipped << testsupport::clippedTexts(s.get()).filter("label_PATH");
                    }
                }
                // Restores the chosen path, so the whole-window checks below see the real folder.
                showElidedInMiddle(s->form()->label_PATH, chosen);
            }
            clipped << testsupport::clippedTexts(s.get());
            QString missing = missingGlyphs(s.get());
            // Each state puts different texts into the update window; all are checked in turn with
            // the same clipping and font tests.
            const std::function<void()> states[] = {
                [u] { u->ConnectFailedUI("V1.16"); },
                [u] { u->NoupdateUI("V1.16"); },
                [u] { u->installUnavailableUI("V1.16", "V10.100"); },
                [u] { u->updateUI("V1.16", "V10.100", QString(), QString()); },
                // The widest progress line: every figure at its longest.
                [u] { u->onDownloadProgress(1073741823, 1073741823); },
            };
            for (const auto& state : states) {
                state();
                clipped << testsupport::clippedTexts(u);
                missing += missingGlyphs(u);
                // Widened to its text, a status line still ends inside the window.
                for (QLabel* line : { u->label_Version, u->label_UpVersion })
                    if (!u->rect().contains(line->geometry()))
                        clipped << line->text() + " leaves the window";
            }
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("\n")));
            QVERIFY2(missing.isEmpty(), qPrintable("not in the font: " + missing));

            // Queues the answer for the next file dialog, so the chooser returns without waiting
            // for a user.
            ModalAnswers answers;
            answers.file(longFolder(QStringLiteral("chosen %1").arg(pass)));
            QTest::mouseClick(s->form()->UpdataSave, Qt::LeftButton);
            // No answers left means the click did open the chooser and took the queued folder.
            QCOMPARE(answers.pending(), 0);
            // The pass number in the name makes each pass choose a different folder, so a label
            // not updated would be caught.
            expectFolderShown(*s, longFolder(QStringLiteral("chosen %1").arg(pass)));
            if (QTest::currentTestFailed())
                return;
            // Flips 0 to 1 or 1 to 0, switching the window's language through the combo as a user
            // would.
            s->form()->comboBox->setCurrentIndex(1 - s->form()->comboBox->currentIndex());
        }
        // Two switches bring the record back to the starting language, for example 1, then 0, then
        // 1.
        QCOMPARE(sysSetValue.Language, language);
    }

    void texts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("expected"); // in the order of `names` below
        QTest::newRow("English")
            << 1
            << QStringList { "System Setting",
                   "Language selection:", "EQ Export File Directory:", "Change", "Power-up AutoRun",
                   "Filtered FR alignment", "Follow Pre:", "Enable",
                   "Close the main panel:", "Minimize to tray without exiting", "Exit program",
                   "Version Information", "High sampling rate mute", "Check Update", "Official Web",
                   "Save Changes", "Device Model:  ...", "Device software version:  Vx.xx",
                   "Device hardware version:  Vx.xx", "QUORVEL Vesk current version: V1.16" };
        const QStringList chinese { "系统设置", "语言选择:", "EQ导出文件存储目录:", "更改目录",
            "开机自动运行", "Filtered FR 对齐", "跟随前级：", "启用",
            "关闭主面板:", "最小化到托盘, 不退出程序", "退出程序", "版本信息", "高采样率静音",
            "检查更新", "官网", "保存设置", "设备型号:  ...", "设备软件版本:  Vx.xx",
            "设备硬件版本:  Vx.xx", "QUORVEL Vesk 当前版本: V1.16" };
        QTest::newRow("Chinese") << 0 << chinese;
        // Other values leave the texts the form was built with.
        QStringList untouched = chinese;
        untouched.last() = "QUORVEL Vesk 当前版本: ";
        QTest::newRow("Language 2") << 2 << untouched;
    }
    void texts()
    {
        QFETCH(int, language);
        QFETCH(QStringList, expected);
        sysSetValue.Language = language;
        // Each language gets the placeholder model name of its own language, which the label shows
        // as "...".
        status_bar_value.device_model = language == 1 ? "Device" : QString::fromUtf8("机型");
        // The window prefixes "V", so "x.xx" shows as "Vx.xx".
        status_bar_value.software_version = status_bar_value.hardware_version = "x.xx";
        auto s = makeWindow();
        const char* names[] = { "label_Head1", "label_language", "label_dir", "UpdataSave",
            "checkBox_firing", "checkBox_Filrtered", "followPreLabel", "followEnablecheckBox",
            "label_close", "radioButton_close1", "radioButton_close2", "label_Head3",
            "checkBox_mute", "pushButton_check", "pushButton_net", "pushButton_Reset",
            "label_dev_model", "label_dev_softversion", "label_dev_hardversion", "label_Version" };
        QStringList got;
        for (const char* n : names)
            got << text(*s, n);
        QCOMPARE(got, expected);
        // The first list item stays the same in every language.
        QCOMPARE(s->form()->comboBox->itemText(0), QString::fromUtf8("简体中文"));
    }

    void deviceLines_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("English, device")
            << 1 << "Vantor 3"
            << QStringList { "Device Model:  Vantor 3", "Device software version:  V1.25",
                   "Device hardware version:  V2.00" };
        QTest::newRow("Chinese, device") << 0 << "Vantor 3"
                                         << QStringList { "设备型号:  Vantor 3",
                                                "设备软件版本:  V1.25", "设备硬件版本:  V2.00" };
        // The placeholder of the other language is a model name like any other.
        QTest::newRow("English, Chinese placeholder")
            << 1 << "机型"
            << QStringList { "Device Model:  机型", "Device software version:  V1.25",
                   "Device hardware version:  V2.00" };
        QTest::newRow("Chinese placeholder")
            << 0 << "机型"
            << QStringList { "设备型号:  ...", "设备软件版本:  V1.25", "设备硬件版本:  V2.00" };
    }
    void deviceLines()
    {
        QFETCH(int, language);
        QFETCH(QString, model);
        QFETCH(QStringList, lines);
        sysSetValue.Language = language;
        auto s = makeWindow();
        status_bar_value.device_model = model;
        status_bar_value.software_version = "1.25";
        status_bar_value.hardware_version = "2.00";
        // Updata_ALL reads the device values and rebuilds the three lines, adding "V" before each
        // version ("1.25" becomes "V1.25").
        s->Updata_ALL();
        QCOMPARE((QStringList { s->modelLabel()->text(), s->softwareLabel()->text(),
                     s->hardwareLabel()->text() }),
            lines);

        // Language 2 leaves every line as it was.
        sysSetValue.Language = 2;
        status_bar_value.device_model = "Other";
        s->Updata_ALL();
        QCOMPARE(s->modelLabel()->text(), lines[0]);
    }

    // What each control writes, whether the file is rewritten at once, and the
    // signal it sends.
    void controls_data()
    {
        QTest::addColumn<QString>("control");
        // Whether the click writes the settings file at once, rather than only changing the
        // record.
        QTest::addColumn<bool>("rewritesFile");
        QTest::newRow("Power-up AutoRun") << "checkBox_firing" << true;
        QTest::newRow("Filtered FR alignment") << "checkBox_Filrtered" << true;
        QTest::newRow("High sampling rate mute") << "checkBox_mute" << false;
        QTest::newRow("Follow Pre") << "followEnablecheckBox" << false;
        QTest::newRow("Exit program") << "radioButton_close2" << true;
        QTest::newRow("Minimize to tray") << "radioButton_close1" << true;
    }
    void controls()
    {
        QFETCH(QString, control);
        QFETCH(bool, rewritesFile);
        // Auto_run is false, so clicking its box can only turn it on.
        sysSetValue.Auto_run = false;
        // CloseBehavior starts opposite to the clicked radio button (true only for close1), so
        // every radio row makes a real change.
        sysSetValue.CloseBehavior = control == "radioButton_close1";
        Config_update();
        auto s = makeWindow();
        // The box is shown unchecked, so a click can turn it on; hidden, it could not be clicked.
        s->recive_mute(0); // the device offers the mute option
        s->show();
        QSignalSpy autoRun(s.get(), &SystemSetting::auto_run_changed);
        QSignalSpy filtered(s.get(), &SystemSetting::update_Filtered_FR);
        QSignalSpy mute(s.get(), &SystemSetting::update_Mute);
        QSignalSpy follow(s.get(), &SystemSetting::sigFollowPreClicked);
        QSignalSpy language(s.get(), &SystemSetting::language_changed);
        // A copy of the record before the click, used to tell changed fields from untouched ones.
        const SysSetInfo before = sysSetValue;
        // The marker is written after the window is built, so only the click can replace it.
        writeFile(settingsFilePath(), kUntouched);

        auto* button = s->findChild<QAbstractButton*>(control);
        QVERIFY(button);
        // Clicks near the left edge, where the indicator sits, halfway down the control.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));

        const SysSetInfo& now = sysSetValue;
        QCOMPARE(now.Auto_run, control == "checkBox_firing" ? true : before.Auto_run);
        QCOMPARE(now.Filtered_FR_alignment,
            control == "checkBox_Filrtered" ? !before.Filtered_FR_alignment
                                            : before.Filtered_FR_alignment);
        // Absolute values are valid here because the setup fixed both fields before the click.
        QCOMPARE(now.High_sampling_rate_mute, control == "checkBox_mute");
        QCOMPARE(now.CloseBehavior, control == "radioButton_close2");
        // Follow Pre is only announced; the main window stores it.
        QCOMPARE(now.FollowPre, before.FollowPre);

        QCOMPARE(autoRun.size(), control == "checkBox_firing" ? 1 : 0);
        if (!autoRun.isEmpty())
            QCOMPARE(autoRun[0][0].toBool(), true);
        QCOMPARE(filtered.size(), control == "checkBox_Filrtered" ? 1 : 0);
        QCOMPARE(mute.size(), control == "checkBox_mute" ? 1 : 0);
        if (!mute.isEmpty())
            QCOMPARE(mute[0][0].toBool(), true);
        QCOMPARE(follow.size(), control == "followEnablecheckBox" ? 1 : 0);
        // The Follow Pre signal carries the new checked state, the opposite of the record's value.
        if (!follow.isEmpty())
            QCOMPARE(follow[0][0].toBool(), !before.FollowPre);
        // No control in this table sends the language signal.
        QCOMPARE(language.size(), 0);

        const QByteArray file = readFile(settingsFilePath());
        // A rewritten file must equal the serialised current record; otherwise the marker must
        // still be there.
        if (rewritesFile)
            QCOMPARE(file, Config_write());
        else
            QCOMPARE(file, QByteArray(kUntouched));
    }

    void languageComboSwitchesAndStores()
    {
        sysSetValue.Language = 0;
        Config_update();
        auto s = makeWindow();
        QCOMPARE(s->form()->comboBox->currentIndex(), 0);
        QSignalSpy changed(s.get(), &SystemSetting::language_changed);
        // A change made from code still emits the signal, updates the record and writes the file.
        s->form()->comboBox->setCurrentIndex(1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(sysSetValue.Language, 1);
        QVERIFY(readFile(settingsFilePath()).contains("\"Language\": 1"));
        // Texts switch at the moment the index changes, without reopening the window.
        QCOMPARE(s->form()->pushButton_Reset->text(), QString("Save Changes"));
        QCOMPARE(s->form()->label_Version->text(), QString("QUORVEL Vesk current version: V1.16"));
        s->form()->comboBox->setCurrentIndex(0);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(s->form()->pushButton_Reset->text(), QString::fromUtf8("保存设置"));
    }

    // Building the window stores nothing, whatever the file holds; a language
    // the list does not offer is kept (the list would have stored -1).
    void constructionKeepsTheFile_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("index");
        // The second column is the combo index the window shows; languages the list lacks show
        // index 0.
        QTest::newRow("Chinese") << 0 << 0;
        QTest::newRow("English") << 1 << 1;
        QTest::newRow("Language 2") << 2 << 0;
        QTest::newRow("Language -1") << -1 << 0;
    }
    void constructionKeepsTheFile()
    {
        QFETCH(int, language);
        QFETCH(int, index);
        sysSetValue.Language = language;
        writeFile(settingsFilePath(), kUntouched);
        auto s = makeWindow();
        // Construction leaves the file untouched, even though setting the combo's index could fire
        // its change handler.
        QCOMPARE(readFile(settingsFilePath()), QByteArray(kUntouched));
        // The record keeps its value, even for languages the combo cannot show.
        QCOMPARE(sysSetValue.Language, language);
        QCOMPARE(s->form()->comboBox->currentIndex(), index);
    }

    void boxesFollowTheRecord()
    {
        sysSetValue.Auto_run = false;
        sysSetValue.Filtered_FR_alignment = true;
        sysSetValue.High_sampling_rate_mute = true;
        sysSetValue.FollowPre = true;
        // CloseBehavior true corresponds to "Exit program", so close2 is checked and close1 is
        // not.
        sysSetValue.CloseBehavior = true;
        sysSetValue.EQ_save_file_path = "/data/eq exports";
        auto s = makeWindow();
        QVERIFY(!s->form()->checkBox_firing->isChecked());
        QVERIFY(s->form()->checkBox_Filrtered->isChecked());
        QVERIFY(s->form()->checkBox_mute->isChecked());
        QVERIFY(s->form()->followEnablecheckBox->isChecked());
        QVERIFY(s->form()->radioButton_close2->isChecked());
        QVERIFY(!s->form()->radioButton_close1->isChecked());
        // A short path is shown whole, with no ellipsis.
        QCOMPARE(s->form()->label_PATH->text(), QString("/data/eq exports"));
        QCOMPARE(s->runningVersion(), QString("V1.16"));
    }

    void directoryChooser()
    {
        auto s = makeWindow();
        const QString old = sysSetValue.EQ_save_file_path;
        ModalAnswers answers;
        // An empty answer is what the dialog returns on Cancel.
        answers.file(""); // Cancel
        writeFile(settingsFilePath(), kUntouched);
        QTest::mouseClick(s->form()->UpdataSave, Qt::LeftButton);
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.shown.size(), 1);
        QCOMPARE(answers.shown[0].title, QString::fromUtf8("选择目录"));
        // The chooser opens at the user's home directory, passed as the dialog's text.
        QCOMPARE(answers.shown[0].text, QDir::homePath());
        // Cancel keeps both the record and the file unchanged.
        QCOMPARE(sysSetValue.EQ_save_file_path, old);
        QCOMPARE(readFile(settingsFilePath()), QByteArray(kUntouched));

        // A real folder under the test directory, with a space and CJK characters in its name.
        const QString chosen = dir->path() + QString::fromUtf8("/导出 files");
        answers.file(chosen);
        QTest::mouseClick(s->form()->UpdataSave, Qt::LeftButton);
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(sysSetValue.EQ_save_file_path, chosen);
        QCOMPARE(s->form()->label_PATH->toolTip(), chosen);
        // Choosing a folder rewrites the file with the whole current record.
        QCOMPARE(readFile(settingsFilePath()), Config_write());
    }

    // A folder whose name looks like markup is shown as it is named, in the
    // label and in its tooltip.
    void folderNamedLikeMarkup()
    {
        // Tags, a doubled space and an entity: all are changed if the text is treated as HTML.
        const QString path = "/home/u/<b>bold</b>  &amp; <i>co</i>";
        sysSetValue.EQ_save_file_path = path;
        auto s = makeWindow();
        QLabel* label = s->form()->label_PATH;
        QCOMPARE(label->text(), path);
        // Plain text keeps the label from rendering the tags or decoding the entity.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The tooltip is drawn as markup exactly when it looks like markup.
        QString tip = label->toolTip();
        // Qt draws a tooltip as rich text when mightBeRichText says so; the tip is turned into
        // what would be drawn before comparing.
        if (Qt::mightBeRichText(tip)) {
            QTextDocument drawn;
            drawn.setHtml(tip);
            tip = drawn.toPlainText();
        }
        QCOMPARE(tip, path);
    }

    void languageLock()
    {
        auto s = makeWindow();
        QComboBox* combo = s->form()->comboBox;
        const QString rule = SettingsSheet::languageComboDisabled;
        // Called twice, to show the disabled rule is added only once.
        s->change_language(false);
        s->change_language(false);
        QVERIFY(!combo->isEnabled());
        QCOMPARE(combo->styleSheet().count(rule), 1);
        // The sheet is the base combo sheet with the disabled rule appended.
        QCOMPARE(combo->styleSheet(), QString(SettingsSheet::languageCombo) + rule);
        // Greyed means no change by the user.
        s->show();
        // A key press on the disabled combo leaves the English index 1 from init unchanged.
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(combo->currentIndex(), 1);
        s->change_language(true);
        QVERIFY(combo->isEnabled());
        // Enabling again leaves the rule in the sheet exactly once, not twice.
        QCOMPARE(combo->styleSheet().count(rule), 1);
    }

    // The form is built when the window is first shown or a control asked
    // for: built after a run of calls, it is the form built at once and
    // given the same calls, control for control.
    void lateFormMatchesEarlyOne_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("no call") << QStringList {};
        QTest::newRow("mute states")
            << QStringList { "mute -1", "mute 1", "mute 7", "mute 0", "mute -1", "mute 7" };
        QTest::newRow("mute shown, then no news") << QStringList { "mute 1", "mute 7" };
        QTest::newRow("language box locked") << QStringList { "lock" };
        QTest::newRow("language box locked, then free") << QStringList { "lock", "free" };
        QTest::newRow("device lines") << QStringList { "device", "refresh", "disconnect" };
        // Each language's texts widen the controls they do not fit.
        QTest::newRow("English, then Chinese") << QStringList { "language 0" };
        QTest::newRow("languages switched")
            << QStringList { "language 0", "device", "language 1", "refresh" };
    }
    void lateFormMatchesEarlyOne()
    {
        QFETCH(QStringList, steps);
        // "Device" is the English placeholder model, so both windows start with "..." in the model
        // line.
        status_bar_value.device_model = QStringLiteral("Device");
        status_bar_value.software_version = status_bar_value.hardware_version = "x.xx";
        // The early window builds its form at once; the late one builds it only when look calls
        // form().
        auto early = makeWindow();
        early->form();
        auto late = makeWindow();
        for (const QString& step : steps) {
            // Takes the text after the first space: "mute 7" gives "7", "lock" gives an empty
            // string.
            const QString arg = step.section(' ', 1);
            // Each step is applied to both windows in the same order, so any difference comes from
            // when the form was built.
            for (SystemSetting* s : { early.get(), late.get() }) {
                if (step.startsWith("mute"))
                    s->recive_mute(arg.toInt());
                else if (step == "lock" || step == "free")
                    s->change_language(step == "free");
                else if (step.startsWith("language"))
                    sysSetValue.Language = arg.toInt();
                else if (step == "device")
                    status_bar_value.device_model = QStringLiteral("Vantor 3");
                else if (step == "disconnect")
                    status_bar_value.device_model = QStringLiteral("Device");
                // A second if-chain: language steps refresh the texts, and device steps rebuild
                // the device lines.
                if (step.startsWith("language") || step == "refresh")
                    s->Update_SysSetting_Ui();
                else if (step == "device" || step == "disconnect")
                    s->Updata_ALL();
            }
        }
        // One line per form widget: name, geometry, text, checked state, hidden and enabled flags,
        // style sheet and font.
        const auto look = [](SystemSetting& s) {
            QStringList lines;
            for (QWidget* w : s.form()->label_Head1->parentWidget()->findChildren<QWidget*>()) {
                // Skips widgets that belong to another top-level window, such as the update
                // window.
                if (w->window() != &s)
                    continue;
                QString line;
                QDebug(&line) << w->objectName() << w->geometry() << w->property("text")
                              << w->property("checked") << w->isHidden() << w->isEnabled()
                              << w->styleSheet() << w->font();
                lines << line;
            }
            return lines;
        };
        // The late form must match the early one widget for widget, in the same order.
        QCOMPARE(look(*late), look(*early));
    }

    void muteBoxFromTheDevice()
    {
        auto s = makeWindow();
        QSignalSpy mute(s.get(), &SystemSetting::update_Mute);
        writeFile(settingsFilePath(), kUntouched);
        // A report of 1 shows the box checked.
        s->recive_mute(1);
        QVERIFY(!s->muteCheckBox()->isHidden());
        QVERIFY(s->muteCheckBox()->isChecked());
        // A report of -1 both hides and unchecks the box.
        s->recive_mute(-1); // unplugged
        QVERIFY(s->muteCheckBox()->isHidden());
        QVERIFY(!s->muteCheckBox()->isChecked());
        // Device reports send no mute signal and change neither the record nor the file.
        QCOMPARE(mute.size(), 0);
        QCOMPARE(sysSetValue.High_sampling_rate_mute, false);
        QCOMPARE(readFile(settingsFilePath()), QByteArray(kUntouched));
    }

    void officialWeb_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("url"); // empty: nothing opened
        QTest::newRow("English") << 1 << QString(kOfficialWebEnglish);
        QTest::newRow("Chinese") << 0 << QString(kOfficialWebChinese);
        QTest::newRow("Language 2") << 2 << QString();
    }
    void officialWeb()
    {
        QFETCH(int, language);
        QFETCH(QString, url);
        UrlRecorder recorder;
        // Routes https links to the recorder, so the click is recorded instead of opening a
        // browser.
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        sysSetValue.Language = language;
        auto s = makeWindow();
        QTest::mouseClick(s->form()->pushButton_net, Qt::LeftButton);
        // Removed before the checks, because a failing QCOMPARE returns early and would leave the
        // handler installed.
        QDesktopServices::unsetUrlHandler("https");
        // Language 2 opens nothing.
        QCOMPARE(recorder.urls.size(), url.isEmpty() ? 0 : 1);
        if (!url.isEmpty()) {
            QCOMPARE(recorder.urls[0], QUrl(url));
            if (language == 0)
                QCOMPARE(recorder.urls[0].path(), QString("/zh/quorvel"));
        }
    }

    void saveChangesOnlyCloses()
    {
        auto s = makeWindow();
        s->show();
        QTest::mouseClick(s->form()->checkBox_Filrtered, Qt::LeftButton, {}, QPoint(8, 15));
        // The box click alone has already written the file.
        const QByteArray afterChange = readFile(settingsFilePath());
        // Save Changes hides the window without writing again.
        QTest::mouseClick(s->form()->pushButton_Reset, Qt::LeftButton);
        QVERIFY(!s->isVisible());
        QCOMPARE(readFile(settingsFilePath()), afterChange);
        QVERIFY(afterChange.contains("\"Filtered_FR_alignment\": true"));
    }

    // Both windows open centred on their parent: the settings window at every
    // showing, the update window from its second showing on.
    void centredOnParent()
    {
        QWidget parent;
        parent.setGeometry(200, 100, 1001, 701);
        parent.show();
        // Owned by the stack parent, so it is deleted with it; no unique_ptr is needed.
        auto* s = new SystemSetting(&parent);
        // The Dialog flag makes the child its own top-level window, so it can be placed relative
        // to its parent.
        s->setWindowFlags(s->windowFlags() | Qt::Dialog);
        const QRect p = parent.geometry();
        // Centres using the inclusive right and bottom edges; for the parent at (200,100) sized
        // 1001 by 701 and a 710 by 430 window, x = 700 - 354 = 346 and y = 450 - 214 = 236.
        auto centred = [&p](const QWidget* w) {
            return QPoint((p.left() + p.right()) / 2 - (w->width() - 1) / 2,
                (p.top() + p.bottom()) / 2 - (w->height() - 1) / 2);
        };
        s->show();
        // Placement may land after the show events, so the position is polled until it matches.
        QTRY_COMPARE(s->pos(), centred(s));
        s->hide();
        // Moved away before the second show, so centring has to happen again.
        s->move(0, 0);
        s->show();
        QTRY_COMPARE(s->pos(), centred(s));

        CHECKUPDATA* u = s->updateWindow();
        u->move(7, 9);
        u->show();
        // Lets pending events run, so any move the window would make happens before the check.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(u->pos(), QPoint(7, 9)); // the first showing is left to the window system
        u->hide();
        u->show();
        QTRY_COMPARE(u->pos(),
            QPoint((s->geometry().left() + s->geometry().right()) / 2 - (u->width() - 1) / 2,
                (s->geometry().top() + s->geometry().bottom()) / 2 - (u->height() - 1) / 2));
        // Closing the update window only hides it.
        QVERIFY(u->close() == false);
        QVERIFY(u->isHidden());
        QVERIFY(!s->findChildren<CHECKUPDATA*>().isEmpty());
    }

    // Escape closes the update window as its close button does (it only
    // hides), wherever the focus is inside it.
    void updateWindowClosesOnEscape_data()
    {
        QTest::addColumn<bool>("onButton");
        QTest::newRow("window") << false;
        QTest::newRow("Update button") << true;
    }

    void updateWindowClosesOnEscape()
    {
        QFETCH(bool, onButton);
        auto s = makeWindow();
        CHECKUPDATA* u = s->updateWindow();
        // Shows the update state, which has the Update button that the second row focuses.
        u->updateUI("V1.16", "V1.17", QString(), QString());
        u->show();
        // Waits until the window is active, so the key goes to it.
        QVERIFY(QTest::qWaitForWindowActive(u, testsupport::kDeadlineMs));
        QWidget* target = u;
        if (onButton) {
            u->pushButton_Update->setFocus();
            // Focus changes arrive through events, so this polls until the button has focus.
            QTRY_VERIFY(u->pushButton_Update->hasFocus());
            target = u->pushButton_Update;
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(u->isHidden());
        // The same window object is kept after hiding, not built anew.
        QCOMPARE(s->updateWindow(), u);
    }

    // In the program: the language combo switches the main window too, the
    // mute box starts hidden until the device reports, and a long export
    // folder fits its place.
    void mainWindowFollowsTheLanguage()
    {
        sysSetValue.Language = 0;
        sysSetValue.EQ_save_file_path = longFolder("main");
        Config_update();
        // Building the main window also sets up the settings window this test reaches as
        // systemset.
        auto w = std::make_unique<MainWindow>();
        QCOMPARE(
            internals(*w).ui->PButton_Set_2->toolTip(), QString::fromUtf8("保存当前配置(Ctrl+S)"));
        // The mute box stays hidden until the device reports.
        QVERIFY(systemset->muteCheckBox()->isHidden());
        // Switching the combo also changes the main window's tooltip and writes the language to
        // the file.
        systemset->form()->comboBox->setCurrentIndex(1);
        QCOMPARE(internals(*w).ui->PButton_Set_2->toolTip(), QString("Save curren config(Ctrl+S)"));
        QCOMPARE(systemset->form()->label_Head1->text(), QString("System Setting"));
        QVERIFY(readFile(settingsFilePath()).contains("\"Language\": 1"));

        // The settings button titles the window and refreshes its lines.
        w->on_PButton_Set_clicked();
        QCOMPARE(systemset->windowTitle(), QString("SystemSetting"));
        QVERIFY(systemset->isVisible());
        // Styled by the main window too, the folder still fits its place.
        expectFolderShown(*systemset, longFolder("main"));
        QTest::mouseClick(
            systemset->form()->followEnablecheckBox, Qt::LeftButton, {}, QPoint(8, 15));
        // Unlike in controls, here the main window stores the Follow Pre click in the record.
        QCOMPARE(sysSetValue.FollowPre, true);
        // Hidden before the main window is destroyed at the end of the test.
        systemset->hide();
    }
};

int main(int argc, char* argv[])
{
    // As the program starts: a point is one pixel.
    qputenv("QT_FONT_DPI", "72");
    // Built with the program's own application class rather than a plain QApplication.
    MacApplication app(argc, argv);
    TestSettings test;
    // Records this source's folder, so QFINDTESTDATA finds files next to it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings.moc"
