// The "User Config" list on a real main window with the simulated device
// models: the lists each model announces, every select variant, the add,
// import and store roads below and at the slot limit, the overwrite road,
// rename and delete, the refusals and a device lost in the middle of a road,
// checked through the frames written, the signals and the buttons.
#include <QtTest>

#include "deadlines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "device/device_session.h"
#include "editor/editor_state.h"
#include "frame_texts.h"
#include "row_input.h"
#include "settings/systemsetting.h"
#include "store/channel_modes.h"
#include "test_files.h"
#include "warning_log.h"
#include "widgets/customcontrols.h"
#include "widgets/resources.h"
#include "workspace/customdialog.h"
#include "workspace/customradiobutton.h"
#include "workspace/customradiobuttondevice.h"
#include "workspace_fixture.h"

using namespace wsfix;

namespace {

QString nameOfWords(const std::vector<int32_t>& w)
{
    QByteArray bytes;
    for (int i = 0; i < 16 && i / 4 < int(w.size()); ++i) {
        const char c = char(uint32_t(w[size_t(i / 4)]) >> (8 * (i % 4)));
        if (c == 0)
            break;
        bytes.append(c);
    }
    return QString::fromUtf8(bytes);
}

// The restyles (QEvent::StyleChange) of the controls a selection, a type
// change, a lock and a release touch, by object name.
class Restyles : public QObject
{
public:
    explicit Restyles(const MainWindowUi& ui)
    {
        watch(ui.checkBox);
        watch(ui.comboBox);
        watch(ui.comboBox_2);
        for (const BandRowDescriptor& row : bandRowDescriptors())
            for (QWidget* w :
                std::initializer_list<QWidget*> { row.enable.of(ui), row.typeCombo.of(ui),
                    row.freqLabelCombo.of(ui), row.gainLabel.of(ui), row.gainText.of(ui) })
                watch(w);
    }
    // Those since the last call, sorted.
    QStringList take()
    {
        QStringList out = std::exchange(m_names, {});
        out.sort();
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            m_names << watched->objectName();
        return false;
    }

private:
    // Polished, as once shown, a control answers every sheet set with a
    // style change; a hidden row's controls are polished when first shown.
    void watch(QWidget* w)
    {
        w->ensurePolished();
        w->installEventFilter(this);
    }
    QStringList m_names;
};

// The preamp's and the eleven bands' enable boxes.
QStringList enableBoxNames()
{
    QStringList names { "checkBox" };
    for (const BandRowDescriptor& row : bandRowDescriptors())
        names << QString::fromLatin1(row.enable.name);
    names.sort();
    return names;
}

QStringList tips(const QList<QRadioButton*>& buttons)
{
    QStringList out;
    for (QRadioButton* b : buttons)
        out << b->toolTip();
    return out;
}

// The slot switches (0x110E) and slot saves (0x110F) written since the last
// clear, sorted: a numbered slot saves the slot left before its switch, a
// listed one half a second after.
QStringList switchesAndSaves()
{
    QStringList out = writtenFrameTexts([](uint32_t c) { return c == 0x110E || c == 0x110F; });
    out.sort();
    return out;
}

// Object names of the checked buttons the lists show.
QStringList checkedShown(const Window& win)
{
    QStringList out;
    for (bool device : { false, true })
        for (QRadioButton* b : win.buttons(device))
            if (b->isChecked())
                out << b->objectName();
    return out;
}

// Where the burst's first listing is due: its last user-stream word.
size_t userStreamEnd(const std::vector<sim::Report>& burst)
{
    for (size_t i = 0; i < burst.size(); ++i)
        if (burst[i][5] == 0x11 && burst[i][6] == 0x06 && burst[i][4] == 200)
            return i;
    return burst.size();
}

} // namespace

class TestWorkspaceDevice : public QObject
{
    Q_OBJECT

    Window win;

    // The checked device button's menu takes the next answers.
    void deviceMenu(int radioIndex) { win.rightClick(win.button(radioIndex)); }

    void backOnDefault(const QByteArray& stored, int modeBefore, const QByteArray& fileBefore,
        const EQ_data& rightBefore, const QString& boxWithoutMode);

private slots:
    void initTestCase() { startWindowTests(); }
    void init() { beforeEachWindowTest(); }
    void cleanup() { win.close(); }
    void cleanupTestCase() { stopDeviceThreads(); }

    void lists_data();
    void lists();
    void factoryFirst();
    void hostileDeviceData();
    void activeSlotReport();
    void unitSwitch_data();
    void unitSwitch();
    void reportReachesTheListShown_data();
    void reportReachesTheListShown();
    void choiceBetweenListingsStays_data();
    void choiceBetweenListingsStays();
    void deviceLost();

    void selectSlot_data();
    void selectSlot();
    void twoQuickSelects();
    void staleSelectionIsNotSaved();
    void idleSaveOfALostSelection();

    void addSlot_data();
    void addSlot();
    void importAddSlot();
    void storeLocalPreset_data();
    void storeLocalPreset();
    void refusals_data();
    void refusals();
    void overwrite();
    void renameSlot();
    void deleteSlot_data();
    void deleteSlot();
    void deleteRefusals();
    void saveOfSlotLeftBeforeDelete();
    void presetLeftIsSavedFirst_data();
    void presetLeftIsSavedFirst();
    void quitSendsTheSetJustChosen_data();
    void quitSendsTheSetJustChosen();
    void renamedSlotLockFollowsName();
    void deferredUploadStaysWithConnection();
    void oneNameEditAtATime();
    void typedNameReplacesProposal_data();
    void typedNameReplacesProposal();
    void nameFieldInSight_data();
    void nameFieldInSight();
    void windowGoesWithANameFieldOpen();
    void unplugDuringRoads();

    void firstMaskKeepsLocalMode_data();
    void firstMaskKeepsLocalMode();
    void oneSetDeviceKeepsLocalMode_data();
    void oneSetDeviceKeepsLocalMode();
    void sheetsSetOnlyWhenTheirLookChanges();
};

void TestWorkspaceDevice::lists_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("tooltips");
    QTest::addColumn<int>("counts"); // left * 10 + right
    QTest::addColumn<QString>("tag");
    const QStringList factory { "Bass 1", "Bass 2", "Airy", "Warm", "Dynamic" };
    const QStringList factoryNames { "RadioButton_105", "RadioButton_106", "RadioButton_107",
        "RadioButton_108", "RadioButton_109" };
    QTest::newRow("one set, numbered") << "A" << QStringList { "EQ1:Rock", "EQ2:Pop" }
                                       << QStringList { "RadioButton_100", "RadioButton_101" }
                                       << QStringList { "Rock", "Pop" } << 20 << "QAZWS";
    QTest::newRow("left/right, plain, factory")
        << "B" << factory + QStringList { "Live", "Vocal" }
        << factoryNames + QStringList { "RadioButton_100", "RadioButton_101" }
        << QStringList(7, QString()) << 22 << "ABCD";
    QTest::newRow("one set, plain, factory (listed twice)")
        << "five" << factory + QStringList { "Rock", "Pop", "Jazz", "Club", "Talk" }
        << factoryNames
            + QStringList { "RadioButton_100", "RadioButton_101", "RadioButton_102",
                  "RadioButton_103", "RadioButton_104" }
        << QStringList(10, QString()) << 50 << "QAZWS";
    QTest::newRow("three slots, numbered")
        << "mirel1" << QStringList { "EQ1:Flat", "EQ2:Bright", "EQ3:Deep" }
        << QStringList { "RadioButton_100", "RadioButton_101", "RadioButton_102" }
        << QStringList { "Flat", "Bright", "Deep" } << 33 << "ABCD";
    QTest::newRow("ten slots, numbered")
        << "ten" << QStringList { "EQ1:Slot1", "EQ2:Slot2", "EQ3:Slot3" }
        << QStringList { "RadioButton_100", "RadioButton_101", "RadioButton_102" }
        << QStringList { "Slot1", "Slot2", "Slot3" } << 33 << "ABCD";
}

void TestWorkspaceDevice::lists()
{
    QFETCH(QString, model);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, names);
    QFETCH(QStringList, tooltips);
    QFETCH(int, counts);
    QFETCH(QString, tag);
    QVERIFY(win.open({ "Default" }));
    win.plug(sheetNamed(model));
    QCOMPARE(test_str, tag);
    QCOMPARE(win.texts(true), texts);
    QCOMPARE(win.names(true), names);
    QCOMPARE(tips(win.buttons(true)), tooltips);
    QCOMPARE(device_config_count * 10 + device_config_count_R, counts);
    // The active slot (0) is selected, its records are the edited sets.
    QVERIFY(win.button(100)->isChecked());
    QCOMPARE(selectedRadioIndex, 100);
    QCOMPARE(EQ[1], Device_CB_data[0]->eq[1]);
    QVERIFY(!win.button(0)->isChecked());
    for (QRadioButton* b : win.buttons(true))
        QCOMPARE(b->styleSheet(), qss);
    QVERIFY2(testsupport::warningLog().isEmpty(), qPrintable(testsupport::warningLog().join('\n')));
}

