// The device dispatcher without widgets: the simulated models' bursts fed
// frame by frame into a DeviceSession whose host records what it is asked
// to do.
#include <QtTest>

#include "device/device_session.h"
#include "device/device_state.h"
#include "device/device_tables.h"
#include "device/frame.h"
#include "device/hid_device.h"
#include "device/preset_records.h"
#include "device/unit_picture.h"
#include "dsp/band.h"
#include "device_state_reset.h"
#include "sim_models.h"
#include "store/presets.h"
#include "store/settings.h"
#include "store/shared_state.h"
#include "unit_clock.h"

using Frame = qv_hid_new::CustomHidFrameInfo;

namespace {

// Stands in for the widgets on both interfaces the session takes, which is why init passes the
// same object twice. Every call the session makes becomes one string appended to events, in call
// order. The few getters return fields a test sets beforehand. The tests check the session only
// through these strings and the label texts.
class RecordingHost : public DeviceStatusView, public DeviceHost
{
public:
    // Ordered log of every host call. Tests compare whole lists or slices of it, so they clear it
    // before the phase they check.
    QStringList events;
    // Starts as "L+R" and is rewritten by setPeqModeIndex, so a later peqModeText read sees what
    // the session last chose; connectHandshake sets it per row.
    QString peqText = QStringLiteral("L+R");
    bool switchChecked = false;
    bool autoSaveOn = false;
    // The last text written to each status label, indexed by the label number the session passes;
    // the tests read labels 1 to 7.
    QString labels[8];
    // Only elements 1 and 2 are true and the rest are zero-initialised; sampleRates relies on band
    // 3's row being hidden here.
    bool bandRowShown[12] = { false, true, true }; // two band rows shown

    void note(const QString& e) { events << e; }
    // Keeps only the sendFrame entries, in order, so a test can check exactly what the session
    // wrote to the device amid all the other events.
    QStringList sent() const { return events.filter(QRegularExpression("^send ")); }
    QStringList announced() const
    {
        // Matches the two upload events and nothing else, keeping their order, so a test can
        // require the user upload before the factory one, or none at all.
        return events.filter(QRegularExpression("^(moren_)?device_config_upload$"));
    }
    // Counts whole-string matches, so the argument must include any value part, as in
    // "mute_biaozhi 1".
    int count(const QString& e) const { return int(events.count(e)); }

    void sendFrame(const Frame& f) override
    {
        // cmd and protocol are printed in lower-case hex without padding. A frame with cmd 0x1101,
        // data 1, total 1, current 1 and protocol 0x20 logs as "send 0x1101 1 t1/c1 p0x20", the
        // form the expected lists use.
        note(QStringLiteral("send 0x%1 %2 t%3/c%4 p0x%5")
                 .arg(f.cmd, 0, 16)
                 .arg(f.data)
                 .arg(f.total)
                 .arg(f.current)
                 .arg(f.protocol, 0, 16));
    }
    void startReceiving() override { note("receive"); }
    void startSearching() override { note("search"); }
    void setStatusText(int label, const QString& text) override
    {
        labels[label] = text;
        // The text follows the label number after one space. The session pads its texts with three
        // spaces, so label 7 set to "   DeviceEQ:ON   " logs as "text7" followed by four spaces
        // before the word.
        note(QStringLiteral("text%1 %2").arg(label).arg(text));
    }
    void setStatusStyle(int label, const QString& sheet) override
    {
        note(QStringLiteral("style%1 %2").arg(label).arg(sheet));
    }
    void setStatusVisible(int label, bool v) override
    {
        note(QStringLiteral("visible%1 %2").arg(label).arg(v));
    }
    QString peqModeText() const override { return peqText; }
    bool channelSwitchChecked() const override { return switchChecked; }
    void setPeqModeIndex(int i) override
    {
        // Index 1 maps to "L/R" and every other index to "L+R", the two texts the tests put in
        // peqText.
        peqText = i == 1 ? "L/R" : "L+R";
        note(QStringLiteral("peqIndex %1").arg(i));
    }
    void setPeqModeVisible(bool v) override { note(QStringLiteral("peqVisible %1").arg(v)); }
    void setPeqModeLabelVisible(bool v) override { note(QStringLiteral("peqLabel %1").arg(v)); }
    void setChannelSwitchChecked(bool c) override
    {
        switchChecked = c;
        note(QStringLiteral("switchChecked %1").arg(c));
    }
    void setChannelSwitchVisible(bool v) override
    {
        note(QStringLiteral("switchVisible %1").arg(v));
    }
    void setBandControlsLocked(bool l) override { note(QStringLiteral("locked %1").arg(l)); }
    bool isBandRowShown(int band) const override
    {
        // An index outside 0 to 11 reports the row as hidden instead of reading past the array.
        return band >= 0 && band < 12 && bandRowShown[band];
    }
    // Each method below logs a fixed event string, some with their argument appended. The tests'
    // expected lists spell these strings out, so any change here must be matched in every list
    // that names it.
    void updateUi() override { note("update_ui"); }
    void configUpdateUi() override { note("config_update_ui"); }
    void configUpdateUi2() override { note("config_update_ui2"); }
    void updateEqNum() override { note("update_EQ_NUM"); }
    void startStreamTimer() override { note("timer2"); }
    void refreshSettingsWindow() override { note("Updata_ALL"); }
    // quit sets autoSaveOn per row, which decides whether the session saves the selection before
    // writing settings.
    bool autoSave() const override { return autoSaveOn; }
    void setOldName(const QString& n) override { note("old_name " + n); }
    void rememberChannelModeSlot() override { note("tem_flag"); }
    void saveLocalPreset(int i) override { note(QStringLiteral("saveLocal %1").arg(i)); }
    void writeSettings() override { note("Config_update"); }
    void deviceConfigUpload() override { note("device_config_upload"); }
    void morenDeviceConfigUpload() override { note("moren_device_config_upload"); }
    void deviceSelectUpload(int s) override
    {
        note(QStringLiteral("device_select_upload %1").arg(s));
    }
    void layoutTag(const QString& t) override { note("shifouzhichi " + t); }
    void muteState(int s) override { note(QStringLiteral("mute_biaozhi %1").arg(s)); }
    void eqUsable(bool u) override { note(QStringLiteral("Is_Language %1").arg(u)); }
    void deviceConfigClear() override { note("device_config_clear"); }
    void saveDevicePreset(int i) override
    {
        note(QStringLiteral("close_device_save_config %1").arg(i));
    }
    void settleCrossingIn(qint64 ms) override { note(QStringLiteral("settle in %1").arg(ms)); }
};

// The preset selected in this connection, with the mark it carries.
void selectPreset(int index, const QString& mark = QString())
{
    // The session reads the selection through moveSelection's state. An empty mark leaves
    // biaozhi_name as resetDeviceState or an earlier call left it; only channelModeMask passes a
    // mark.
    moveSelection(index);
    if (!mark.isEmpty())
        biaozhi_name = mark;
}

// Builds a frame from the four fields the tests vary; every other field keeps the Frame default.
// total and current default to 1, a message complete in a single frame.
Frame frame(uint32_t cmd, int32_t data, uint8_t total = 1, uint8_t current = 1)
{
    Frame f;
    f.cmd = cmd;
    f.data = data;
    f.total = total;
    f.current = current;
    return f;
}

// Decodes each raw report as it would arrive from the device and hands it to route, so the router
// runs as it does in a live connection. The range is half-open, [from, to), with to clamped to the
// burst size. The default feeds the whole burst, and firstIndexOf's not-found value used as a
// bound does the same.
void feed(DeviceSession& session, const std::vector<sim::Report>& reports, size_t from = 0,
    size_t to = SIZE_MAX)
{
    for (size_t i = from; i < std::min(to, reports.size()); ++i) {
        const auto f = decodeInputReport(reports[i].data(), int(reports[i].size()));
        // A report that fails to decode fails the test here instead of being skipped.
        QVERIFY(f);
        session.route(*f);
    }
}

size_t firstIndexOf(const std::vector<sim::Report>& reports, uint32_t cmd)
{
    for (size_t i = 0; i < reports.size(); ++i) {
        // The command sits in bytes 5 and 6, high byte first: bytes 0x11 and 0x13 give 0x1113.
        // Each report must therefore be at least seven bytes long.
        if (((uint32_t(reports[i][5]) << 8) | reports[i][6]) == cmd)
            return i;
    }
    // Returning size() signals absence; used as a feed bound, it means the end of the burst.
    return reports.size();
}

// The band fields that checkBand compares, in the order the expectation literals list them.
struct BandExpect
{
    int status;
    int type;
    int frequency;
    double gain;
    double q;
};

void checkBand(const EQ_data* b, const BandExpect& e)
{
    // A null band fails here, before any of its fields is read.
    QVERIFY(b);
    // status is cast to int so it compares against the int expectation.
    QCOMPARE(int(b->status), e.status);
    QCOMPARE(b->type, e.type);
    QCOMPARE(b->center_frequency, e.frequency);
    QCOMPARE(b->gain, e.gain);
    QCOMPARE(b->Q, e.q);
}

// The values that bands left unused by a stream's records are expected to hold afterwards: off,
// type 1, 632 Hz, no gain and Q 0.707.
const BandExpect kOff { 0, 1, 632, 0.0, 0.707 };

} // namespace

// init gives every test function, and every data row, a fresh RecordingHost and DeviceSession. The
// dispatcher's shared globals are reset by resetDeviceState, and cleanup frees both objects, so no
// event log or session flag carries over between rows.
class TestDispatchCore : public QObject
{
    Q_OBJECT

