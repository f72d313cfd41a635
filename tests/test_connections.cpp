// One device after another on a real main window: whatever the first device
// set (its channel mode, its right set, its factory-preset lock, its active
// slot) is gone when the next one connects, so the program shows and sends
// for the second device what it would had it never seen the first. Checked
// through the controls, the status bar, the preset panel and the band frames
// one typed edit writes.
#include <QtTest>

#include "deadlines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <initializer_list>
#include <map>

#include "app/status_labels.h"
#include "device_state_reset.h"
#include "device/device_session.h"
#include "frame_texts.h"
#include "row_input.h"
#include "widgets/balance.h"
#include "workspace_fixture.h"

using namespace wsfix;

namespace {

const BandRowDescriptor& band1() { return bandRowDescriptors()[0]; }

// The slot models by name, and "ten, no mask": ten slots, no channel-mode
// mask sent (a device need not send one).
sim::ModelSheet modelSheet(const QString& name)
{
    sim::ModelSheet s = sheetNamed(name.section(',', 0, 0));
    if (name.endsWith("no mask"))
        s.mask.reset();
    return s;
}

MainWindowUi& uiOf(Window& win) { return *internals(*win.w).ui; }

// "usable" when every one is enabled, "locked" when none is, otherwise
// which are and which are not.
QString enabledState(const QList<QPair<QString, bool>>& controls)
{
    QStringList on, off;
    for (const auto& [name, enabled] : controls)
        (enabled ? on : off) << name;
    if (off.isEmpty())
        return QStringLiteral("usable");
    if (on.isEmpty())
        return QStringLiteral("locked");
    return QStringLiteral("usable: %1; locked: %2").arg(on.join(' '), off.join(' '));
}

// The band editor's controls the factory-preset lock takes: the enable
// boxes, the preamp, and each row's type, line edits and dials. A gain
// without use (low-, high-pass) is greyed unlocked too, so only a lock
// speaks for it; the frequency captions follow their bands at every reload,
// locked or not, and are left out. Without the gain texts: those a stream's
// lock holds whatever fill comes after it.
QString bandControls(const MainWindowUi& ui, bool withGainTexts = true)
{
    QList<QPair<QString, bool>> c { { "checkBox", ui.checkBox->isEnabled() },
        { "gbox1_BL1", ui.gbox1_BL1->isEnabled() },
        { "gbox1_lineEdit", ui.gbox1_lineEdit->isEnabled() } };
    QList<QPair<QString, bool>> byBand;
    const auto add = [](QList<QPair<QString, bool>>& to, const QString& name, bool enabled) {
        to << qMakePair(name, enabled);
    };
    for (const BandRowDescriptor& row : bandRowDescriptors()) {
        for (QWidget* w : std::initializer_list<QWidget*> {
                 row.enable.of(ui), row.typeCombo.of(ui), row.freqText.of(ui), row.qText.of(ui) })
            add(c, w->objectName(), w->isEnabled());
        add(c, row.freqDial.name, row.freqDial.of(ui)->mouseInputEnabled());
        add(c, row.gainDial.name, row.gainDial.of(ui)->mouseInputEnabled());
        add(c, row.qDial.name, row.qDial.of(ui)->mouseInputEnabled());
        const int type = row.typeCombo.of(ui)->currentIndex();
        if (withGainTexts)
            add(type == 1 || type == 2 ? byBand : c, row.gainText.name,
                row.gainText.of(ui)->isEnabled());
    }
    const QString state = enabledState(c);
    if (state != QLatin1String("locked"))
        return state;
    return enabledState(c + byBand);
}

// The add-band button and every row's remove button.
QString rowButtons(const MainWindowUi& ui)
{
    QList<QPair<QString, bool>> c { { "PButton_AddEQ", ui.PButton_AddEQ->isEnabled() } };
    for (const BandRowDescriptor& row : bandRowDescriptors())
        c << qMakePair(
            QString::fromLatin1(row.removeButton.name), row.removeButton.of(ui)->isEnabled());
    return enabledState(c);
}

// Band 1 as its row shows it: "Peaking filter 1000Hz -3.0dB 0.7070".
QString band1Shown(const MainWindowUi& ui)
{
    return band1().typeCombo.of(ui)->currentText() + ' ' + band1().freqText.of(ui)->text() + ' '
        + band1().gainText.of(ui)->text() + ' ' + band1().qText.of(ui)->text();
}

// How many band rows the editor shows.
int shownBandRows(const MainWindowUi& ui)
{
    const auto& rows = bandRowDescriptors();
    return int(std::count_if(rows.begin(), rows.end(),
        [&ui](const BandRowDescriptor& row) { return row.groupBox.of(ui)->isVisible(); }));
}

// The band frames (0x91xx to 0x9Bxx) written since the last clear, as "9102 d2000".
QStringList bandFrames()
{
    return writtenFrameTexts([](uint32_t c) { return c >= 0x9100 && c < 0x9C00; });
}

// The editor's fill and upload after a selection come a turn later; a
// keep-alive's echo follows whatever was written before it.
void settle(Window& win)
{
    if (hid_status == 1) {
        win.drain();
        return;
    }
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
}

// Types 2000 into band 1's frequency and presses Return; the band frames it wrote.
QStringList editBand1(Window& win)
{
    settle(win);
    engine().clearWrites();
    rowinput::typeInto(*win.w, band1().freqText.of(uiOf(win)), QStringLiteral("2000"));
    settle(win);
    return bandFrames();
}

// The lines of `actual` that differ from `expected`, each with both texts.
QString differences(const QStringList& actual, const QStringList& expected)
{
    QStringList out;
    for (int i = 0; i < std::max(actual.size(), expected.size()); ++i)
        if (actual.value(i) != expected.value(i))
            out << QStringLiteral("\n  got:      %1\n  expected: %2")
                       .arg(actual.value(i), expected.value(i));
    return out.join(QString());
}

// What a user sees of a connection, and the frames of one edit on it.
struct Snapshot
{
    QStringList status; // statusLabel1 .. statusLabel7
    QStringList deviceButtons;
    QString checked; // object name of the checked preset button
    bool localChecked = false;
    QString box; // "L/R shown"
    QString channelSwitch; // "ticked hidden"
    QString bandControls;
    QString rowButtons;
    QString band1;
    QStringList editFrames;
    QString band1Edited; // band 1 after the edit

