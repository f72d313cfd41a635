// The device dispatcher on a real main window: the simulated device models
// connect through the connect and receive threads, and the test checks the
// frames the program writes, the status bar, the flags and the records.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include "app/mainwindow.h"
#include "instance/socket_folders.h"
#include "window_internals.h"
#include "app/mainwindow_ui.h"
#include "app/startup.h"
#include "app/status_labels.h"
#include "deadlines.h"
#include "device/device_session.h"
#include "device/device_state.h"
#include "device/hid_device.h"
#include "device/preset_records.h"
#include "device/threads.h"
#include "dsp/band.h"
#include "editor/editor_state.h"
#include "frame_texts.h"
#include "preloaded_program.h"
#include "settings/systemsetting.h"
#include "sim_models.h"
#include "sim_slot_model.h"
#include "store/paths.h"
#include "store/presets.h"
#include "store/settings.h"
#include "widgets/balance.h"
#include "widgets/customcontrols.h"
#include "widgets/resources.h"
#include "workspace/workspace.h"
#include "workspace/workspace_state.h"

namespace {

// One simulated engine serves the whole process. The window's device threads and these tests act
// on the same instance, so a model, a plug or the list of writes set in one test lasts into the
// next until it is reset or replaced.
sim::Engine& engine() { return sim::Engine::instance(); }

// Frames of the handshake and the echoes, in the order written.
QStringList linkFrames()
{
    // Only written frames whose command is one of these five are kept, so other traffic the
    // program writes in between cannot shift the order that connectFrames compares.
    return writtenFrameTexts([](uint32_t c) {
        return c == 0x1101 || c == 0x1120 || c == 0x9D01 || c == 0x1104 || c == 0x1111;
    });
}

// Device state the workspace resets when the device list is cleared.
void clearDeviceFlags()
{
    // These are globals the dispatcher reads and writes. init resets them before each test, and
    // unplugAtEveryStage resets them after each cycle, so one connection's leftovers cannot steer
    // the next.
    execute_biaozhi = false;
    Silent_Sign = -1;
    Vantor3_flag = true;
    send_ui_biao = tem_ui_biao = 0;
    Device_EQ_sign = false;
    send_biaozhi = false;
    // Names that match no preset: the next channel-mode pass is a preset switch
    // and asks nothing.
    current_name = QStringLiteral("thesame");
    old_name = QStringLiteral("different");
}

} // namespace

// One MainWindow is built in initTestCase and lives through every test. init unplugs whatever the
// previous test left, waits until the program has handled the loss, and then resets the shared
// flags. Each test therefore starts without a device and with language 1, which the status rows
// below show as English.
class TestDispatch : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Owned here: created in initTestCase and deleted in cleanupTestCase, only after the engine is
    // unplugged and the device threads are stopped.
    MainWindow* w = nullptr;
    // Gives access to the window's inner widgets and timers, which the tests check directly.
    MainWindowInternals in() const { return internals(*w); }
    // The model currently plugged in. drain ticks it, so it must be set before drain is called;
    // connectModel sets it.
    std::shared_ptr<sim::ScriptedModel> model;

    // Plugs `m` in and waits until the program has handled its whole burst:
    // a keep-alive queued behind it is echoed only after everything before it.
    void connectModel(std::shared_ptr<sim::ScriptedModel> m);
    void drain();
    void unplug();

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void connectFrames_data();
    void connectFrames();
    void statusAndLabels_data();
    void statusAndLabels();
    void modelBRecordsAndControls();
    void sampleRateLocksAndReleases();
    void streamLockOnConnection_data();
    void streamLockOnConnection();
    void unplugReleasesBandControls_data();
    void unplugReleasesBandControls();
    void lossClearsDevicePreset();
    void inactiveHintGoesWithDevice_data();
    void inactiveHintGoesWithDevice();
    void unplugAtEveryStage();
    void preloadedModelEndToEnd();
    void quitWithoutDevice();
    void quitWhileConnected();
};

