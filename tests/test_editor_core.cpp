// The editor state without widgets: the start-up pointing of the filter sets,
// the rows a reload shows, the channel-mode mask after a slot deletion and
// the roads of the channel-mode switch.
#include <QtTest>

#include <QTemporaryDir>

#include "dsp/band.h"
#include "editor/editor_rules.h"
#include "editor/set_upload.h"
#include "frame_texts.h"
#include "store/paths.h"
#include "store/presets.h"
#include "workspace/workspace_state.h"

namespace {

// Twelve records to point a set at.
struct Set
{
    // Each record starts at the type's defaults, which the cleared uploads below show as type 1,
    // 632 Hz, gain 0, Q 0.707 and status 0; a test changes only the fields it names, so a band
    // left alone still counts as default.
    EQ_data records[12];
    // The pointer-array form that scanBandRows and the upload builders take. An edit made through
    // records is seen through ptr because each pointer aims at this Set's own record.
    EQ_data* ptr[12];
    Set()
    {
        // The pointers stay valid only while this Set stays where it was built; every test keeps
        // its Set as a local and never copies it.
        for (int k = 0; k < 12; ++k)
            ptr[k] = &records[k];
    }
};

// Builds the switch state from the few fields a test varies. A kind of "yyyy" stands for a device
// slot and "xxxx" for a local preset, as deviceSetsMode uses them.
ChannelModeState state(int hid, int code, bool tenths, const QString& current, const QString& old,
    const QString& kind = QStringLiteral("xxxx"), int uiFlag = 0, int temFlag = 0, int one = 1)
{
    ChannelModeState s;
    s.hidStatus = hid;
    s.deviceEqStatus = code;
    s.gainTenths = tenths;
    s.currentKey = current;
    s.oldKey = old;
    s.selectionKind = kind;
    s.uiFlag = uiFlag;
    s.temFlag = temFlag;
    // In the linkedRoad table, a value of 0 here is the start-up row, which does not ask about
    // discarding the right channel.
    s.oneBiaozhi = one;
    // A device slot selected in this connection, unless a test says otherwise.
    s.deviceSelection = kind == QLatin1String("yyyy");
    // A slot counts as connected only when it is selected and a device answers (hid 1);
    // deviceSetsMode overrides this to build a lost slot.
    s.connectedSlot = s.deviceSelection && hid == 1;
    // -1 marks that no local preset is selected while a slot is; otherwise local preset 0.
    s.localPreset = s.deviceSelection ? -1 : 0;
    return s;
}

// "9c01 d33554432" per frame; every frame must be a single-value frame.
QStringList texts(const FrameList& frames)
{
    // A frame that is not a single-value frame of protocol 0x20 adds an extra "bad frame" entry
    // before its text, so the list comparison fails instead of passing on a malformed frame.
    QStringList out;
    for (const auto& f : frames) {
        if (f.total != 1 || f.current != 1 || f.protocol != 0x20)
            out << QStringLiteral("bad frame");
        out << frameText(f.cmd, f.data);
    }
    return out;
}

// The tables below name their frames by this short name.
QString fr(uint32_t cmd, int32_t data) { return frameText(cmd, data); }

// One channel's group of a band: all five fields, or its status alone.
QStringList bandGroup(int band, bool right, const QList<int32_t>& fields)
{
    QStringList out;
    // Band 1 left gives base 0x9100, so its fields go to 0x9101..0x9105; band 1 right gives
    // 0x9105, so its fields go to 0x9106..0x910A. The status is the last of each group: 0x9105 or
    // 0x910A.
    const uint32_t base = 0x9000u + (uint32_t(band) << 8) + (right ? 5u : 0u);
    // A single value means an off band, sent as its status frame alone at base + 5.
    if (fields.size() == 1)
        return { fr(base + 5, fields[0]) };
    // The order is type, frequency, gain (in half decibels or tenths), Q times 10000, then status.
    // For example, 20 Hz, +3 dB and Q 0.2 give 20, 6 or 30, and 2000.
    for (int i = 0; i < 5; ++i)
        out << fr(base + 1 + uint32_t(i), fields[i]);
    return out;
}

// The preamp word the cleared uploads expect for a record at 0 dB, equal to 1 << 25.
constexpr int32_t kUnity = 33554432;
// The preamp word expected for a record at -3.0 dB.
constexpr int32_t kMinus3dB = 23754692;

} // namespace