// Whichever announcement comes first: header, factory presets, user slots.
void TestWorkspaceDevice::factoryFirst()
{
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::modelBSheet());
    win.ws->Device_Radio_Clear();
    QCoreApplication::processEvents();
    QVERIFY(win.buttons(true).isEmpty());
    test_str = "ABCD";
    Device_CB_data[0]->config_name = "Live";
    Device_CB_data[1]->config_name = "Vocal";
    for (int k = 5; k < 10; ++k)
        Device_CB_data[k]->config_name = QStringLiteral("F%1").arg(k);
    win.ws->moren_Device_Radio_Config();
    win.ws->Device_Radio_Init();
    QCOMPARE(win.texts(true), QStringList({ "F5", "F6", "F7", "F8", "F9", "Live", "Vocal" }));
    // A second announcement rebuilds instead of adding buttons.
    win.ws->moren_Device_Radio_Config();
    win.ws->Device_Radio_Init();
    QCoreApplication::processEvents();
    QCOMPARE(win.texts(true), QStringList({ "F5", "F6", "F7", "F8", "F9", "Live", "Vocal" }));
    QCOMPARE(device_config_count, 2);
}

// Eleven slots, duplicates, "&", invalid UTF-8 and a name filling all 16 bytes.
void TestWorkspaceDevice::hostileDeviceData()
{
    QVERIFY(win.open({ "Default" }));
    sim::ModelSheet s = sim::tenSlotSheet(0);
    s.capacity = 11;
    for (const char* name : { "A&B", "Dup", "Dup", "Dup", "\xff\xfe\x41", "ABCDEFGHIJKLMNOP", "",
             "R&&B", "x", "y", "eleventh" })
        s.user.push_back(sim::slotRecord(name, 1, sim::kUnityPreamp, {}));
    win.plug(s);
    QCOMPARE(device_config_count, 10);
    const QStringList texts = win.texts(true);
    QCOMPARE(texts.size(), 10);
    QCOMPARE(texts[0], QStringLiteral("EQ1:A&&B"));
    QCOMPARE(win.button(100)->toolTip(), QStringLiteral("A&B"));
    QCOMPARE(Device_CB_data[0]->config_name, QStringLiteral("A&B")); // the device's own name
    QCOMPARE(texts.mid(1, 3), QStringList({ "EQ2:Dup", "EQ3:Dup(1)", "EQ4:Dup(1)" }));
    QCOMPARE(texts[7], QStringLiteral("EQ8:R&&&&B"));
    QCOMPARE(win.button(107)->toolTip(), QStringLiteral("R&&B"));
    // A plain-style device lists at most the five slots below its factory presets.
    win.unplug();
    win.plug(withUserSlots(sim::modelBSheet(), 10));
    QCOMPARE(device_config_num, 10);
    QCOMPARE(device_config_count, 5);
    QCOMPARE(win.buttons(true).size(), 10);
}

void TestWorkspaceDevice::activeSlotReport()
{
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred << QStringLiteral("P%1").arg(i);
    QVERIFY(win.open(hundred));
    win.plug(sim::modelASheet());
    QCOMPARE(selectedRadioIndex, 100);
    // The device's "none" never reaches local preset 99 through 100 + slot.
    engine().queueFrame(0x1206, -1);
    win.drain();
    emit win.w->device_select_upload(-1);
    emit win.w->device_select_upload(10);
    QCOMPARE(selectedRadioIndex, 100);
    QVERIFY(!win.button(99)->isChecked());
    engine().queueFrame(0x1206, 1);
    win.drain();
    QCOMPARE(selectedRadioIndex, 101);
    QVERIFY(win.button(101)->isChecked());
}

// The unit switches on its own (to slot 2) while the user clicks slot 1 or
// not; a unit of the sheet answers every 0x110E with 0x1206. The program
// follows the unit without switching it again, so a click and the unit's
// switch that cross settle on the click within one round trip; a slot left
// either way is saved only where it holds an edit.
void TestWorkspaceDevice::unitSwitch_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("click"); // slot 1 clicked as the unit's report is on its way
    QTest::addColumn<bool>("edit"); // band 1 of slot 0 edited first
    QTest::addColumn<QStringList>("frames"); // 0x110E and 0x110F
    const QStringList crossed { "110e d1" };
    QTest::newRow("crossing, one set, numbered") << "A" << true << false << crossed;
    QTest::newRow("crossing, one set, plain") << "five" << true << false << crossed;
    QTest::newRow("crossing, left/right, plain") << "B" << true << false << crossed;
    QTest::newRow("crossing, left/right, numbered") << "ten" << true << false << crossed;
    QTest::newRow("crossing, three slots") << "mirel1" << true << false << crossed;
    QTest::newRow("the unit alone, slot left as streamed")
        << "five" << false << false << QStringList();
    QTest::newRow("the unit alone, slot left edited, plain")
        << "five" << false << true << QStringList { "110f d0" };
    QTest::newRow("the unit alone, slot left edited, numbered")
        << "A" << false << true << QStringList { "110f d0" };
}

void TestWorkspaceDevice::unitSwitch()
{
    QFETCH(QString, model);
    QFETCH(bool, click);
    QFETCH(bool, edit);
    QFETCH(QStringList, frames);
    QVERIFY(win.open({ "Default" }));
    sim::ModelSheet sheet = withUserSlots(sheetNamed(model), 3);
    sheet.answersSlotSwitch = true;
    win.plug(sheet);
    QCOMPARE(selectedRadioIndex, 100);
    if (edit) {
        rowinput::typeInto(
            *win.w, bandRowDescriptors()[0].gainText.of(*internals(*win.w).ui), "-9");
        QCOMPARE(Device_CB_data[0]->eq[1]->gain, -9.0);
    }
    engine().clearWrites();
    win.model->switchSlot(engine(), 2);
    if (click)
        QTest::mouseClick(win.button(101), Qt::LeftButton);
    win.drain();
    win.ws->runPendingSaves(); // a listed slot's save waits half a second
    win.drain();
    const int slot = click ? 1 : 2;
    QCOMPARE(switchesAndSaves(), frames);
    QCOMPARE(selectedRadioIndex, 100 + slot);
    QCOMPARE(checkedShown(win), QStringList { QStringLiteral("RadioButton_%1").arg(100 + slot) });
    QCOMPARE(EQ[1], Device_CB_data[slot]->eq[1]);
    QCOMPARE(win.model->activeSlot(), slot);
    if (edit)
        QCOMPARE(win.model->userSlots()[0].left.bands[0].gainTenths, -90);
}

// A report handled before the buttons a relisting or a delete took out are
// deleted finds the button shown under the slot's number.
void TestWorkspaceDevice::reportReachesTheListShown_data()
{
    QTest::addColumn<bool>("relist"); // else slot 1 is deleted
    QTest::addColumn<int>("slot"); // reported
    QTest::addColumn<QString>("name");
    QTest::newRow("behind a second listing") << true << 2 << "Jazz";
    QTest::newRow("behind a delete") << false << 1 << "Jazz";
    QTest::newRow("behind a second listing, the last slot") << true << 4 << "Talk";
}

void TestWorkspaceDevice::reportReachesTheListShown()
{
    QFETCH(bool, relist);
    QFETCH(int, slot);
    QFETCH(QString, name);
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::fiveSlotSheet());
    QCOMPARE(selectedRadioIndex, 100);
    if (relist)
        win.ws->Device_Radio_Init();
    else
        win.ws->Device_Index_Change(1);
    emit win.w->device_select_upload(slot);
    QCOMPARE(checkedShown(win), QStringList { QStringLiteral("RadioButton_%1").arg(100 + slot) });
    QCOMPARE(win.button(100 + slot)->text(), name);
    QCOMPARE(selectedRadioIndex, 100 + slot);
    QCOMPARE(EQ[1], Device_CB_data[slot]->eq[1]);
    win.drain();
    QCOMPARE(checkedShown(win), QStringList { QStringLiteral("RadioButton_%1").arg(100 + slot) });
}

// A one-set unit with factory presets lists its user slots at the end of its
// user stream and again at the identity after its factory stream. What the
// user picks between the two stays picked, and the unit is not switched back.
void TestWorkspaceDevice::choiceBetweenListingsStays_data()
{
    QTest::addColumn<int>("pick"); // radio index
    QTest::addColumn<int>("unitSlot");
    QTest::newRow("a slot") << 103 << 3;
    QTest::newRow("the last slot") << 104 << 4;
    QTest::newRow("a local preset") << 0 << -1;
}

void TestWorkspaceDevice::choiceBetweenListingsStays()
{
    QFETCH(int, pick);
    QFETCH(int, unitSlot);
    QVERIFY(win.open({ "Default" }));
    auto model = std::make_shared<sim::SlotModel>(sim::fiveSlotSheet());
    const std::vector<sim::Report> burst = model->nextBurst();
    const size_t firstListing = userStreamEnd(burst);
    QVERIFY(firstListing < burst.size());
    win.plugHeld(model);
    QTRY_VERIFY(wroteHello());
    for (size_t i = 0; i <= firstListing; ++i)
        engine().queueReport(burst[i]);
    QTRY_COMPARE(hid_status, 1);
    win.drain();
    QCOMPARE(selectedRadioIndex, 100);
    QTest::mouseClick(win.button(pick), Qt::LeftButton);
    win.drain();
    engine().clearWrites();
    for (size_t i = firstListing + 1; i < burst.size(); ++i)
        engine().queueReport(burst[i]);
    win.drain();
    QCOMPARE(device_config_count, 5);
    QCOMPARE(win.buttons(true).size(), 10);
    QCOMPARE(selectedRadioIndex, pick);
    QCOMPARE(checkedShown(win), QStringList { QStringLiteral("RadioButton_%1").arg(pick) });
    for (const QString& f : writtenFrameTexts([](uint32_t c) { return c == 0x110E; }))
        QCOMPARE(f, frameText(0x110E, unitSlot));
    QCOMPARE(win.model->activeSlot(), unitSlot);
}