    RecordingHost* host = nullptr;
    // Created in init and deleted in cleanup, so it is valid only inside a test function.
    DeviceSession* session = nullptr;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void wordBytesAreLeastSignificantFirst();
    void modelAOneSetRecords();
    void oneSetNoPreampWordIsZero();
    void modelBLeftRightAndFactoryRecords();
    void leftRightHalfDecibelSteps();
    void refreshLeavesWhatChangedSinceTheStream();
    void secondStreamIgnoredAfterUpload();
    void modelCAnnouncesFromStreams();
    void unknownIdentity();
    void versions_data();
    void versions();
    void identityTable_data();
    void identityTable();
    void eqStateCodes_data();
    void eqStateCodes();
    void unlistedStreamCodeIgnored();
    void sampleRates_data();
    void sampleRates();
    void standbyFreezesSampleRate();
    void factoryPresetKeepsLock();
    void lostSlotKeepsItsLock_data();
    void lostSlotKeepsItsLock();
    void channelModeMask_data();
    void channelModeMask();
    void activeSlot_data();
    void activeSlot();
    void slotReportsAgainstRequests_data();
    void slotReportsAgainstRequests();
    void autoMute_data();
    void autoMute();
    void presetCountClamped();
    void recordEndBeforeStartIgnored();
    void wordIndexBeyondTable();
    void interruptedStreamLoadsNextTime();
    void connectHandshake_data();
    void connectHandshake();
    void disconnectReset_data();
    void disconnectReset();
    void router();
    void quit_data();
    void quit();
    void ignoredFramesStillRefreshSettings();
    void modelsOnTheEngine();
};

// Runs once, before all tests.
void TestDispatchCore::initTestCase()
{
    // The dispatcher logs every frame; keep the test output to failures.
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            // Debug messages are dropped; warnings and worse still reach stderr in Qt's usual
            // format.
            if (type != QtDebugMsg)
                fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
        });
    // The startup band sets for the left and right working bands are built once here, not per
    // test.
    makeStartupBandSet(EQ);
    makeStartupBandSet(EQ_R);
}

void TestDispatchCore::init()
{
    // The session works on global device state, so every test starts from the same reset values.
    // English (Language 1) is the default; rows that need the Chinese texts set 0 themselves.
    resetDeviceState();
    sysSetValue.Language = 1;
    host = new RecordingHost;
    // The host serves as both the status view and the device host.
    session = new DeviceSession(*host, *host);
}

void TestDispatchCore::cleanup()
{
    // The session holds references to the host, so it is deleted first.
    delete session;
    delete host;
}

void TestDispatchCore::wordBytesAreLeastSignificantFirst()
{
    const int32_t words[2] = { 1801678674, static_cast<int32_t>(0x00FA0101) }; // "Rock", band bytes
    // Words are read least significant byte first. The second word's bytes at indices 4 to 7 are
    // 0x01, 0x01, 0xFA and 0x00, so byte 6 is 0xFA, and the four bytes from index 4 read back as
    // the whole word.
    QCOMPARE(recordByte(words, 0), uint8_t('R'));
    QCOMPARE(recordByte(words, 3), uint8_t('k'));
    QCOMPARE(recordByte(words, 4), uint8_t(0x01));
    QCOMPARE(recordByte(words, 6), uint8_t(0xFA));
    QCOMPARE(recordInt32(words, 4), int32_t(0x00FA0101));
    QCOMPARE(sim::nameWords("Rock")[0], 1801678674);
    // "Bass 1" leaves a second word holding " 1" and two zero bytes: 0x20 + 0x31 × 256 = 12576.
    // This shows that names are zero-padded within their last word.
    QCOMPARE(sim::nameWords("Bass 1")[1], 12576);

    // A 16-byte name without a zero byte is taken whole.
    std::vector<int32_t> w = sim::oneSetRecord("ABCDEFGHIJKLMNOP", 1, sim::kUnityPreamp, nullptr);
    // Sixteen characters fill all four name words without a zero byte, and the parse still stops
    // there instead of running into the next field.
    QCOMPARE(parseOneSetRecord(w.data()).name, QStringLiteral("ABCDEFGHIJKLMNOP"));
}

void TestDispatchCore::modelAOneSetRecords()
{
    for (int s = 0; s < 5; ++s)
        deviceSlot(s).eq[11]->center_frequency = 4321; // band 11 must stay untouched
    const auto burst = sim::modelABurst();
    // Model A's complete burst, from identity through its one-set preset stream.
    feed(*session, burst);

    // hid_status and config_connect_status are both 1 once the burst has been handled.
    QCOMPARE(hid_status, 1);
    QCOMPARE(config_connect_status, 1);
    QCOMPARE(status_bar_value.device_model, QStringLiteral("Mirel 9"));
    QCOMPARE(status_bar_value.hardware_version, QStringLiteral("1.00"));
    QCOMPARE(status_bar_value.software_version, QStringLiteral("1.50"));
    QCOMPARE(tem_software, 1.5);
    QCOMPARE(status_bar_value.connect_state, QStringLiteral("Connected"));
    QCOMPARE(status_bar_value.sample_rate, QStringLiteral("44.1kHz"));
    QCOMPARE(status_bar_value.audio_code, QStringLiteral("PCM"));
    QCOMPARE(status_bar_value.eq_max, 10);
    QCOMPARE(status_bar_value.device_eq_status, 1);
    QVERIFY(execute_biaozhi);
    QVERIFY(!Gain_flag);
    QCOMPARE(Silent_Sign, 0);
    QCOMPARE(MCU_Switch_Config_Index, 0);
    // Status texts are padded with three spaces on each side. Labels 4, 5, 7, 1 and 2 carry the
    // model, the connection, the device EQ state, the audio class and the rate.
    QCOMPARE(host->labels[4], QStringLiteral("   Mirel 9   "));
    QCOMPARE(host->labels[5], QStringLiteral("   Connected   "));
    QCOMPARE(host->labels[7], QStringLiteral("   DeviceEQ:ON   "));
    QCOMPARE(host->labels[1], QStringLiteral("   PCM   "));
    QCOMPARE(host->labels[2], QStringLiteral("   44.1kHz   "));
    // State code 1 gives the QAZWS layout tag, as eqStateCodes rows 0 and 1 show.
    QCOMPARE(host->count("shifouzhichi QAZWS"), 1);
    QCOMPARE(host->count("device_config_upload"), 1);
    QCOMPARE(host->count("moren_device_config_upload"), 0);
    // Every routed frame, handled or not, ends with one settings refresh, so the count equals the
    // burst length.
    QCOMPARE(host->count("Updata_ALL"), int(burst.size()));
    QCOMPARE(host->sent(), QStringList()); // nothing to answer in this burst

    // A complete one-set stream sets upload_sign and stores its record count: here the two user
    // presets, Rock and Pop.
    QCOMPARE(upload_sign, 1);
    QCOMPARE(device_config_num, 2);
    const EQ_config_data& rock = deviceSlot(0);
    QCOMPARE(rock.config_name, QStringLiteral("Rock"));
    QCOMPARE(int(rock.eq[0]->status), 1);
    QCOMPARE(rock.eq[0]->gain, 3.0);
    checkBand(rock.eq[1], { 1, 1, 1000, -3.0, 0.707 });
    for (int n = 2; n <= 10; ++n)
        checkBand(rock.eq[n], kOff);
    QCOMPARE(deviceSlot(1).config_name, QStringLiteral("Pop"));
    QCOMPARE(deviceSlot(1).eq[0]->gain, 0.0);
    // Slot 2 lies beyond the two records and keeps its empty name.
    QCOMPARE(deviceSlot(2).config_name, QString());
    // Checked for every seeded slot, not only for the two records the burst holds.
    for (int s = 0; s < 5; ++s)
        QCOMPARE(deviceSlot(s).eq[11]->center_frequency, 4321);
    QCOMPARE(deviceSlotR(0).config_name, QString()); // right records not touched
}

void TestDispatchCore::oneSetNoPreampWordIsZero()
{
    // Status 1 selects the one-set reading of the stream, as in model A's burst.
    status_bar_value.device_eq_status = 1;
    std::vector<int32_t> words = sim::modelAUserWords();
    words[5] = sim::kNoPreampWord; // record 0's preamp word
    feed(*session, sim::oneSetStream(words));
    // The no-preamp word is read as a preamp of 0 dB, not converted like a gain value.
    QCOMPARE(deviceSlot(0).eq[0]->gain, 0.0);
}