    QStringList lines() const
    {
        return QStringList { "status: " + status.join('|'),
            "device buttons: " + deviceButtons.join('|'), "checked: " + checked,
            QStringLiteral("local checked: %1").arg(localChecked), "box: " + box,
            "switch: " + channelSwitch, "band controls: " + bandControls,
            "row buttons: " + rowButtons, "band 1: " + band1, "edit: " + editFrames.join(", "),
            "band 1 edited: " + band1Edited };
    }
};

QString modeBox(Window& win)
{
    const MainWindowInternals in = internals(*win.w);
    return in.comboBox_PEQMode->currentText()
        + (in.comboBox_PEQMode->isHidden() ? " hidden" : " shown");
}

QString channelSwitch(Window& win)
{
    const QCheckBox* box = internals(*win.w).checkBox_channel;
    return QString(box->isChecked() ? "ticked" : "unticked")
        + (box->isHidden() ? " hidden" : " shown");
}

// The view of the connection, then the edit (which changes it).
Snapshot takeSnapshot(Window& win)
{
    settle(win);
    Snapshot s;
    for (QLabel* label : { statusLabel1, statusLabel2, statusLabel3, statusLabel4, statusLabel5,
             statusLabel6, statusLabel7 })
        s.status << label->text() + (label->isHidden() ? " (hidden)" : "");
    s.deviceButtons = win.texts(true);
    for (bool device : { false, true })
        for (QRadioButton* b : win.buttons(device))
            if (b->isChecked())
                s.checked += b->objectName() + ' ';
    s.localChecked = win.button(0) && win.button(0)->isChecked();
    s.box = modeBox(win);
    s.channelSwitch = channelSwitch(win);
    const MainWindowUi& ui = uiOf(win);
    s.bandControls = bandControls(ui);
    s.rowButtons = rowButtons(ui);
    s.band1 = band1Shown(ui);
    s.editFrames = editBand1(win);
    s.band1Edited = band1Shown(ui);
    return s;
}

// A program started afresh (every window of this test runs in one process,
// so the device and editor state a window reads as it starts go back to
// their start values), with local presets "Default", kept as "L+R", and
// "Wide", kept as "L/R".
bool startProgram(Window& win)
{
    win.w.reset();
    resetDeviceState();
    return win.prepareFresh({ "Default", "Wide" }, "0:0\n1:1\n") && win.reopen();
}

// Slot 1 chosen on `first`, the device lost, and `next` plugged, naming no
// active slot: slot 1 stays selected, a slot of the lost device.
void loseSlot1(Window& win, const sim::ModelSheet& first, sim::ModelSheet next)
{
    win.plug(first);
    QTest::mouseClick(win.button(101), Qt::LeftButton);
    settle(win);
    win.unplug();
    next.activeSlot = -1;
    win.plug(next);
    settle(win);
}

// A right-click on the preamp row opens the band rows' menu (dismissed).
bool rowMenuOpens(Window& win)
{
    ModalAnswers answers;
    answers.menuItem(QString());
    QGroupBox* row = uiOf(win).groupBox_4;
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), row->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(row, &e);
    return answers.pending() == 0;
}