void TestWorkspaceDevice::deviceLost()
{
    QVERIFY(win.open({ "Default", "Rock" }));
    win.plug(sim::modelBSheet());
    QVERIFY(systemset->muteCheckBox()->isVisibleTo(systemset));
    QSignalSpy mute(win.ws, &Workspace::workspace_mute);
    win.unplug();
    QTRY_VERIFY(win.buttons(true).isEmpty());
    QCOMPARE(win.ws->findChildren<CustomRadioButtonDevice*>().size(), 0);
    QCOMPARE(win.texts(false), QStringList({ "Default", "Rock" }));
    QCOMPARE(device_config_count, 0);
    QCOMPARE(device_config_count_R, 0);
    QVERIFY(test_str.isEmpty());
    for (int s = 0; s < 10; ++s)
        QVERIFY(
            Device_CB_data[s]->config_name.isEmpty() && Device_CB_data_R[s]->config_name.isEmpty());
    QVERIFY(!execute_biaozhi);
    QCOMPARE(Silent_Sign, -1);
    QCOMPARE(mute.size(), 1);
    QCOMPARE(mute.first().at(0).toInt(), -1);
    QVERIFY(!systemset->muteCheckBox()->isVisibleTo(systemset));
}

void TestWorkspaceDevice::selectSlot_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("frames"); // at the click
    QTest::addColumn<QStringList>("laterFrames"); // added by the deferred save
    QTest::addColumn<QStringList>("signalsSent");
    QTest::newRow("listed, plain, left/right")
        << "B" << 101 << QStringList { "110e d1" } << QStringList { "110f d0", "1110 x74" }
        << QStringList { "send_ui_biaozhi 1 Vocal", "send_device_name Vocal",
               "send_biaozhi_name yyyy", "radio_Change" };
    QTest::newRow("listed, numbered, one set")
        << "A" << 101 << QStringList { "110f d0", "1110 x39", "110e d1" } << QStringList()
        << QStringList { "send_device_name_2 yyyy", "radio_Change2" };
    QTest::newRow("listed, numbered, left/right")
        << "ten" << 102 << QStringList { "110f d0", "1110 x74", "110e d2" } << QStringList()
        << QStringList { "send_device_name Slot3", "send_ui_biaozhi 2 Slot3", "radio_Change2" };
    QTest::newRow("factory") << "B" << 107 << QStringList { "110f d0", "1110 x74", "110e d7" }
                             << QStringList()
                             << QStringList { "send_device_name Airy", "send_ui_biaozhi 7 Airy",
                                    "radio_Change" };
    QTest::newRow("listed, plain, one set")
        << "five" << 103 << QStringList { "110e d3" } << QStringList { "110f d0", "1110 x39" }
        << QStringList { "send_biaozhi_name yyyy", "radio_Change" };
}

void TestWorkspaceDevice::selectSlot()
{
    QFETCH(QString, model);
    QFETCH(int, target);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, laterFrames);
    QFETCH(QStringList, signalsSent);
    QVERIFY(win.open({ "Default" }));
    win.plug(sheetNamed(model));
    QCOMPARE(selectedRadioIndex, 100);
    EQ[3]->gain = 5.5; // slot 0 edited: the unit lacks it
    engine().clearWrites();
    SignalLog log(win.ws);
    QTest::mouseClick(win.button(target), Qt::LeftButton);
    QCOMPARE(selectedRadioIndex, target);
    QCOMPARE(preselectedRadioIndex, 100);
    QCOMPARE(frameSummary(), frames);
    QTRY_COMPARE(log.events, signalsSent);
    QTRY_COMPARE(frameSummary(), frames + laterFrames);
    for (int k = 0; k < 12; ++k) {
        QCOMPARE(EQ[k], Device_CB_data[target - 100]->eq[k]);
        QCOMPARE(EQ_R[k], Device_CB_data_R[target - 100]->eq[k]);
    }
    // Toggling off the old button did nothing more.
    QCOMPARE(log.events.size(), signalsSent.size());
}

// From a local preset through slot 0 to slot 1 within 500 ms: the first
// timer saves the local preset, the second slot 0.
void TestWorkspaceDevice::twoQuickSelects()
{
    QVERIFY(win.open({ "Default", "Rock" }));
    win.plug(sim::modelBSheet());
    QTest::mouseClick(win.button(1), Qt::LeftButton);
    EQ[3]->gain = 5.5;
    engine().clearWrites();
    QTest::mouseClick(win.button(100), Qt::LeftButton);
    EQ[3]->gain = 4.5;
    QTest::mouseClick(win.button(101), Qt::LeftButton);
    QCOMPARE(frameSummary(), QStringList({ "110e d0", "110e d1" }));
    QTRY_COMPARE(frameSummary(), QStringList({ "110e d0", "110e d1", "110f d0", "1110 x74" }));
    QVERIFY(readText(win.path("Workspace_Config/EQ_config.QVconfig"))
                .contains("\"0 1 632 5.5 0.707\""));
}

// A slot selected while an earlier device was connected is not written to
// the next one.
void TestWorkspaceDevice::staleSelectionIsNotSaved()
{
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::modelBSheet());
    QTest::mouseClick(win.button(101), Qt::LeftButton);
    win.unplug();
    engine().clearWrites();
    win.w->timeoutSlot(); // the idle save of the lost selection
    win.plug(sim::tenSlotSheet());
    QCOMPARE(selectedRadioIndex, 100);
    QCOMPARE(preselectedRadioIndex, 101);
    QCOMPARE(frameSummary(), QStringList());
    // Selections of this connection are saved as usual.
    EQ[3]->gain = 5.5;
    engine().clearWrites();
    QTest::mouseClick(win.button(101), Qt::LeftButton);
    QCOMPARE(frameSummary(), QStringList({ "110f d0", "1110 x74", "110e d1" }));
}

// Slot 1 of a left/right unit selected, the unit lost, a ten-slot unit
// plugged that names no active slot: the lost selection stays, and the idle
// save writes nothing of it to the new unit's slot 1.
void TestWorkspaceDevice::idleSaveOfALostSelection()
{
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::modelBSheet());
    QTest::mouseClick(win.button(101), Qt::LeftButton);
    win.unplug();
    sim::ModelSheet ten = sim::tenSlotSheet();
    ten.activeSlot = -1;
    win.plug(ten);
    QCOMPARE(selectedRadioIndex, 101);
    const std::vector<sim::SlotRecord> before = win.model->userSlots();
    engine().clearWrites();
    win.w->timeoutSlot();
    win.drain();
    QCOMPARE(frameSummary(), QStringList());
    QCOMPARE(
        win.model->userSlots()[1].left.bands[0].gainTenths, before[1].left.bands[0].gainTenths);
    QCOMPARE(win.model->userSlots()[1].name, before[1].name);
}

void TestWorkspaceDevice::addSlot_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text"); // button text
    QTest::addColumn<QString>("record"); // slot record name, also the one sent
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("signalsSent");
    QTest::newRow("numbered, one set")
        << "A"
        << "New"
        << "EQ3:New"
        << "New" << QStringList { "110f d0", "1110 x39", "110e d2", "110b x39" }
        << QStringList { "send_biaozhi_name yyyy", "send_device_name_2 yyyy", "radio_Change2" };
    QTest::newRow("numbered, one set, emptied")
        << "A"
        << ""
        << "EQ3:DevConfig3"
        << "DevConfig3" << QStringList { "110f d0", "1110 x39", "110e d2", "110b x39" }
        << QStringList { "send_biaozhi_name yyyy", "send_device_name_2 yyyy", "radio_Change2" };
    QTest::newRow("numbered, left/right, taken")
        << "ten"
        << "Slot2"
        << "EQ4:Slot2(1)"
        << "Slot2(1)" << QStringList { "110f d0", "1110 x74", "110e d3", "110b x74" }
        << QStringList { "send_ui_biaozhi2 3", "send_device_name Slot2(1)",
               "send_ui_biaozhi 3 Slot2(1)", "radio_Change2" };
    const QStringList plainSignals { "send_ui_biaozhi2 2", "send_ui_biaozhi 2 %1",
        "send_device_name %1", "send_biaozhi_name yyyy", "radio_Change" };
    QTest::newRow("plain, left/right")
        << "B"
        << "New"
        << "New"
        << "New" << QStringList { "110f d0", "1110 x74", "110e d2", "110b x74" }
        << QStringList(plainSignals).replaceInStrings("%1", "New");
    QTest::newRow("plain, factory name taken")
        << "B"
        << "Airy"
        << "Airy(1)"
        << "Airy(1)" << QStringList { "110f d0", "1110 x74", "110e d2", "110b x74" }
        << QStringList(plainSignals).replaceInStrings("%1", "Airy(1)");
    QTest::newRow("plain, ampersand")
        << "B"
        << "R&B"
        << "R&&B"
        << "R&B" << QStringList { "110f d0", "1110 x74", "110e d2", "110b x74" }
        << QStringList(plainSignals).replaceInStrings("%1", "R&B");
}