void TestDispatch::initTestCase()
{
    // Every frame leaves debug lines; warnings still reach Qt Test.
    static QtMessageHandler previous = nullptr;
    // Debug messages are dropped, and every other type goes on to the handler that was installed
    // before. The lambda captures nothing, so it reaches that handler through the static.
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (type != QtDebugMsg)
                previous(type, context, text);
        });
    QVERIFY(dir.isValid());
    // The data folder is set before the window is built, so the window's settings and presets go
    // into the temporary directory.
    setAppDataDirForTesting(dir.path());
    makeWorkingFolders(dir.path());
    initResources();
    // The engine is reset and given the ids before the window exists, so the window's first search
    // already looks for these ids.
    engine().reset();
    engine().setIds(QV_VENDOR_ID, QV_PRODUCT_ID);
    // Shown because several tests check isVisible, which is false for every widget of a hidden
    // window.
    w = new MainWindow;
    w->show();
}

void TestDispatch::cleanupTestCase()
{
    // The order is: unplug, stop the threads, delete the window, reset the engine. The window is
    // deleted only once the device threads have been stopped.
    engine().unplug();
    stopDeviceThreads();
    delete w;
    engine().reset();
}

void TestDispatch::init()
{
    // Unplugging comes first and waits for the program to handle the loss. Only after that are the
    // language, the selection and the flags set for the next test.
    unplug();
    sysSetValue.Language = 1;
    selectedRadioIndex = 0;
    standby_state = 0;
    clearDeviceFlags();
}

// Does nothing when no device is plugged, so init can call it every time.
void TestDispatch::unplug()
{
    if (!engine().plugged())
        return;
    engine().unplug();
    QTRY_COMPARE(hid_status, 0);
    // Waiting until the connect thread runs again means the next plug is seen by a live search.
    QTRY_VERIFY(connect_thread->isRunning());
}

// tick queues a keep-alive and returns its data value n. The echo of 0x9D01 with n is written only
// after everything queued before it has been handled. For example, connectModel's drain echoes d0,
// the bare tick in connectFrames queues d1, and its two drains echo d2 and d3.
void TestDispatch::drain()
{
    const int32_t n = model->tick(engine());
    QTRY_VERIFY(wrote(0x9D01, n));
}

// The writes are cleared before the plug, so writes[0] is this connection's first frame.
// hid_status 1 means the node is open. An empty report queue means the receive thread has taken
// every report, and drain then waits until the program has finished handling them.
void TestDispatch::connectModel(std::shared_ptr<sim::ScriptedModel> m)
{
    model = std::move(m);
    engine().setModel(model);
    engine().clearWrites();
    engine().plug();
    QTRY_COMPARE(hid_status, 1);
    QTRY_COMPARE(engine().queuedReports(), size_t(0));
    drain();
}

void TestDispatch::connectFrames_data()
{
    // An unknown model name is included: it must still get the same hello pair as the known
    // models.
    QTest::addColumn<QString>("name");
    for (const char* name : { "A", "B", "C", "unknown" })
        QTest::newRow(name) << QString(name);
}

void TestDispatch::connectFrames()
{
    QFETCH(QString, name);
    connectModel(sim::makeModel(name.toStdString()));
    // The hello pair, byte for byte, comes first.
    const auto writes = engine().writes();
    QVERIFY(writes.size() >= 2);
    QCOMPARE(writes[0].bytes,
        std::vector<uint8_t>({ 0x00, 0x22, 0x33, 0x20, 0x01, 0x01, 0x11, 0x01, 0x00, 0x00, 0x00,
            0x01, 0x00, 0x00, 0x66, 0x77 }));
    QCOMPARE(writes[1].bytes,
        std::vector<uint8_t>({ 0x00, 0x22, 0x33, 0x20, 0x01, 0x01, 0x11, 0x20, 0x00, 0x00, 0x00,
            0x01, 0x00, 0x00, 0x66, 0x77 }));
    // Echoes of keep-alives and 0x1104; a greeting with 0 is answered with 0.
    model->tick(engine());
    engine().queueFrame(0x1104, -7);
    engine().queueFrame(0x1101, 0);
    drain();
    drain();
    // The handshake's two frames come first, then one echo for each queued frame in queue order,
    // with the 1101 greeting of 0 echoed as d0.
    QCOMPARE(linkFrames(),
        QStringList({ "1101 d1", "1120 d1", "9d01 d0", "9d01 d1", "1104 d-7", "1101 d0", "9d01 d2",
            "9d01 d3" }));
    QCOMPARE(hid_status, 1);
    // Every written frame is a well-formed one.
    for (const sim::Frame& f : engine().writtenFrames()) {
        QVERIFY(f.ok);
        QCOMPARE(f.protocol, uint8_t(0x20));
    }
}