void TestDispatchCore::modelBLeftRightAndFactoryRecords()
{
    // Band 11 of all ten slots, left and right, is seeded with 7.5; the end of the test checks
    // that the streams left it alone.
    for (int s = 0; s < 10; ++s) {
        deviceSlot(s).eq[11]->gain = 7.5;
        deviceSlotR(s).eq[11]->gain = 7.5;
    }
    const auto burst = sim::modelBBurst(false);
    // The factory stream is 199 frames long, so this bound stops right after it. The rest of the
    // burst is fed later, to see what the next identity frame announces.
    const size_t factoryEnd = firstIndexOf(burst, 0x1113) + 199;
    feed(*session, burst, 0, factoryEnd);

    QCOMPARE(status_bar_value.device_model, QStringLiteral("Vantor 9"));
    QCOMPARE(status_bar_value.software_version, QStringLiteral("1.10"));
    QVERIFY(!execute_biaozhi);
    QVERIFY(Gain_flag);
    QCOMPARE(status_bar_value.sample_rate, QStringLiteral("96kHz"));
    // The burst's mute frame gives Silent_Sign 1 and a single mute_biaozhi 1 event.
    QCOMPARE(Silent_Sign, 1);
    QCOMPARE(host->count("mute_biaozhi 1"), 1);
    QCOMPARE(host->count("shifouzhichi ABCD"), 1);
    // Mask bit 0 set at slot 0, kept for the slot; local preset 0 keeps its box.
    QCOMPARE(send_ui_biao, 1u);
    QCOMPARE(host->count("peqIndex 1"), 0);
    // Nothing is announced until the next identity frame.
    QCOMPARE(host->count("device_config_upload"), 0);
    // send_biaozhi is still set: the announcement stays pending for the next identity frame.
    QVERIFY(send_biaozhi);
    QCOMPARE(upload_sign, 1);
    // biaozhi_i is 0 once the left/right stream has ended.
    QCOMPARE(biaozhi_i, 0);
    QCOMPARE(device_config_num, 2);

    const EQ_config_data& live = deviceSlot(0);
    const EQ_config_data& liveR = deviceSlotR(0);
    QCOMPARE(live.config_name, QStringLiteral("Live"));
    QCOMPARE(liveR.config_name, QStringLiteral("Live"));
    QCOMPARE(int(live.eq[0]->status), 1);
    QCOMPARE(live.eq[0]->gain, 0.0);
    QCOMPARE(liveR.eq[0]->gain, -3.0); // the device's "no value" word
    checkBand(live.eq[1], { 1, 1, 1000, -3.0, 0.707 });
    checkBand(liveR.eq[1], { 1, 4, 100, 6.0, 0.707 });
    checkBand(live.eq[10], kOff);
    const EQ_config_data& vocal = deviceSlot(1);
    QCOMPARE(vocal.config_name, QStringLiteral("Vocal"));
    QCOMPARE(int(vocal.eq[0]->status), 0);
    checkBand(vocal.eq[1], { 1, 1, 3000, 2.0, 1.0 });
    checkBand(deviceSlotR(1).eq[1], { 1, 1, 3000, 2.0, 1.0 });
    // The raw left and right values, -30 and 60, match band 1's -3.0 and 6.0 dB at ten steps per
    // dB. The right global gain holds -3.0, like the right preamp.
    QCOMPARE(intMatrix[0][0], -30.0);
    QCOMPARE(intMatrix_R[0][0], 60.0);
    QCOMPARE(intMatrix_global_gainR[0], -3.0);

    // Band 1 of each factory preset, in stream order; the presets go to slots 5 to 9 on both
    // sides.
    const struct
    {
        const char* name;
        BandExpect band1;
    } factory[] = {
        { "Bass 1", { 1, 4, 100, 6.0, 0.707 } },
        { "Bass 2", { 1, 4, 80, 9.0, 0.707 } },
        { "Airy", { 1, 5, 10000, 4.0, 0.707 } },
        { "Warm", { 1, 1, 250, 3.0, 1.0 } },
        { "Dynamic", { 1, 1, 1000, -2.0, 1.41 } },
    };
    for (int k = 0; k < 5; ++k) {
        // Factory records fill left and right alike, each with a -3.0 preamp and band 2 left off.
        for (const EQ_config_data* p : { &deviceSlot(5 + k), &deviceSlotR(5 + k) }) {
            QCOMPARE(p->config_name, QString::fromUtf8(factory[k].name));
            QCOMPARE(int(p->eq[0]->status), 1);
            QCOMPARE(p->eq[0]->gain, -3.0);
            checkBand(p->eq[1], factory[k].band1);
            checkBand(p->eq[2], kOff);
        }
    }
    for (int s = 0; s < 10; ++s) {
        QCOMPARE(deviceSlot(s).eq[11]->gain, 7.5);
        QCOMPARE(deviceSlotR(s).eq[11]->gain, 7.5);
    }

    // The second identity frame lists user, then factory presets.
    host->events.clear();
    // Feeding the rest of the burst delivers the identity frame the pending announcement waits
    // for.
    feed(*session, burst, factoryEnd);
    // User presets are announced before factory ones, once each, and the pending flag is then
    // cleared.
    QCOMPARE(
        host->announced(), QStringList({ "device_config_upload", "moren_device_config_upload" }));
    QVERIFY(!send_biaozhi);
    // A later identity frame lists nothing.
    host->events.clear();
    // With send_biaozhi now clear, the same identity code announces nothing.
    session->dispatch(frame(0x1203, int32_t(sim::kModelBIdentity)));
    QCOMPARE(host->announced().size(), 0);
}

void TestDispatchCore::leftRightHalfDecibelSteps()
{
    // Code 129: the same gain bytes in 0.5 dB steps, -15 and 30 dB, held to
    // the range of a band's gain.
    session->dispatch(frame(0x1204, 129));
    // 129 is below 192, so Gain_flag stays clear and stream gains are read in 0.5 dB steps.
    QVERIFY(!Gain_flag);
    feed(*session, sim::leftRightStream({ sim::liveRecord() }));
    // The raw -30 on the left gives -15 dB and the raw 60 on the right gives 30 dB; both are held
    // to ±12, which leaves -12 and 12.
    QCOMPARE(deviceSlot(0).eq[1]->gain, -12.0);
    QCOMPARE(deviceSlotR(0).eq[1]->gain, 12.0);
    // Completing the stream sets Device_EQ_sign.
    QVERIFY(Device_EQ_sign);

    // A later code of 192 or more converts the staged records again in 0.1 dB.
    host->events.clear();
    session->dispatch(frame(0x1204, 193));
    // With 193 the flag is set and the staged stream words are converted again. -30 and 60 at 0.1
    // dB give -3.0 and 6.0, and the right preamp gets its -3.0. The refresh clears Device_EQ_sign.
    QVERIFY(Gain_flag);
    QVERIFY(!Device_EQ_sign);
    QCOMPARE(deviceSlot(0).eq[1]->gain, -3.0);
    QCOMPARE(deviceSlotR(0).eq[1]->gain, 6.0);
    QCOMPARE(deviceSlotR(0).eq[0]->gain, -3.0);
    // The refresh redraws the configuration first, then rewrites label 7.
    QCOMPARE(
        host->events.mid(0, 2), QStringList({ "config_update_ui", "text7    DeviceEQ:ON   " }));

    // Without a stream or mask since, the refresh does not run again.
    deviceSlot(0).eq[1]->gain = 1.5;
    session->dispatch(frame(0x1204, 193));
    QCOMPARE(deviceSlot(0).eq[1]->gain, 1.5);
}

// A value changed since the stream stays through the refresh; the rest of
// the record, the same band's other values included, is read again.
void TestDispatchCore::refreshLeavesWhatChangedSinceTheStream()
{
    session->dispatch(frame(0x1204, 129));
    feed(*session, sim::leftRightStream({ sim::liveRecord(), sim::vocalRecord() }));
    // Three edits are made after the stream: left band 1's frequency, the right preamp, and slot
    // 1's left band-1 gain.
    deviceSlot(0).eq[1]->center_frequency = 2000;
    deviceSlotR(0).eq[0]->gain = 2.5;
    deviceSlot(1).eq[1]->gain = -4.0;
    session->dispatch(frame(0x1204, 193));
    QVERIFY(!Device_EQ_sign);
    // The frequency edit stays, but band 1's gain is still re-read from the words: -3.0 in the new
    // unit.
    checkBand(deviceSlot(0).eq[1], { 1, 1, 2000, -3.0, 0.707 });
    QCOMPARE(deviceSlotR(0).eq[0]->gain, 2.5);
    QCOMPARE(deviceSlotR(0).eq[1]->gain, 6.0);
    // Only the edited values survive. Slot 1's right band 1 is converted again, to 2.0.
    QCOMPARE(deviceSlot(1).eq[1]->gain, -4.0);
    QCOMPARE(deviceSlotR(1).eq[1]->gain, 2.0);
}

void TestDispatchCore::secondStreamIgnoredAfterUpload()
{
    // Gain_flag is set first, so the first stream is read in 0.1 dB steps and uploaded.
    session->dispatch(frame(0x1204, 193));
    feed(*session, sim::leftRightStream({ sim::liveRecord(), sim::vocalRecord() }));
    QCOMPARE(upload_sign, 1);
    QCOMPARE(biaozhi_i, 0);
    // Cleared so the check below shows that the second stream still sets it.
    Device_EQ_sign = false;
    // The first staged word is kept so the test can show the second stream does not overwrite it.
    const int32_t before = device_data_words_lr[0];
    feed(*session, sim::leftRightStream({ sim::vocalRecord() }));
    QVERIFY(Device_EQ_sign);
    // With upload_sign already 1, the second stream's words are neither staged nor parsed, so slot
    // 0 keeps Live and the count stays 2.
    QCOMPARE(device_data_words_lr[0], before);
    QCOMPARE(deviceSlot(0).config_name, QStringLiteral("Live"));
    QCOMPARE(device_config_num, 2);
}

void TestDispatchCore::modelCAnnouncesFromStreams()
{
    const auto burst = sim::modelCBurst(true, true);
    const size_t factoryStart = firstIndexOf(burst, 0x1113);
    // Feeds everything before the factory stream's first frame.
    feed(*session, burst, 0, factoryStart);
    QCOMPARE(status_bar_value.device_model, QStringLiteral("Vantor 3"));
    QVERIFY(!execute_biaozhi);
    // The 0x1204 after the identity uploads the current preset.
    QVERIFY(host->events.contains("config_update_ui"));
    // The user presets are announced once before the factory stream, and nothing is left pending.
    QCOMPARE(host->count("device_config_upload"), 1);
    QVERIFY(!send_biaozhi);

    host->events.clear();
    // The 199-frame factory stream alone announces the factory presets and clears Vantor3_flag;
    // its last record lands in slot 9.
    feed(*session, burst, factoryStart, factoryStart + 199);
    QCOMPARE(host->count("moren_device_config_upload"), 1);
    QVERIFY(!Vantor3_flag);
    QCOMPARE(deviceSlot(9).config_name, QStringLiteral("Dynamic"));

    host->events.clear();
    feed(*session, burst, factoryStart + 199);
    QCOMPARE(host->announced().size(), 0); // the identity lists nothing
    // filter matches by substring, so it catches both update events; the expected list pins their
    // order.
    QCOMPARE(host->events.filter("update_ui"), QStringList({ "update_ui", "config_update_ui" }));

    // Factory presets are announced once per connection.
    upload_sign = 0;
    host->events.clear();
    feed(*session, sim::factoryStream(sim::factoryWords()));
    QCOMPARE(host->count("moren_device_config_upload"), 0);
}