void TestWorkspaceDevice::addSlot()
{
    QFETCH(QString, model);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, record);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, signalsSent);
    QVERIFY(win.open({ "Default" }));
    win.plug(sheetNamed(model));
    const int slot = device_config_count;
    EQ[2]->status = 1;
    EQ[2]->gain = -2.5; // the edited filters become the new slot
    engine().clearWrites();
    SignalLog log(win.ws);
    QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    CustomLineEdit* edit = win.ws->deviceNameEdit();
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("DevConfig%1").arg(slot + 1));
    QVERIFY(!win.ws->ui->PButton_Add_2->isEnabled());
    win.finishEdit(edit, typed);
    QVERIFY(win.ws->ui->PButton_Add_2->isEnabled());
    QCOMPARE(win.texts(true).last(), text);
    QCOMPARE(win.names(true).last(), QStringLiteral("RadioButton_%1").arg(100 + slot));
    QCOMPARE(win.buttons(true).last()->toolTip(), execute_biaozhi ? record : QString());
    QVERIFY(win.buttons(true).last()->isChecked());
    QCOMPARE(selectedRadioIndex, 100 + slot);
    QCOMPARE(device_config_count, slot + 1);
    QCOMPARE(Device_CB_data[slot]->config_name, record);
    QCOMPARE(Device_CB_data[slot]->eq[2]->gain, -2.5);
    QCOMPARE(EQ[2], Device_CB_data[slot]->eq[2]);
    QCOMPARE(frameSummary(), frames);
    const std::vector<int32_t> words = recordWords(0x110B);
    QCOMPARE(nameOfWords(words), record);
    QTRY_COMPARE(log.events, signalsSent);
}

void TestWorkspaceDevice::typedNameReplacesProposal_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("typed"); // typed at once; empty: Enter on the proposal
    QTest::addColumn<QString>("name");
    const struct
    {
        const char* road;
        const char* proposal;
    } roads[] = { { "store", "DevConfig3" }, { "add", "DevConfig3" }, { "import", "DevConfig3" },
        { "local add", "Config2" } };
    for (const auto& r : roads) {
        QTest::addRow("%s, typed", r.road) << r.road << "Phones"
                                           << "Phones";
        QTest::addRow("%s, proposal kept", r.road) << r.road << "" << r.proposal;
    }
}

// A name field opens with its proposal selected: a name typed at once
// replaces it, and Enter on the untouched proposal keeps it.
void TestWorkspaceDevice::typedNameReplacesProposal()
{
    QFETCH(QString, road);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QVERIFY(win.open({ "Default", "Rock" }));
    win.plug(sim::modelASheet());
    const int slot = device_config_count;
    ModalAnswers answers;
    CustomLineEdit* edit = nullptr;
    if (road == "store") {
        answers.menuItem("Store to device");
        win.rightClick(win.button(1));
        edit = win.ws->deviceNameEdit();
    } else if (road == "add") {
        QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
        edit = win.ws->deviceNameEdit();
    } else if (road == "import") {
        emit win.w->send_tianjia2();
        edit = win.ws->deviceNameEdit();
    } else {
        QTest::mouseClick(win.ws->ui->PButton_Add, Qt::LeftButton);
        edit = win.ws->localNameEdit();
    }
    QVERIFY(edit);
    QCOMPARE(edit->selectedText(), edit->text());
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(answers.pending(), 0);
    if (road == "local add") {
        QCOMPARE(config_count, 3);
        QCOMPARE(CB_data[2]->config_name, name);
    } else {
        QCOMPARE(device_config_count, slot + 1);
        QCOMPARE(Device_CB_data[slot]->config_name, name);
    }
}

void TestWorkspaceDevice::importAddSlot()
{
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::modelBSheet());
    SignalLog log(win.ws);
    emit win.w->send_tianjia2();
    CustomLineEdit* edit = win.ws->deviceNameEdit();
    QVERIFY(edit);
    QVERIFY(edit->styleSheet().startsWith("QLineEdit {color:gray;"));
    win.finishEdit(edit, "Imp");
    QCOMPARE(win.texts(true).last(), QStringLiteral("Imp"));
    QVERIFY(log.events.contains("workspace_finish"));
    QCOMPARE(log.events.first(), QStringLiteral("send_ui_biaozhi2 2"));
    QCOMPARE(log.events.mid(log.events.indexOf("workspace_finish")),
        QStringList({ "workspace_finish", "radio_Change" }));
}

void TestWorkspaceDevice::storeLocalPreset_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("signalsSent");
    QTest::addColumn<int>("leftGainByte");
    QTest::newRow("numbered, one set")
        << "A" << QStringList { "110b x39", "110e d2" }
        << QStringList { "send_device_name_2 yyyy", "radio_Change" } << 4; // +2 dB in 0.5 dB steps
    QTest::newRow("plain, left/right")
        << "B" << QStringList { "110b x74", "110e d2" }
        << QStringList { "localStoredInSlot 2 1", "send_ui_biaozhi 2 Stored",
               "send_device_name Stored", "send_biaozhi_name yyyy", "radio_Change" }
        << 20; // +2 dB in 0.1 dB steps
}

void TestWorkspaceDevice::storeLocalPreset()
{
    QFETCH(QString, model);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, signalsSent);
    QFETCH(int, leftGainByte);
    QVERIFY(win.open({ "Default", "Rock" })); // Rock: band 1 +2 dB left, -2 dB right, 200 Hz
    win.plug(sheetNamed(model));
    engine().clearWrites();
    SignalLog log(win.ws);
    ModalAnswers answers;
    answers.menuItem("Store to device");
    win.rightClick(win.button(1));
    CustomLineEdit* edit = win.ws->deviceNameEdit();
    QVERIFY(edit);
    // The selection, and its mark, change when the new slot is selected.
    QCOMPARE(log.events, QStringList());
    QCOMPARE(biaozhi_name, QStringLiteral("yyyy"));
    QCOMPARE(selectedRadioIndex, 100);
    win.finishEdit(edit, "Stored");
    QCOMPARE(frameSummary(), frames);
    const std::vector<int32_t> words = recordWords(0x110B);
    QCOMPARE(nameOfWords(words), QStringLiteral("Stored"));
    const size_t band1 = model == "A" ? 6 : 8;
    QCOMPARE(int(int8_t(uint32_t(words[band1]) >> 16)), leftGainByte);
    QCOMPARE(words[band1 + 1], 200);
    QCOMPARE(Device_CB_data[2]->eq[1]->gain, 2.0);
    QCOMPARE(Device_CB_data_R[2]->eq[1]->gain, -2.0);
    QCOMPARE(selectedRadioIndex, 102);
    QCOMPARE(device_config_count, 3);
    QTRY_COMPARE(log.events, signalsSent);
    // An emptied name stores nothing.
    engine().clearWrites();
    answers.menuItem("Store to device");
    win.rightClick(win.button(0));
    win.finishEdit(win.ws->deviceNameEdit(), "");
    QCOMPARE(frameSummary(), QStringList());
    QCOMPARE(device_config_count, 3);
}

void TestWorkspaceDevice::refusals_data()
{
    QTest::addColumn<QString>("road"); // add, import, store
    QTest::addColumn<int>("device"); // -1 none, else user slots of the model below
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString notConnected = "Machine not connected";
    const QString maximum = "The maximum number of configurations has been reached";
    QTest::newRow("add, no device") << "add" << -1 << "" << 1 << "Remind" << notConnected;
    QTest::newRow("import, no device, Chinese") << "import" << -1 << "" << 0 << "提醒"
                                                << "设备未连接";
    QTest::newRow("store, no device, language 2")
        << "store" << -1 << "" << 2 << "Remind" << notConnected;
    QTest::newRow("one set at five") << "add" << 5 << "A" << 1 << "Remind" << maximum;
    QTest::newRow("one set, plain, at five") << "store" << 5 << "five" << 1 << "Remind" << maximum;
    QTest::newRow("plain left/right at five") << "import" << 5 << "B" << 0 << "提醒"
                                              << "目前已达机子最大支持配置数量";
    QTest::newRow("numbered left/right at ten") << "add" << 10 << "ten" << 1 << "Remind" << maximum;
}

void TestWorkspaceDevice::refusals()
{
    QFETCH(QString, road);
    QFETCH(int, device);
    QFETCH(QString, model);
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QVERIFY(win.open({ "Default" }, language));
    if (device >= 0) {
        sim::ModelSheet s = model == "A" ? withUserSlots(sim::modelASheet(), device)
            : model == "B"               ? withUserSlots(sim::modelBSheet(), device)
            : model == "ten"             ? sim::tenSlotSheet(device)
                                         : sim::fiveSlotSheet();
        win.plug(s);
        QCOMPARE(device_config_count, device);
    }
    engine().clearWrites();
    ModalAnswers answers;
    if (road == "store")
        answers.menuItem(language == 1 ? "Store to device" : "导入下位机");
    answers.button("OK");
    if (road == "add")
        QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    else if (road == "import")
        emit win.w->send_tianjia2();
    else
        win.rightClick(win.button(0));
    QCOMPARE(answers.pending(), 0);
    const ModalAnswers::Shown& box = answers.shown.last();
    QCOMPARE(box.title, title);
    QCOMPARE(box.text, text);
    QCOMPARE(box.choices, QStringList({ "OK" }));
    QVERIFY(!win.ws->deviceNameEdit());
    QCOMPARE(frameSummary(), QStringList());
    QCOMPARE(device_config_count, std::max(device, 0));
    QVERIFY(win.ws->ui->PButton_Add_2->isEnabled());
}

