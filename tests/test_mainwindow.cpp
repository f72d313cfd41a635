// The main window as built: construction order effects, the files of a first
// start, status bar, menus, Help, the settings button, the row slot tables,
// the band count, the timers, the hover frame of the row boxes and the mute frame.

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include <memory>

#include "app/browser.h"
#include "app/help_links.h"
#include "app/macapplication.h"
#include "app/mainwindow.h"
#include "window_internals.h"
#include "app/mainwindow_ui.h"
#include "app/palette.h"
#include "app/startup.h"
#include "app/status_labels.h"
#include "deadlines.h"
#include "device/device_state.h"
#include "device/hid_device.h"
#include "device/threads.h"
#include "dsp/band.h"
#include "dsp/grid.h"
#include "editor/editor_state.h"
#include "settings/systemsetting.h"
#include "opened_device.h"
#include "simhid.h"
#include "url_recorder.h"
#include "modal_answers.h"
#include "warning_log.h"
#include "window_fixture.h"
#include "store/channel_modes.h"
#include "store/paths.h"
#include "store/settings.h"
#include "widgets/balance.h"
#include "widgets/customcontrols.h"
#include "widgets/framelesshelper.h"
#include "widgets/resources.h"
#include "workspace/workspace_state.h"

namespace {

// Returns an empty string when the file cannot be opened, so a missing file makes the later
// contains() checks fail instead of stopping the run. The bytes are decoded as UTF-8.
QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Each test function builds its own window inside the directory that init() makes fresh. The dir
// member keeps that QTemporaryDir alive until the next init() replaces it, so files the window
// writes stay readable for the whole test.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // Clears the shared warning log before building, so constructionBindsEverySlot sees only what
    // this one construction printed. Unlike the look tests, the window is neither shown nor given
    // a language here; tests that need either do it themselves.
    std::unique_ptr<MainWindow> makeWindow()
    {
        testsupport::warningLog().clear();
        return std::make_unique<MainWindow>();
    }

    // Writes the settings file with this language before the window reads it.
    void presetLanguage(int language)
    {
        // The window reads the settings file while it is constructed, so this has to run before
        // makeWindow() for the language to take effect.
        config_Init();
        sysSetValue.Language = language;
        Config_update();
    }

private slots:
    // Runs once for the whole run. The log is installed before any window exists, so warnings
    // printed during construction are caught.
    void initTestCase()
    {
        initResources();
        testsupport::installWarningLog(); // debug chatter of the stores is dropped
    }

    // Runs before every test function. Each test gets an empty directory, which is what
    // firstStartInEmptyDirectory relies on. The two globals go back to the values the first-start
    // checks expect, because bandCountFollowsTheEditedSet changes show_EQ_ui to 4 and then 0.
    void init()
    {
        dir = freshWindowDir();
        // freshWindowDir() gives null when it fails; stopping here keeps the test from
        // dereferencing it later.
        QVERIFY(dir);
        show_EQ_ui = 2;
        Silent_Sign = -1;
    }

    // Stops the device threads once, after every test has run.
    void cleanupTestCase() { stopDeviceThreads(); }