void TestDispatch::statusAndLabels_data()
{
    // Language 0 gives the Chinese texts and 1 the English ones. For the unknown model the
    // connection label is expected to keep its disconnected text, even though connectModel saw
    // hid_status 1.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("eqState");
    QTest::addColumn<bool>("leftRight");
    QTest::newRow("A English") << "A" << 1 << "   Mirel 9   "
                               << "   Connected   "
                               << "   44.1kHz   "
                               << "   DeviceEQ:ON   " << false;
    QTest::newRow("A Chinese") << "A" << 0 << "   Mirel 9   "
                               << "   已连接   "
                               << "   44.1kHz   "
                               << "   设备EQ:开   " << false;
    QTest::newRow("B English") << "B" << 1 << "   Vantor 9   "
                               << "   Connected   "
                               << "   96kHz   "
                               << "   DeviceEQ:ON   " << true;
    QTest::newRow("C Chinese") << "C" << 0 << "   Vantor 3   "
                               << "   已连接   "
                               << "   96kHz   "
                               << "   设备EQ:开   " << true;
    QTest::newRow("unknown English") << "unknown" << 1 << "   Device   "
                                     << "   Disconnected   "
                                     << "   44.1kHz   "
                                     << "   DeviceEQ:ON   " << false;
    QTest::newRow("unknown Chinese") << "unknown" << 0 << "   Device   "
                                     << "   未连接   "
                                     << "   44.1kHz   "
                                     << "   设备EQ:开   " << false;
}

void TestDispatch::statusAndLabels()
{
    QFETCH(QString, name);
    QFETCH(int, language);
    QFETCH(QString, model);
    QFETCH(QString, connection);
    QFETCH(QString, rate);
    QFETCH(QString, eqState);
    QFETCH(bool, leftRight);
    sysSetValue.Language = language;
    // The spy is made before connecting, so it catches the signal sent during the connection. Its
    // last argument tells the left/right models from the others.
    QSignalSpy layout(w, &MainWindow::shifouzhichi);
    connectModel(sim::makeModel(name.toStdString()));
    QCOMPARE(statusLabel4->text(), model);
    QCOMPARE(statusLabel5->text(), connection);
    QCOMPARE(statusLabel1->text(), QStringLiteral("   PCM   "));
    QCOMPARE(statusLabel2->text(), rate);
    QCOMPARE(statusLabel7->text(), eqState);
    QVERIFY(statusLabel7->isVisible());
    QCOMPARE(statusLabel6->text(),
        language == 0 ? QStringLiteral("   EQ最大支持段数:10   ")
                      : QStringLiteral("   EQ Max NUM:10   "));
    QCOMPARE(layout.last().at(0).toString(),
        leftRight ? QStringLiteral("ABCD") : QStringLiteral("QAZWS"));
    // The left/right models (B and C here) also show the PEQ mode box, set Gain_flag and
    // Silent_Sign 1, and report hardware version 2.00.
    QCOMPARE(in().comboBox_PEQMode->isVisible(), leftRight);
    QCOMPARE(Gain_flag, leftRight);
    QCOMPARE(upload_sign, 1);
    QCOMPARE(Silent_Sign, leftRight ? 1 : 0);
    QCOMPARE(status_bar_value.eq_max, 10);
    QCOMPARE(status_bar_value.hardware_version,
        leftRight ? QStringLiteral("2.00") : QStringLiteral("1.00"));

    // After the loss each label falls back to its placeholder in the current language, and the EQ
    // state label is hidden.
    unplug();
    QCOMPARE(statusLabel5->text(),
        language == 0 ? QStringLiteral("   未连接   ") : QStringLiteral("   Disconnected   "));
    QCOMPARE(statusLabel4->text(),
        language == 0 ? QStringLiteral("   机型   ") : QStringLiteral("   Device   "));
    QCOMPARE(statusLabel2->text(),
        language == 0 ? QStringLiteral("   采样率   ") : QStringLiteral("   Sample   "));
    QVERIFY(!statusLabel7->isVisible());
    QCOMPARE(upload_sign, 0);
}