// A full three-slot model: the chooser picks the slot the edited filters
// (or, on the store road, the local preset) overwrite; its name stays.
void TestWorkspaceDevice::overwrite()
{
    QVERIFY(win.open({ "Default", "Rock" }));
    win.plug(sim::mirel1Sheet());
    QVERIFY(Mirel1_Sign);
    QCOMPARE(selectedRadioIndex, 100);
    EQ[4]->status = 1;
    EQ[4]->gain = 3.5;
    engine().clearWrites();
    SignalLog log(win.ws);
    ModalAnswers answers;
    answers.button("config 2");
    QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    QCOMPARE(answers.shown.last().title, QStringLiteral("Quorvel"));
    // Slot 0, left for slot 1, is saved as every slot left is: before
    // 0x1119, after which the device takes what comes as slot 1's set.
    QCOMPARE(frameSummary(), QStringList({ "110f d0", "1110 x74", "1119 d1" }));
    QCOMPARE(Device_CB_data[1]->eq[4]->gain, 3.5);
    QCOMPARE(Device_CB_data[1]->config_name, QStringLiteral("Bright"));
    QCOMPARE(win.button(101)->text(), QStringLiteral("EQ2:Bright"));
    QCOMPARE(EQ[4], Device_CB_data[1]->eq[4]);
    QCOMPARE(EQ_R[4], Device_CB_data_R[1]->eq[4]);
    // Edits now change slot 1: it is the one selected.
    QCOMPARE(selectedRadioIndex, 101);
    QVERIFY(win.button(101)->isChecked());
    QVERIFY(win.ws->ui->PButton_Add_2->isEnabled());
    QTRY_COMPARE(log.events,
        QStringList({ "send_ui_biaozhi2 1", "send_ui_biaozhi 1 Bright", "send_device_name Bright",
            "send_biaozhi_name yyyy", "radio_Change" }));

    // Cancel, and a window closed after an earlier answer: nothing is written.
    engine().clearWrites();
    answers.button("Cancel").close();
    QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    emit win.w->send_tianjia2();
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(frameSummary(), QStringList());
    QCOMPARE(win.ws->dialog->selectedButton(), 3);

    // The store road writes the chosen local preset.
    answers.menuItem("Store to device").button("config 3");
    win.rightClick(win.button(1));
    QCOMPARE(frameSummary(), QStringList({ "110f d1", "1110 x74", "1119 d2" }));
    QCOMPARE(selectedRadioIndex, 102);
    QCOMPARE(Device_CB_data[2]->eq[1]->gain, 2.0);
    QCOMPARE(Device_CB_data_R[2]->eq[1]->gain, -2.0);
    QCOMPARE(Device_CB_data[2]->eq[1]->center_frequency, 200);
    QCOMPARE(Device_CB_data[2]->config_name, QStringLiteral("Deep"));
}

void TestWorkspaceDevice::renameSlot()
{
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::modelASheet());
    ModalAnswers answers;
    answers.menuItem("Rename");
    typeAndOk(answers, "ABCDEFGHIJKLMNO");
    engine().clearWrites();
    deviceMenu(100);
    QCOMPARE(answers.shown[0].choices, QStringList({ "Rename", "Delete" }));
    QCOMPARE(slotFrames(),
        QStringList({ "110c d0 t1 c1", "110d d1145258561 t39 c0", "110d d1212630597 t39 c1",
            "110d d1280002633 t39 c2", "110d d5197389 t39 c3" }));
    // Too wide for the button: cut with an ellipsis to 185 pixels, whole in the tooltip.
    const QFontMetrics metrics(win.button(100)->font());
    QVERIFY(metrics.horizontalAdvance("EQ1:ABCDEFGHIJKLMNO") >= 186);
    QVERIFY(win.button(100)->text().startsWith("EQ1:ABCD"));
    QVERIFY(win.button(100)->text().endsWith(QChar(0x2026)));
    QVERIFY(metrics.horizontalAdvance(win.button(100)->text()) <= 185);
    QCOMPARE(win.button(100)->toolTip(), QStringLiteral("ABCDEFGHIJKLMNO"));
    QCOMPARE(Device_CB_data[0]->config_name, QStringLiteral("ABCDEFGHIJKLMNO"));
    // A taken name gets "(1)"; an unchecked slot opens no menu.
    answers.menuItem("Rename");
    typeAndOk(answers, "Pop");
    deviceMenu(100);
    QCOMPARE(Device_CB_data[0]->config_name, QStringLiteral("Pop(1)"));
    const int shown = int(answers.shown.size());
    deviceMenu(101);
    QCOMPARE(int(answers.shown.size()), shown);

    // Left/right, plain: both records, single "&" to the device, doubled on the button.
    win.unplug();
    win.plug(sim::modelBSheet());
    engine().clearWrites();
    answers.menuItem("Rename");
    typeAndOk(answers, "R&B");
    deviceMenu(100);
    QCOMPARE(win.button(100)->text(), QStringLiteral("R&&B"));
    QCOMPARE(Device_CB_data[0]->config_name, QStringLiteral("R&B"));
    QCOMPARE(Device_CB_data_R[0]->config_name, QStringLiteral("R&B"));
    QCOMPARE(nameOfWords(recordWords(0x110D)), QStringLiteral("R&B"));
    QCOMPARE(slotFrames().last(), QStringLiteral("110d d0 t74 c3"));
    // Chinese menu texts for every language but 1.
    sysSetValue.Language = 0;
    answers.menuItem("");
    deviceMenu(100);
    QCOMPARE(answers.shown.last().choices, QStringList({ "重命名", "删除" }));
    sysSetValue.Language = 1;

    // The three-slot models offer no "Delete".
    win.unplug();
    win.plug(sim::mirel1Sheet());
    answers.menuItem("");
    deviceMenu(100);
    QCOMPARE(answers.shown.last().choices, QStringList({ "Rename" }));
    QCOMPARE(answers.pending(), 0);
}

void TestWorkspaceDevice::deleteSlot_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("signalsSent");
    QTest::newRow("numbered left/right, after the selection")
        << "ten" << 100 << 1 << QStringList { "EQ1:Slot1", "EQ2:Slot3" } << 100
        << QStringList { "110e d-1", "110a d1" } << QStringList { "send_remove_index 1" };
    QTest::newRow("numbered left/right, before the selection")
        << "ten" << 102 << 0 << QStringList { "EQ1:Slot2", "EQ2:Slot3" } << 101
        << QStringList { "110e d-1", "110a d0" } << QStringList { "send_remove_index 0" };
    QTest::newRow("numbered left/right, the selection")
        << "ten" << 101 << 1 << QStringList { "EQ1:Slot1", "EQ2:Slot3" } << 100
        << QStringList { "110e d-1", "110a d1", "110e d0" }
        << QStringList { "send_remove_index 1", "send_device_name Slot1", "send_ui_biaozhi 0 Slot1",
               "radio_Change2" };
    QTest::newRow("numbered one set relabels too")
        << "A" << 101 << 0 << QStringList { "EQ1:Pop" } << 100
        << QStringList { "110e d-1", "110a d0" } << QStringList();
    QTest::newRow("plain left/right, the selection")
        << "B" << 100 << 0 << QStringList { "Bass 1", "Bass 2", "Airy", "Warm", "Dynamic", "Vocal" }
        << 100 << QStringList { "110e d-1", "110a d0", "110e d0" }
        << QStringList { "send_remove_index 0", "send_ui_biaozhi 0 Vocal", "send_device_name Vocal",
               "send_biaozhi_name yyyy", "radio_Change" };
    QTest::newRow("the last slot of a one-set device")
        << "A1" << 100 << 0 << QStringList() << 100 << QStringList { "110e d-1", "110a d0" }
        << QStringList { "device_radio_Change 0" };
}

void TestWorkspaceDevice::deleteSlot()
{
    QFETCH(QString, model);
    QFETCH(int, selected);
    QFETCH(int, deleted);
    QFETCH(QStringList, texts);
    QFETCH(int, selectedAfter);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, signalsSent);
    QVERIFY(win.open({ "Default" }));
    win.plug(model == "A1" ? withUserSlots(sim::modelASheet(), 1) : sheetNamed(model));
    const int count = device_config_count;
    if (selected != 100)
        QTest::mouseClick(win.button(selected), Qt::LeftButton);
    QCoreApplication::processEvents();
    const EQ_config_data* selectedRecord = Device_CB_data[selected - 100];
    EQ[2]->gain = 1.5;
    engine().clearWrites();
    SignalLog log(win.ws);
    if (deleted == selected - 100) {
        ModalAnswers answers;
        answers.menuItem("Delete");
        deviceMenu(selected);
        QCOMPARE(answers.pending(), 0);
    } else {
        auto* b = static_cast<CustomRadioButtonDevice*>(win.button(100 + deleted));
        emit b->radio_remove(deleted); // as its menu's "Delete"
    }
    QCOMPARE(frameSummary(), frames);
    QTRY_COMPARE(log.events, signalsSent);
    QTRY_COMPARE(win.texts(true), texts);
    QCOMPARE(device_config_count, count - 1);
    QCOMPARE(selectedRadioIndex, selectedAfter);
    QStringList names;
    for (int i = 0; i < count - 1; ++i)
        names << QStringLiteral("RadioButton_%1").arg(100 + i);
    QCOMPARE(win.names(true).mid(win.names(true).size() - (count - 1)), names);
    if (count == 1) {
        QCOMPARE(EQ[2]->gain, 0.0); // the edited set is cleared
        return;
    }
    QVERIFY(win.button(selectedAfter)->isChecked());
    if (deleted != selected - 100) {
        // The selection keeps its record and its unsaved edit.
        QCOMPARE(Device_CB_data[selectedAfter - 100], selectedRecord);
        QCOMPARE(EQ[2], selectedRecord->eq[2]);
        QCOMPARE(EQ[2]->gain, 1.5);
    }
}

