// The channel mode follows the selection: a mask the device sends moves the
// box only for a slot of this connection, and then only shows the device's
// state; the roads that renumber, cancel or reload presets leave the slot
// bit, the mode key and the records on the preset selected; and the user's
// own choice after a device move is stored, copied and asked as usual.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "deadlines.h"
#include "device/device_session.h"
#include "editor/editor_state.h"
#include "row_input.h"
#include "store/channel_modes.h"
#include "test_files.h"
#include "warning_log.h"
#include "editor/band_edit.h"
#include "widgets/balance.h"
#include "workspace/customradiobutton.h"
#include "workspace/customradiobuttondevice.h"
#include "workspace_fixture.h"

using namespace wsfix;

class TestModeSelection : public QObject
{
    Q_OBJECT

    Window win;

    MainWindowInternals in() { return internals(*win.w); }
    // The user picks a mode from the box's list.
    void chooseMode(bool linked)
    {
        QVERIFY(rowinput::choose(*win.w, in().comboBox_PEQMode, linked ? 0 : 1));
    }
    void clickPreset(int radioIndex)
    {
        QTest::mouseClick(win.button(radioIndex), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    QByteArray modes() { return fileBytes(channelModeFilePath()); }
    QString leftFile() const { return win.path("Workspace_Config/EQ_config.QVconfig"); }
    QString rightFile() const { return win.path("Workspace_Config/EQ_config_R.QVconfig"); }

private slots:
    void initTestCase()
    {
        startWindowTests();
        // The window's catch-all for boxes lies under every answer a row
        // queues, also before the row's first window: a row run alone asks
        // as it does in the whole run.
        win.unanswered = std::make_unique<ModalAnswers>();
    }
    void init() { beforeEachWindowTest(); }
    void cleanup() { win.close(); }
    void cleanupTestCase() { stopDeviceThreads(); }

    void firstMaskOnConnectedSlot_data();
    void firstMaskOnConnectedSlot();
    void modeAfterRoads_data();
    void modeAfterRoads();
    void addKeepsEditMadeWhileNaming();
    void userChoiceAfterDeviceMove_data();
    void userChoiceAfterDeviceMove();
    void modeBelongsToItsPreset_data();
    void modeBelongsToItsPreset();
};

// A mask that comes after the listing, while a slot of this connection is
// edited (the device's active slot, or slot 1 chosen by the user): the box
// shows the slot's bit, and nothing is sent, stored, copied or uploaded for
// it. The user's own change afterwards sends the slot's bit as usual.
void TestModeSelection::firstMaskOnConnectedSlot_data()
{
    QTest::addColumn<int>("slot"); // 0 the device's active slot, 1 chosen by the user
    QTest::addColumn<bool>("bitSet");
    QTest::addColumn<QString>("moment"); // plugged at "start", "later", or "again" after an unplug
    for (const int slot : { 0, 1 })
        for (const bool bitSet : { true, false })
            for (const char* moment : { "start", "later", "again" })
                QTest::addRow("%s, bit %s, %s", slot == 0 ? "active slot" : "chosen slot",
                    bitSet ? "set" : "clear", moment)
                    << slot << bitSet << moment;
}

void TestModeSelection::firstMaskOnConnectedSlot()
{
    QFETCH(int, slot);
    QFETCH(bool, bitSet);
    QFETCH(QString, moment);
    QVERIFY(win.prepareFresh({ "Default" }, "0:1\n"));
    // Slot 2 is "L/R" in every row, so the mask is never the selected bit alone.
    const int32_t mask = (bitSet ? (1 << slot) : 0) | 4;
    sim::ModelSheet sheet = sim::modelBSheet();
    sheet.mask.reset();
    sheet.trailer.push_back(sim::makeReport(0x1112, mask));
    auto model = std::make_shared<sim::SlotModel>(sheet);
    const std::vector<sim::Report> burst = model->nextBurst();
    const size_t maskAt = maskIndex(burst);
    QCOMPARE(maskAt, burst.size() - 1);
    const auto plug = [&] { win.plugHeld(model); };
    if (moment == "start") {
        plug();
        QVERIFY(win.reopen());
    } else {
        QVERIFY(win.reopen());
        if (moment == "again") {
            win.plug(sim::modelBSheet());
            win.unplug();
        }
        plug();
    }
    QTRY_VERIFY(wroteHello());
    for (size_t i = 0; i < maskAt; ++i)
        engine().queueReport(burst[i]);
    QTRY_COMPARE(hid_status, 1);
    win.drain();
    QTRY_COMPARE(selectedRadioIndex, 100);
    if (slot == 1)
        clickPreset(101);
    win.drain();
    QCOMPARE(selectedRadioIndex, 100 + slot);
    // No mask has come yet: the slot is shown "L+R".
    QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
    const QByteArray modesBefore = modes();
    const EQ_data rightBefore = *Device_CB_data_R[slot]->eq[1];
    engine().clearWrites();

    engine().queueReport(burst[maskAt]);
    win.drain();
    const QString slotMode = bitSet ? "L/R" : "L+R";
    QCOMPARE(in().comboBox_PEQMode->currentText(), slotMode);
    QCOMPARE(in().checkBox_channel->isHidden(), !bitSet);
    QCOMPARE(send_ui_biao, uint32_t(mask));
    QCOMPARE(maskFrames(), QStringList());
    QCOMPARE(uploadsBegun(), 0);
    QCOMPARE(modes(), modesBefore);
    QCOMPARE(Device_CB_data_R[slot]->eq[1]->gain, rightBefore.gain);
    QCOMPARE(Device_CB_data_R[slot]->eq[1]->center_frequency, rightBefore.center_frequency);

    // The user's own change of the same slot: its bit, and only its bit.
    ModalAnswers answers;
    if (bitSet)
        answers.button("OK"); // the right channel's filters go
    chooseMode(bitSet);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(maskFrames(), QStringList { QStringLiteral("1112 d%1").arg(mask ^ (1 << slot)) });
    QCOMPARE(modes(), modesBefore);
    QTRY_COMPARE(uploadsBegun(), 1);
}

// Each road, then the user's change of the mode: the mask frames, the
// channel-mode file, and the box and right set of each preset selected
// again afterwards.
void TestModeSelection::modeAfterRoads_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("cancelled store") << "cancelled store";
    QTest::newRow("store cancelled by an unplug") << "unplug during store";
    QTest::newRow("slot above the selection deleted") << "slot deleted";
    QTest::newRow("slot above an L/R selection deleted, then L+R") << "L/R slot moved down";
    QTest::newRow("local preset above the selection deleted") << "local deleted";
}

void TestModeSelection::modeAfterRoads()
{
    QFETCH(QString, road);
    ModalAnswers answers;
    if (road == "cancelled store" || road == "unplug during store") {
        // Left/right device with mask 0; "Rock" (band 1: +2 dB left, -2 dB
        // right) stored "L+R", selected after a factory preset of the device.
        QVERIFY(win.prepareFresh({ "Default", "Rock" }, "0:0\n1:0\n"));
        QVERIFY(win.reopen());
        sim::ModelSheet sheet = sim::modelBSheet();
        sheet.mask = 0;
        win.plug(sheet);
        clickPreset(108); // "Warm": read-only on this model
        QVERIFY(factoryPresetLockHolds());
        clickPreset(1);
        answers.menuItem("Store to device");
        win.rightClick(win.button(1));
        QVERIFY(win.ws->deviceNameEdit());
        if (road == "unplug during store")
            win.unplug();
        else
            win.finishEdit(win.ws->deviceNameEdit(), "");
        QVERIFY(!win.ws->deviceNameEdit());
        QCOMPARE(selectedRadioIndex, 1);
        QCOMPARE(biaozhi_name, QStringLiteral("xxxx"));
        QVERIFY(!factoryPresetLockHolds());
        QVERIFY(in().ui->PButton_AddEQ->isEnabled());
        engine().clearWrites();
        chooseMode(false);
        QCOMPARE(maskFrames(), QStringList());
        QCOMPARE(modes(), QByteArray("0:0\n1:1\n"));
        // The same preset: its right channel starts as a copy of its left.
        // After a loss the first change counts as a switch, and copies nothing.
        const double right = road == "unplug during store" ? -2.0 : 2.0;
        QCOMPARE(CB_data_R[1]->eq[1]->gain, right);
        clickPreset(0);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
        clickPreset(1);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
        QCOMPARE(fileGain(rightFile(), 1), right);
        QCOMPARE(answers.pending(), 0);
        return;
    }
    if (road == "slot deleted") {
        // Three slots "L+R"; slot 2 selected, slot 0 deleted: the selection
        // is slot 1 now, and its bit is the one that changes.
        QVERIFY(win.prepareFresh({ "Default" }, "0:0\n"));
        QVERIFY(win.reopen());
        win.plug(sim::tenSlotSheet(3));
        clickPreset(102);
        const EQ_config_data* selected = Device_CB_data[2];
        emit static_cast<CustomRadioButtonDevice*>(win.button(100))->radio_remove(0);
        QCoreApplication::processEvents();
        QCOMPARE(selectedRadioIndex, 101);
        QCOMPARE(Device_CB_data[1], selected);
        engine().clearWrites();
        chooseMode(false);
        QCOMPARE(maskFrames(), QStringList { "1112 d2" });
        QCOMPARE(send_ui_biao, 2u);
        // The same preset: its right channel starts as a copy of its left.
        QCOMPARE(Device_CB_data_R[1]->eq[1]->gain, Device_CB_data[1]->eq[1]->gain);
        clickPreset(100);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
        clickPreset(101);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
        QCOMPARE(modes(), QByteArray("0:0\n"));
        QCOMPARE(answers.pending(), 0);
        return;
    }
    if (road == "L/R slot moved down") {
        // Three slots, slot 2 "L/R" with a right set of its own (band 1
        // -4 dB, its left +1.5 dB); slot 2 selected, slot 0 deleted, then
        // "L+R" on it, now slot 1: the same preset, so the question comes,
        // and OK copies its left set over its right and clears its bit.
        QVERIFY(win.prepareFresh({ "Default" }, "0:0\n"));
        QVERIFY(win.reopen());
        sim::ModelSheet sheet = sim::tenSlotSheet(3);
        sheet.mask = 4;
        sheet.user[2].right.bands[0].gainTenths = -40;
        win.plug(sheet);
        clickPreset(102);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
        QCOMPARE(Device_CB_data_R[2]->eq[1]->gain, -4.0);
        emit static_cast<CustomRadioButtonDevice*>(win.button(100))->radio_remove(0);
        QCoreApplication::processEvents();
        QCOMPARE(selectedRadioIndex, 101);
        win.drain();
        engine().clearWrites();
        answers.button("OK");
        chooseMode(true);
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
        QCOMPARE(maskFrames(), QStringList { "1112 d0" });
        QCOMPARE(Device_CB_data_R[1]->eq[1]->gain, 1.5);
        // The device takes the mode, and the set as it is now.
        win.drain();
        QCOMPARE(win.model->mask(), 0);
        QCOMPARE(uploadsBegun(), 1);
        QCOMPARE(modes(), QByteArray("0:0\n"));
        return;
    }
    // Local presets P0 and P1 "L+R", P2 and P3 "L/R", each with right
    // filters of its own (band 1: -(i + 1) dB); P2 selected, P0 deleted,
    // then "L+R" with OK to the discard question, without a device.
    QVERIFY(win.prepareFresh({ "P0", "P1", "P2", "P3" }, "0:0\n1:0\n2:1\n3:1\n"));
    QVERIFY(win.reopen());
    clickPreset(2);
    QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
    emit static_cast<CustomRadioButton*>(win.button(0))->radio_remove(0);
    QCoreApplication::processEvents();
    QCOMPARE(selectedRadioIndex, 1);
    QCOMPARE(CB_data[1]->config_name, QStringLiteral("P2"));
    QCOMPARE(modes(), QByteArray("0:0\n1:1\n2:1\n"));
    answers.button("OK");
    chooseMode(true);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(modes(), QByteArray("0:0\n1:0\n2:1\n"));
    QCOMPARE(CB_data_R[1]->eq[1]->gain, 3.0); // P2's left copied over its right
    // P3 keeps its mode and its own right channel, in memory and in its file.
    QCOMPARE(CB_data[2]->config_name, QStringLiteral("P3"));
    QCOMPARE(CB_data_R[2]->eq[1]->gain, -4.0);
    QCOMPARE(fileGain(rightFile(), 2), -4.0);
    clickPreset(2);
    QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
    QCOMPARE(EQ_R[1]->gain, -4.0);
    clickPreset(1);
    QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
    QCOMPARE(modes(), QByteArray("0:0\n1:0\n2:1\n"));
    QCOMPARE(fileGain(rightFile(), 2), -4.0);
}

// An edit made while the new preset's name is typed belongs to the preset
// still selected, and the add keeps it: in memory and in the files, for
// the preset left and for the new one, which copies the edited filters.
void TestModeSelection::addKeepsEditMadeWhileNaming()
{
    QVERIFY(win.prepareFresh({ "Default" }, "0:1\n"));
    QVERIFY(win.reopen());
    QCOMPARE(EQ[1]->gain, 1.0);
    rowinput::click(*win.w, win.ws->ui->PButton_Add);
    QVERIFY(win.ws->localNameEdit());
    // The dial takes the wheel without taking the focus from the name.
    Balance1* dial = bandRowDescriptors()[0].gainDial.of(*in().ui);
    for (int notch = 0; notch < 40 && EQ[1]->gain > -6.0; ++notch)
        rowinput::wheel(*win.w, dial, -120);
    QCOMPARE(EQ[1]->gain, -6.0);
    QVERIFY(win.ws->localNameEdit());
    win.finishEdit(win.ws->localNameEdit(), "Copy");
    QCOMPARE(win.texts(false), QStringList({ "Default", "Copy" }));
    QCOMPARE(selectedRadioIndex, 1);
    QCOMPARE(CB_data[0]->eq[1]->gain, -6.0);
    QCOMPARE(CB_data[1]->eq[1]->gain, -6.0);
    QCOMPARE(fileGain(leftFile(), 0), -6.0);
    QCOMPARE(fileGain(leftFile(), 1), -6.0);
}

// After the device has set the box (a one-set device hides it as "L+R"; a
// mask moves it for a slot of this connection), the user's own choice on a
// local preset counts as the user's: stored, copied and asked as usual.
void TestModeSelection::userChoiceAfterDeviceMove_data()
{
    QTest::addColumn<bool>("oneSetFirst"); // else a late mask on the listed slot
    QTest::newRow("one-set device, then a left/right one") << true;
    QTest::newRow("late mask on the listed slot") << false;
}

void TestModeSelection::userChoiceAfterDeviceMove()
{
    QFETCH(bool, oneSetFirst);
    // "Default": band 1 +1 dB left, -1 dB right, kept "L/R".
    QVERIFY(win.prepareFresh({ "Default" }, "0:1\n"));
    QVERIFY(win.reopen());
    sim::ModelSheet sheet = sim::modelBSheet();
    if (oneSetFirst) {
        win.plug(sim::modelASheet());
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
        win.unplug();
    } else {
        sheet.mask.reset();
        sheet.trailer.push_back(sim::makeReport(0x1112, 1));
    }
    win.plug(sheet);
    QCOMPARE(selectedRadioIndex, 100);
    QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
    clickPreset(0);
    QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
    QCOMPARE(CB_data_R[0]->eq[1]->gain, -1.0);
    engine().clearWrites();
    ModalAnswers answers;
    answers.button("OK");
    chooseMode(true);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(modes(), QByteArray("0:0\n"));
    QCOMPARE(CB_data_R[0]->eq[1]->gain, 1.0);
    CB_data_R[0]->eq[1]->gain = -1.0;
    chooseMode(false);
    QCOMPARE(modes(), QByteArray("0:1\n"));
    QCOMPARE(CB_data_R[0]->eq[1]->gain, 1.0); // the same preset: left copied
    // A local preset's mode never reaches the device's mask.
    QCOMPARE(maskFrames(), QStringList());
}

// A mode is stored under, and taken from, the preset it belongs to: nothing
// is stored for a slot of a lost device; a local preset chosen on any device
// is the key; a slot made from a local preset, or overwritten, takes its
// source's mode and, overwritten, becomes the selection the edits reach.
// Each road is followed by the user's change of the mode.
void TestModeSelection::modeBelongsToItsPreset_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("slot of a lost device") << "lost slot";
    QTest::newRow("local preset chosen on a one-set device") << "one-set local";
    QTest::newRow("store of an L/R preset while an L+R one is selected") << "store";
    QTest::newRow("overwrite from a slot") << "overwrite from slot";
    QTest::newRow("overwrite from an L/R local preset") << "overwrite from local";
    QTest::newRow("L/R preset stored over a slot while an L+R one is selected") << "store over";
}