void TestDispatchCore::unknownIdentity()
{
    // A burst whose identity code is not recognised.
    feed(*session, sim::unknownBurst());
    QCOMPARE(status_bar_value.device_model, QStringLiteral("Device"));
    QCOMPARE(status_bar_value.connect_state, QStringLiteral("Disconnected"));
    QCOMPARE(host->labels[5], QStringLiteral("   Disconnected   "));
    // hid_status is 1 all the same: the hello was answered, and only the model is unrecognised.
    QCOMPARE(hid_status, 1);

    // Language 0 switches later texts to the Chinese ones, first for another unknown code, then
    // for a known identity.
    sysSetValue.Language = 0;
    session->dispatch(frame(0x1203, 0x12345678));
    QCOMPARE(status_bar_value.connect_state, QStringLiteral("未连接"));
    session->dispatch(frame(0x1203, int32_t(sim::kModelAIdentity)));
    QCOMPARE(host->labels[5], QStringLiteral("   已连接   "));
}

void TestDispatchCore::versions_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("firmware"); // tem_software after it (starts at 0.5)
    // The word's hex digits are shown as the version, so 0x205 reads 2.05 and 0x1000 reads 10.00.
    // 0xA5 and -1 show 0.00 and leave tem_software alone. Hardware rows never change tem_software.
    QTest::newRow("hw 1.00") << 0x1201 << 0x100 << "1.00" << 0.5;
    QTest::newRow("hw 0xA5") << 0x1201 << 0xA5 << "0.00" << 0.5;
    QTest::newRow("hw 2.05") << 0x1201 << 0x205 << "2.05" << 0.5;
    QTest::newRow("fw 1.12") << 0x1202 << 0x112 << "1.12" << 1.12;
    QTest::newRow("fw 10.00") << 0x1202 << 0x1000 << "10.00" << 10.0;
    QTest::newRow("fw 0xA5 keeps") << 0x1202 << 0xA5 << "0.00" << 0.5;
    QTest::newRow("fw -1 keeps") << 0x1202 << -1 << "0.00" << 0.5;
}

void TestDispatchCore::versions()
{
    QFETCH(int, cmd);
    QFETCH(int, word);
    QFETCH(QString, text);
    QFETCH(double, firmware);
    // Set to a value no row's version produces, so an unchanged tem_software can be seen.
    tem_software = 0.5;
    session->dispatch(frame(cmd, word));
    // The command decides which status field the row checks.
    QCOMPARE(cmd == 0x1201 ? status_bar_value.hardware_version : status_bar_value.software_version,
        text);
    QCOMPARE(tem_software, firmware);
}

void TestDispatchCore::identityTable_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("firmware"); // 0: none reported
    // pending is what send_biaozhi holds when the identity frame arrives.
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("execute");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<bool>("inactive");
    const QStringList user { "device_config_upload" };
    const QStringList both { "device_config_upload", "moren_device_config_upload" };
    // Rows pair one code with neighbouring firmware, showing that the firmware decides
    // execute_biaozhi and whether the factory presets are announced as well. The code reported
    // without firmware announces nothing and keeps the announcement pending.
    QTest::newRow("Vantor 3") << 0x51562340u << 0x110 << true << "Vantor 3" << false
                              << QStringList() << false;
    QTest::newRow("Ostra 2") << 0x51562490u << 0x110 << true << "Ostra 2" << true << user << true;
    QTest::newRow("Vantor 9 1.12")
        << 0x51563350u << 0x112 << true << "Vantor 9" << false << both << false;
    QTest::newRow("Vantor 9 1.13")
        << 0x51563350u << 0x113 << true << "Vantor 9" << true << user << false;
    QTest::newRow("Orvanth 0.28") << 0x51565360u << 0x28 << true << "Orvanth" << false << both
                                  << false;
    QTest::newRow("Orvanth 0.29") << 0x51565360u << 0x29 << true << "Orvanth" << true << user
                                  << false;
    QTest::newRow("Mirel 1") << 0x51565460u << 0x100 << true << "Mirel 1" << true << user << true;
    QTest::newRow("Mirel 1 not pending")
        << 0x51565460u << 0x100 << false << "Mirel 1" << true << QStringList() << true;
    QTest::newRow("Mirel 9") << 0x51567370u << 0x150 << true << "Mirel 9" << true << user << false;
    QTest::newRow("Mirel 5 1.49") << 0x51567420u << 0x149 << true << "Mirel 5" << true << user
                                  << false;
    QTest::newRow("Mirel 5 1.48") << 0x51567420u << 0x148 << true << "Mirel 5" << false << both
                                  << false;
    QTest::newRow("Mirel 5 no firmware")
        << 0x51567420u << 0 << true << "Mirel 5" << false << QStringList() << false;
    QTest::newRow("Vantor 5") << 0x6E217330u << 0x300 << true << "Vantor 5" << false << both
                              << false;
    QTest::newRow("unknown") << 0x1u << 0x100 << true << "Device" << false << QStringList()
                             << false;
}

void TestDispatchCore::identityTable()
{
    QFETCH(uint, code);
    QFETCH(int, firmware);
    QFETCH(bool, pending);
    QFETCH(QString, model);
    QFETCH(bool, execute);
    QFETCH(QStringList, announced);
    QFETCH(bool, inactive);
    // Firmware arrives before the identity, as it does in a burst; a firmware value of 0 means
    // none is sent.
    if (firmware)
        session->dispatch(frame(0x1202, firmware));
    send_biaozhi = pending;
    // Cleared so only the identity frame's events are checked.
    host->events.clear();
    session->dispatch(frame(0x1203, int32_t(code)));
    QCOMPARE(status_bar_value.device_model, model);
    QCOMPARE(execute_biaozhi, execute);
    QCOMPARE(host->announced(), announced);
    QCOMPARE(session->local_config_inactive(), inactive);
    // The pending flag survives only when the model is still waiting for firmware or the code is
    // unknown; any other pending identity consumes it.
    const bool waits = model == "Mirel 5" && firmware == 0;
    QCOMPARE(send_biaozhi, pending && (waits || model == "Device"));
    // These flags are set only by a pending identity of their own model.
    QCOMPARE(Gain_flag, model == "Mirel 1" && pending);
    QCOMPARE(Mirel1_Sign, model == "Mirel 1" && pending);
    QCOMPARE(Ostra2_Sign, model == "Ostra 2" && pending);
    // A model that applies no local presets writes its hint to label 6, in red.
    if (inactive) {
        QCOMPARE(host->labels[6],
            QStringLiteral("Local config is inactive. Right-click to import to User Config"));
        QVERIFY(host->events.contains("style6 color:red;"));
    }
}

void TestDispatchCore::eqStateCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("gainFlag");
    QTest::addColumn<bool>("shown");
    // Codes 128 and up use layout ABCD and show the PEQ mode controls, and codes 192 and up set
    // Gain_flag. Of the listed codes, 0, 128 and 192 show OFF. The others here, 64, 65 and -1,
    // show ON with the QAZWS layout and the controls hidden.
    QTest::newRow("0") << 0 << "   DeviceEQ:OFF   "
                       << "QAZWS" << false << false;
    QTest::newRow("1") << 1 << "   DeviceEQ:ON   "
                       << "QAZWS" << false << false;
    QTest::newRow("128") << 128 << "   DeviceEQ:OFF   "
                         << "ABCD" << false << true;
    QTest::newRow("129") << 129 << "   DeviceEQ:ON   "
                         << "ABCD" << false << true;
    QTest::newRow("192") << 192 << "   DeviceEQ:OFF   "
                         << "ABCD" << true << true;
    QTest::newRow("193") << 193 << "   DeviceEQ:ON   "
                         << "ABCD" << true << true;
    QTest::newRow("64") << 64 << "   DeviceEQ:ON   "
                        << "QAZWS" << false << false;
    QTest::newRow("65") << 65 << "   DeviceEQ:ON   "
                        << "QAZWS" << false << false;
    QTest::newRow("-1") << -1 << "   DeviceEQ:ON   "
                        << "QAZWS" << false << false;
}

void TestDispatchCore::eqStateCodes()
{
    QFETCH(int, code);
    QFETCH(QString, label);
    QFETCH(QString, layout);
    QFETCH(bool, gainFlag);
    QFETCH(bool, shown);
    // Set to the opposite first, so each row proves the frame sets the flag rather than leaving it
    // as it was.
    Gain_flag = !gainFlag;
    session->dispatch(frame(0x1204, code));
    // The raw code is stored unchanged, even -1.
    QCOMPARE(status_bar_value.device_eq_status, code);
    QCOMPARE(Gain_flag, gainFlag);
    QCOMPARE(host->labels[7], label);
    QCOMPARE(host->count("shifouzhichi " + layout), 1);
    QCOMPARE(host->count(QStringLiteral("peqVisible %1").arg(shown)), 1);
    QCOMPARE(host->count(QStringLiteral("peqLabel %1").arg(shown)), 1);
    // The combo box shows "L+R": the left/right switch stays hidden either way.
    QCOMPARE(host->count("switchVisible 0"), 1);

    // The same code sent again with Language 0 gives the Chinese label for the same state.
    sysSetValue.Language = 0;
    session->dispatch(frame(0x1204, code));
    QCOMPARE(host->labels[7],
        label.contains("ON") ? QStringLiteral("   设备EQ:开   ")
                             : QStringLiteral("   设备EQ:关   "));
}