// Checks the editor rules and the upload frame lists as plain functions over global sets and built
// states, with no window.
class TestEditorCore : public QObject
{
    Q_OBJECT

private slots:
    void setsPointAtLocalPresetZero();
    void rowScan_data();
    void rowScan();
    void rowScanCaptions();
    void maskDeletion_data();
    void maskDeletion();
    void slotBits();
    void keysAfterLocalRemoval();
    void editedPresetSavedWhereItLives_data();
    void editedPresetSavedWhereItLives();
    void splitRoad_data();
    void splitRoad();
    void linkedRoad_data();
    void linkedRoad();
    void deviceSetsMode_data();
    void deviceSetsMode();
    void localModes();
    void linkedUpload();
    void everyRecordOnIs116Frames();
    void splitUpload_data();
    void splitUpload();
    void clearedUploadLinked();
    void clearedUploadSplit_data();
    void clearedUploadSplit();
};

void TestEditorCore::setsPointAtLocalPresetZero()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Redirected before EQ_config_Init, so reading and saving the presets touches only the
    // temporary folder.
    setAppDataDirForTesting(dir.path());
    // The config folder is created by the test before EQ_config_Init runs.
    QDir(dir.path()).mkpath("Workspace_Config");
    EQ_config_Init();
    // A fresh folder yields exactly one preset, the one the set is pointed at.
    QCOMPARE(config_count, 1);
    EQ_value_update();
    for (int k = 0; k < 12; ++k) {
        // These compare pointers: the working sets are preset 0's own records, not copies, which
        // is why the edit at the gain of EQ[2] below reaches the preset.
        QCOMPARE(EQ[k], CB_data[0]->eq[k]);
        QCOMPARE(EQ_R[k], CB_data_R[0]->eq[k]);
    }
    // The start-up values of the "Default" preset are kept.
    QCOMPARE(EQ[0]->gain, -3.0);
    QCOMPARE(EQ[1]->center_frequency, 20);
    // An edit through the set is a change of the preset, and a save stores it.
    EQ[2]->gain = 4.5;
    // The save writes preset 0 to the file. The Init that follows reloads from disk, so 4.5 proves
    // the edit survived the round trip.
    QVERIFY(EQ_config_Update(0));
    EQ_config_Init();
    QCOMPARE(CB_data[0]->eq[2]->gain, 4.5);

    // No local preset: the records reached are reset, both channels.
    EQ_value_update();
    // With no local preset, EQ_value_update resets the records the sets already reach instead of
    // pointing them elsewhere. For example, band 1 goes from 20 Hz back to 632, and gain 4.5 goes
    // back to 0.
    config_count = 0;
    EQ_value_update();
    QCOMPARE(int(EQ[0]->status), 0);
    QCOMPARE(EQ[0]->gain, 0.0);
    QCOMPARE(int(EQ[1]->status), 0);
    QCOMPARE(EQ[1]->center_frequency, 632);
    QCOMPARE(EQ_R[0]->gain, 0.0);
    QCOMPARE(EQ[2]->gain, 0.0);
}

void TestEditorCore::rowScan_data()
{
    // Taken together, the rows expect shownRows to be the highest changed band among 1 to 10, but
    // never below 2. Being on with default values is not a change.
    QTest::addColumn<QList<int>>("changedOff"); // bands given 1000 Hz, off
    QTest::addColumn<QList<int>>("defaultOn"); // bands on with the default values
    QTest::addColumn<int>("rows");
    // Bands on but at their defaults add no rows, so the minimum of 2 holds.
    QTest::newRow("all default") << QList<int> {} << QList<int> { 3, 4, 10 } << 2;
    QTest::newRow("band 7 off, changed") << QList<int> { 7 } << QList<int> { 9 } << 7;
    QTest::newRow("band 1 only") << QList<int> { 1, 2 } << QList<int> {} << 2;
    QTest::newRow("band 10") << QList<int> { 10 } << QList<int> {} << 10;
    // Bands 5 and 3 are changed; the higher one, 5, sets the count.
    QTest::newRow("highest wins") << QList<int> { 5, 3 } << QList<int> {} << 5;
    // Band 11 is outside the scanned range, so a change there leaves the count at 2.
    QTest::newRow("band 11 never counts") << QList<int> { 11 } << QList<int> {} << 2;
}

void TestEditorCore::rowScan()
{
    QFETCH(QList<int>, changedOff);
    QFETCH(QList<int>, defaultOn);
    QFETCH(int, rows);
    Set s;
    // Only the frequency moves, so these bands stay off; they count through their values alone.
    for (int b : changedOff)
        s.records[b].center_frequency = 1000;
    // Only the status moves, so these bands keep their default values.
    for (int b : defaultOn)
        s.records[b].status = 1;
    QCOMPARE(scanBandRows(s.ptr).shownRows, rows);
}