void TestModeSelection::modeBelongsToItsPreset()
{
    QFETCH(QString, road);
    ModalAnswers answers;
    if (road == "lost slot") {
        QVERIFY(win.prepareFresh({ "Default" }, "0:0\n"));
        QVERIFY(win.reopen());
        win.plug(sim::tenSlotSheet(3));
        QCOMPARE(selectedRadioIndex, 100);
        win.unplug();
        chooseMode(false);
        QCOMPARE(modes(), QByteArray("0:0\n"));
        QCOMPARE(maskFrames(), QStringList());
        clickPreset(0);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
        QCOMPARE(modes(), QByteArray("0:0\n"));
        return;
    }
    if (road == "one-set local") {
        QVERIFY(win.prepareFresh({ "P0", "P1" }, "0:0\n1:0\n"));
        QVERIFY(win.reopen());
        win.plug(sim::modelASheet());
        clickPreset(1);
        QCOMPARE(selectedRadioIndex, 1);
        win.unplug();
        chooseMode(false);
        QCOMPARE(modes(), QByteArray("0:0\n1:1\n"));
        // After a loss the first change counts as a switch: nothing copied.
        QCOMPARE(CB_data_R[1]->eq[1]->gain, -2.0);
        clickPreset(0);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
        clickPreset(1);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
        QCOMPARE(EQ_R[1]->gain, -2.0);
        return;
    }
    if (road == "store") {
        // P1 keeps "L/R" with a right filter of its own (-2 dB); Default "L+R" is selected.
        QVERIFY(win.prepareFresh({ "Default", "P1" }, "0:0\n1:1\n"));
        QVERIFY(win.reopen());
        sim::ModelSheet sheet = sim::modelBSheet();
        sheet.mask = 0;
        win.plug(sheet);
        clickPreset(0);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
        engine().clearWrites();
        answers.menuItem("Store to device");
        win.rightClick(win.button(1));
        win.finishEdit(win.ws->deviceNameEdit(), "Stored");
        QCOMPARE(selectedRadioIndex, 102);
        QCOMPARE(maskFrames().first(), QStringLiteral("1112 d4"));
        QCOMPARE(send_ui_biao, 4u);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
        QVERIFY(in().checkBox_channel->isVisibleTo(win.w.get()));
        QCOMPARE(EQ_R[1]->gain, -2.0);
        // The user's change on the new slot: asked, copied, its bit cleared.
        engine().clearWrites();
        answers.button("OK");
        chooseMode(true);
        QCOMPARE(maskFrames(), QStringList({ "1112 d0" }));
        QCOMPARE(EQ_R[1]->gain, 2.0);
        QCOMPARE(modes(), QByteArray("0:0\n1:1\n"));
        clickPreset(1);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
        QCOMPARE(EQ_R[1]->gain, -2.0);
        clickPreset(102);
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
        QCOMPARE(answers.pending(), 0);
        return;
    }
    // A full three-slot unit, every slot "L+R": slot 0 selected (or local P1,
    // kept "L/R"), "+" and "config 3"; or P1 stored there while "L+R"
    // Default is selected.
    const bool stored = road == "store over";
    const bool fromLocal = road == "overwrite from local" || stored;
    QVERIFY(win.prepareFresh({ "Default", "P1" }, "0:0\n1:1\n"));
    QVERIFY(win.reopen());
    win.plug(sim::mirel1Sheet());
    if (road == "overwrite from local")
        clickPreset(1);
    else if (stored)
        clickPreset(0);
    QCOMPARE(in().comboBox_PEQMode->currentText(),
        road == "overwrite from local" ? QStringLiteral("L/R") : QStringLiteral("L+R"));
    engine().clearWrites();
    if (stored) {
        answers.menuItem("Store to device").button("config 3");
        win.rightClick(win.button(1));
    } else {
        answers.button("config 3");
        QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
    // The slot the edits now reach is the one shown selected, in the
    // source's mode.
    QCOMPARE(selectedRadioIndex, 102);
    QVERIFY(win.button(102)->isChecked());
    QCOMPARE(EQ[1], Device_CB_data[2]->eq[1]);
    QCOMPARE(in().comboBox_PEQMode->currentText(),
        fromLocal ? QStringLiteral("L/R") : QStringLiteral("L+R"));
    if (stored) { // the slot's bit is set, and no other
        const QStringList masks = maskFrames();
        QVERIFY(!masks.isEmpty());
        QCOMPARE(masks.filter("1112 d4").size(), masks.size());
    }
    QCOMPARE(send_ui_biao, fromLocal ? 4u : 0u);
    // A gain typed now lands in slot 2 and nowhere else.
    const double leftBefore = fromLocal ? CB_data[1]->eq[1]->gain : Device_CB_data[0]->eq[1]->gain;
    EQ[1]->gain = -5.0;
    QCOMPARE(fromLocal ? CB_data[1]->eq[1]->gain : Device_CB_data[0]->eq[1]->gain, leftBefore);
    engine().clearWrites();
    if (fromLocal) {
        answers.button("OK");
        chooseMode(true);
        QCOMPARE(maskFrames(), QStringList({ "1112 d0" }));
        QCOMPARE(EQ_R[1]->gain, -5.0);
    } else {
        chooseMode(false);
        QCOMPARE(maskFrames(), QStringList({ "1112 d4" }));
        QCOMPARE(EQ_R[1]->gain, -5.0);
    }
    QCOMPARE(modes(), QByteArray("0:0\n1:1\n"));
    clickPreset(100);
    QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
    clickPreset(102);
    QCOMPARE(in().comboBox_PEQMode->currentText(),
        fromLocal ? QStringLiteral("L+R") : QStringLiteral("L/R"));
    QCOMPARE(EQ[1]->gain, -5.0);
    QCOMPARE(answers.pending(), 0);
}

QTEST_MAIN(TestModeSelection)
#include "test_mode_selection.moc"