void TestWorkspaceDevice::deleteRefusals()
{
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::tenSlotSheet(1));
    engine().clearWrites();
    ModalAnswers answers;
    answers.menuItem("Delete");
    deviceMenu(100);
    // The last slot of a numbered left/right device stays.
    QCOMPARE(device_config_count, 1);
    QCOMPARE(device_config_count_R, 1);
    QCOMPARE(win.texts(true), QStringList({ "EQ1:Slot1" }));
    // Slots outside the listed user slots.
    for (int slot : { -100, -1, 1, 5, 9 })
        win.ws->Device_Index_Change(slot);
    QCOMPARE(device_config_count, 1);
    QCOMPARE(frameSummary(), QStringList());
}

void TestWorkspaceDevice::oneNameEditAtATime()
{
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::modelBSheet());
    QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    QVERIFY(!win.ws->ui->PButton_Add_2->isEnabled());
    emit win.w->send_tianjia2();
    ModalAnswers answers;
    answers.menuItem("Store to device");
    win.rightClick(win.button(0));
    QCOMPARE(win.ws->findChildren<CustomLineEdit*>().size(), 1);
    win.finishEdit(win.ws->deviceNameEdit(), "One");
    QCOMPARE(device_config_count, 3);
    QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    win.finishEdit(win.ws->deviceNameEdit(), "Two");
    QCOMPARE(win.texts(true).mid(5), QStringList({ "Live", "Vocal", "One", "Two" }));
}

// A column fuller than its visible part: the name field each road opens at
// the end of its list is scrolled into view and takes the keys, so it is not
// finished unseen by the next click elsewhere.
void TestWorkspaceDevice::nameFieldInSight_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<int>("locals");
    // Five factory presets and three user slots below a few local presets
    // fill the column at the window's normal size; a long local list pushes
    // even its own field out.
    QTest::newRow("User Config +") << "device add" << 4;
    QTest::newRow("store to device") << "store" << 4;
    QTest::newRow("import, new slot") << "device import" << 4;
    QTest::newRow("Local Config +") << "local add" << 12;
    QTest::newRow("import, new local preset") << "local import" << 12;
}

void TestWorkspaceDevice::nameFieldInSight()
{
    QFETCH(QString, road);
    QFETCH(int, locals);
    QStringList names;
    for (int i = 0; i < locals; ++i)
        names << QStringLiteral("P%1").arg(i);
    QVERIFY(win.open(names));
    win.plug(withUserSlots(sim::modelBSheet(), 3));
    QCOMPARE(win.texts(true).size(), 8);
    // Focus stays with a widget of the active window only.
    QApplication::setActiveWindow(win.w.get());
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    QScrollArea* column = win.ws->ui->scrollArea;
    QWidget* view = column->viewport();
    QCOMPARE(column->verticalScrollBar()->value(), 0);

    ModalAnswers answers;
    const bool local = road.startsWith("local");
    if (road == "device add") {
        QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    } else if (road == "store") {
        answers.menuItem("Store to device");
        win.rightClick(win.button(0));
    } else if (road == "device import") {
        emit win.w->send_tianjia2();
    } else if (road == "local add") {
        QTest::mouseClick(win.ws->ui->PButton_Add, Qt::LeftButton);
    } else {
        emit win.w->send_tianjia();
    }
    QCOMPARE(answers.pending(), 0);
    CustomLineEdit* edit = local ? win.ws->localNameEdit() : win.ws->deviceNameEdit();
    QVERIFY(edit);
    // The layout passes a window system runs later (offscreen runs none):
    // the column takes its full height and the field its final place.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(column, &request);
    QCoreApplication::processEvents();
    QCOMPARE(edit->height(), edit->sizeHint().height());
    // The field lies below the part of the column seen before it opened...
    const int top = edit->mapTo(column->widget(), QPoint(0, 0)).y();
    QVERIFY2(top + edit->height() > view->height(), "the column is not full");
    // ...and is scrolled into sight, whole, with the keys going to it.
    const int shown = edit->mapTo(view, QPoint(0, 0)).y();
    QVERIFY2(shown >= 0 && shown + edit->height() <= view->height(),
        qPrintable(QStringLiteral("field at %1..%2 in a view %3 high")
                       .arg(shown)
                       .arg(shown + edit->height())
                       .arg(view->height())));
    QVERIFY(edit->isVisible());
    QTRY_VERIFY(edit->hasFocus());
    // What is typed there names the new preset.
    win.finishEdit(edit, "Seen");
    QVERIFY2(win.texts(!local).contains("Seen"), qPrintable(win.texts(!local).join(',')));
}

// The program ends with its window shown and a name field holding the focus
// (the tray's "Exit"): the field is finished as the window goes, whole, and
// the preset it names is kept.
void TestWorkspaceDevice::windowGoesWithANameFieldOpen()
{
    QVERIFY(win.open({ "Default" }));
    QApplication::setActiveWindow(win.w.get());
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    QTest::mouseClick(win.ws->ui->PButton_Add, Qt::LeftButton);
    CustomLineEdit* edit = win.ws->localNameEdit();
    QVERIFY(edit);
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, "Kept");
    win.w.reset();
    QCOMPARE(fileNames(win.path("Workspace_Config/EQ_config.QVconfig")),
        QStringList({ "Default", "Kept" }));
}

void TestWorkspaceDevice::unplugDuringRoads()
{
    QVERIFY(win.open({ "Default" }));
    ModalAnswers answers;

    // A name edit open when the device goes: it goes too.
    win.plug(sim::modelBSheet());
    QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    QVERIFY(win.ws->deviceNameEdit());
    win.unplug();
    QVERIFY(!win.ws->deviceNameEdit());
    QVERIFY(win.ws->ui->PButton_Add_2->isEnabled());

    // Lost while the name is typed: the finished edit only tells the user.
    win.plug(sim::modelBSheet());
    QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    CustomLineEdit* edit = win.ws->deviceNameEdit();
    hid_status = 0; // lost, not yet handled
    answers.button("OK");
    win.finishEdit(edit, "Late");
    QCOMPARE(answers.shown.last().text, QStringLiteral("Machine not connected"));
    QCOMPARE(device_config_count, 2);
    win.unplug();

    // Lost inside the chooser and inside the rename dialog.
    win.plug(sim::mirel1Sheet());
    engine().clearWrites();
    answers.dialog([this](QDialog& d) {
        engine().unplug();
        QTRY_VERIFY(test_str.isEmpty());
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "config 1")
                b->click();
    });
    QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    QCOMPARE(frameSummary(), QStringList());

    win.plug(sim::modelBSheet());
    engine().clearWrites();
    answers.menuItem("Rename");
    answers.dialog([](QDialog& d) {
        engine().unplug();
        QTRY_VERIFY(test_str.isEmpty());
        auto* e = d.findChild<QLineEdit*>();
        ModalAnswers::typeText(e, "Gone");
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == "OK")
                b->click();
    });
    deviceMenu(100);
    QTRY_VERIFY(win.buttons(true).isEmpty());
    QCOMPARE(frameSummary(), QStringList());
    QVERIFY(Device_CB_data[0]->config_name.isEmpty());
    QCOMPARE(answers.pending(), 0);
}

// Back on "Default": its own mode (one without a mode takes the box's) and
// its own right channel, in the editor and in the file that leaving it wrote.
void TestWorkspaceDevice::backOnDefault(const QByteArray& stored, int modeBefore,
    const QByteArray& fileBefore, const EQ_data& rightBefore, const QString& boxWithoutMode)
{
    MainWindowInternals in = internals(*win.w);
    QTest::mouseClick(win.button(0), Qt::LeftButton);
    const bool hasMode = modeBefore == 0 || modeBefore == 1;
    QCOMPARE(in.comboBox_PEQMode->currentText(),
        hasMode ? in.comboBox_PEQMode->itemText(modeBefore) : boxWithoutMode);
    if (hasMode)
        QCOMPARE(fileBytes(channelModeFilePath()), fileBefore);
    QCOMPARE(EQ_R[1], CB_data_R[0]->eq[1]);
    QCOMPARE(EQ_R[1]->gain, rightBefore.gain);
    QCOMPARE(EQ_R[1]->center_frequency, rightBefore.center_frequency);
    QCOMPARE(EQ[1]->gain, 1.0);
    if (stored.isEmpty())
        return; // the start-up restore began its right channel as a copy of the left
    QCOMPARE(rightBefore.gain, -1.0);
    const QJsonArray right
        = QJsonDocument::fromJson(fileBytes(win.path("Workspace_Config/EQ_config_R.QVconfig")))
              .array();
    QCOMPARE(right.size(), 1);
    QCOMPARE(right[0].toObject().value("eq_1").toString().section(' ', 3, 3).toDouble(), -1.0);
}