void tickRightChannel(Window& win)
{
    QCheckBox* box = internals(*win.w).checkBox_channel;
    QVERIFY2(!box->isHidden(), "the right-channel switch is shown");
    rowinput::click(*win.w, box);
    QTRY_VERIFY(box->isChecked());
}

} // namespace

class TestConnections : public QObject
{
    Q_OBJECT

    Window win;
    // What a program that saw only this model shows, by model.
    std::map<QString, QStringList> m_reference;

    QStringList referenceFor(const QString& model);
    QStringList m_withoutDevice; // "Wide" chosen in a program that never saw a device

private slots:
    void initTestCase() { startWindowTests(); }
    void cleanup() { win.close(); }
    void cleanupTestCase() { stopDeviceThreads(); }

    void channelControlsOfTheNextModel_data();
    void channelControlsOfTheNextModel();
    void factoryLockAfterUnplug_data();
    void factoryLockAfterUnplug();
    void factoryPresetsReadOnly_data();
    void factoryPresetsReadOnly();
    void streamLockOnSlotChoice_data();
    void streamLockOnSlotChoice();
    void noActiveSlot_data();
    void noActiveSlot();
    void secondDeviceAsIfFirst_data();
    void secondDeviceAsIfFirst();
    void localPresetAfterUnplug_data();
    void lostSlotIsNotUploaded();
    void lostSlotHoldsNothingOfTheNext_data();
    void lostSlotHoldsNothingOfTheNext();
    void overwriteUnderTheLostSelection_data();
    void overwriteUnderTheLostSelection();
    void editorAfterUnplug_data();
    void editorAfterUnplug();
    void localPresetAfterUnplug();
};

// Model pairs in both orders: after the second connects, the mode box and
// the right-channel switch are the second device's, the editor shows its
// active slot's (left) set, and an edit goes to the channels it has.
void TestConnections::channelControlsOfTheNextModel_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("tickRight"); // on the first device
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("channelSwitch");
    QTest::addColumn<QString>("shown"); // band 1
    QTest::addColumn<QStringList>("frames"); // of typing 2000 into band 1's frequency
    const QStringList bothChannels { "9101 d1", "9102 d2000", "9105 d1", "9106 d1", "9107 d2000",
        "910a d1" };
    const QStringList left { "9101 d1", "9102 d2000", "9105 d1" };
    QTest::newRow("B with R, then A") << "B" << true << "A"
                                      << "L+R hidden"
                                      << "unticked hidden"
                                      << "Peaking filter 1000Hz -3.0dB 0.7070" << bothChannels;
    QTest::newRow("A, then B") << "A" << false << "B"
                               << "L/R shown"
                               << "unticked shown"
                               << "Peaking filter 1000Hz -3.0dB 0.7070" << left;
    QTest::newRow("B with R, then ten (mask 0)")
        << "B" << true << "ten"
        << "L+R shown"
        << "unticked hidden"
        << "Peaking filter 1000Hz 0.5dB 0.7070" << bothChannels;
    QTest::newRow("ten (mask 0), then B") << "ten" << false << "B"
                                          << "L/R shown"
                                          << "unticked shown"
                                          << "Peaking filter 1000Hz -3.0dB 0.7070" << left;
    QTest::newRow("C with R, then five") << "C" << true << "five"
                                         << "L+R hidden"
                                         << "unticked hidden"
                                         << "Peaking filter 1000Hz -3.0dB 0.7070" << bothChannels;
    // No mask of its own: the last device's bits are not its.
    QTest::newRow("B, then ten (no mask)") << "B" << false << "ten, no mask"
                                           << "L+R shown"
                                           << "unticked hidden"
                                           << "Peaking filter 1000Hz 0.5dB 0.7070" << bothChannels;
}