void TestDispatchCore::unlistedStreamCodeIgnored()
{
    // Code 64: neither one set nor a listed left/right code, 0.5 dB steps.
    session->dispatch(frame(0x1204, 64));
    feed(*session, sim::leftRightStream({ sim::liveRecord() }));
    // Nothing is parsed or uploaded, though the stream still sets Device_EQ_sign.
    QCOMPARE(deviceSlot(0).config_name, QString());
    QCOMPARE(upload_sign, 0);
    QVERIFY(Device_EQ_sign);
}

void TestDispatchCore::sampleRates_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("klass");
    QTest::addColumn<bool>("usable");
    // Listed PCM rates up to 192 kHz leave the EQ usable; higher PCM rates and every listed DSD
    // rate do not. Unlisted rates show Sample. These rows pin that 1000 and -5 count as usable
    // PCM, 192001 as unusable PCM, and 768001 as unusable DSD.
    const struct
    {
        int hz;
        const char* text;
        const char* klass;
        bool usable;
    } rows[] = {
        { 44100, "44.1kHz", "PCM", true },
        { 48000, "48kHz", "PCM", true },
        { 88200, "88.2kHz", "PCM", true },
        { 96000, "96kHz", "PCM", true },
        { 176400, "176.4kHz", "PCM", true },
        { 192000, "192kHz", "PCM", true },
        { 352800, "352.8kHz", "PCM", false },
        { 384000, "384kHz", "PCM", false },
        { 705600, "705.6kHz", "PCM", false },
        { 768000, "768kHz", "PCM", false },
        { 2822400, "2.82MHz", "DSD", false },
        { 5644800, "5.64MHz", "DSD", false },
        { 11289600, "11.28MHz", "DSD", false },
        { 22579200, "22.57MHz", "DSD", false },
        { 1000, "Sample", "PCM", true },
        { -5, "Sample", "PCM", true },
        { 192001, "Sample", "PCM", false },
        { 768001, "Sample", "DSD", false },
    };
    // Each row is named by its rate.
    for (const auto& r : rows)
        QTest::addRow("%d", r.hz) << r.hz << r.text << r.klass << r.usable;
}

void TestDispatchCore::sampleRates()
{
    QFETCH(int, hz);
    QFETCH(QString, text);
    QFETCH(QString, klass);
    QFETCH(bool, usable);
    EQ[1]->status = 1; // shown and on
    EQ[3]->status = 1; // on but its row is hidden
    // Preset so the check below shows that the frame recounts it. The expected 1 for PCM counts
    // band 1 but not band 3, whose row is hidden; DSD gives 0.
    status_bar_value.eq_count = 7;
    session->dispatch(frame(0x1107, hz));
    QCOMPARE(status_bar_value.sample_rate, text);
    QCOMPARE(status_bar_value.audio_code, klass);
    // eq_max is 10 for a usable rate and 0 otherwise, and the lock and the Is_Language event
    // follow the same split.
    QCOMPARE(status_bar_value.eq_max, usable ? 10 : 0);
    QCOMPARE(host->count(QStringLiteral("locked %1").arg(!usable)), 1);
    // DSD rows send the Is_Language event twice.
    QCOMPARE(host->count(QStringLiteral("Is_Language %1").arg(usable)), klass == "DSD" ? 2 : 1);
    // The stream timer starts only for unusable rates.
    QCOMPARE(host->count("timer2"), usable ? 0 : 1);
    QCOMPARE(status_bar_value.eq_count, klass == "DSD" ? 0 : 1);
    QCOMPARE(host->labels[1], "   " + klass + "   ");
    QCOMPARE(host->labels[2], "   " + text + "   ");
    QCOMPARE(host->labels[6],
        usable ? QStringLiteral("   EQ Max NUM:10   ")
               : QStringLiteral("   PEQ does not support the current sampling rate   "));
    QCOMPARE(host->events.filter("update_EQ_NUM").size(), 1);
    // Every rate frame ends with a settings refresh.
    QCOMPARE(host->events.last(), QStringLiteral("Updata_ALL"));
    // isEqUsableRateLabel accepts only the usable listed texts, not Sample.
    QVERIFY(isEqUsableRateLabel(text) == (usable && text != "Sample"));

    // A model that applies no local presets keeps its hint in place of the
    // rate hint, and shows it again when the rate is usable.
    const QString before = host->labels[6];
    // local_config_inactive returns a reference, so the test sets the flag directly.
    session->local_config_inactive() = true;
    sysSetValue.Language = 0;
    session->dispatch(frame(0x1107, hz));
    // For an unusable rate, label 6 is not rewritten and keeps the English text from the first
    // dispatch.
    QCOMPARE(host->labels[6],
        usable ? QStringLiteral("   本地配置不生效，如需应用可右键导入至用户配置   ") : before);
}

void TestDispatchCore::standbyFreezesSampleRate()
{
    // 48 kHz is shown first so the frozen value can be seen.
    session->dispatch(frame(0x1107, 48000));
    session->dispatch(frame(0x1114, 1));
    QCOMPARE(standby_state, 1);
    // Cleared so the next check shows that a rate frame in standby only refreshes settings.
    host->events.clear();
    session->dispatch(frame(0x1107, 2822400));
    QCOMPARE(status_bar_value.sample_rate, QStringLiteral("48kHz"));
    QCOMPARE(host->events, QStringList({ "Updata_ALL" }));
    // Standby survives a disconnection.
    session->disconnected();
    QCOMPARE(standby_state, 1);
    // With standby off, the next rate frame applies again.
    session->dispatch(frame(0x1114, 0));
    session->dispatch(frame(0x1107, 2822400));
    QCOMPARE(status_bar_value.audio_code, QStringLiteral("DSD"));
}

void TestDispatchCore::factoryPresetKeepsLock()
{
    // Device slot 8 (100 plus the slot), with a factory name set in morendevice_name.
    selectPreset(108);
    morendevice_name = "Warm";
    // eq_max starts at 0 so the rate frame can be seen restoring 10 without sending any lock or
    // usability event.
    status_bar_value.eq_max = 0;
    session->dispatch(frame(0x1107, 48000));
    QCOMPARE(status_bar_value.eq_max, 10);
    QCOMPARE(host->events.filter("locked").size(), 0);
    QCOMPARE(host->events.filter("Is_Language").size(), 0);
    // Losing the device keeps the lock while the factory preset stays
    // selected: nothing could keep an edit of it.
    session->disconnected();
    QCOMPARE(host->events.filter("locked").size(), 0);
    QVERIFY(factoryPresetLockHolds());
    // Even where the next device's model would leave it editable: the lost
    // one's records are not that device's.
    execute_biaozhi = true;
    QVERIFY(factoryPresetLockHolds());
    // The rate frame still does not unlock the old selection.
    session->dispatch(frame(0x1107, 48000));
    QCOMPARE(host->count("locked 0"), 0);
    // Chosen with that device, the same slot is editable.
    selectPreset(108);
    session->dispatch(frame(0x1107, 48000));
    QCOMPARE(host->count("locked 0"), 1);
}

// A user slot named like a factory preset, on a model that leaves it
// editable, stays editable once its device is lost (Import and the row
// menu included); a factory preset that was read-only stays so.
void TestDispatchCore::lostSlotKeepsItsLock_data()
{
    QTest::addColumn<bool>("executeFlag");
    QTest::addColumn<bool>("locked");
    QTest::newRow("editable model") << true << false;
    QTest::newRow("read-only factory presets") << false << true;
}

void TestDispatchCore::lostSlotKeepsItsLock()
{
    QFETCH(bool, executeFlag);
    QFETCH(bool, locked);
    // executeFlag stands for a model that leaves factory-named slots editable.
    execute_biaozhi = executeFlag;
    // Device slot 1, a user slot, named like a factory preset.
    selectPreset(101);
    morendevice_name = QStringLiteral("Bass 1");
    QCOMPARE(factoryPresetLockHolds(), locked);
    session->disconnected();
    // The lock decided before disconnected is kept unchanged.
    QCOMPARE(factoryPresetLockHolds(), locked);
    // The next selection decides anew.
    selectPreset(1);
    QVERIFY(!factoryPresetLockHolds());
}