// The expectations give the rule: a caption is enabled only for a band whose values are all
// default and whose status is not 1. Band 9 is on, and bands 7 and 6 are changed.
void TestEditorCore::rowScanCaptions()
{
    Set s;
    s.records[7].center_frequency = 1000; // off, changed
    s.records[9].status = 1; // on, default values
    s.records[4].status = 2; // not on, default values
    // IEEE negative zero compares equal to 0.0, so the record still matches its defaults.
    s.records[5].gain = -0.0; // -0.0 == 0.0: still default
    s.records[6].Q = 0.7070001; // exact compare: changed
    const RowLayout layout = scanBandRows(s.ptr);
    // Bands 7 and 6 are both changed; the higher index, 7, sets the row count.
    QCOMPARE(layout.shownRows, 7);
    QVERIFY(!layout.captionEnabled[7]);
    QVERIFY(!layout.captionEnabled[9]);
    QVERIFY(layout.captionEnabled[4]);
    QVERIFY(layout.captionEnabled[5]);
    QVERIFY(!layout.captionEnabled[6]);
    QVERIFY(layout.captionEnabled[11]);
}

void TestEditorCore::maskDeletion_data()
{
    QTest::addColumn<uint>("mask");
    QTest::addColumn<int>("slot");
    QTest::addColumn<uint>("expected");
    // Removing slot 0 of mask 0x203 drops bit 0, moves bit 1 to 0 and bit 9 to 8, giving 0x101.
    // Bits below the slot stay, and bits above it shift down by one.
    QTest::newRow("slot 0 of 0,1,9") << 0x203u << 0 << 0x101u;
    QTest::newRow("slot 9 of 0,1,9") << 0x203u << 9 << 0x003u;
    // Ten slots become nine. Bits 0..2 stay, and bits 4..9 move to 3..8, giving 0x1FF.
    QTest::newRow("slot 3 of all ten") << 0x3FFu << 3 << 0x1FFu;
    QTest::newRow("slot 2 moves 3 down") << 0x008u << 2 << 0x004u;
    QTest::newRow("slot 2 drops its bit") << 0x004u << 2 << 0x000u;
    // Bits 10 and up shift to 9 and up, and are then cleared; every row's result lies within bits
    // 0..8.
    QTest::newRow("high bits cleared") << 0xFFFFFC00u << 0 << 0x000u;
    // For a slot outside 0..9, nothing shifts and only bits 0..8 are kept. For example, 0x2AA
    // loses bit 9 and becomes 0x0AA.
    QTest::newRow("slot 40 keeps 0..8") << 0x3FFu << 40 << 0x1FFu;
    QTest::newRow("slot -1 keeps 0..8") << 0x2AAu << -1 << 0x0AAu;
}

void TestEditorCore::maskDeletion()
{
    QFETCH(uint, mask);
    QFETCH(int, slot);
    QFETCH(uint, expected);
    QCOMPARE(maskWithoutSlot(mask, slot), expected);
}

void TestEditorCore::slotBits()
{
    // These values behave as 1u << (n & 31): 32 wraps to bit 0, and -1 becomes bit 31.
    QCOMPARE(slotBit(0), 1u);
    QCOMPARE(slotBit(9), 0x200u);
    QCOMPARE(slotBit(31), 0x80000000u);
    QCOMPARE(slotBit(32), 1u);
    QCOMPARE(slotBit(-1), 0x80000000u);
    QCOMPARE(localPresetKey(3), QStringLiteral("local:3"));
    QCOMPARE(devicePresetKey(3), QStringLiteral("device:3"));
    // The two key spaces are told apart by their prefix, so local 0 and slot 0 never share a key.
    QVERIFY(localPresetKey(0) != devicePresetKey(0));
}