    // Building the window alone, with no settings present, has to create all five files listed
    // below.
    void firstStartInEmptyDirectory()
    {
        auto w = makeWindow();
        const MainWindowInternals in = internals(*w);
        const QString base = dir->path();
        for (const char* file : { "EQ_systemsetting_file.QVconfig", "EQ_fre_tar_file.QVconfig",
                 "Workspace_Config/EQ_config.QVconfig", "Workspace_Config/EQ_config_R.QVconfig",
                 "Workspace_Config/ui_config.txt" })
            QVERIFY2(QFile::exists(base + "/" + file), file);
        // The version is looked for with its quotes, so only a stored string value "V1.16"
        // matches.
        QVERIFY(readFile(base + "/EQ_systemsetting_file.QVconfig").contains("\"V1.16\""));
        QCOMPARE(sysSetValue.Language, 1);

        QCOMPARE(w->windowTitle(), QString("Quorvel Vesk"));
        QCOMPARE(one_biaozhi > 0, true);

        // Preamp row and band rows 1 and 2 only.
        MainWindowUi& ui = *in.ui;
        // Only the preamp row and the first two band rows are visible, matching show_EQ_ui = 2
        // from init(). The loop expects each row with band 3 or higher to be hidden.
        QVERIFY(!ui.groupBox_4->isHidden());
        for (const BandRowDescriptor& row : bandRowDescriptors())
            QCOMPARE(row.groupBox.of(ui)->isHidden(), row.band >= 3);

        QCOMPARE(in.saveButton, static_cast<QPushButton*>(ui.PButton_Set_2));
        // Autosave runs from the start with a 20000 ms (20 s) period. The stream check timer waits
        // until something starts it.
        QVERIFY(in.autosave_timer->isActive());
        QCOMPARE(in.autosave_timer->interval(), 20000);
        QVERIFY(!in.stream_check_timer->isActive());
        QCOMPARE(in.autosave_done, 0);

        // Both curve lists have one entry per grid point. Each entry is a {frequency, 0.0} pair,
        // and the ends match the ends of freqs1.
        QCOMPARE(in.fre_list.size(), qsizetype(kGridSize));
        QCOMPARE(in.tar_list.size(), qsizetype(kGridSize));
        QCOMPARE(in.fre_list.front(), (QList<double> { freqs1.front(), 0.0 }));
        QCOMPARE(in.tar_list.back(), (QList<double> { freqs1.back(), 0.0 }));
        // A first start shows only the combined curve, with the EQ box ticked.
        QVERIFY(in.Combined_show && !in.Source_show && !in.Target_show && !in.Filtered_show
            && !in.Each_show && !in.Compensated_show);
        QVERIFY(ui.checkBox_EQ->isChecked());

        // Fixed limits and start values of particular dials as the window builds them: a minimum
        // of -24, maxima of 100 and 45, and start values of -1 and 12.
        QCOMPARE(ui.gbox1_BL1->getMinValue(), -24.0);
        QCOMPARE(ui.gbox2_BL1->getMaxValue(), 100.0);
        QCOMPARE(ui.gbox3_BL3_9->getMaxValue(), 45.0);
        QCOMPARE(ui.gbox3_BL1_9->getValue(), -1.0);
        QCOMPARE(ui.gbox2_BL3->getValue(), 12.0);

        // The settings window exists as soon as the main window does: a hidden Dialog-flagged
        // child of the main window.
        QVERIFY(systemset);
        QCOMPARE(systemset->parentWidget(), w.get());
        QVERIFY(systemset->isHidden());
        QVERIFY(systemset->windowFlags() & Qt::Dialog);
        QVERIFY(in.framelessHelper);
        // The title area handled by the frameless helper is 60 pixels high.
        QCOMPARE(in.framelessHelper->titleHeight(), 60u);
        // No mute state reported: the settings window hides its mute box.
        QVERIFY(systemset->muteCheckBox()->isHidden());
        QVERIFY(!systemset->muteCheckBox()->isEnabled());
    }

    // An older version string stored before start-up is overwritten, not kept alongside: the file
    // holds "V1.16" and no trace of "V1.00".
    void versionIsStampedOverAnOlderOne()
    {
        config_Init();
        sysSetValue.QuorvelVesk_version = "V1.00";
        Config_update();
        auto w = makeWindow();
        const QString text = readFile(settingsFilePath());
        QVERIFY(text.contains("\"V1.16\""));
        QVERIFY(!text.contains("V1.00"));
    }

    // A misspelt slot or object name shows up only as a warning at run time.
    void constructionBindsEverySlot()
    {
        // "No matching signal" comes from connecting slots by name, and "QObject::connect" from a
        // failed explicit connect. Either one in the log fails the test.
        auto w = makeWindow();
        for (const QString& warning : testsupport::warningLog()) {
            QVERIFY2(!warning.contains("No matching signal"), qPrintable(warning));
            QVERIFY2(!warning.contains("QObject::connect"), qPrintable(warning));
        }
    }

    // Each line of the channel-mode file pairs a preset number with a mode index, as the rows
    // show. "0:0" selects L+R for preset 0 and hides the channel switch. "0:1" selects L/R. An
    // entry only for preset 3 leaves the box with no selection (index -1).
    void channelModeOfLocalPreset0_data()
    {
        QTest::addColumn<bool>("writeFile");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("switchHidden");
        QTest::newRow("first start") << false << QByteArray() << 1 << false;
        QTest::newRow("no entry for preset 0") << true << QByteArray("3:0\n") << -1 << false;
        QTest::newRow("L+R") << true << QByteArray("0:0\n") << 0 << true;
        QTest::newRow("L/R") << true << QByteArray("0:1\n") << 1 << false;
    }