void TestConnections::channelControlsOfTheNextModel()
{
    QFETCH(QString, first);
    QFETCH(bool, tickRight);
    QFETCH(QString, second);
    QFETCH(QString, box);
    QFETCH(QString, channelSwitch);
    QFETCH(QString, shown);
    QFETCH(QStringList, frames);
    QVERIFY(startProgram(win));
    win.plug(modelSheet(first));
    if (tickRight)
        tickRightChannel(win);
    win.unplug();
    win.plug(modelSheet(second));
    QCOMPARE(selectedRadioIndex, 100);
    // The listing sends the device back its own mask (0 when it reported
    // none), never the last device's: the slots keep their modes.
    const int32_t reported = modelSheet(second).mask.value_or(0);
    for (const QString& mask : maskFrames())
        QCOMPARE(mask, QStringLiteral("1112 d%1").arg(reported));
    QCOMPARE(win.model->mask(), reported);
    QCOMPARE(modeBox(win), box);
    QCOMPARE(::channelSwitch(win), channelSwitch);
    QCOMPARE(band1Shown(uiOf(win)), shown);
    QCOMPARE(editBand1(win), frames);
    // The edit reached the selected slot's record, the one that is saved,
    // and the device's own slot.
    QCOMPARE(Device_CB_data[0]->eq[1]->center_frequency, 2000);
    QCOMPARE(win.model->userSlots()[0].left.bands[0].frequency, 2000);
    // A one-set device's slots hold no right set, of its own or another's.
    if (!win.model->leftRight())
        for (int s = 0; s < 5; ++s) {
            const EQ_data& right = *Device_CB_data_R[s]->eq[1];
            QVERIFY2(right.status == 0 && right.center_frequency == 632 && right.gain == 0.0,
                qPrintable(QStringLiteral("right set of slot %1").arg(s)));
        }
}

// Factory preset "Warm" selected on model B (read-only there), then the
// device lost: the lock holds while it is still selected, and goes as soon
// as something else is, on another model, the same one, or a local preset,
// also where that one went with the device's last user slot.
void TestConnections::factoryLockAfterUnplug_data()
{
    QTest::addColumn<QString>("next"); // what comes after the unplug
    QTest::addColumn<bool>("locked");
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("five's slot") << "five" << false;
    QTest::newRow("a local preset") << "local" << false;
    QTest::newRow("B again") << "B" << false;
    QTest::newRow("B again, its user slots deleted") << "B, deleted" << false;
    QTest::newRow("five, its user slots deleted") << "five, deleted" << false;
}

void TestConnections::factoryLockAfterUnplug()
{
    QFETCH(QString, next);
    QFETCH(bool, locked);
    QVERIFY(startProgram(win));
    win.plug(sim::modelBSheet());
    QTest::mouseClick(win.button(108), Qt::LeftButton);
    win.drain();
    QCOMPARE(morendevice_name, QStringLiteral("Warm"));
    QCOMPARE(bandControls(uiOf(win)), QStringLiteral("locked"));
    QCOMPARE(rowButtons(uiOf(win)), QStringLiteral("locked"));
    win.unplug();
    if (next == "local")
        QTest::mouseClick(win.button(1), Qt::LeftButton);
    else if (!next.isEmpty())
        win.plug(modelSheet(next));
    QCoreApplication::processEvents();
    // Each chosen, then deleted from its menu: the selection is left on no slot.
    while (next.endsWith("deleted") && device_config_count > 0) {
        QTest::mouseClick(win.button(100), Qt::LeftButton);
        ModalAnswers answers;
        answers.menuItem("Delete");
        win.rightClick(win.button(100));
        QCOMPARE(answers.pending(), 0);
        settle(win);
    }
    const QString expected = locked ? "locked" : "usable";
    QCOMPARE(bandControls(uiOf(win)), expected);
    QCOMPARE(rowButtons(uiOf(win)), expected);
    QCOMPARE(rowMenuOpens(win), !locked);
    QCOMPARE(factoryPresetLockHolds(), locked);
    if (locked)
        return;
    // Whatever is selected now takes an edit, and keeps it.
    const QStringList frames = editBand1(win);
    QCOMPARE(EQ[1]->center_frequency, 2000);
    QCOMPARE(frames.isEmpty(), hid_status == 0);
}