void TestEditorCore::keysAfterLocalRemoval()
{
    // Removing local 2 leaves keys below it alone and moves keys above it down by one.
    QCOMPARE(keyAfterLocalRemoval("local:1", 2), QStringLiteral("local:1"));
    QCOMPARE(keyAfterLocalRemoval("local:3", 2), QStringLiteral("local:2"));
    // The removed preset's own key leaves the local key space and must not collide with the key
    // that local 3 moves to.
    const QString gone = keyAfterLocalRemoval("local:2", 2);
    QVERIFY(!gone.startsWith("local:"));
    QVERIFY(gone != keyAfterLocalRemoval("local:3", 2));
    // Keys of other kinds, and strings without a known prefix, pass through unchanged.
    QCOMPARE(keyAfterLocalRemoval("device:4", 0), QStringLiteral("device:4"));
    QCOMPARE(keyAfterLocalRemoval("thesame", 0), QStringLiteral("thesame"));
    // The slot list's keys and numbers move the same way.
    QCOMPARE(keyAfterSlotRemoval("device:2", 0), QStringLiteral("device:1"));
    QCOMPARE(keyAfterSlotRemoval("device:0", 2), QStringLiteral("device:0"));
    QVERIFY(!keyAfterSlotRemoval("device:2", 2).startsWith("device:"));
    QCOMPARE(keyAfterSlotRemoval("local:4", 0), QStringLiteral("local:4"));
    // Numbers above the removed one drop by one; the removed number and the numbers below it are
    // returned as they are.
    QCOMPARE(numberAfterRemoval(2, 0), 1);
    QCOMPARE(numberAfterRemoval(2, 2), 2);
    QCOMPARE(numberAfterRemoval(1, 2), 1);
}

void TestEditorCore::editedPresetSavedWhereItLives_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("saved");
    // Indexes 0..99 go to the local saver and 100..109 to the device saver, each with the index
    // unchanged.
    QTest::newRow("first local") << 0 << "local 0";
    QTest::newRow("last local") << 99 << "local 99";
    QTest::newRow("first device slot") << 100 << "device 100";
    QTest::newRow("last device slot") << 109 << "device 109";
}

void TestEditorCore::editedPresetSavedWhereItLives()
{
    QFETCH(int, index);
    QFETCH(QString, saved);
    QStringList calls;
    // The second argument is the device saver and the third the local saver; the recorded text
    // shows which one ran.
    saveEditedPreset(
        index, [&calls](int i) { calls << QStringLiteral("device %1").arg(i); },
        [&calls](int i) { calls << QStringLiteral("local %1").arg(i); });
    // Exactly one saver must run, once.
    QCOMPARE(calls, QStringList { saved });
}

void TestEditorCore::splitRoad_data()
{
    QTest::addColumn<int>("hid");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("tenths");
    QTest::addColumn<bool>("samePreset");
    QTest::addColumn<int>("step");
    // Without a device, the choice rests only on whether the current key equals the old key: equal
    // keys copy the left channel, different keys sync the names.
    QTest::newRow("no device, same preset") << 0 << 0 << false << true << int(SplitStep::CopyLeft);
    QTest::newRow("no device, switch") << 0 << 0 << false << false << int(SplitStep::SyncNames);
    QTest::newRow("129, same") << 1 << 129 << false << true << int(SplitStep::CopyLeft);
    QTest::newRow("128, switch") << 1 << 128 << false << false << int(SplitStep::SyncNames);
    // Code 193 is tested together with the tenths gain unit that such a device reports.
    QTest::newRow("193 by its gain unit") << 1 << 193 << true << true << int(SplitStep::CopyLeft);
    // Devices with codes 1 or 0 take no split step at all.
    QTest::newRow("one-set device") << 1 << 1 << false << true << int(SplitStep::None);
    QTest::newRow("device EQ off") << 1 << 0 << false << false << int(SplitStep::None);
}

void TestEditorCore::splitRoad()
{
    QFETCH(int, hid);
    QFETCH(int, code);
    QFETCH(bool, tenths);
    QFETCH(bool, samePreset);
    QFETCH(int, step);
    // samePreset decides whether the old key equals the current one.
    const auto s = state(hid, code, tenths, "local:1", samePreset ? "local:1" : "local:2");
    QCOMPARE(int(splitRoadStep(s)), step);
}

void TestEditorCore::linkedRoad_data()
{
    QTest::addColumn<int>("hid");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("tenths");
    QTest::addColumn<bool>("samePreset");
    QTest::addColumn<int>("uiFlag");
    QTest::addColumn<int>("temFlag");
    QTest::addColumn<int>("one");
    QTest::addColumn<bool>("slotSwitch");
    QTest::addColumn<bool>("asks");
    QTest::newRow("no device, same preset")
        << 0 << 0 << false << true << 0 << 0 << 1 << false << true;
    QTest::newRow("no device, start-up")
        << 0 << 0 << false << true << 0 << 0 << 0 << false << false;
    QTest::newRow("no device, switch") << 0 << 0 << false << false << 0 << 0 << 1 << false << false;
    // The flags 2 and 1 mark a slot switch only with a device present; without one, the question
    // is still asked.
    QTest::newRow("no device, stale slot")
        << 0 << 0 << false << true << 2 << 1 << 1 << false << true;
    QTest::newRow("129 same") << 1 << 129 << false << true << 0 << 0 << 1 << false << true;
    // The same flags with a connected device at code 129 make a slot switch.
    QTest::newRow("129 slot switch") << 1 << 129 << false << true << 2 << 1 << 1 << true << true;
    QTest::newRow("192 same") << 1 << 192 << true << true << 0 << 0 << 1 << false << true;
    QTest::newRow("one-set device") << 1 << 1 << false << true << 0 << 0 << 1 << false << false;
    QTest::newRow("connected EQ off") << 1 << 0 << false << true << 0 << 0 << 1 << false << false;
}