void TestDispatch::modelBRecordsAndControls()
{
    // All four spies exist before the connection, so each announcement made while loading is
    // counted exactly once.
    QSignalSpy user(w, &MainWindow::device_config_upload);
    QSignalSpy factory(w, &MainWindow::moren_device_config_upload);
    QSignalSpy slot(w, &MainWindow::device_select_upload);
    QSignalSpy mute(w, &MainWindow::mute_biaozhi);
    connectModel(sim::makeModel("B"));
    QCOMPARE(user.size(), 1);
    QCOMPARE(factory.size(), 1);
    QCOMPARE(slot.size(), 1);
    QCOMPARE(slot.first().at(0).toInt(), 0);
    QCOMPARE(mute.last().at(0).toInt(), 1);
    QVERIFY(!execute_biaozhi);
    QCOMPARE(device_config_num, 2);
    // Left and right records are separate: slot 0's band 1 is -3 on the left and 6 on the right,
    // and the right's band 0 carries the -3.
    QCOMPARE(Device_CB_data[0]->config_name, QStringLiteral("Live"));
    QCOMPARE(Device_CB_data[0]->eq[1]->gain, -3.0);
    QCOMPARE(Device_CB_data_R[0]->eq[1]->gain, 6.0);
    QCOMPARE(Device_CB_data_R[0]->eq[0]->gain, -3.0);
    QCOMPARE(Device_CB_data[1]->config_name, QStringLiteral("Vocal"));
    QCOMPARE(Device_CB_data[5]->config_name, QStringLiteral("Bass 1"));
    QCOMPARE(Device_CB_data_R[9]->config_name, QStringLiteral("Dynamic"));
    // Mask bit 0 at slot 0: the channel mode is "L/R" and its switch is shown.
    QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
    QVERIFY(in().checkBox_channel->isVisible());
    if (in().label_PEQMode)
        QVERIFY(in().label_PEQMode->isVisible());

    // A second stream in the same connection is ignored.
    engine().queueReport(sim::makeReport(0x1106, 1, 2, 0));
    for (const auto& r : sim::leftRightStream({ sim::vocalRecord() }))
        engine().queueReport(r);
    drain();
    QCOMPARE(Device_CB_data[0]->config_name, QStringLiteral("Live"));
}

void TestDispatch::sampleRateLocksAndReleases()
{
    connectModel(sim::makeModel("A"));
    MainWindowUi& ui = *in().ui;
    QVERIFY(ui.checkBox_8->isEnabled());
    QVERIFY(ui.gbox1_BL1->isEnabled());

    // Frame 0x1107 carries the sample rate. 352800 is shown as 352.8kHz, locks the band controls,
    // sets eq_max to 0 and starts the stream check timer.
    engine().queueFrame(0x1107, 352800);
    drain();
    QCOMPARE(statusLabel2->text(), QStringLiteral("   352.8kHz   "));
    QCOMPARE(statusLabel6->text(),
        QStringLiteral("   PEQ does not support the current sampling rate   "));
    QVERIFY(!ui.checkBox_8->isEnabled());
    QVERIFY(!ui.gbox1_BL1->isEnabled());
    QVERIFY(!ui.comboBox_25->isEnabled());
    QVERIFY(ui.checkBox_8->styleSheet().contains("2-unchecked.png"));
    QVERIFY(in().stream_check_timer->isActive());
    QCOMPARE(status_bar_value.eq_max, 0);

    // A PCM rate releases everything, and the frequency field gets click focus again.
    engine().queueFrame(0x1107, 48000);
    drain();
    QVERIFY(ui.checkBox_8->isEnabled());
    QVERIFY(ui.gbox1_BL1->isEnabled());
    QVERIFY(ui.comboBox_25->isEnabled());
    QVERIFY(ui.gbox2_lineEdit2->isEnabled());
    QCOMPARE(ui.gbox2_lineEdit2->focusPolicy(), Qt::ClickFocus);
    QVERIFY(ui.checkBox_8->styleSheet().contains("1-unchecked.png"));
    QCOMPARE(statusLabel6->text(), QStringLiteral("   EQ Max NUM:10   "));
    QCOMPARE(statusLabel6->styleSheet(), statusLabel1->styleSheet());

    // Standby freezes the format display and the controls.
    engine().queueFrame(0x1114, 1);
    engine().queueFrame(0x1107, 2822400);
    drain();
    QCOMPARE(statusLabel2->text(), QStringLiteral("   48kHz   "));
    QVERIFY(ui.checkBox_8->isEnabled());
    engine().queueFrame(0x1114, 0);
    engine().queueFrame(0x1107, 2822400);
    drain();
    QCOMPARE(statusLabel1->text(), QStringLiteral("   DSD   "));
    QVERIFY(!ui.checkBox_8->isEnabled());
    // Back to a PCM rate, so the shared window is not left locked.
    engine().queueFrame(0x1107, 44100);
    drain();
}