// A model whose factory presets are read-only (execute flag false), one set
// or two: "Warm" chosen locks the editor; typing into it changes nothing,
// sends nothing and leaves the record as the device sent it.
void TestConnections::factoryPresetsReadOnly_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("one set (five)") << "five";
    QTest::newRow("left/right (B)") << "B";
}

void TestConnections::factoryPresetsReadOnly()
{
    QFETCH(QString, model);
    QVERIFY(startProgram(win));
    win.plug(modelSheet(model));
    QVERIFY(!execute_biaozhi);
    QTest::mouseClick(win.button(108), Qt::LeftButton);
    QTRY_COMPARE(EQ[1], Device_CB_data[8]->eq[1]);
    const EQ_data before = *Device_CB_data[8]->eq[1];
    QCOMPARE(before.center_frequency, 250);
    QCOMPARE(bandControls(uiOf(win)), QStringLiteral("locked"));
    QCOMPARE(rowButtons(uiOf(win)), QStringLiteral("locked"));
    QCOMPARE(editBand1(win), QStringList());
    QCOMPARE(band1().freqText.of(uiOf(win))->text(), QStringLiteral("250Hz"));
    const EQ_data after = *Device_CB_data[8]->eq[1];
    QCOMPARE(after.center_frequency, before.center_frequency);
    QCOMPARE(after.gain, before.gain);
    QCOMPARE(after.type, before.type);
    QCOMPARE(after.status, before.status);
}

// A device whose stream the equaliser cannot take: whatever becomes the
// selection (a slot chosen, one overwritten by the chooser, a local preset)
// leaves the band controls locked until the stream is usable again, also
// after the factory-preset lock came and went before the stream.
void TestConnections::streamLockOnSlotChoice_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QList<int>>("before"); // chosen before the stream, after slot 0's listing
    QTest::addColumn<QString>("road"); // of the selection during the block
    QTest::newRow("listed slot") << "five" << QList<int> {} << "slot 1";
    QTest::newRow("factory preset, then a user slot")
        << "five" << QList<int> { 108, 100 } << "slot 1";
    // Leaving the read-only preset lets go of its lock, not of the stream's.
    QTest::newRow("factory preset during the block") << "five" << QList<int> { 108 } << "slot 1";
    QTest::newRow("left/right slot") << "B" << QList<int> {} << "slot 1";
    QTest::newRow("left/right factory preset during the block")
        << "B" << QList<int> { 108 } << "slot 1";
    QTest::newRow("local preset on a left/right device") << "B" << QList<int> {} << "local 1";
    QTest::newRow("slot overwritten by the chooser") << "mirel1" << QList<int> {} << "config 2";
}

void TestConnections::streamLockOnSlotChoice()
{
    QFETCH(QString, model);
    QFETCH(QList<int>, before);
    QFETCH(QString, road);
    QVERIFY(startProgram(win));
    win.plug(modelSheet(model));
    for (int radio : before) {
        QTest::mouseClick(win.button(radio), Qt::LeftButton);
        settle(win);
    }
    const bool factory = !before.isEmpty() && before.last() == 108;
    QCOMPARE(selectedRadioIndex, factory ? 108 : 100);
    QCOMPARE(
        bandControls(uiOf(win)), factory ? QStringLiteral("locked") : QStringLiteral("usable"));
    engine().queueFrame(0x1107, 384000);
    settle(win);
    // The gain texts are left out: a fill after the lock gives those of
    // peaking and shelf bands their own state back.
    QCOMPARE(bandControls(uiOf(win), false), QStringLiteral("locked"));
    // Checked before the stream's own check comes round again and locks anew.
    int selected = 101;
    if (road == "local 1") {
        selected = 1;
        QTest::mouseClick(win.button(1), Qt::LeftButton);
    } else if (road == "config 2") {
        ModalAnswers answers;
        answers.button(road);
        QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
        QCOMPARE(answers.pending(), 0);
    } else {
        QTest::mouseClick(win.button(101), Qt::LeftButton);
    }
    QCOMPARE(selectedRadioIndex, selected);
    QCOMPARE(bandControls(uiOf(win), false), QStringLiteral("locked"));
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents(); // the selection's deferred reload
    QCOMPARE(bandControls(uiOf(win), false), QStringLiteral("locked"));
    engine().queueFrame(0x1107, 44100);
    settle(win);
    QCOMPARE(bandControls(uiOf(win)), QStringLiteral("usable"));
}