void TestEditorCore::linkedRoad()
{
    QFETCH(int, hid);
    QFETCH(int, code);
    QFETCH(bool, tenths);
    QFETCH(bool, samePreset);
    QFETCH(int, uiFlag);
    QFETCH(int, temFlag);
    QFETCH(int, one);
    QFETCH(bool, slotSwitch);
    QFETCH(bool, asks);
    // Without a device the road is a local preset's; with one, a slot's.
    const auto s = state(hid, code, tenths, "device:1", samePreset ? "device:1" : "device:2",
        hid == 1 ? "yyyy" : "xxxx", uiFlag, temFlag, one);
    QCOMPARE(isSlotSwitch(s), slotSwitch);
    QCOMPARE(asksToDiscardRight(s), asks);
    // Across every row, the mode mask is sent exactly when a device answers, and the local mode is
    // stored exactly when none does.
    QCOMPARE(sendsModeMask(s), hid == 1);
    QCOMPARE(storesLocalMode(s), hid == 0);
}

// The same preset still edited when the box moves: the user's move copies,
// asks, stores and sends as before; the device's only shows the device's
// state. A slot chosen with a lost device (or with none answering) is
// neither copied, asked about nor uploaded, whoever moves the box.
void TestEditorCore::deviceSetsMode_data()
{
    QTest::addColumn<int>("hid");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("selection"); // "local", "slot" of this connection, "lost slot"
    QTest::addColumn<bool>("byDevice");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("stores");
    QTest::addColumn<bool>("mask");
    QTest::addColumn<bool>("uploads");
    const int copy = int(SplitStep::CopyLeft);
    const int none = int(SplitStep::None);
    // Every case is added twice, once moved by the user and once by the device. The %s in the row
    // name keeps the row names unique.
    for (const bool byDevice : { false, true }) {
        const char* by = byDevice ? "device" : "user";
        const bool user = !byDevice;
        // A one-set device with its EQ off connecting again.
        QTest::addRow("%s, local, no device, EQ off", by)
            << 0 << 0 << "local" << byDevice << (user ? copy : none) << user << user << false
            << user;
        // Nothing is stored for a preset that is not selected.
        QTest::addRow("%s, lost slot, no device", by)
            << 0 << 1 << "lost slot" << byDevice << none << false << false << false << false;
        // A user move on a local preset with a code-129 device copies, asks, stores and uploads,
        // but sends no mask, since masks belong to slots.
        QTest::addRow("%s, local, 129", by)
            << 1 << 129 << "local" << byDevice << (user ? copy : none) << user << user << false
            << user;
        // A connected slot swaps storing for the mask: the mode travels to the device rather than
        // to the local file.
        QTest::addRow("%s, connected slot, 129", by)
            << 1 << 129 << "slot" << byDevice << (user ? copy : none) << user << false << user
            << user;
        QTest::addRow("%s, lost slot, 129", by)
            << 1 << 129 << "lost slot" << byDevice << none << false << false << false << false;
    }
}

void TestEditorCore::deviceSetsMode()
{
    QFETCH(int, hid);
    QFETCH(int, code);
    QFETCH(QString, selection);
    QFETCH(bool, byDevice);
    QFETCH(int, step);
    QFETCH(bool, asks);
    QFETCH(bool, stores);
    QFETCH(bool, mask);
    QFETCH(bool, uploads);
    // Old and current keys are equal, so only the selection kind and who moved the box vary.
    auto s = state(hid, code, false, "local:1", "local:1", selection == "local" ? "xxxx" : "yyyy");
    // Overrides the helper's value, so a "lost slot" is a slot selection that is not connected
    // even when hid is 1.
    s.connectedSlot = selection == "slot";
    s.deviceMove = byDevice;
    QCOMPARE(editsLostSlot(s), selection == "lost slot");
    QCOMPARE(int(splitRoadStep(s)), step);
    QCOMPARE(asksToDiscardRight(s), asks);
    QCOMPARE(storesLocalMode(s), stores);
    QCOMPARE(sendsModeMask(s), mask);
    QCOMPARE(uploadsModeChange(s), uploads);
}