    void channelModeOfLocalPreset0()
    {
        QFETCH(bool, writeFile);
        QFETCH(QByteArray, content);
        QFETCH(int, index);
        QFETCH(bool, switchHidden);
        if (writeFile) {
            QFile f(channelModeFilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Created before the window, so any box shown during construction would be recorded; the
        // size check after it proves none was.
        ModalAnswers answers; // the restore at start-up asks nothing
        auto w = makeWindow();
        const MainWindowInternals in = internals(*w);
        QCOMPARE(answers.shown.size(), 0);
        // The mode box always holds two items, L+R first, whatever the file said; only the
        // selection changes.
        QCOMPARE(in.comboBox_PEQMode->currentIndex(), index);
        QCOMPARE(in.comboBox_PEQMode->count(), 2);
        QCOMPARE(in.comboBox_PEQMode->itemText(0), QString("L+R"));
        QCOMPARE(in.checkBox_channel->isHidden(), switchHidden);
    }

    // Each row gives the seven status label texts in their on-screen order, the Help and Import
    // menu items, and four tooltips.
    void statusBarMenusAndTooltips_data()
    {
        QTest::addColumn<int>("language");
        // Left to right, then the hidden device EQ label; the count is band 1
        // of the "Default" preset, which is on.
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("helpItems");
        QTest::addColumn<QStringList>("importItems");
        QTest::addColumn<QStringList>("tips"); // Import, Export, Help, save
        QTest::newRow("English") << 1
                                 << QStringList { "   Device   ", "   Disconnected   ",
                                        "   Audio Code   ", "   Sample   ", "   EQ Max NUM:10   ",
                                        "   EQ:1   ", "   DeviceEQ:ON   " }
                                 << QStringList { "Reference Guide", "Problem feedback" }
                                 << QStringList { "Target", "SourceFR", "Import Filters" }
                                 << QStringList { "Import", "Export", "Help",
                                        "Save curren config(Ctrl+S)" };
        QTest::newRow("Chinese") << 0
                                 << QStringList { "   机型   ", "   未连接   ", "   音频编码   ",
                                        "   采样率   ", "   EQ最大支持段数:10   ", "   EQ:1   ",
                                        "   设备EQ:开   " }
                                 << QStringList { "使用指南", "问题反馈" }
                                 << QStringList { "导入目标曲线", "导入源频响曲线", "导入滤波参数" }
                                 << QStringList { "导入", "导出", "帮助", "保存当前配置(Ctrl+S)" };
        // A language value other than 0 or 1 leaves the device labels as blank padding and the
        // save tooltip empty. The menus and the other tooltips fall back to the Chinese texts.
        QTest::newRow("other value")
            << 2
            << QStringList { "      ", "      ", "      ", "      ", "   EQ Max NUM:10   ",
                   "   EQ:1   ", "   DeviceEQ:ON   " }
            << QStringList { "使用指南", "问题反馈" }
            << QStringList { "导入目标曲线", "导入源频响曲线", "导入滤波参数" }
            << QStringList { "导入", "导出", "帮助", "" };
    }

    void statusBarMenusAndTooltips()
    {
        QFETCH(int, language);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, helpItems);
        QFETCH(QStringList, importItems);
        QFETCH(QStringList, tips);
        // Must come before makeWindow(), which reads the language during construction.
        presetLanguage(language);
        auto w = makeWindow();
        const MainWindowInternals in = internals(*w);
        // Shown and exposed so the status bar lays out its labels and their x positions can be
        // compared.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        // statusLabel4 is leftmost and statusLabel3 is the sixth visible one. statusLabel7 comes
        // last because it is hidden.
        const QList<QLabel*> order { statusLabel4, statusLabel5, statusLabel1, statusLabel2,
            statusLabel6, statusLabel3, statusLabel7 };
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(order[i]->text(), labels[i]);
        // i runs from 0 to 4. Each of the first five labels must sit in the status bar and left of
        // its neighbour, which covers all six visible labels; hidden statusLabel7 takes no part.
        for (int i = 0; i + 1 < 6; ++i) {
            QCOMPARE(order[i]->parentWidget(), static_cast<QWidget*>(in.ui->statusbar));
            QVERIFY2(order[i]->x() < order[i + 1]->x(), qPrintable(order[i]->text()));
        }
        QVERIFY(statusLabel7->isHidden());
        // statusLabel8 is never placed anywhere: it has no parent at all.
        QVERIFY(!statusLabel8->parentWidget());

        // Collects the action texts of a menu in their order, separators included as empty texts.
        auto texts = [](QMenu* menu) {
            QStringList t;
            for (QAction* a : menu->actions())
                t << a->text();
            return t;
        };
        QCOMPARE(texts(in.menu_Help), helpItems);
        QCOMPARE(texts(in.menu_Import), importItems);
        // The Export menu's two item texts are not checked here, only their count.
        QCOMPARE(texts(in.menu_Export).size(), 2);
        QCOMPARE(in.ui->toolButton->menu(), in.menu_Import);
        QCOMPARE(in.ui->toolButton_2->menu(), in.menu_Export);
        QCOMPARE(in.ui->toolButton_3->menu(), in.menu_Help);
        // InstantPopup makes a click on the Help button open its menu at once, with no separate
        // arrow.
        QCOMPARE(in.ui->toolButton_3->popupMode(), QToolButton::InstantPopup);
        QCOMPARE(in.ui->toolButton->toolTip(), tips[0]);
        QCOMPARE(in.ui->toolButton_2->toolTip(), tips[1]);
        QCOMPARE(in.ui->toolButton_3->toolTip(), tips[2]);
        QCOMPARE(in.ui->PButton_Set_2->toolTip(), tips[3]);
    }

    void helpMenuOpensTheBrowser_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("feedback");
        QTest::newRow("English") << 1 << QString(help_links::kFeedbackEnglish);
        QTest::newRow("Chinese") << 0 << QString(help_links::kFeedbackChinese);
    }