// A device that reports no active slot (-1), or none at all, after another
// device whose slot 0 was active: the local preset being edited ("Wide", its
// right channel shown) stays selected, nothing of the device's is selected
// for it, and it is told no slot. A one-set device shows the left set, the
// one its edits reach; a left/right one keeps the channel the user chose.
void TestConnections::noActiveSlot_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("reported"); // -1, or no report
    QTest::addColumn<QString>("channelSwitch");
    QTest::addColumn<QString>("shown"); // band 1
    QTest::addColumn<QStringList>("frames"); // of typing 2000 into band 1's frequency
    const QString left = "Peaking filter 200Hz 2.0dB 0.7070";
    const QString right = "Peaking filter 200Hz -2.0dB 0.7070";
    const QStringList bothChannels { "9101 d1", "9102 d2000", "9105 d1", "9106 d1", "9107 d2000",
        "910a d1" };
    const QStringList rightChannel { "9106 d1", "9107 d2000", "910a d1" };
    for (const bool reported : { true, false }) {
        const char* how = reported ? "-1" : "no report";
        QTest::addRow("A, %s", how) << "A" << reported << "unticked hidden" << left << bothChannels;
        QTest::addRow("five, %s", how)
            << "five" << reported << "unticked hidden" << left << bothChannels;
        QTest::addRow("B, %s", how) << "B" << reported << "ticked shown" << right << rightChannel;
        QTest::addRow("C, %s", how) << "C" << reported << "ticked shown" << right << rightChannel;
        QTest::addRow("ten, %s", how)
            << "ten" << reported << "ticked shown" << right << rightChannel;
    }
}

void TestConnections::noActiveSlot()
{
    QFETCH(QString, model);
    QFETCH(bool, reported);
    QFETCH(QString, channelSwitch);
    QFETCH(QString, shown);
    QFETCH(QStringList, frames);
    QVERIFY(startProgram(win));
    win.plug(sim::modelBSheet());
    QCOMPARE(MCU_Switch_Config_Index, 0);
    QTest::mouseClick(win.button(1), Qt::LeftButton);
    tickRightChannel(win);
    win.unplug();
    sim::ModelSheet sheet = modelSheet(model);
    sheet.activeSlot = -1;
    sheet.reportsActiveSlot = reported;
    win.plug(sheet);
    QVERIFY(!win.buttons(true).isEmpty());
    QCOMPARE(MCU_Switch_Config_Index, -1);
    QCOMPARE(selectedRadioIndex, 1);
    QVERIFY(win.button(1)->isChecked());
    for (QRadioButton* b : win.buttons(true))
        QVERIFY2(!b->isChecked(), qPrintable(b->text()));
    QCOMPARE(slotFrames().filter("110e"), QStringList());
    settle(win);
    QCOMPARE(::channelSwitch(win), channelSwitch);
    QCOMPARE(band1Shown(uiOf(win)), shown);
    QCOMPARE(editBand1(win), frames);
}

// A slot chosen with the lost device stays selected when the next device
// reports no active slot: it is not that device's, so no whole set of it is
// uploaded, not at the reload that the device's late EQ state frame brings
// nor at a change of the mode.
void TestConnections::lostSlotIsNotUploaded()
{
    QVERIFY(startProgram(win));
    loseSlot1(win, sim::modelBSheet(), sim::modelBSheet());
    QCOMPARE(selectedRadioIndex, 101);
    QVERIFY(!editsConnectedSlot());
    QCOMPARE(uploadsBegun(), 0);
    QVERIFY(rowinput::choose(*win.w, internals(*win.w).comboBox_PEQMode, 1));
    settle(win);
    QCOMPARE(uploadsBegun(), 0);
    QCOMPARE(maskFrames(), QStringList());
    // A slot of this connection chosen: its set goes out again.
    QTest::mouseClick(win.button(100), Qt::LeftButton);
    settle(win);
    QCOMPARE(uploadsBegun(), 1);
}