void TestEditorCore::localModes()
{
    // The comparison is exact and case-sensitive; an empty text is not linked.
    QVERIFY(isLinkedModeText("L+R"));
    QVERIFY(!isLinkedModeText("l+r"));
    QVERIFY(!isLinkedModeText(""));
    // The rows show that the stored value (second argument) is kept with no device and code 0, and
    // with code 129. It is replaced by 0 for code 1 without a device and for code 0 with a device.
    QCOMPARE(defaultLocalMode(state(0, 0, false, "", ""), 1), 1);
    QCOMPARE(defaultLocalMode(state(0, 1, false, "", ""), 1), 0);
    QCOMPARE(defaultLocalMode(state(1, 0, false, "", ""), 1), 0);
    QCOMPARE(defaultLocalMode(state(1, 129, false, "", ""), 1), 1);
    QCOMPARE(defaultLocalMode(state(1, 129, false, "", ""), -1), -1);
    QVERIFY(keepsStoredSplitMode(state(0, 0, false, "", "")));
    QVERIFY(keepsStoredSplitMode(state(1, 128, false, "", "")));
    // Code 0 with a device keeps the stored split mode only when the gain unit is tenths.
    QVERIFY(keepsStoredSplitMode(state(1, 0, true, "", "")));
    QVERIFY(!keepsStoredSplitMode(state(1, 0, false, "", "")));
    QVERIFY(!keepsStoredSplitMode(state(1, 1, false, "", "")));
    // Only a local selection stores the mode locally, even with a device present.
    QVERIFY(storesLocalMode(state(1, 129, false, "", "", "xxxx")));
    QVERIFY(!storesLocalMode(state(1, 129, false, "", "", "yyyy")));
}

void TestEditorCore::linkedUpload()
{
    // Preamp on at -3 dB, band 1 a 20 Hz peak at +3 dB, Q 0.2, the rest off.
    Set left;
    left.records[0] = EQ_data { 1, 1, 632, -3.0, 0.707 };
    left.records[1] = EQ_data { 1, 1, 20, 3.0, 0.2 };
    Set right;
    right.records[1].status = 1; // never read when linked
    for (bool tenths : { false, true }) {
        // The upload opens with 0x9E01 = 1, then sends both preamp words and statuses; the right
        // preamp is taken from the left set.
        QStringList expected { fr(0x9E01, 1), fr(0x9C01, kMinus3dB), fr(0x9C02, 1),
            fr(0x9C03, kMinus3dB), fr(0x9C04, 1) };
        expected << bandGroup(1, false, { 1, 20, tenths ? 30 : 6, 2000, 1 })
                 << bandGroup(1, true, { 1, 20, tenths ? 30 : 6, 2000, 1 });
        // Bands 2 to 11 are off, so each sends a status frame per channel.
        for (int b = 2; b <= 11; ++b)
            expected << bandGroup(b, false, { 0 }) << bandGroup(b, true, { 0 });
        expected << fr(0x9E01, 0);
        const QStringList got
            = texts(setUploadFrames(EditRoute::Linked, left.ptr, right.ptr, 129, tenths));
        // 1 opening + 4 preamp + 10 for band 1's two groups + 20 off statuses + 1 closing = 36.
        QCOMPARE(got.size(), 36);
        QCOMPARE(got, expected);
    }
    // Preamp off: its two status frames alone.
    left.records[0].status = 0;
    // With the preamp off, its gain words 0x9C01 and 0x9C03 are left out, so positions 1 and 2
    // hold the two statuses.
    const QStringList got
        = texts(setUploadFrames(EditRoute::Linked, left.ptr, right.ptr, 0, false));
    QCOMPARE(got.mid(1, 2), (QStringList { fr(0x9C02, 0), fr(0x9C04, 0) }));
}

void TestEditorCore::everyRecordOnIs116Frames()
{
    Set left;
    for (auto& r : left.records)
        r.status = 1;
    // 1 opening + 4 preamp + 11 bands × 2 channels × 5 fields + 1 closing = 116.
    QCOMPARE(setUploadFrames(EditRoute::Linked, left.ptr, left.ptr, 0, false).size(), 116);
    // Status 2 counts as off and is sent as it stands.
    left.records[4].status = 2;
    const QStringList got = texts(setUploadFrames(EditRoute::Linked, left.ptr, left.ptr, 0, false));
    // Band 4 shrinks from two groups of 5 to two status frames, so 116 - 8 = 108.
    QCOMPARE(got.size(), 108);
    QVERIFY(got.contains(fr(0x9405, 2)) && got.contains(fr(0x940A, 2)));
}