    // Both Help items are triggered with the https handler pointed at the recorder, so
    // QDesktopServices hands the URLs to its "open" slot and no browser starts.
    void helpMenuOpensTheBrowser()
    {
        QFETCH(int, language);
        QFETCH(QString, feedback);
        presetLanguage(language);
        auto w = makeWindow();
        UrlRecorder recorder;
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        const QList<QAction*> actions = internals(*w).menu_Help->actions();
        QCOMPARE(actions.size(), 2);
        actions[0]->trigger();
        actions[1]->trigger();
        // Removed before the checks, so a failed check cannot leave the handler installed for
        // later tests.
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(recorder.urls.size(), 2);
        // The first item opens the user guide. Its fully encoded form must equal the stored
        // constant exactly.
        QCOMPARE(recorder.urls[0].toString(QUrl::FullyEncoded), QString(help_links::kUserGuide));
        // The guide's file name contains non-ASCII characters and a space. The encoded path must
        // end with this percent-encoded form, so the link survives encoding unchanged.
        QVERIFY(
            recorder.urls[0]
                .path(QUrl::FullyEncoded)
                .endsWith("/um/QUORVEL%20Vesk%E4%BD%BF%E7%94%A8%E6%8C%87%E5%8D%97%20v1.1%20.pdf"));
        // The second item opens the feedback page for the window's language.
        QCOMPARE(recorder.urls[1].toString(), feedback);

        // Texts of no Help item open nothing.
        QAction stray("Export filters");
        // Help items are told apart by their text, so an action whose text matches none of them
        // opens nothing.
        w->deal_On_triggered_Help(&stray);
        QCOMPARE(recorder.urls.size(), 2);
    }

    // With no browser to open a page, a box says so, in the window's
    // language, and gives the page's address: the guide, the feedback form
    // and, from the settings window, the maker's web site.
    void noBrowserSaysWhereThePageIs_data()
    {
        // "road" picks the way the page is asked for: the first Help item, the second, or the
        // settings window's web button.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        const QString guide = QString::fromLatin1(help_links::kUserGuide);
        QTest::newRow("guide, English") << 1 << "guide" << guide << "Remind"
                                        << "OK";
        QTest::newRow("guide, Chinese") << 0 << "guide" << guide << "提醒"
                                        << "好的";
        QTest::newRow("feedback, English")
            << 1 << "feedback" << QString(help_links::kFeedbackEnglish) << "Remind"
            << "OK";
        QTest::newRow("feedback, Chinese")
            << 0 << "feedback" << QString(help_links::kFeedbackChinese) << "提醒"
            << "好的";
        QTest::newRow("web site, English")
            << 1 << "web site" << QString(kOfficialWebEnglish) << "Remind"
            << "OK";
        QTest::newRow("web site, Chinese")
            << 0 << "web site" << QString(kOfficialWebChinese) << "提醒"
            << "好的";
    }

    // For each way a page can be opened, the test checks that one box appears with the page's
    // address on its last line.
    void noBrowserSaysWhereThePageIs()
    {
        QFETCH(int, language);
        QFETCH(QString, road);
        QFETCH(QString, address);
        QFETCH(QString, title);
        QFETCH(QString, button);
        presetLanguage(language);
        auto w = makeWindow();
        QList<QUrl> asked;
        // The opener records the URL and returns false, so the window treats the page as not
        // opened and shows its box.
        browser::setOpener([&asked](const QUrl& url) {
            asked << url;
            return false;
        });
        // The answer pressing this button is queued before anything is triggered. pending() being
        // 0 afterwards proves the box appeared and used it.
        ModalAnswers answers;
        answers.button(button);
        const QList<QAction*> help = internals(*w).menu_Help->actions();
        if (road == "guide")
            help[0]->trigger();
        else if (road == "feedback")
            help[1]->trigger();
        else
            QTest::mouseClick(systemset->form()->pushButton_net, Qt::LeftButton);
        // Put back to empty, so later tests open pages the normal way.
        browser::setOpener({});
        QCOMPARE(answers.pending(), 0);
        // Exactly one URL is asked for, and it is the expected one.
        QCOMPARE(asked, QList<QUrl> { QUrl(address) });
        QCOMPARE(answers.shown.size(), 1);
        QCOMPARE(answers.shown[0].title, title);
        // The box offers just that one button.
        QCOMPARE(answers.shown[0].choices, QStringList { button });
        // The address as it goes to a browser, on a line of its own.
        QVERIFY2(answers.shown[0].text.endsWith("\n" + address), qPrintable(answers.shown[0].text));
        // The language of the box is checked through one phrase of its text.
        QVERIFY2(answers.shown[0].text.contains(language == 1 ? "No web browser" : "无法打开网址"),
            qPrintable(answers.shown[0].text));
    }

    // With no device reported, the settings window shows placeholder model and version texts.
    void settingsButtonShowsFreshDeviceLabels()
    {
        auto w = makeWindow();
        const MainWindowInternals in = internals(*w);
        QTest::mouseClick(in.ui->PButton_Set, Qt::LeftButton);
        // The main window is never shown here, so the settings window may not count as visible;
        // not being hidden is enough.
        QVERIFY(systemset->isVisible() || !systemset->isHidden());
        QCOMPARE(systemset->windowTitle(), QString("SystemSetting"));
        QCOMPARE(systemset->modelLabel()->text(), QString("Device Model:  ..."));
        QCOMPARE(systemset->softwareLabel()->text(), QString("Device software version:  Vx.xx"));

        // Hidden again and given a new model name: the second click must show the new name, so the
        // labels are filled at each click, not once at construction.
        systemset->hide();
        status_bar_value.device_model = "Vantor 3";
        QTest::mouseClick(in.ui->PButton_Set, Qt::LeftButton);
        QVERIFY(!systemset->isHidden());
        QCOMPARE(systemset->modelLabel()->text(), QString("Device Model:  Vantor 3"));
    }