void TestDispatch::streamLockOnConnection_data()
{
    // Rates missing from the label table show the placeholder "Sample". Each DSD row locks the
    // controls, and each PCM row leaves them free, whether or not its rate is in the table.
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("audio");
    QTest::addColumn<QString>("rateText");
    QTest::addColumn<bool>("locked");
    QTest::newRow("DSD1024, not in the table") << 45158400 << "DSD"
                                               << "Sample" << true;
    QTest::newRow("DSD128 of the 48 kHz family, not in the table") << 6144000 << "DSD"
                                                                   << "Sample" << true;
    QTest::newRow("DSD64") << 2822400 << "DSD"
                           << "2.82MHz" << true;
    QTest::newRow("PCM 32 kHz, not in the table") << 32000 << "PCM"
                                                  << "Sample" << false;
    QTest::newRow("PCM 48 kHz") << 48000 << "PCM"
                                << "48kHz" << false;
}

// The stream a device reports as it connects decides the band controls, on
// the first connection and on every later one: the preset the connection
// selects releases them, and the stream check locks them again while the
// stream is one the equaliser cannot serve.
void TestDispatch::streamLockOnConnection()
{
    QFETCH(int, rate);
    QFETCH(QString, audio);
    QFETCH(QString, rateText);
    QFETCH(bool, locked);
    sim::ModelSheet sheet = sim::modelASheet();
    sheet.rate = rate;
    MainWindowUi& ui = *in().ui;
    // The loop runs twice, so the lock is checked on a first connection and again after a
    // reconnection.
    for (const char* when : { "connected", "connected again" }) {
        unplug();
        connectModel(std::make_shared<sim::SlotModel>(sheet));
        // Called directly instead of waiting for the timer, so the check runs at a known point.
        w->timeoutSlot2(); // the stream check's next tick
        if (locked)
            QVERIFY2(in().stream_check_timer->isActive(), when);
        QCOMPARE(statusLabel1->text(), "   " + audio + "   ");
        QCOMPARE(statusLabel2->text(), "   " + rateText + "   ");
        QCOMPARE(status_bar_value.eq_max, locked ? 0 : 10);
        QVERIFY2(ui.checkBox_8->isEnabled() != locked, when);
        QVERIFY2(ui.gbox1_BL1->isEnabled() != locked, when);
        QVERIFY2(ui.gbox2_lineEdit1->isEnabled() != locked, when);
        QVERIFY2(
            ui.checkBox_8->styleSheet().contains(locked ? "2-unchecked" : "1-unchecked"), when);
        QCOMPARE(statusLabel6->text(),
            locked ? QStringLiteral("   PEQ does not support the current sampling rate   ")
                   : QStringLiteral("   EQ Max NUM:10   "));
    }
}