void TestDispatchCore::channelModeMask_data()
{
    QTest::addColumn<int>("slot"); // -1: no 0x1206 yet
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("mirel1");
    QTest::addColumn<int>("selected"); // the edited preset: 0-99 local, 100 + slot a device slot
    QTest::addColumn<QString>("mark"); // biaozhi_name
    QTest::addColumn<int>("hid"); // hid_status: 1 once the hello is answered
    QTest::addColumn<QStringList>("expected");
    // Bit n of the mask is slot n's mode, with a set bit meaning L/R. The selected slot decides
    // which bit is read: slot 2 reads bit 2, so mask 1 gives L+R and mask 4 gives L/R. L+R rows,
    // and the L/R row with Mirel1_Sign, set old_name first. The empty rows show that the controls
    // move only when a device slot is selected, marked yyyy, and the hello has been answered.
    QTest::newRow("slot 0 L/R") << 0 << 1 << false << 100 << "yyyy" << 1
                                << QStringList { "peqIndex 1", "switchVisible 1" };
    QTest::newRow("slot 0 L/R Mirel 1")
        << 0 << 1 << true << 100 << "yyyy" << 1
        << QStringList { "old_name assas", "peqIndex 1", "switchVisible 1" };
    QTest::newRow("slot 2 L+R") << 2 << 1 << false << 102 << "yyyy" << 1
                                << QStringList { "old_name glsuji", "peqIndex 0",
                                       "switchVisible 0" };
    // The slot edited gives the bit, whatever slot the device reported.
    QTest::newRow("no slot reported, slot 0 L/R")
        << -1 << 1 << false << 100 << "yyyy" << 1
        << QStringList { "peqIndex 1", "switchVisible 1" };
    QTest::newRow("slot 0 reported, slot 2 chosen L+R")
        << 0 << 1 << false << 102 << "yyyy" << 1
        << QStringList { "old_name glsuji", "peqIndex 0", "switchVisible 0" };
    QTest::newRow("slot 0 reported, slot 2 chosen L/R")
        << 0 << 4 << false << 102 << "yyyy" << 1 << QStringList { "peqIndex 1", "switchVisible 1" };
    // A local preset keeps its own mode: the controls and old_name stay.
    QTest::newRow("local, slot L/R") << 0 << 1 << true << 3 << "xxxx" << 1 << QStringList {};
    QTest::newRow("local, slot L+R") << 0 << 2 << false << 0 << "xxxx" << 1 << QStringList {};
    // Each of these would put the mode under a local preset's key.
    QTest::newRow("slot marked local") << 0 << 1 << false << 100 << "xxxx" << 1 << QStringList {};
    QTest::newRow("local marked device") << 0 << 2 << false << 3 << "yyyy" << 1 << QStringList {};
    QTest::newRow("slot, hello unanswered")
        << 0 << 1 << false << 100 << "yyyy" << 0 << QStringList {};
}

void TestDispatchCore::channelModeMask()
{
    QFETCH(int, slot);
    QFETCH(int, mask);
    QFETCH(bool, mirel1);
    QFETCH(int, selected);
    QFETCH(QString, mark);
    QFETCH(int, hid);
    QFETCH(QStringList, expected);
    // The state the session checks before it moves the controls.
    MCU_Switch_Config_Index = slot;
    Mirel1_Sign = mirel1;
    selectPreset(selected, mark);
    hid_status = hid;
    session->dispatch(frame(0x1112, mask));
    // Every mask frame, acted on or not, ends with a settings refresh.
    expected << "Updata_ALL";
    QCOMPARE(host->events, expected);
    // The first mask is kept in send_ui_biao and sets Device_EQ_sign whether or not the controls
    // moved.
    QCOMPARE(send_ui_biao, uint32_t(mask));
    QVERIFY(Device_EQ_sign);

    // Only the first mask of a connection moves the controls.
    host->events.clear();
    session->dispatch(frame(0x1112, ~mask));
    QCOMPARE(host->events, QStringList({ "Updata_ALL" }));
    // Later masks go to tem_ui_biao instead.
    QCOMPARE(tem_ui_biao, uint32_t(~mask));
    // A selection of the lost device's is not this one's: the next
    // device's first mask moves nothing for it.
    session->disconnected();
    // disconnected resets the count of masks seen.
    QCOMPARE(ui_biao_count, 0);
    host->events.clear();
    // The next connection's state is restored, but the selection is the one made before the
    // disconnection.
    hid_status = hid;
    MCU_Switch_Config_Index = slot;
    Mirel1_Sign = mirel1;
    session->dispatch(frame(0x1112, mask));
    QCOMPARE(host->events, QStringList({ "Updata_ALL" }));
    // Selected again in a connection, it takes that connection's first mask.
    session->disconnected();
    hid_status = hid;
    MCU_Switch_Config_Index = slot;
    Mirel1_Sign = mirel1;
    selectPreset(selected, mark);
    host->events.clear();
    session->dispatch(frame(0x1112, mask));
    QCOMPARE(host->events, expected);
}

void TestDispatchCore::activeSlot_data()
{
    QTest::addColumn<int>("data");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("signalled");
    // Slots 0 to 9, and -1 for none, are stored and passed on. Any other value keeps the previous
    // slot and passes nothing.
    QTest::newRow("0") << 0 << 0 << true;
    QTest::newRow("9") << 9 << 9 << true;
    QTest::newRow("-1 none") << -1 << -1 << true;
    QTest::newRow("10 ignored") << 10 << 4 << false;
    QTest::newRow("-2 ignored") << -2 << 4 << false;
    QTest::newRow("huge ignored") << 0x7FFFFFFF << 4 << false;
}

void TestDispatchCore::activeSlot()
{
    QFETCH(int, data);
    QFETCH(int, stored);
    QFETCH(bool, signalled);
    // A stored slot that no accepted row uses, so ignored rows can be seen keeping it.
    MCU_Switch_Config_Index = 4;
    session->dispatch(frame(0x1206, data));
    QCOMPARE(MCU_Switch_Config_Index, stored);
    // The event carries the raw data, so ignored rows count none of it.
    QCOMPARE(host->count(QStringLiteral("device_select_upload %1").arg(data)), signalled ? 1 : 0);
}

// The unit's reports against the program's own slot requests, on the
// unit's clock: a report less than a round trip after the latest request
// for another slot moves nothing; the unit's answer settles it, else the
// unit is told once the round trip has passed, or at once where it is
// known to answer none. Steps: "ask s" (0x110E), "overwrite s" (0x1119),
// "report s" (0x1206), "wait ms"; a report gives "follow" or "crossed",
// "+tell" where the unit is to be told now, a wait "tell" or "-".
void TestDispatchCore::slotReportsAgainstRequests_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("outcomes");
    // These rows pin a round trip of 250 ms. A report 250 ms after asking for another slot is
    // followed. A crossed report with no answer is told to the unit at 250 ms, not at 249 ms: ask
    // at 0, report 2 at 20, nothing at 249, tell at 250.
    QTest::newRow("a report a round trip after the request")
        << QStringList { "ask 1", "wait 250", "report 2" } << QStringList { "-", "-", "follow" };
    QTest::newRow("the answer") << QStringList { "ask 1", "wait 5", "report 1" }
                                << QStringList { "-", "-", "follow" };
    QTest::newRow("a report that crossed, then the answer") << QStringList { "ask 1", "wait 5",
        "report 2", "report 1", "wait 250" } << QStringList { "-", "-", "crossed", "follow", "-" };
    QTest::newRow("a report that crossed, no answer") << QStringList { "ask 1", "wait 20",
        "report 2", "wait 229", "wait 1" } << QStringList { "-", "-", "crossed", "-", "tell" };
    QTest::newRow("a unit that left a request unanswered is told at once")
        << QStringList { "ask 1", "wait 250", "ask 2", "wait 5", "report 0" }
        << QStringList { "-", "-", "-", "-", "crossed+tell" };
    QTest::newRow("the answer to an earlier request")
        << QStringList { "ask 1", "wait 5", "ask 2", "wait 5", "report 1", "report 2" }
        << QStringList { "-", "-", "-", "-", "crossed", "follow" };
    QTest::newRow("an overwrite is never answered") << QStringList { "overwrite 1", "wait 5",
        "report 2" } << QStringList { "-", "-", "crossed+tell" };
    QTest::newRow("a report that agrees with an overwrite")
        << QStringList { "overwrite 1", "report 1" } << QStringList { "-", "follow" };
    QTest::newRow("a request after the crossing ends the doubt") << QStringList { "ask 1",
        "report 2", "ask 3", "wait 250" } << QStringList { "-", "crossed", "-", "-" };
    QTest::newRow("no slot asked, none reported")
        << QStringList { "ask -1", "wait 5", "report -1" } << QStringList { "-", "-", "follow" };
    QTest::newRow("a slot reported after none was asked") << QStringList { "ask -1", "wait 5",
        "report 3" } << QStringList { "-", "-", "crossed+tell" };
}

void TestDispatchCore::slotReportsAgainstRequests()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, outcomes);
    // The simulated clock the unit-time functions read; only wait steps advance it.
    SimulatedUnitClock clock;
    // The unit's slot bookkeeping is global, so it is forgotten before and after each row.
    forgetUnit();
    QStringList seen;
    for (const QString& step : steps) {
        const QString what = step.section(' ', 0, 0);
        // The number after the word is the slot for ask, overwrite and report steps, and
        // milliseconds for a wait step.
        const int n = step.section(' ', 1, 1).toInt();
        if (what == "ask" || what == "overwrite") {
            // The second argument is true for an ask, which the unit answers, and false for an
            // overwrite, which it never answers.
            noteSlotRequest(n, what == "ask");
            seen << "-";
        } else if (what == "report") {
            const bool follow = noteSlotReport(n) == SlotReport::Follow;
            // takeDueDoubt is asked after every report and every wait; taking the doubt clears it,
            // so each doubt yields a single tell.
            seen << QString::fromLatin1(follow ? "follow" : "crossed")
                    + (takeDueDoubt() ? "+tell" : "");
            // Following a report makes the reported slot the unit's slot.
            if (follow)
                QCOMPARE(unitSlot(), n);
        } else {
            clock.advance(n);
            seen << (takeDueDoubt() ? "tell" : "-");
        }
    }
    QCOMPARE(seen, outcomes);
    forgetUnit();
}

void TestDispatchCore::autoMute_data()
{
    QTest::addColumn<int>("data");
    QTest::addColumn<int>("signal");
    // Data 0 and 1 are passed on as given; any other value signals -1, while Silent_Sign still
    // stores the raw value.
    QTest::newRow("on") << 1 << 1;
    QTest::newRow("off") << 0 << 0;
    QTest::newRow("2") << 2 << -1;
}

void TestDispatchCore::autoMute()
{
    QFETCH(int, data);
    QFETCH(int, signal);
    session->dispatch(frame(0x1116, data));
    QCOMPARE(Silent_Sign, data);
    QCOMPARE(
        host->events, QStringList({ QStringLiteral("mute_biaozhi %1").arg(signal), "Updata_ALL" }));
}