    // The settings window's follow signal writes its value straight into sysSetValue.FollowPre,
    // both to true and back to false.
    void followPreSlotStoresTheSetting()
    {
        auto w = makeWindow();
        emit systemset->sigFollowPreClicked(true);
        QCOMPARE(sysSetValue.FollowPre, true);
        emit systemset->sigFollowPreClicked(false);
        QCOMPARE(sysSetValue.FollowPre, false);
    }

    void rowControlsReachTheirBand_data()
    {
        QTest::addColumn<int>("band");
        // One row per band row, 1 through 11.
        for (int band = 1; band <= 11; ++band)
            QTest::addRow("band %d", band) << band;
    }

    // Every control of band N lands in the slot numbered for band N.
    void rowControlsReachTheirBand()
    {
        // The static window is built on the first row and shared by all eleven, to save rebuilding
        // it. It is destroyed after band 11, the last row.
        QFETCH(int, band);
        static std::unique_ptr<MainWindow> w;
        if (!w)
            w = makeWindow();
        // Descriptors start at index 0, so band N is at N - 1.
        const BandRowDescriptor& row = bandRowDescriptors()[band - 1];
        const MainWindowInternals in = internals(*w);
        MainWindowUi& ui = *in.ui;

        // each_EQ_num is zeroed before each action. Afterwards it must equal this row's band, so a
        // control wired to another band's slot, or to none, names itself in the failure message.
        const auto expectBand = [&](auto&& act, const char* what) {
            in.each_EQ_num = 0;
            act();
            QVERIFY2(in.each_EQ_num == band, what);
        };
        // Each dial and text field emits its signal directly, without user input, so only the
        // connection is under test.
        expectBand([&] { emit row.freqDial.of(ui)->valueChanged(3); }, "frequency dial");
        expectBand([&] { emit row.gainDial.of(ui)->valueChanged(3); }, "gain dial");
        expectBand([&] { emit row.qDial.of(ui)->valueChanged(3); }, "Q dial");
        expectBand([&] { emit row.freqText.of(ui)->editingFinished(); }, "frequency text");
        expectBand([&] { emit row.gainText.of(ui)->editingFinished(); }, "gain text");
        expectBand([&] { emit row.qText.of(ui)->editingFinished(); }, "Q text");
        // The index must actually change for the box to emit: 1 becomes 2, and anything else
        // becomes 1.
        expectBand(
            [&] {
                row.typeCombo.of(ui)->setCurrentIndex(
                    row.typeCombo.of(ui)->currentIndex() == 1 ? 2 : 1);
            },
            "type box");
        expectBand([&] { emit row.enable.of(ui)->clicked(true); }, "enable box");
        if (band == 11)
            w.reset();
    }

    void bandCountFollowsTheEditedSet()
    {
        auto w = makeWindow();
        const MainWindowInternals in = internals(*w);
        // Band numbers outside 1 to 11 are never reported as shown, even before the window
        // appears.
        QVERIFY(!w->Is_Show_EQ_ui(0));
        QVERIFY(!w->Is_Show_EQ_ui(12));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // After exposure, bands 1 and 2 report shown and band 3 does not, matching show_EQ_ui = 2.
        QVERIFY(w->Is_Show_EQ_ui(1));
        QVERIFY(w->Is_Show_EQ_ui(2));
        QVERIFY(!w->Is_Show_EQ_ui(3));

        // Left statuses for bands 1 to 5 are 1, 0, 1, 1, 1, with the right set all off. With
        // show_EQ_ui = 4 only bands 1 to 4 count: 1 + 0 + 1 + 1 = 3. Band 5 is on but not counted.
        const uint8_t left[] = { 1, 0, 1, 1, 1 };
        for (int band = 1; band <= 5; ++band) {
            EQ[band]->status = left[band - 1];
            EQ_R[band]->status = 0;
        }
        show_EQ_ui = 4;
        w->update_EQ_NUM();
        QCOMPARE(status_bar_value.eq_count, 3);
        QCOMPARE(statusLabel3->text(), QString("   EQ:3   "));

        // "L/R" with the right channel chosen counts the right set.
        EQ_R[2]->status = 1;
        // Only band 2 is on in the right set. L/R mode with the right channel ticked counts 1.
        in.comboBox_PEQMode->setCurrentIndex(1);
        in.checkBox_channel->setChecked(true);
        w->update_EQ_NUM();
        QCOMPARE(statusLabel3->text(), QString("   EQ:1   "));
        // "L+R" always counts the left set. The mode moves without the channel-mode
        // switch, whose reload would lay the rows out anew.
        {
            // The blocker keeps the mode change from reaching its slot. It is released at the
            // closing brace, before the count is taken again.
            const QSignalBlocker quiet(in.comboBox_PEQMode);
            in.comboBox_PEQMode->setCurrentIndex(0);
        }
        w->update_EQ_NUM();
        QCOMPARE(status_bar_value.eq_count, 3);

        // With no rows shown nothing is counted, whatever the statuses say.
        show_EQ_ui = 0;
        w->update_EQ_NUM();
        QCOMPARE(statusLabel3->text(), QString("   EQ:0   "));
    }