// Slot 1 chosen, the device lost, and a unit plugged whose slot 1 holds
// other filters and which names no active slot: the lost selection stays,
// shows nothing of that unit, and an edit to it reaches none of its slots.
// Slot 1 chosen then keeps what the unit sent.
void TestConnections::lostSlotHoldsNothingOfTheNext_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("left/right (B)") << "B";
    QTest::newRow("one set (five)") << "five";
    QTest::newRow("numbered left/right (ten)") << "ten";
}

void TestConnections::lostSlotHoldsNothingOfTheNext()
{
    QFETCH(QString, model);
    QVERIFY(startProgram(win));
    sim::ModelSheet next = modelSheet(model);
    next.user[1] = sim::slotRecord("Other", 1, sim::kUnityPreamp, { 1, 1, 60, 3000, 7070 });
    loseSlot1(win, modelSheet(model), next);
    QCOMPARE(selectedRadioIndex, 101);
    const QString emptied = "Peaking filter 632Hz 0.0dB 0.7070";
    QCOMPARE(band1Shown(uiOf(win)), emptied);
    rowinput::typeInto(*win.w, band1().gainText.of(uiOf(win)), QStringLiteral("-9"));
    settle(win);
    QCOMPARE(band1().gainText.of(uiOf(win))->text(), QStringLiteral("-9.0dB"));
    QCOMPARE(Device_CB_data[1]->eq[1]->gain, 6.0);
    for (int radio : { 100, 101 }) {
        QTest::mouseClick(win.button(radio), Qt::LeftButton);
        settle(win);
    }
    const QString other = "Peaking filter 3000Hz 6.0dB 0.7070";
    QCOMPARE(band1Shown(uiOf(win)), other);
    QCOMPARE(win.model->userSlots()[1].left.bands[0].gainTenths, 60);
    QCOMPARE(win.model->userSlots()[1].left.bands[0].frequency, 3000);
    // Slot 0, chosen and left on the way, keeps its own too.
    QCOMPARE(win.model->userSlots()[0].left.bands[0].gainTenths,
        modelSheet(model).user[0].left.bands[0].gainTenths);
}

// A full three-slot unit lost with slot 1 selected and plugged back with
// no active slot, the lost selection edited, "+": the slot chosen takes the
// edit and becomes the selection, the one under the lost number as any other.
void TestConnections::overwriteUnderTheLostSelection_data()
{
    QTest::addColumn<int>("slot");
    QTest::newRow("config 2, the lost selection's number") << 1;
    QTest::newRow("config 3") << 2;
}

void TestConnections::overwriteUnderTheLostSelection()
{
    QFETCH(int, slot);
    QVERIFY(startProgram(win));
    loseSlot1(win, sim::mirel1Sheet(), sim::mirel1Sheet());
    QCOMPARE(selectedRadioIndex, 101);
    editBand1(win);
    rowinput::click(*win.w, band1().enable.of(uiOf(win)));
    QTRY_COMPARE(int(EQ[1]->status), 1);
    engine().clearWrites();
    ModalAnswers answers;
    answers.button(QStringLiteral("config %1").arg(slot + 1));
    QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    QCOMPARE(answers.pending(), 0);
    settle(win);
    // The lost selection is not saved: nothing comes between 0x1119 and the upload.
    QCOMPARE(slotFrames(), QStringList { QStringLiteral("1119 d%1 t1 c1").arg(slot) });
    QCOMPARE(uploadsBegun(), 1);
    QCOMPARE(selectedRadioIndex, 100 + slot);
    QVERIFY(editsConnectedSlot());
    QVERIFY(win.button(100 + slot)->isChecked());
    QCOMPARE(band1().freqText.of(uiOf(win))->text(), QStringLiteral("2000Hz"));
    const sim::SlotBand stored = win.model->userSlots()[size_t(slot)].left.bands[0];
    QCOMPARE(stored.frequency, 2000);
    QCOMPARE(int(stored.status), 1);
    QCOMPARE(win.model->activeSlot(), slot);
}

// A full three-slot device lost: the editor shows the set it edits, its
// rows and its values. A slot's filters went with the device, also where a
// local preset stored over a slot (the chooser's overwrite) left its editing
// on that slot; a local preset's own stay.
void TestConnections::editorAfterUnplug_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("storedOverSlot");
    QTest::addColumn<int>("rows"); // band rows shown after the unplug
    QTest::addColumn<QString>("shown"); // band 1 after the unplug
    const QString emptied = "Peaking filter 632Hz 0.0dB 0.7070";
    QTest::newRow("slot") << 101 << false << 2 << emptied;
    QTest::newRow("local preset") << 1 << false << 4 << "Peaking filter 200Hz 2.0dB 0.7070";
    QTest::newRow("local preset stored over a slot") << 1 << true << 2 << emptied;
}