void TestEditorCore::splitUpload_data()
{
    QTest::addColumn<bool>("rightEdited");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("frames"); // "command dvalue", in the order written
    // Bands 4 to 11 are off in both channels: their status alone.
    const QString leftOff
        = "9405 d0, 9505 d0, 9605 d0, 9705 d0, 9805 d0, 9905 d0, 9a05 d0, 9b05 d0";
    const QString rightOff
        = "940a d0, 950a d0, 960a d0, 970a d0, 980a d0, 990a d0, 9a0a d0, 9b0a d0";
    const QString bothOff
        = "9405 d0, 940a d0, 9505 d0, 950a d0, 9605 d0, 960a d0, 9705 d0, 970a d0, "
          "9805 d0, 980a d0, 9905 d0, 990a d0, 9a05 d0, 9a0a d0, 9b05 d0, 9b0a d0";
    // The right channel alone; gains in half decibels, or in tenths from 192 on.
    QTest::newRow("right, 128")
        << true << 128
        << "9e01 d1, 9c04 d0, 910a d0, 9206 d5, 9207 d8000, 9208 d-9, 9209 d5000, 920a d1, "
           "930a d2, "
            + rightOff + ", 9e01 d0";
    QTest::newRow("right, 192")
        << true << 192
        << "9e01 d1, 9c04 d0, 910a d0, 9206 d5, 9207 d8000, 9208 d-45, 9209 d5000, 920a d1, "
           "930a d2, "
            + rightOff + ", 9e01 d0";
    // Preamps linked on the device: the other channel too, left before right
    // per record, its records with status 2 left out.
    QTest::newRow("right, 129")
        << true << 129
        << "9e01 d1, 9c01 d23754692, 9c02 d1, 9c04 d0, 9101 d2, 9102 d1000, 9103 d9, 9104 d10000, "
           "9105 d1, 910a d0, 9205 d0, 9206 d5, 9207 d8000, 9208 d-9, 9209 d5000, 920a d1, "
           "930a d2, "
            + bothOff + ", 9e01 d0";
    QTest::newRow("right, 193")
        << true << 193
        << "9e01 d1, 9c01 d23754692, 9c02 d1, 9c04 d0, 9101 d2, 9102 d1000, 9103 d45, 9104 d10000, "
           "9105 d1, 910a d0, 9205 d0, 9206 d5, 9207 d8000, 9208 d-45, 9209 d5000, 920a d1, "
           "930a d2, "
            + bothOff + ", 9e01 d0";
    // With the left channel edited, the left's band 3 sends 9305, and the right's band 3 is the
    // one omitted.
    QTest::newRow("left, 129")
        << false << 129
        << "9e01 d1, 9c01 d23754692, 9c02 d1, 9c04 d0, 9101 d2, 9102 d1000, 9103 d9, 9104 d10000, "
           "9105 d1, 910a d0, 9205 d0, 9206 d5, 9207 d8000, 9208 d-9, 9209 d5000, 920a d1, "
           "9305 d2, "
            + bothOff + ", 9e01 d0";
    // Code 0 sends only the left channel, so the right preamp status and the right groups are
    // absent.
    QTest::newRow("left, 0")
        << false << 0
        << "9e01 d1, 9c01 d23754692, 9c02 d1, 9101 d2, 9102 d1000, 9103 d9, 9104 d10000, 9105 d1, "
           "9205 d0, 9305 d2, "
            + leftOff + ", 9e01 d0";
}

void TestEditorCore::splitUpload()
{
    QFETCH(bool, rightEdited);
    QFETCH(int, code);
    QFETCH(QString, frames);
    // Left: preamp on at -3 dB, band 1 a low-pass on, band 2 off, band 3 with status 2.
    Set left;
    left.records[0] = EQ_data { 1, 1, 632, -3.0, 0.707 };
    left.records[1] = EQ_data { 1, 2, 1000, 4.5, 1.0 };
    left.records[3].status = 2;
    // Right: preamp off, band 2 a high shelf on, band 3 with status 2.
    Set right;
    right.records[2] = EQ_data { 1, 5, 8000, -4.5, 0.5 };
    right.records[3].status = 2;
    const EditRoute route = rightEdited ? EditRoute::Right : EditRoute::Left;
    // Tenths apply from code 192 on, so 192 and 193 send the gain of 4.5 as 45; codes below that
    // send 9.
    QCOMPARE(texts(setUploadFrames(route, left.ptr, right.ptr, code, code >= 192)),
        frames.split(QStringLiteral(", ")));
}