    void streamCheck_data()
    {
        // "released" means the check stops its timer and emits Is_Language(true). "locked" means
        // the band controls are disabled and the EQ maximum drops to 0. Rates of 48 and 192 kHz
        // release. 384 kHz PCM and DSD lock and keep checking. Placeholder rates do neither, and a
        // disconnected device releases even with a DSD code left over.
        QTest::addColumn<int>("connected");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<bool>("released");
        QTest::addColumn<bool>("locked");
        QTest::newRow("usable PCM") << 1 << "PCM"
                                    << "48kHz" << true << false;
        QTest::newRow("192 kHz") << 1 << "PCM"
                                 << "192kHz" << true << false;
        QTest::newRow("high PCM rate") << 1 << "PCM"
                                       << "384kHz" << false << true;
        QTest::newRow("DSD") << 1 << "DSD"
                             << "5.64MHz" << false << true;
        QTest::newRow("placeholder") << 1 << "PCM"
                                     << "Sample" << false << false;
        QTest::newRow("Chinese placeholder") << 1 << "PCM"
                                             << "采样率" << false << false;
        QTest::newRow("device gone") << 0 << "Audio Code"
                                     << "Sample" << true << false;
        QTest::newRow("device gone, DSD left") << 0 << "DSD"
                                               << "2.82MHz" << true << true;
    }

    void streamCheck()
    {
        QFETCH(int, connected);
        QFETCH(QString, code);
        QFETCH(QString, rate);
        QFETCH(bool, released);
        QFETCH(bool, locked);
        auto w = makeWindow();
        const MainWindowInternals in = internals(*w);
        QSignalSpy release(w.get(), &MainWindow::Is_Language);
        // The globals the check reads are set by hand, and the timer is started at 3000 ms so the
        // test can see whether the check stops it.
        hid_status = connected;
        status_bar_value.audio_code = code;
        status_bar_value.sample_rate = rate;
        in.stream_check_timer->start(3000);

        // The slot is called directly, so the result does not wait on the timer.
        w->timeoutSlot2();
        QCOMPARE(release.size(), released ? 1 : 0);
        if (released)
            QCOMPARE(release.first().first().toBool(), true);
        QCOMPARE(in.stream_check_timer->isActive(), !released);
        // The EQ maximum stays at 10 unless the stream locks the controls.
        QCOMPARE(status_bar_value.eq_max, locked ? 0 : 10);

        MainWindowUi& ui = *in.ui;
        QCOMPARE(ui.checkBox->isEnabled(), !locked);
        QCOMPARE(ui.gbox1_lineEdit->isEnabled(), !locked);
        QCOMPARE(ui.gbox1_BL1->isDialDisabled(), locked);
        // Index 10 is band 11, the last row. Its remove button stays enabled even when everything
        // else in the row is locked.
        const BandRowDescriptor& row = bandRowDescriptors()[10];
        QCOMPARE(row.enable.of(ui)->isEnabled(), !locked);
        QCOMPARE(row.typeCombo.of(ui)->isEnabled(), !locked);
        QCOMPARE(row.freqLabelCombo.of(ui)->isEnabled(), !locked);
        QCOMPARE(row.gainText.of(ui)->isEnabled(), !locked);
        QCOMPARE(row.qDial.of(ui)->mouseInputEnabled(), !locked);
        QCOMPARE(row.removeButton.of(ui)->isEnabled(), true);
        if (locked) {
            // A locked gain field also refuses focus, and the enable box switches to a sheet that
            // names the checked image.
            QCOMPARE(row.gainText.of(ui)->focusPolicy(), Qt::NoFocus);
            QVERIFY(row.enable.of(ui)->styleSheet().contains("2-checked.png"));
            // The boxes show the left set whatever the channel mode.
            QCOMPARE(ui.checkBox_8->isChecked(), EQ[1]->status != 0);
        }
    }

    void autosaveOnceAfterActivity_data()
    {
        // Preset indexes up to 99 are local presets; 103 stands on the device side, as the checks
        // below tell the two apart.
        QTest::addColumn<int>("selected");
        QTest::newRow("local preset") << 0;
        QTest::newRow("device preset") << 103;
    }