void TestDispatch::unplugReleasesBandControls_data()
{
    QTest::addColumn<int>("rate");
    QTest::newRow("DSD") << 2822400;
    QTest::newRow("above 192 kHz") << 384000;
}

// A stream without EQ locks the band controls; the device gone, the local
// preset can be edited again.
void TestDispatch::unplugReleasesBandControls()
{
    QFETCH(int, rate);
    connectModel(sim::makeModel("A"));
    // RadioButton_0 selects local preset 0. It is clicked before the stream locks the controls,
    // and the band is then edited after the unplug.
    auto* local = in().ui->widget->findChild<QRadioButton*>("RadioButton_0");
    QVERIFY(local);
    QTest::mouseClick(local, Qt::LeftButton);
    QCOMPARE(selectedRadioIndex, 0);
    engine().queueFrame(0x1107, rate);
    drain();
    MainWindowUi& ui = *in().ui;
    QLineEdit* frequency = ui.gbox2_lineEdit1;
    QVERIFY(!frequency->isEnabled());

    unplug();
    // With no device, the stream check's tick stops its timer and releases every control it
    // locked.
    w->timeoutSlot2(); // the stream check's next tick
    QVERIFY(!in().stream_check_timer->isActive());
    QVERIFY(ui.checkBox_8->isEnabled());
    QVERIFY(ui.checkBox_8->styleSheet().contains("1-unchecked.png"));
    QVERIFY(ui.gbox1_BL1->isEnabled());
    QVERIFY(ui.comboBox_25->isEnabled());
    QVERIFY(frequency->isEnabled());

    // A typed frequency on band 1 reaches the local preset.
    ui.scrollArea->ensureWidgetVisible(frequency);
    frequency->setFocus();
    frequency->selectAll();
    QTest::keyClick(frequency, Qt::Key_Backspace);
    QTest::keyClicks(frequency, "1234");
    QTest::keyClick(frequency, Qt::Key_Return);
    // The same pointer, not a copy: the typed value lands in local preset 0's record itself.
    QCOMPARE(EQ[1], CB_data[0]->eq[1]);
    QCOMPARE(EQ[1]->center_frequency, 1234);
    QCOMPARE(frequency->text(), QStringLiteral("1234Hz"));
}

void TestDispatch::lossClearsDevicePreset()
{
    connectModel(sim::makeModel("A"));
    // Connecting model A selects index 100, and EQ then points into the device's records. That is
    // why the loss zeroes the gains here.
    QCOMPARE(selectedRadioIndex, 100);
    EQ[2]->gain = 4.5;
    EQ_R[2]->gain = 4.5;
    QSignalSpy cleared(w, &MainWindow::device_config_clear);
    unplug();
    QCOMPARE(cleared.size(), 1);
    // Both channels go with the lost device's records.
    QCOMPARE(EQ[2]->gain, 0.0);
    QCOMPARE(EQ_R[2]->gain, 0.0);

    connectModel(sim::makeModel("A"));
    // Local preset 0 edited: its records are the edited sets.
    moveSelection(0);
    // All 12 bands of both channels are pointed at local preset 0's records, so the gains edited
    // next belong to a local preset, and the loss leaves them as they are.
    for (int k = 0; k < 12; ++k) {
        EQ[k] = CB_data[0]->eq[k];
        EQ_R[k] = CB_data_R[0]->eq[k];
    }
    EQ[2]->gain = 4.5;
    EQ_R[2]->gain = 4.5;
    unplug();
    QCOMPARE(EQ[2]->gain, 4.5);
    QCOMPARE(EQ_R[2]->gain, 4.5);
    // Reset to 0, so preset 0 does not carry 4.5 into later tests on the same window.
    EQ[2]->gain = EQ_R[2]->gain = 0.0;
}

void TestDispatch::inactiveHintGoesWithDevice_data()
{
    QTest::addColumn<uint32_t>("identity");
    QTest::newRow("Ostra 2") << 0x51562490u;
    QTest::newRow("Mirel 1") << 0x51565460u;
}