void TestConnections::editorAfterUnplug()
{
    QFETCH(int, chosen);
    QFETCH(bool, storedOverSlot);
    QFETCH(int, rows);
    QFETCH(QString, shown);
    QVERIFY(startProgram(win));
    win.plug(sim::mirel1Sheet());
    // What is chosen reaches band 4: four rows are shown.
    const EQ_data band4 { 1, 1, 2000, 4.0, 0.707 };
    *CB_data[1]->eq[4] = *Device_CB_data[1]->eq[4] = band4;
    QTest::mouseClick(win.button(chosen), Qt::LeftButton);
    if (storedOverSlot) {
        ModalAnswers answers;
        answers.menuItem("Store to device").button("config 3");
        win.rightClick(win.button(chosen));
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(EQ[1], Device_CB_data[2]->eq[1]);
    }
    settle(win);
    QCOMPARE(shownBandRows(uiOf(win)), 4);
    win.unplug();
    settle(win);
    QCOMPARE(shownBandRows(uiOf(win)), rows);
    QCOMPARE(band1Shown(uiOf(win)), shown);
}

QStringList TestConnections::referenceFor(const QString& model)
{
    auto it = m_reference.find(model);
    if (it != m_reference.end())
        return it->second;
    Window fresh;
    if (!startProgram(fresh))
        return { "no window" };
    fresh.plug(modelSheet(model));
    const QStringList lines = takeSnapshot(fresh).lines();
    fresh.unplug();
    if (!QTest::currentTestFailed())
        m_reference[model] = lines;
    return lines;
}

// Each model after each model, on which a slot was chosen and edited, then
// "Warm" chosen where it is a read-only factory preset, or which was lost in
// the middle of its preset stream ("cut short"): the second device looks and
// takes an edit as in a program that saw only it.
void TestConnections::secondDeviceAsIfFirst_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const QStringList models { "A", "B", "C", "five", "ten" };
    for (const QString& first : models + QStringList { "B, cut short", "five, cut short" })
        for (const QString& second : models + QStringList { "ten, no mask" })
            QTest::addRow("%s, then %s", qPrintable(first), qPrintable(second)) << first << second;
}

void TestConnections::secondDeviceAsIfFirst()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QStringList expected = referenceFor(second);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(startProgram(win));
    if (first.endsWith("cut short")) {
        // Gone within its user stream, long before its list.
        auto model = std::make_shared<sim::SlotModel>(modelSheet(first));
        model->setStopAfter(first.startsWith("B") ? 100 : 150);
        win.plug(model);
        QVERIFY(win.buttons(true).isEmpty());
    } else {
        win.plug(modelSheet(first));
        QTest::mouseClick(win.button(101), Qt::LeftButton);
        editBand1(win);
        // Left on a read-only factory preset where the model has them (locked).
        QRadioButton* last = win.button(108) ? win.button(108) : win.button(100);
        QTest::mouseClick(last, Qt::LeftButton);
        win.drain();
    }
    win.unplug();
    win.plug(modelSheet(second));
    const QString diff = differences(takeSnapshot(win).lines(), expected);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

// Each model lost: without a device, a local preset chosen shows and takes an
// edit as in a program that never saw one.
void TestConnections::localPresetAfterUnplug_data()
{
    QTest::addColumn<QString>("model");
    for (const char* model : { "A", "B", "C", "five", "ten" })
        QTest::newRow(model) << model;
}

void TestConnections::localPresetAfterUnplug()
{
    QFETCH(QString, model);
    if (m_withoutDevice.isEmpty()) {
        Window fresh;
        QVERIFY(startProgram(fresh));
        QTest::mouseClick(fresh.button(1), Qt::LeftButton);
        m_withoutDevice = takeSnapshot(fresh).lines();
    }
    QVERIFY(startProgram(win));
    win.plug(modelSheet(model));
    win.unplug();
    QTest::mouseClick(win.button(1), Qt::LeftButton);
    const QString diff = differences(takeSnapshot(win).lines(), m_withoutDevice);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TestConnections)
#include "test_connections.moc"