    void autosaveOnceAfterActivity()
    {
        QFETCH(int, selected);
        auto w = makeWindow();
        const MainWindowInternals in = internals(*w);
        // The spy catches a device-side save, which carries the preset index as its argument.
        QSignalSpy deviceSave(w.get(), &MainWindow::close_device_save_config);
        selectedRadioIndex = selected;
        const QString presetFile = dir->path() + "/Workspace_Config/EQ_config.QVconfig";
        // The local preset file is removed first, so its return proves the autosave wrote it.
        QVERIFY(QFile::remove(presetFile));

        // One tick saves once and sets autosave_done to 1. A local preset writes the file; a
        // device preset emits the save signal instead.
        w->timeoutSlot();
        QCOMPARE(in.autosave_done, 1);
        QCOMPARE(QFile::exists(presetFile), selected <= 99);
        QCOMPARE(deviceSave.size(), selected <= 99 ? 0 : 1);
        if (selected > 99)
            QCOMPARE(deviceSave.first().first().toInt(), selected);

        // Nothing more until new activity.
        QFile::remove(presetFile);
        // A second tick with autosave_done still 1 writes nothing and emits nothing.
        w->timeoutSlot();
        QVERIFY(!QFile::exists(presetFile));
        QCOMPARE(deviceSave.size(), selected <= 99 ? 0 : 1);

        // Stopped, so the restart below can only come from the simulated activity.
        in.autosave_timer->stop();
        // A drag: moves without a button reach only widgets that track the mouse.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        // A move with the left button held counts as activity: it clears autosave_done and
        // restarts the 20 s timer.
        QCoreApplication::sendEvent(in.ui->groupBox_4, &move);
        QCOMPARE(in.autosave_done, 0);
        QVERIFY(in.autosave_timer->isActive());
        QCOMPARE(in.autosave_timer->interval(), 20000);
    }

    // A deferred start-up task removes the update folder, contents included, and then starts the
    // version check, which the spy waits for.
    void deferredStartupTaskRemovesUpdateFolder()
    {
        const QString update = dir->path() + "/UpdateProgram/inner";
        QVERIFY(QDir().mkpath(update));
        // A temporary QFile creates an empty file and closes it at the end of the statement, so
        // the folder to remove is not empty.
        QFile(update + "/file").open(QIODevice::WriteOnly);
        auto w = makeWindow();
        QSignalSpy versionCheck(w.get(), &MainWindow::updata_version);
        QVERIFY(versionCheck.wait(testsupport::kDeadlineMs));
        QVERIFY(!QDir(dir->path() + "/UpdateProgram").exists());

        // A missing folder still leads to the update check.
        auto w2 = makeWindow();
        QSignalSpy again(w2.get(), &MainWindow::updata_version);
        QVERIFY(again.wait(testsupport::kDeadlineMs));
    }

    // The pointer onto a band row's type or caption box and off it again
    // (or the focus gone), delivered to the box so that the window's filter
    // sees it as it sees the real pointer: the box draws the 2-px light grey
    // frame while the pointer is over it, and exactly what it drew before once
    // the pointer has left. The frame shows only if the filter restyles the
    // box: its sheet reads the mark when the box is polished.
    void rowComboHoverFrame_data()
    {
        // The event type is stored as an int so it can go through the data table. Band 2 is used
        // for the caption box because band 1's is disabled.
        QTest::addColumn<int>("band");
        QTest::addColumn<bool>("caption");
        QTest::addColumn<int>("away");
        // The caption box of band 1, which is on, is disabled by the reload; band 2's is off.
        QTest::newRow("type box, pointer leaves") << 1 << false << int(QEvent::Leave);
        QTest::newRow("type box, focus lost") << 1 << false << int(QEvent::FocusOut);
        QTest::newRow("caption box, pointer leaves") << 2 << true << int(QEvent::Leave);
    }