// The models that apply no local presets say so while they are attached,
// and no longer once they are gone, whatever the language.
void TestDispatch::inactiveHintGoesWithDevice()
{
    QFETCH(uint32_t, identity);
    sim::ModelSheet sheet = sim::mirel1Sheet();
    sheet.identity = identity;
    // Only the identity differs from the Mirel 1 sheet; both identities are expected to show the
    // inactive hint.
    connectModel(std::make_shared<sim::SlotModel>(sheet));
    QCOMPARE(statusLabel6->text(),
        QStringLiteral("Local config is inactive. Right-click to import to User Config"));

    unplug();
    QComboBox* language = systemset->languageBox();
    language->setCurrentIndex(1); // where an earlier row may have left it
    // The language handler rewrites label 6 for the new language, and with no device attached it
    // shows the plain band count instead of the hint.
    language->setCurrentIndex(0);
    QCOMPARE(sysSetValue.Language, 0);
    QCOMPARE(statusLabel6->text(), QStringLiteral("   EQ最大支持段数:10   "));
    language->setCurrentIndex(1);
    QCOMPARE(statusLabel6->text(), QStringLiteral("   EQ Max NUM:10   "));
}

void TestDispatch::unplugAtEveryStage()
{
    QSignalSpy cleared(w, &MainWindow::device_config_clear);
    QSignalSpy user(w, &MainWindow::device_config_upload);
    for (int cycle = 0; cycle < 20; ++cycle) {
        auto m = sim::makeModel(cycle % 2 ? "B" : "A");
        // Index of the first burst report with 0x11 and 0x06 at positions 5 and 6, or the burst
        // size if there is none.
        const size_t streamAt
            = size_t(std::find_if(m->burst().begin(), m->burst().end(), [](const sim::Report& r) {
                  return r[5] == 0x11 && r[6] == 0x06;
              }) - m->burst().begin());
        // Cycles alternate A and B, and stages run 0, 1, 2. For example, cycle 4 is model A at
        // stage 1, stopping 120 reports past the stream start, and cycle 5 is model B at stage 2.
        const int stage = cycle % 3; // before the hello answer, mid-stream, after the announcement
        if (stage == 0)
            m->setStopAfter(0);
        else if (stage == 1)
            m->setStopAfter(streamAt + 120);
        model = m;
        engine().setModel(m);
        engine().clearWrites();
        Device_EQ_sign = false;
        const int opens = engine().openCalls();
        const int announced = int(user.size());
        engine().plug();
        // The hello pair has been written, so the connection exists before the unplug in every
        // stage.
        QTRY_VERIFY(engine().writes().size() >= 2);
        if (stage == 1)
            QTRY_VERIFY(Device_EQ_sign);
        if (stage == 2)
            QTRY_VERIFY(user.size() > announced
                || (cycle % 2 && send_biaozhi == false && upload_sign == 1));
        // Exactly one open per plug: the connect thread does not open the node twice in one
        // connection.
        QCOMPARE(engine().openCalls(), opens + 1);
        const int before = int(cleared.size());
        engine().unplug();
        // Each loss clears the device list once, whatever stage it hits, so 20 cycles make exactly
        // 20 clears.
        QTRY_COMPARE(cleared.size(), before + 1);
        QTRY_VERIFY(engine().openAttempts() > 0 && connect_thread->isRunning());
        QCOMPARE(hid_status, 0);
        QCOMPARE(upload_sign, 0);
        clearDeviceFlags();
    }
    // The next plug-in loads everything.
    const int announced = int(user.size());
    // A full load after the aborted ones must still deliver model A's records unharmed.
    connectModel(sim::makeModel("A"));
    QCOMPARE(int(user.size()), announced + 1);
    QCOMPARE(Device_CB_data[0]->config_name, QStringLiteral("Rock"));
    QCOMPARE(Device_CB_data[0]->eq[0]->gain, 3.0);
    QCOMPARE(device_config_num, 2);
    // Still 20: the final connection unplugged nothing.
    QCOMPARE(cleared.size(), 20);
}