// A one-set device ("Mirel 9") sets the box to "L+R", unticks the switch
// and hides both: at its EQ state frame, and when it connects again before
// its hello is answered. Local preset "Default" keeps its stored mode and
// its right channel all the same: "again" plugs it in three times, the lost
// device's slot edited at the second connection, "Default" (chosen after
// the unplug) at the third, where a device with its EQ off does not ask
// about the right channel either.
void TestWorkspaceDevice::oneSetDeviceKeepsLocalMode_data()
{
    QTest::addColumn<QByteArray>("stored"); // ui_config.txt before the window starts
    QTest::addColumn<QString>("moment");
    QTest::addColumn<int>("code"); // the device's EQ state code: 1 on, 0 off
    const QList<QPair<const char*, QByteArray>> modes { { "L+R", "0:0\n" }, { "L/R", "0:1\n" },
        { "none", "" } };
    for (const auto& [mode, file] : modes)
        for (const char* moment : { "start", "later", "again" })
            QTest::addRow("%s, %s", mode, moment) << file << moment << 1;
    QTest::newRow("L/R, again, EQ off") << QByteArray("0:1\n") << "again" << 0;
}

void TestWorkspaceDevice::oneSetDeviceKeepsLocalMode()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, moment);
    QFETCH(int, code);
    QVERIFY(win.prepareFresh({ "Default" }, stored));
    sim::ModelSheet sheet = sim::modelASheet();
    sheet.eqCode = code;
    if (moment == "start") {
        win.model = std::make_shared<sim::SlotModel>(sheet);
        engine().setModel(win.model);
        engine().plug();
    }
    QVERIFY(win.reopen());
    MainWindowInternals in = internals(*win.w);
    QString boxBefore;
    int modeBefore = -1;
    QByteArray fileBefore;
    EQ_data rightBefore;
    const auto takeBefore = [&] {
        boxBefore = in.comboBox_PEQMode->currentText();
        modeBefore = getConfig(0);
        fileBefore = fileBytes(channelModeFilePath());
        rightBefore = *CB_data_R[0]->eq[1];
    };
    takeBefore();
    if (!stored.isEmpty())
        QCOMPARE(fileBefore, stored);
    // Connected and listed: the device's slot 0 is selected.
    const auto connectAndCheck = [&]() {
        if (engine().plugged()) {
            QTRY_COMPARE(hid_status, 1);
            QTRY_COMPARE(engine().queuedReports(), size_t(0));
            win.drain();
        } else {
            win.plug(sheet);
        }
        QTRY_COMPARE(selectedRadioIndex, 100);
        // The device has one set: the box shows it, hidden, at every connection.
        QCOMPARE(in.comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
        QVERIFY(in.comboBox_PEQMode->isHidden());
        QVERIFY(!in.checkBox_channel->isChecked());
        QCOMPARE(fileBytes(channelModeFilePath()), fileBefore);
        QCOMPARE(CB_data_R[0]->eq[1]->gain, rightBefore.gain);
    };
    connectAndCheck();
    if (moment == "again") {
        win.unplug();
        connectAndCheck();
        if (QTest::currentTestFailed())
            return;
        win.unplug();
        QTest::mouseClick(win.button(0), Qt::LeftButton);
        takeBefore(); // a preset without a mode took one when it was chosen
        connectAndCheck();
    }
    if (QTest::currentTestFailed())
        return;
    win.unplug();
    backOnDefault(stored, modeBefore, fileBefore, rightBefore, in.comboBox_PEQMode->currentText());
}

// The first channel-mode mask of a connection gives the mode of the device's
// active slot (slot 0 here). Local preset "Default", edited when it arrives,
// keeps its box, its stored mode and its right channel; the box takes the
// slot's mode when slot 0 is selected. A slot of the last connection, still
// selected when the mask arrives, is not this device's: the box stays, and
// nothing is sent or uploaded for it, until slot 0 is selected.
void TestWorkspaceDevice::firstMaskKeepsLocalMode_data()
{
    QTest::addColumn<QString>("edited"); // "local" or "slot" when the mask arrives
    QTest::addColumn<QByteArray>("stored"); // ui_config.txt before the window starts
    QTest::addColumn<bool>("bitSet"); // slot 0 is edited "L/R"
    QTest::addColumn<QString>("moment"); // "start", "later" or "again" (plugged after an unplug)
    QTest::addColumn<QStringList>("masks"); // 0x1112 frames of that connection
    const QStringList set { "1112 d5" };
    const QStringList clear { "1112 d6" };
    const QList<QPair<const char*, QByteArray>> modes { { "L+R", "0:0\n" }, { "L/R", "0:1\n" },
        { "none", "" } };
    for (const auto& [mode, file] : modes) {
        for (const bool bitSet : { true, false }) {
            for (const char* moment : { "start", "later", "again" }) {
                const bool again = QByteArray(moment) == "again";
                // Selecting slot 0 sends the mask when it moves the box to
                // "L/R" (the preset was not "L/R"; one without a mode took
                // the slot's at its selection before the unplug), and from
                // the second connection on once more by itself.
                const bool moves
                    = bitSet && QByteArray(mode) != "L/R" && !(again && file.isEmpty());
                QStringList masks = moves ? set : QStringList();
                if (again)
                    masks += bitSet ? set : clear;
                QTest::addRow("%s, bit %s, %s", mode, bitSet ? "set" : "clear", moment)
                    << "local" << file << bitSet << moment << masks;
            }
        }
    }
    QTest::newRow("slot, bit set, again")
        << "slot" << QByteArray("0:1\n") << true << "again" << set + set;
    QTest::newRow("slot, bit clear, again")
        << "slot" << QByteArray("0:1\n") << false << "again" << clear;
}

void TestWorkspaceDevice::firstMaskKeepsLocalMode()
{
    QFETCH(QString, edited);
    QFETCH(QByteArray, stored);
    QFETCH(bool, bitSet);
    QFETCH(QString, moment);
    QFETCH(QStringList, masks);
    const int32_t mask = bitSet ? 5 : 6; // slot 2 is "L/R" either way
    const QString slotMode = bitSet ? "L/R" : "L+R";
    QVERIFY(win.prepareFresh({ "Default" }, stored));

    sim::ModelSheet sheet = sim::modelBSheet();
    sheet.mask = mask;
    auto model = std::make_shared<sim::SlotModel>(sheet);
    const std::vector<sim::Report> burst = model->nextBurst();
    const size_t upToMask = maskIndex(burst) + 1;
    QVERIFY(upToMask <= burst.size());
    const auto plug = [&] { win.plugHeld(model); };
    if (moment == "start") {
        plug();
        QVERIFY(win.reopen());
    } else {
        QVERIFY(win.reopen());
        if (moment == "again") {
            sim::ModelSheet last = sheet;
            if (edited == "slot")
                last.mask = bitSet ? 6 : 5;
            win.plug(last);
            if (edited == "local")
                QTest::mouseClick(win.button(0), Qt::LeftButton);
            win.unplug();
        }
        plug();
    }
    // Connected: the hello is out, its answer still held back.
    QTRY_VERIFY(wroteHello());

    MainWindowInternals in = internals(*win.w);
    const QString boxBefore = in.comboBox_PEQMode->currentText();
    const int modeBefore = getConfig(0);
    // Earlier connections left the stored mode alone; a preset without one
    // took the box's (the slot's) when it was selected again.
    const int noMode = moment == "again" ? int(bitSet) : -1;
    QCOMPARE(modeBefore, stored.isEmpty() ? noMode : stored.mid(2, 1).toInt());
    const QByteArray fileBefore = fileBytes(channelModeFilePath());
    const EQ_data rightBefore = *CB_data_R[0]->eq[1];

    for (size_t i = 0; i < upToMask; ++i)
        engine().queueReport(burst[i]);
    QTRY_COMPARE(hid_status, 1);
    win.drain();
    QCOMPARE(in.comboBox_PEQMode->currentText(), boxBefore);
    QCOMPARE(fileBytes(channelModeFilePath()), fileBefore);
    QCOMPARE(maskFrames(), QStringList());
    QCOMPARE(uploadsBegun(), 0);

    // The listing selects slot 0.
    for (size_t i = upToMask; i < burst.size(); ++i)
        engine().queueReport(burst[i]);
    win.drain();
    QTRY_COMPARE(selectedRadioIndex, 100);
    QCOMPARE(in.comboBox_PEQMode->currentText(), slotMode);
    QCOMPARE(maskFrames(), masks);
    QCOMPARE(send_ui_biao, uint32_t(mask));
    QCOMPARE(fileBytes(channelModeFilePath()), fileBefore);

    backOnDefault(stored, modeBefore, fileBefore, rightBefore, slotMode);
}