void TestEditorCore::clearedUploadLinked()
{
    Set cleared;
    // A cleared preamp is sent as the 0 dB word with status 0.
    QStringList expected { fr(0x9E01, 1), fr(0x9C01, kUnity), fr(0x9C02, 0), fr(0x9C03, kUnity),
        fr(0x9C04, 0) };
    // Unlike off bands in setUploadFrames, cleared bands are sent whole, all five fields, with the
    // defaults and status 0.
    for (int b = 1; b <= 11; ++b)
        expected << bandGroup(b, false, { 1, 632, 0, 7070, 0 })
                 << bandGroup(b, true, { 1, 632, 0, 7070, 0 });
    expected << fr(0x9E01, 0);
    // The right set is passed as null; in the linked road both channels come from the one set.
    const QStringList got
        = texts(clearedSetUploadFrames(EditRoute::Linked, cleared.ptr, nullptr, 0, false));
    QCOMPARE(got.size(), 116);
    QCOMPARE(got, expected);
}

void TestEditorCore::clearedUploadSplit_data()
{
    QTest::addColumn<bool>("rightEdited");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("frames");
    // 59 = 1 opening + 2 preamp frames + 11 bands × 5 fields + 1 closing, for the edited channel
    // alone.
    QTest::newRow("left, 0") << false << 0 << 59;
    QTest::newRow("left, 128") << false << 128 << 59;
    QTest::newRow("right, 192") << true << 192 << 59;
    // Codes 129 and 193 add the other channel: 2 preamp frames, 5 each for bands 1 and 2, and 8
    // statuses for bands 4..11, with band 3 (status 2) skipped.
    QTest::newRow("left, 129") << false << 129 << 59 + 2 + 5 + 5 + 8;
    QTest::newRow("right, 193") << true << 193 << 59 + 2 + 5 + 5 + 8;
}

void TestEditorCore::clearedUploadSplit()
{
    QFETCH(bool, rightEdited);
    QFETCH(int, code);
    QFETCH(int, frames);
    const bool tenths = code >= 192;
    Set edited; // cleared
    Set other; // preamp on at -3 dB, band 1 on at +4.5 dB, band 2 at -4.5 dB, band 3 status 2
    other.records[0] = EQ_data { 1, 1, 632, -3.0, 0.707 };
    other.records[1] = EQ_data { 1, 1, 632, 4.5, 0.707 };
    other.records[2] = EQ_data { 1, 1, 632, -4.5, 0.707 };
    other.records[3].status = 2;
    // The cleared Set goes on the edited side, and the populated one on the other.
    EQ_data* const* left = rightEdited ? other.ptr : edited.ptr;
    EQ_data* const* right = rightEdited ? edited.ptr : other.ptr;
    const EditRoute route = rightEdited ? EditRoute::Right : EditRoute::Left;
    const QStringList got = texts(clearedSetUploadFrames(route, left, right, code, tenths));
    QCOMPARE(got.size(), frames);
    // The edited channel's groups are whole, left before right per record.
    const bool otherSent = frames > 59;
    QStringList expected { fr(0x9E01, 1) };
    const QStringList editedPreamp = rightEdited
        ? QStringList { fr(0x9C03, kUnity), fr(0x9C04, 0) }
        : QStringList { fr(0x9C01, kUnity), fr(0x9C02, 0) };
    const QStringList otherPreamp = rightEdited
        ? QStringList { fr(0x9C01, kMinus3dB), fr(0x9C02, 1) }
        : QStringList { fr(0x9C03, kMinus3dB), fr(0x9C04, 1) };
    // The preamps follow left before right, whichever channel is edited.
    if (otherSent && rightEdited)
        expected << otherPreamp << editedPreamp;
    else if (otherSent)
        expected << editedPreamp << otherPreamp;
    else
        expected << editedPreamp;
    for (int b = 1; b <= 11; ++b) {
        const QStringList mine = bandGroup(b, rightEdited, { 1, 632, 0, 7070, 0 });
        QStringList theirs;
        if (otherSent && b == 1)
            theirs = bandGroup(b, !rightEdited, { 1, 632, tenths ? 45 : 9, 7070, 1 });
        else if (otherSent && b == 2)
            theirs = bandGroup(b, !rightEdited, { 1, 632, tenths ? -45 : -9, 7070, 1 });
        else if (otherSent && b != 3)
            theirs = bandGroup(b, !rightEdited, { 0 });
        // Per band, the left group precedes the right group.
        expected << (rightEdited ? theirs + mine : mine + theirs);
    }
    expected << fr(0x9E01, 0);
    QCOMPARE(got, expected);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEditorCore)
#include "test_editor_core.moc"