void TestDispatch::quitWithoutDevice()
{
    // With auto-save off and no device, quitting writes no link frame but still saves the settings
    // file.
    auto_save_status = false;
    engine().clearWrites();
    w->onAboutToQuit();
    QCOMPARE(linkFrames(), QStringList());
    QVERIFY(QFile::exists(settingsFilePath()));
    // The quit hook ends the link threads; the next test searches again.
    connect_thread->running = true;
    // The search is restarted, because the quit hook stopped the threads.
    startDeviceSearch();
}

void TestDispatch::quitWhileConnected()
{
    connectModel(sim::makeModel("A"));
    auto_save_status = true;
    selectedRadioIndex = 101;
    size_t writesAtSave = 0;
    // Records the write count plus one at the moment of the save signal. The later check that
    // frames.size() >= writesAtSave then shows that at least one frame was written after the save.
    auto c = connect(w, &MainWindow::close_device_save_config, this, [&](int index) {
        QCOMPARE(index, 101);
        writesAtSave = engine().writes().size() + 1;
    });
    // Removed first, so its presence afterwards proves the quit wrote it.
    QFile::remove(settingsFilePath());
    w->onAboutToQuit();
    disconnect(c);
    QVERIFY(writesAtSave > 0);
    const auto frames = engine().writtenFrames();
    // The last frame of the quit is 0x1111 with data 1, sent as a single-part frame.
    QCOMPARE(frames.back().command, 0x1111u);
    QCOMPARE(frames.back().data, 1);
    QCOMPARE(frames.back().total, uint8_t(1));
    QVERIFY(frames.size() >= writesAtSave);
    QVERIFY(QFile::exists(settingsFilePath()));
    // Lets the connect thread search again after the quit hook stopped it.
    connect_thread->running = true;
}

void TestDispatch::preloadedModelEndToEnd()
{
    // The built program with the simulated device preloaded and model B
    // plugged in; it keeps its files beside its executable.
    QTemporaryDir run;
    QVERIFY(run.isValid());
    const QString program = copyOfProgram(run);
    QVERIFY(!program.isEmpty());
    // Declared before the process: its destructor may still deliver output.
    QByteArray out;
    QProcess p;
    QProcessEnvironment env = preloadedProgramEnvironment();
    env.insert("SIMHID_PLUGGED", "1");
    env.insert("SIMHID_MODEL", "B");
    p.setProcessEnvironment(env);
    // Merged, so the program's stdout and stderr lines are collected in one buffer, in the order
    // they come.
    p.setProcessChannelMode(QProcess::MergedChannels);
    connect(&p, &QProcess::readyRead, this, [&] { out += p.readAll(); });
    p.start(program, {});
    QVERIFY(p.waitForStarted(testsupport::kProgramDeadlineMs));
    // The keep-alives tick by the clock, so under load the first echo can
    // come before the end of the burst: wait for each on its own.
    QTRY_VERIFY_WITH_TIMEOUT(out.contains("do_cmd_Sdo_cmd_S:0x1113 data:0 total:199 current:198"),
        testsupport::kProgramDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        out.contains("send cmd:0x9D01 data:"), testsupport::kProgramDeadlineMs);
    // This line is written before the keep-alives are echoed, so it is checked once, with no
    // waiting.
    QVERIFY(out.contains("send cmd:0x1101 data:1 total:1 current:1 protocl:0x20"));

    QLocalSocket client;
    // The single-instance server's name is derived from the run folder. Sending it "exit" asks the
    // program to quit, just as a second launch could.
    client.connectToServer(single_instance::serverNameFor(run.path()));
    QVERIFY(client.waitForConnected(5000));
    client.write("exit");
    QVERIFY(client.waitForBytesWritten(5000));
    QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, testsupport::kProgramDeadlineMs);
    out += p.readAll();
    // A clean end: the sanitizer ends a program that leaks with an abort.
    QVERIFY2(
        p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, out.right(4000).constData());
    // The quit frame must be present, and no "send cmd:" line may follow it, so it is the
    // program's last write.
    const int quitFrame = out.lastIndexOf("send cmd:0x1111 data:1");
    QVERIFY(quitFrame > 0);
    QCOMPARE(out.indexOf("send cmd:", quitFrame + 1), -1); // the last frame written
}

QTEST_MAIN(TestDispatch)
#include "test_dispatch.moc"