void TestDispatchCore::presetCountClamped()
{
    // Twelve left/right records: ten stored, the stream still ends at twelve.
    session->dispatch(frame(0x1204, 193));
    // Eleven Vocal records with Live at index 9, the tenth, so slot 9 shows whether the tenth
    // record was stored.
    std::vector<std::vector<int32_t>> records(12, sim::vocalRecord());
    records[9] = sim::liveRecord();
    feed(*session, sim::leftRightStream(records));
    // Only ten slots are filled, yet the twelve-record stream completes and sets upload_sign.
    QCOMPARE(device_config_num, 10);
    QCOMPARE(upload_sign, 1);
    QCOMPARE(biaozhi_i, 0);
    QVERIFY(send_biaozhi);
    QCOMPARE(deviceSlot(9).config_name, QStringLiteral("Live"));
    session->dispatch(frame(0x1204, 193)); // refresh from staging stays within ten

    // A one-set count word beyond the slots, and a negative one.
    for (int32_t count : { 50, -3 }) {
        // Cleared so each stream is read again.
        upload_sign = 0;
        status_bar_value.device_eq_status = 1;
        std::vector<int32_t> words = sim::modelAUserWords();
        // Word 195 is the one-set record count: 50 is held to the 10 slots, and -3 gives 0.
        words[195] = count;
        feed(*session, sim::oneSetStream(words));
        QCOMPARE(device_config_num, count < 0 ? 0 : 10);
    }
    // A negative left/right header.
    upload_sign = 0;
    status_bar_value.device_eq_status = 129;
    // A 0x1106 frame with current 0 is the stream header; its data, -1, is a negative record
    // count, which gives 0.
    session->dispatch(frame(0x1106, -1, 2, 0));
    QCOMPARE(device_config_num, 0);
}

void TestDispatchCore::recordEndBeforeStartIgnored()
{
    session->dispatch(frame(0x1204, 129));
    // A header announcing one record.
    session->dispatch(frame(0x1106, 1, 2, 0));
    const auto words = sim::liveRecord();
    for (int k = 1; k < 78; ++k) // the record's start frame is lost
        session->dispatch(frame(0x1106, words[k], 78, uint8_t(k)));
    // Without its start frame the record never completes: nothing is parsed and nothing is
    // uploaded.
    QCOMPARE(biaozhi_i, 0);
    QCOMPARE(deviceSlot(0).config_name, QString());
    QCOMPARE(upload_sign, 0);
    QCOMPARE(device_data_words_lr[0], 1); // the header's word, never overwritten here
}

void TestDispatchCore::wordIndexBeyondTable()
{
    // The one-set state, so 0x1106 words go to device_data_words.
    status_bar_value.device_eq_status = 1;
    // A marker at index 200, to show that words with out-of-range indices land nowhere near it.
    device_data_words[200] = 77;
    // Indices 201 and 255 on two commands, and a single-frame 0x1105 with current 250, are all
    // dropped.
    session->dispatch(frame(0x1106, 5, 201, 201));
    session->dispatch(frame(0x1106, 5, 255, 255));
    session->dispatch(frame(0x1113, 5, 255, 255));
    session->dispatch(frame(0x1105, 5, 1, 250));
    QCOMPARE(device_data_words[200], 77);
    QCOMPARE(upload_sign, 0);

    // 0x1105 stores by layout and never completes anything.
    session->dispatch(frame(0x1105, 42, 78, 7));
    // current 7 of 78 stores the word at index 7.
    QCOMPARE(device_data_words[7], 42);
    session->dispatch(frame(0x1105, 43, 7, 7)); // current == total: ignored
    QCOMPARE(device_data_words[7], 42);
    // State code 128 sends 0x1105 words to the left/right table, which accepts index 250.
    status_bar_value.device_eq_status = 128;
    session->dispatch(frame(0x1105, 44, 78, 250));
    QCOMPARE(device_data_words_lr[250], 44);
    QCOMPARE(host->announced().size(), 0);
}

void TestDispatchCore::interruptedStreamLoadsNextTime()
{
    // Model B stops half-way through its second record, then reconnects.
    auto burst = sim::modelBBurst(true);
    // The header, the first record's 78 frames, then 40 frames of the second record.
    const size_t cut = firstIndexOf(burst, 0x1106) + 1 + 78 + 40;
    feed(*session, burst, 0, cut);
    QCOMPARE(deviceSlot(0).config_name, QStringLiteral("Live"));
    QCOMPARE(deviceSlot(1).config_name, QString());
    // Losing the device mid-stream clears upload_sign, so the next burst is read afresh.
    session->disconnected();
    QCOMPARE(upload_sign, 0);

    // An interrupted left/right stream of a one-set device after a reconnect.
    host->events.clear();
    feed(*session, burst);
    QCOMPARE(deviceSlot(1).config_name, QStringLiteral("Vocal"));
    QCOMPARE(
        host->announced(), QStringList({ "device_config_upload", "moren_device_config_upload" }));

    // A one-set stream cut short: the next connection's stream is complete.
    session->disconnected();
    host->events.clear();
    auto a = sim::modelABurst();
    // Cut 100 frames into the one-set stream: nothing is announced.
    feed(*session, a, 0, firstIndexOf(a, 0x1106) + 100);
    QCOMPARE(host->count("device_config_upload"), 0);
    session->disconnected();
    feed(*session, a);
    // The count runs from the clear before the cut burst, so the full burst announces exactly
    // once.
    QCOMPARE(host->count("device_config_upload"), 1);
    QCOMPARE(deviceSlot(0).config_name, QStringLiteral("Rock"));
    QCOMPARE(device_config_num, 2);
}

void TestDispatchCore::connectHandshake_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("previous"); // connections before; -1 none
    QTest::addColumn<int>("code"); // device_eq_status of the last connection
    QTest::addColumn<QString>("peqText");
    QTest::addColumn<QStringList>("expected"); // events before "text5"
    // previous 0 means a first connection. There, code 0 also resets the channel switch and code
    // -1 does not. Later connections restore label 7 and the PEQ controls from the last code, and
    // 64 hides the controls. Language 2 logs only visible7 and leaves lianjiebz1 unchanged.
    QTest::newRow("first, code 0")
        << 1 << 0 << 0 << "L+R"
        << QStringList { "visible7 1", "tem_flag", "switchChecked 0", "switchVisible 0" };
    QTest::newRow("first, code -1")
        << 1 << 0 << -1 << "L+R" << QStringList { "visible7 1", "tem_flag" };
    QTest::newRow("again, 129 L/R")
        << 1 << 1 << 129 << "L/R"
        << QStringList { "visible7 1", "text7    DeviceEQ:ON   ", "peqVisible 1", "switchVisible 1",
               "config_update_ui", "peqLabel 1" };
    QTest::newRow("again, 128 L+R, Chinese")
        << 0 << 1 << 128 << "L+R"
        << QStringList { "visible7 1", "text7    设备EQ:关   ", "peqVisible 1", "switchChecked 0",
               "switchVisible 0", "config_update_ui", "peqLabel 1" };
    QTest::newRow("again, 64") << 1 << 3 << 64 << "L/R"
                               << QStringList { "visible7 1", "text7    DeviceEQ:ON   ",
                                      "switchChecked 0", "switchVisible 0", "peqIndex 0",
                                      "peqVisible 0", "peqLabel 0" };
    // Bit 6 picks the gain unit only: 193 and 192 read as 129 and 128.
    QTest::newRow("again, 193 L/R")
        << 1 << 1 << 193 << "L/R"
        << QStringList { "visible7 1", "text7    DeviceEQ:ON   ", "peqVisible 1", "switchVisible 1",
               "config_update_ui", "peqLabel 1" };
    QTest::newRow("again, 192 L+R")
        << 1 << 2 << 192 << "L+R"
        << QStringList { "visible7 1", "text7    DeviceEQ:OFF   ", "peqVisible 1",
               "switchChecked 0", "switchVisible 0", "config_update_ui", "peqLabel 1" };
    QTest::newRow("language 2") << 2 << 0 << 129 << "L/R" << QStringList { "visible7 1" };
}

void TestDispatchCore::connectHandshake()
{
    QFETCH(int, language);
    QFETCH(int, previous);
    QFETCH(int, code);
    QFETCH(QString, peqText);
    QFETCH(QStringList, expected);
    sysSetValue.Language = language;
    lianjiebz1 = previous;
    status_bar_value.device_eq_status = code;
    // Fixed so label 5's event text is known.
    status_bar_value.connect_state = "Disconnected";
    host->peqText = peqText;
    session->connected();
    // Every row then ends with the same steps: label 5, receiving started, a UI update, and the
    // two hello frames 0x1101 and 0x1120, each with data 1.
    expected << "text5    Disconnected   "
             << "receive"
             << "update_ui"
             << "send 0x1101 1 t1/c1 p0x20"
             << "send 0x1120 1 t1/c1 p0x20";
    QCOMPARE(host->events, expected);
    QCOMPARE(lianjiebz1, language == 2 ? previous : previous + 1);
}

void TestDispatchCore::disconnectReset_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("texts"); // labels 1..6
    // With language 2, disconnected writes labels 1 to 5 from the status values as the burst left
    // them, and does not write label 6.
    QTest::newRow("English, local preset")
        << 1 << 3
        << QStringList { "   Audio Code   ", "   Sample   ", "   EQ:2   ", "   Device   ",
               "   Disconnected   ", "   EQ Max NUM:10   " };
    QTest::newRow("Chinese, device preset")
        << 0 << 100
        << QStringList { "   音频编码   ", "   采样率   ", "   EQ:2   ", "   机型   ",
               "   未连接   ", "   EQ最大支持段数:10   " };
    QTest::newRow("language 2") << 2 << 3
                                << QStringList { "   PCM   ", "   96kHz   ", "   EQ:2   ",
                                       "   Vantor 9   ", "   已连接   ", QString() };
}