// Everyday roads set a control's sheet only when its look changes: each
// setting makes Qt read the sheet and load its images again, and the images
// drawn stay in memory.
void TestWorkspaceDevice::sheetsSetOnlyWhenTheirLookChanges()
{
    QVERIFY(win.open({ "Default", "Two" }));
    MainWindowUi& ui = *internals(*win.w).ui;
    Restyles restyles(ui);
    const auto settle = [] {
        for (int turn = 0; turn < 4; ++turn)
            QCoreApplication::processEvents();
    };

    // A connection and slot selections: the release of the controls that
    // each runs leaves their sheets alone.
    win.plug(sim::tenSlotSheet());
    for (int radio : { 101, 100 }) {
        QTest::mouseClick(win.button(radio), Qt::LeftButton);
        settle();
    }
    QCOMPARE(restyles.take(), QStringList());

    // A stream the equaliser cannot take: the lock and its release each
    // restyle the enable boxes once, a second lock nothing.
    for (int32_t rate : { 2822400, 2822400 }) {
        engine().queueFrame(0x1107, rate);
        win.drain();
    }
    QCOMPARE(restyles.take(), enableBoxNames());
    QVERIFY(ui.checkBox_8->styleSheet().contains("2-unchecked.png"));
    engine().queueFrame(0x1107, 44100);
    win.drain();
    QCOMPARE(restyles.take(), enableBoxNames());
    QVERIFY(ui.checkBox_8->styleSheet().contains("1-unchecked.png"));

    // The loss of the device releases the controls again; so does every
    // selection of a local preset.
    win.unplug();
    for (int radio : { 1, 0, 1 }) {
        QTest::mouseClick(win.button(radio), Qt::LeftButton);
        settle();
    }
    QCOMPARE(restyles.take(), QStringList());

    // Band 1's type: only a change between a type with gain and one without
    // (low-pass) changes the look of its gain label and text.
    const BandRowDescriptor& band1 = bandRowDescriptors()[0];
    QComboBox* type = band1.typeCombo.of(ui);
    QStringList gainControls { QString::fromLatin1(band1.gainLabel.name),
        QString::fromLatin1(band1.gainText.name) };
    gainControls.sort();
    type->setCurrentIndex(3);
    type->setCurrentIndex(0);
    QCOMPARE(restyles.take(), QStringList());
    type->setCurrentIndex(1);
    QCOMPARE(restyles.take(), gainControls);
    type->setCurrentIndex(0);
    QCOMPARE(restyles.take(), gainControls);

    // A language switch and back; the curve pickers keep their placeholder look.
    systemset->Language_Change(0);
    systemset->Language_Change(1);
    settle();
    QCOMPARE(restyles.take(), QStringList());
}

// The slot left a moment ago is saved 500 ms later; a delete within those
// 500 ms runs that save first, while its number still names it, so its
// edits reach the device's copy of it and no other slot.
void TestWorkspaceDevice::saveOfSlotLeftBeforeDelete()
{
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::fiveSlotSheet());
    win.button(102)->click(); // "Jazz"
    QCoreApplication::processEvents();
    EQ[1]->gain = -7.0;
    win.button(100)->click(); // "Rock": Jazz is saved 500 ms later
    QCoreApplication::processEvents();
    ModalAnswers answers;
    answers.menuItem("Delete");
    deviceMenu(100);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(Device_CB_data[1]->config_name, QStringLiteral("Jazz"));
    win.drain();
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            for (const sim::SlotRecord& r : win.model->userSlots())
                if (r.name == "Jazz")
                    return r.left.bands[0].gainTenths == -70;
            return false;
        }(),
        testsupport::timerDeadlineMs(500));
    // And the slot that took Jazz's old number keeps its own filters.
    const std::vector<sim::SlotRecord> held = win.model->userSlots();
    QCOMPARE(QString::fromStdString(held[2].name), QStringLiteral("Club"));
    QCOMPARE(held[2].left.bands[0].gainTenths, 40);
}

// A preset left for a slot of the device's own list is saved 500 ms later.
// Within them, whatever reads the preset files back or ends the program runs
// that save first, with the values the preset held when it was left.
void TestWorkspaceDevice::presetLeftIsSavedFirst_data()
{
    QTest::addColumn<bool>("slotLeft"); // slot "Jazz" left, else local "P2"
    QTest::addColumn<QString>("then");
    QTest::newRow("local left, local deleted") << false << "local delete";
    QTest::newRow("local left, local added") << false << "local add";
    QTest::newRow("local left, filters imported as a new preset") << false << "import";
    QTest::newRow("local left, quit") << false << "quit";
    QTest::newRow("slot left, quit") << true << "quit";
}

void TestWorkspaceDevice::presetLeftIsSavedFirst()
{
    QFETCH(bool, slotLeft);
    QFETCH(QString, then);
    QVERIFY(win.open({ "Default", "P1", "P2" }));
    win.plug(sim::fiveSlotSheet()); // plain style: the listed slots save what is left later
    win.button(slotLeft ? 102 : 2)->click();
    QCoreApplication::processEvents();
    EQ[1]->gain = -7.0;
    win.button(slotLeft ? 100 : 101)->click();
    QCoreApplication::processEvents();
    const QString filters = win.dir->path() + "/filters.txt";
    putFile(filters, "Preamp: -4 dB\nFilter 1: ON PK Fc 1234 Hz Gain 3 dB Q 2\n");
    ModalAnswers answers;
    int leftAt = 2; // P2's place in the files afterwards
    if (then == "local delete") {
        answers.menuItem("Delete");
        win.rightClick(win.button(1));
        leftAt = 1;
    } else if (then == "local add") {
        QTest::mouseClick(win.ws->ui->PButton_Add, Qt::LeftButton);
        QVERIFY(win.ws->localNameEdit());
        win.finishEdit(win.ws->localNameEdit(), "Added");
    } else if (then == "import") {
        win.button(0)->click(); // a local preset: the import makes a local one
        QCoreApplication::processEvents();
        answers.file(filters).button("New Configuration");
        triggerMenuItem(internals(*win.w).menu_Import, "Import Filters");
        QVERIFY(win.ws->localNameEdit());
        win.finishEdit(win.ws->localNameEdit(), "Imported");
    } else {
        win.quit();
    }
    QCOMPARE(answers.pending(), 0);
    if (slotLeft) {
        const std::vector<sim::Frame> frames = engine().writtenFrames();
        const std::size_t saveAt = frameIndex(frames, 0x110F, 2);
        const std::size_t quitAt = frameIndex(frames, 0x1111, 1);
        QVERIFY(saveAt < frames.size());
        QVERIFY(quitAt < frames.size());
        QVERIFY(quitAt > saveAt);
        bool saved = false;
        for (const sim::SlotRecord& r : win.model->userSlots())
            saved = saved || (r.name == "Jazz" && r.left.bands[0].gainTenths == -70);
        QVERIFY(saved);
    } else {
        const QString file = win.path("Workspace_Config/EQ_config.QVconfig");
        QCOMPARE(fileGain(file, leftAt), -7.0);
        QCOMPARE(CB_data[leftAt]->eq[1]->gain, -7.0);
    }
}

// A quit right after a choice, before the event loop came back: the unit
// gets the set chosen (the upload the selection left for later) before the
// last frame, whatever asked for the quit (all of them end in the hook).
void TestWorkspaceDevice::quitSendsTheSetJustChosen_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("chosen"); // radio index
    QTest::addColumn<int>("frequency"); // of its band 1
    QTest::newRow("local preset, one-set unit") << "five" << 1 << 200;
    QTest::newRow("local preset, left/right unit") << "ten" << 1 << 200;
    QTest::newRow("slot after a local preset") << "five" << 102 << 2000;
}

void TestWorkspaceDevice::quitSendsTheSetJustChosen()
{
    QFETCH(QString, model);
    QFETCH(int, chosen);
    QFETCH(int, frequency);
    QVERIFY(win.open({ "Default", "P1" }));
    win.plug(sheetNamed(model));
    if (chosen >= 100) {
        win.button(1)->click();
        win.drain();
    }
    engine().clearWrites();
    win.button(chosen)->click();
    win.quit();
    const std::vector<sim::Frame> frames = engine().writtenFrames();
    const std::size_t quitAt = frameIndex(frames, 0x1111, 1);
    const std::size_t begun = frameIndex(frames, 0x9E01, 1);
    const std::size_t ended = frameIndex(frames, 0x9E01, 0, begun);
    QVERIFY(quitAt < frames.size());
    QVERIFY(ended < quitAt);
    QVERIFY(frameIndex(frames, 0x9102, frequency, begun) < ended);
}

// The factory-preset lock reads the selected slot's name: a rename of the
// selected slot locks or frees the editor at once.
void TestWorkspaceDevice::renamedSlotLockFollowsName()
{
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::fiveSlotSheet()); // read-only factory presets, one set
    QCOMPARE(selectedRadioIndex, 100);
    QVERIFY(internals(*win.w).ui->PButton_AddEQ->isEnabled());
    ModalAnswers answers;
    answers.menuItem("Rename");
    typeAndOk(answers, "Warm");
    deviceMenu(100);
    QCOMPARE(Device_CB_data[0]->config_name, QStringLiteral("Warm"));
    QVERIFY(!internals(*win.w).ui->PButton_AddEQ->isEnabled());
    QVERIFY(!internals(*win.w).ui->gbox1_lineEdit->isEnabled());
    answers.menuItem("Rename");
    typeAndOk(answers, "Mine");
    deviceMenu(100);
    QVERIFY(internals(*win.w).ui->PButton_AddEQ->isEnabled());
    QVERIFY(internals(*win.w).ui->gbox1_lineEdit->isEnabled());
    QCOMPARE(answers.pending(), 0);
}

// A fill deferred while one device answered uploads nothing once that
// device is lost, even where another one answers by the time it runs.
void TestWorkspaceDevice::deferredUploadStaysWithConnection()
{
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::modelBSheet());
    win.button(0)->click();
    QCoreApplication::processEvents();
    win.drain();
    engine().clearWrites();
    emit win.ws->radio_Change(); // the reload defers its fill and upload
    endConnectionState();
    hid_status = 1; // as if the next device had answered already
    QCoreApplication::processEvents();
    QCOMPARE(uploadsBegun(), 0);
    // A fill asked now uploads as usual.
    emit win.ws->radio_Change();
    QTRY_COMPARE_WITH_TIMEOUT(uploadsBegun(), 1, testsupport::kDeadlineMs);
}

QTEST_MAIN(TestWorkspaceDevice)
#include "test_workspace_device.moc"