    void rowComboHoverFrame()
    {
        QFETCH(int, band);
        QFETCH(bool, caption);
        QFETCH(int, away);
        auto w = makeWindow();
        const MainWindowInternals in = internals(*w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Band rows start at descriptor index 0.
        const BandRowDescriptor& row = bandRowDescriptors()[static_cast<std::size_t>(band - 1)];
        QComboBox* combo = caption ? row.freqLabelCombo.of(*in.ui) : row.typeCombo.of(*in.ui);
        // The frame test needs a box that is visible and enabled.
        QVERIFY(combo->isVisible() && combo->isEnabled());

        // The box as the column shows it: its own pixels over the column's.
        QWidget* column = in.ui->scrollAreaWidgetContents;
        // The box is grabbed through its column, so it is compared as it looks over the column's
        // pixels. RGB32 drops alpha from the comparison.
        const auto drawn = [&] {
            return column->grab(QRect(combo->mapTo(column, QPoint(0, 0)), combo->size()))
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        // Counts pixels that are exactly the light frame grey.
        const auto framePixels = [](const QImage& image) {
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixel(x, y) == qRgb(QV_LIGHT_GREY_RGB);
            return n;
        };

        const QImage before = drawn();
        QEvent enter(QEvent::Enter);
        // An Enter event sent straight to the box reaches the window's filter. The filter sets the
        // box's "hasFocus" mark, which the box's sheet reads when it is polished.
        QCoreApplication::sendEvent(combo, &enter);
        QCOMPARE(combo->property("hasFocus").toBool(), true);
        const QImage over = drawn();
        // Two pixels deep along both long sides at least, rounded corners aside.
        const int frame = framePixels(over) - framePixels(before);
        // A 2-px frame along the top and bottom edges gives 4 rows of grey. Allowing 10 pixels per
        // row for the rounded corners, a 100-px box needs at least 4 × 90 = 360 more grey pixels.
        QVERIFY2(frame >= 4 * (combo->width() - 10), qPrintable(QString::number(frame)));

        if (away == QEvent::FocusOut) {
            QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(combo, &focusOut);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(combo, &leave);
        }
        // Either a Leave or a FocusOut clears the mark, and the box must then draw exactly what it
        // drew before the pointer came.
        QCOMPARE(combo->property("hasFocus").toBool(), false);
        QCOMPARE(drawn(), before);
    }

    void chartZoom()
    {
        auto w = makeWindow();
        const MainWindowInternals in = internals(*w);

        // Sends a vertical wheel event of the given angle delta straight to the chart view. 120 is
        // one notch.
        auto wheel = [&](int delta) {
            QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(in.chartView, &e);
        };
        in.axisY->setRange(-30, 30);
        // One notch up widens ±30 by 1 on each side to ±31. Two notches down then bring it to ±29.
        wheel(120);
        QCOMPARE(in.axisY->min(), -31.0);
        QCOMPARE(in.axisY->max(), 31.0);
        wheel(-120);
        wheel(-120);
        QCOMPARE(in.axisY->min(), -29.0);
        in.axisY->setRange(-10, 10);
        // At ±10 a notch down leaves the range unchanged, and at ±98 a notch up does the same.
        wheel(-120);
        QCOMPARE(in.axisY->min(), -10.0);
        QCOMPARE(in.axisY->max(), 10.0);
        in.axisY->setRange(-98, 98);
        wheel(120);
        QCOMPARE(in.axisY->min(), -98.0);
        QCOMPARE(in.axisY->max(), 98.0);
    }

    void muteFrameOnlyWhileConnected()
    {
        auto w = makeWindow();
        // The device threads are stopped so the test's own OpenedDevice receives every write.
        QVERIFY(stopDeviceThreads(testsupport::kDeadlineMs)); // the test opens the device itself
        OpenedDevice device;
        QVERIFY(device.isOpen());
        sim::Engine& engine = device.engine;

        // With hid_status not 1, a mute request writes nothing to the device.
        emit systemset->update_Mute(true);
        QCOMPARE(engine.writes().size(), size_t(0));
        hid_status = 1;
        // Once connected, each request writes one frame: the same command, with data 1 for on and
        // 0 for off.
        emit systemset->update_Mute(true);
        emit systemset->update_Mute(false);
        const auto writes = engine.writes();
        QCOMPARE(writes.size(), size_t(2));
        const sim::Frame on = sim::parseWrite(writes[0].bytes);
        const sim::Frame off = sim::parseWrite(writes[1].bytes);
        QVERIFY(on.ok && off.ok);
        QCOMPARE(on.command, 0x1116u);
        QCOMPARE(on.data, 1);
        QCOMPARE(off.data, 0);
    }

    void settingsWindowMuteBox_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        // A state of -1 hides and disables the mute box. 1 and 0 show it enabled, ticked or not.
        QTest::newRow("no device") << -1 << false << false << false;
        QTest::newRow("on") << 1 << true << true << true;
        QTest::newRow("off") << 0 << true << false << true;
    }

    void settingsWindowMuteBox()
    {
        QFETCH(int, state);
        QFETCH(bool, visible);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        // The settings window is built on its own, with no main window around it.
        SystemSetting s;
        s.recive_mute(state);
        QCOMPARE(!s.muteCheckBox()->isHidden(), visible);
        QCOMPARE(s.muteCheckBox()->isChecked(), checked);
        QCOMPARE(s.muteCheckBox()->isEnabled(), enabled);

        // Any other value only enables the box.
        s.recive_mute(7);
        QCOMPARE(!s.muteCheckBox()->isHidden(), visible);
        QCOMPARE(s.muteCheckBox()->isChecked(), checked);
        QVERIFY(s.muteCheckBox()->isEnabled());
    }

    // Last: a quit event ends any event loop started afterwards.
    void quitEventIsRemembered()
    {
        // The cast holds only because main() creates a MacApplication.
        auto* app = qobject_cast<MacApplication*>(qApp);
        QVERIFY(app);
        QVERIFY(!app->isSystemQuitRequested());
        QEvent quit(QEvent::Quit);
        // The Quit event is sent straight to the application object, not posted, so the flag is
        // set before the check.
        QCoreApplication::sendEvent(app, &quit);
        QVERIFY(app->isSystemQuitRequested());
    }
};

int main(int argc, char* argv[])
{
    // A custom main takes the place of QTEST_MAIN, so the application object is the MacApplication
    // that quitEventIsRemembered needs.
    MacApplication app(argc, argv);
    // Fixes point-to-pixel conversion at 96 DPI, so text sizes do not depend on the screen the
    // tests run on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMainWindow test;
    // Records the source directory, so QFINDTESTDATA can find files next to this source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_mainwindow.moc"