void TestDispatchCore::disconnectReset()
{
    QFETCH(int, language);
    QFETCH(int, selected);
    QFETCH(QStringList, texts);
    sysSetValue.Language = language;
    selectPreset(selected);
    // Model B's full burst, which uploads the presets and delivers one mask.
    feed(*session, sim::modelBBurst(true));
    status_bar_value.eq_count = 2;
    QCOMPARE(upload_sign, 1);
    QCOMPARE(ui_biao_count, 1);
    // Edits on the working bands. They are kept for a local selection and cleared with a device
    // slot's; the right bands' edit stays either way.
    EQ[0]->status = 1;
    EQ[0]->gain = -3.0;
    EQ[2]->gain = 5.0;
    EQ_R[2]->gain = 5.0;
    host->events.clear();
    // Cleared so the checks show only what disconnected writes.
    for (int i = 1; i <= 6; ++i)
        host->labels[i].clear();

    // Set so the check can show that disconnected clears it.
    session->local_config_inactive() = true;

    session->disconnected();
    QCOMPARE(hid_status, 0);
    QCOMPARE(config_connect_status, 0);
    QVERIFY(!session->local_config_inactive());
    QCOMPARE(upload_sign, 0);
    QCOMPARE(ui_biao_count, 0);
    QCOMPARE(status_bar_value.eq_max, 10);
    QCOMPARE(status_bar_value.hardware_version, QStringLiteral("x.xx"));
    QCOMPARE(status_bar_value.software_version, QStringLiteral("x.xx"));
    for (int i = 1; i <= 6; ++i)
        QCOMPARE(host->labels[i], texts[i - 1]);
    // Label 6 is restyled grey before anything else happens.
    QCOMPARE(host->events.first(), QStringLiteral("style6 color: rgb(216, 216, 216);"));
    QCOMPARE(host->count("visible7 0"), 1);
    QCOMPARE(host->count("search"), 1);
    QCOMPARE(host->events.last(), QStringLiteral("device_config_clear"));
    // A stream lock goes with the device.
    QCOMPARE(host->count("locked 0"), 1);
    QCOMPARE(host->count("Is_Language 1"), 1);
    // A device slot is any selection from 100 up.
    const bool cleared = selected >= 100;
    QCOMPARE(host->count("config_update_ui"), cleared ? 1 : 0);
    QCOMPARE(int(EQ[0]->status), cleared ? 0 : 1);
    QCOMPARE(EQ[0]->gain, cleared ? 0.0 : -3.0);
    QCOMPARE(EQ[2]->gain, cleared ? 0.0 : 5.0);
    QCOMPARE(EQ_R[2]->gain, 5.0);
    // What the next handshake reads stays; every other fact of the lost
    // device goes, as at a first connection.
    QCOMPARE(status_bar_value.device_eq_status, 193);
    QVERIFY(!Gain_flag);
    QVERIFY(!send_biaozhi);
    QCOMPARE(MCU_Switch_Config_Index, -1);
    QCOMPARE(device_config_num, 0);
    QCOMPARE(tem_software, 0.0);
    QCOMPARE(send_ui_biao, 0u);
    QVERIFY(test_str.isEmpty());
    for (int s = 0; s < kDevicePresetSlots; ++s) {
        QVERIFY(deviceSlot(s).config_name.isEmpty());
        QCOMPARE(deviceSlot(s).eq[1]->gain, 0.0);
        QCOMPARE(deviceSlotR(s).eq[1]->gain, 0.0);
    }
    QVERIFY(!editsConnectedSlot());
    EQ_R[2]->gain = 0.0;
}

void TestDispatchCore::router()
{
    // route answers some frames itself. 0x9D01, 0x1104 and 0x1101 with 0 are sent back with their
    // data, but with total and current set to 1. 0x9D02 and 0x2101 are not sent.
    session->route(frame(0x9D01, 12345, 7, 3));
    session->route(frame(0x9D02, 1));
    session->route(frame(0x2101, 1));
    session->route(frame(0x1104, -3));
    session->route(frame(0x1101, 0));
    QCOMPARE(host->sent(),
        QStringList({ "send 0x9d01 12345 t1/c1 p0x20", "send 0x1104 -3 t1/c1 p0x20",
            "send 0x1101 0 t1/c1 p0x20" }));
    // Answering a hello of 0 leaves hid_status at 0.
    QCOMPARE(hid_status, 0);
}

void TestDispatchCore::quit_data()
{
    QTest::addColumn<bool>("autoSave");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("connected");
    QTest::addColumn<QStringList>("expected");
    // Auto-save stores the selection: locally below 100, to the device from 100 up. A connected
    // device is sent 0x1111 with data 1. Settings are written last in every row.
    QTest::newRow("local, connected")
        << true << 4 << 1
        << QStringList { "saveLocal 4", "send 0x1111 1 t1/c1 p0x20", "Config_update" };
    QTest::newRow("device, connected") << true << 102 << 1
                                       << QStringList { "close_device_save_config 102",
                                              "send 0x1111 1 t1/c1 p0x20", "Config_update" };
    QTest::newRow("no auto-save, no device") << false << 4 << 0 << QStringList { "Config_update" };
    QTest::newRow("local, no device")
        << true << 0 << 0 << QStringList { "saveLocal 0", "Config_update" };
}

void TestDispatchCore::quit()
{
    QFETCH(bool, autoSave);
    QFETCH(int, selected);
    QFETCH(int, connected);
    QFETCH(QStringList, expected);
    host->autoSaveOn = autoSave;
    selectPreset(selected);
    // hid_status stands in for the connection.
    hid_status = connected;
    session->aboutToQuit();
    QCOMPARE(host->events, expected);
}

void TestDispatchCore::ignoredFramesStillRefreshSettings()
{
    // Seven commands the dispatcher does not act on; each one still refreshes settings once.
    for (uint32_t cmd : { 0x1205u, 0x1207u, 0x1200u, 0x1117u, 0x1100u, 0x1300u, 0x1F01u })
        session->dispatch(frame(cmd, 1));
    QCOMPARE(host->events, QStringList(7, "Updata_ALL"));
}

void TestDispatchCore::modelsOnTheEngine()
{
    // The engine is a process-wide singleton. It is reset at the start and at the end, so its
    // queue and its log do not reach other tests.
    auto& engine = sim::Engine::instance();
    engine.reset();
    auto model = sim::makeModel("B");
    QVERIFY(model);
    // An unknown model name yields no model.
    QVERIFY(!sim::makeModel("Z"));
    engine.setModel(model);
    engine.plug();
    // The plugged model is opened through the usual hid calls.
    hid_device* h = hid_open(QV_VENDOR_ID, QV_PRODUCT_ID, nullptr);
    QVERIFY(h);
    // Encodes a frame into an output report and writes it; every write must take all 16 bytes.
    const auto write = [&](uint32_t cmd, int32_t data) {
        Frame f;
        f.cmd = cmd;
        f.data = data;
        const OutputReport b = encodeFrame(f);
        QCOMPARE(hid_write(h, b.data(), b.size()), 16);
    };
    // Nothing before the hello; the whole burst after it, once per connection.
    QCOMPARE(engine.queuedReports(), size_t(0));
    write(0x1101, 1);
    write(0x1120, 1);
    // Once both hello frames have arrived, the whole burst is queued.
    QCOMPARE(engine.queuedReports(), model->burst().size());
    // 9 + 1 + 1 + 2 × 78 + 199 + 2 = 368 reports, including two 78-frame records and the 199-frame
    // factory stream.
    QCOMPARE(model->burst().size(), size_t(9 + 1 + 1 + 2 * 78 + 199 + 2));
    // A repeated hello queues nothing.
    write(0x1101, 1);
    QCOMPARE(engine.queuedReports(), model->burst().size());
    write(0x1101, 0); // greeted again
    // The second greeting queues exactly one report more.
    QCOMPARE(engine.queuedReports(), model->burst().size() + 1);
    // Two ticks, then every queued report is read back as a 16-byte report and decoded.
    model->tick(engine);
    model->tick(engine);
    std::vector<Frame> tail;
    unsigned char buf[16];
    while (engine.queuedReports()) {
        QCOMPARE(hid_read(h, buf, 16), 16);
        tail.push_back(*decodeInputReport(buf, 16));
    }
    // The last three reports read: a 0x1101 with data 1, a 0x9D01, and one more with data 1.
    QCOMPARE(tail[tail.size() - 3].cmd, 0x1101u);
    QCOMPARE(tail[tail.size() - 3].data, 1);
    QCOMPARE(tail[tail.size() - 2].cmd, 0x9D01u);
    QCOMPARE(tail[tail.size() - 1].data, 1);

    // A model stopped part-way queues only that much; a replug answers anew.
    model->setStopAfter(20);
    engine.unplug();
    engine.plug();
    h = hid_open(QV_VENDOR_ID, QV_PRODUCT_ID, nullptr);
    write(0x1101, 1);
    // After a single hello on the new handle, only the first 20 burst reports are queued.
    QCOMPARE(engine.queuedReports(), size_t(20));
    // The written-frame log spans the unplug: the four writes before it plus this one make five.
    QCOMPARE(engine.writtenFrames().size(), size_t(5));
    engine.reset();
}

// Runs the tests under a core application, without widgets.
QTEST_GUILESS_MAIN(TestDispatchCore)
#include "test_dispatch_core.moc"
