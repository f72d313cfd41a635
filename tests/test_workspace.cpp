// The preset panel on a real main window: the local and device lists, every
// selection, add, import, store, save, rename, delete and overwrite road
// with the simulated device models, checked through the frames written,
// the signals, the preset files and the buttons.
#include <QtTest>

#include "deadlines.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>

#include "settings/systemsetting.h"
#include "store/channel_modes.h"
#include "warning_log.h"
#include "widgets/resources.h"
#include "widgets/customcontrols.h"
#include "workspace/customdialog.h"
#include "workspace/customradiobutton.h"
#include "workspace/mydialog.h"
#include "workspace/customradiobuttondevice.h"
#include "workspace/preset_names.h"
#include "workspace_fixture.h"

using namespace wsfix;

namespace {

// Formats each of the 12 bands as "status type frequency gain Q", so two filter sets compare as
// one list and a failing QCOMPARE names the band that differs. For example, a band with status 0,
// type 1, 632 Hz, gain 4.5 and Q 0.707 gives "0 1 632 4.5 0.707", the same layout the tests later
// search for in the preset files.
QStringList bandValues(const EQ_data* const* set)
{
    QStringList out;
    // Exactly 12 entries are read, so set must hold 12 valid pointers.
    for (int k = 0; k < 12; ++k) {
        const EQ_data& b = *set[k];
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(b.status)
                   .arg(b.type)
                   .arg(b.center_frequency)
                   .arg(b.gain)
                   .arg(b.Q);
    }
    return out;
}

// Takes a stored preset and reads its eq array, so a preset and the working set EQ format alike.
QStringList bandValues(const EQ_config_data& p) { return bandValues(p.eq); }

} // namespace

// One Window fixture serves every slot. init resets the shared state before each test, each test
// opens its own window with win.open, and cleanup closes it, so no test sees another's window.
class TestWorkspace : public QObject
{
    Q_OBJECT

    Window win;

private slots:
    // Device threads start once for the whole run and are stopped only in cleanupTestCase, after
    // the last test.
    void initTestCase() { startWindowTests(); }
    void init() { beforeEachWindowTest(); }
    void cleanup() { win.close(); }
    void cleanupTestCase() { stopDeviceThreads(); }

    void panelAndLocalList();
    void texts_data();
    void texts();
    void noLocalPreset();
    void arrowKeysSwitchNothing();

    void selectLocal_data();
    void selectLocal();
    void addLocal_data();
    void addLocal();
    void importAddLocal();
    void firstPresetOfAnEmptyList_data();
    void firstPresetOfAnEmptyList();
    void localLimit();
    void deleteLocal_data();
    void deleteLocal();
    void deleteKeepsRightChannels_data();
    void deleteKeepsRightChannels();
    void renameLocal();
    void saveButton();
    void nameDialogs_data();
    void nameDialogs();
    void slotChooser();
};

void TestWorkspace::panelAndLocalList()
{
    // "R&&B" is passed as it is stored in the files, with the ampersand already doubled.
    QVERIFY(win.open({ "Default", "R&&B", "Vocal" }));
    Workspace& ws = *win.ws;
    // Fixed size, tooltip and header texts as the panel shows them when win.open gets no language.
    QCOMPARE(ws.ui->PButton_Add->size(), QSize(18, 18));
    QCOMPARE(ws.ui->PButton_Add_2->toolTip(), QStringLiteral("Input"));
    QCOMPARE(ws.ui->label->text(), QStringLiteral("Local Config"));
    QCOMPARE(ws.ui->label_2->text(), QStringLiteral("User Config"));
    // Buttons are named by their index in the list, starting at RadioButton_0.
    QCOMPARE(win.names(false), QStringList({ "RadioButton_0", "RadioButton_1", "RadioButton_2" }));
    // The files keep "&" doubled, which the button shows single.
    QCOMPARE(win.texts(false), QStringList({ "Default", "R&&B", "Vocal" }));
    QVERIFY(win.button(0)->isChecked());
    // Every local button carries the shared qss sheet, whose full text is pinned just below.
    QCOMPARE(win.button(1)->styleSheet(), qss);
    QCOMPARE(qss,
        QStringLiteral("QRadioButton{ width: 154px; height: 40px; font-size: "
                       "16px;outline:none;}QRadioButton:unchecked {    "
                       "color: rgb(56,56,56);}QRadioButton:checked {    color: rgb(216,216,216);   "
                       " background-color: "
                       "rgb(56,56,56);}QRadioButton::indicator {    width: 0px;    height: 0px;    "
                       "padding-left: 12px;    "
                       "padding-right: 6px;    padding-top: 10px;    padding-bottom: "
                       "10px;}QRadioButton::indicator:unchecked "
                       "{image:none;}QRadioButton::indicator:checked {image:none;}"));
    // EQ[k] and CB_data[0]->eq[k] are compared as pointers: the working sets alias the selected
    // preset's bands rather than copying them, so an edit through EQ is an edit of that preset.
    QCOMPARE(selectedRadioIndex, 0);
    for (int k = 0; k < 12; ++k) {
        QCOMPARE(EQ[k], CB_data[0]->eq[k]);
        QCOMPARE(EQ_R[k], CB_data_R[0]->eq[k]);
    }
    // With no device plugged, the device list has no buttons.
    QVERIFY(win.buttons(true).isEmpty());
    // Opening must log no warnings; on failure the message joins the whole log.
    QVERIFY2(testsupport::warningLog().isEmpty(), qPrintable(testsupport::warningLog().join('\n')));
}

void TestWorkspace::texts_data()
{
    // Language 1 is English and 0 is Chinese; chooserFirst is a text that one of the chooser's
    // buttons must show.
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("headers"); // label, label_2, add tooltip
    QTest::addColumn<QString>("chooserFirst");
    QTest::newRow("English") << 1 << QStringList { "Local Config", "User Config", "Input" }
                             << "config 1";
    QTest::newRow("Chinese") << 0 << QStringList { "本地配置", "用户配置", "导入" } << "配置1";
    // Any other value keeps the form's Chinese texts and an empty tooltip.
    QTest::newRow("other") << 2 << QStringList { "本地配置", "用户配置", "" } << "配置1";
}

void TestWorkspace::texts()
{
    QFETCH(int, language);
    QFETCH(QStringList, headers);
    QFETCH(QString, chooserFirst);
    QVERIFY(win.open({ "Default" }, language));
    Workspace& ws = *win.ws;
    QCOMPARE(QStringList(
                 { ws.ui->label->text(), ws.ui->label_2->text(), ws.ui->PButton_Add_2->toolTip() }),
        headers);
    QStringList chooser;
    // Every push button of the chooser dialog is gathered, so the check passes whichever button
    // carries the text.
    for (QPushButton* b : ws.dialog->findChildren<QPushButton*>())
        chooser << b->text();
    QVERIFY(chooser.contains(chooserFirst));
    // A language switch applies the texts of the new value.
    sysSetValue.Language = 1;
    // The global is changed before the signal is emitted, so whatever runs on language_changed
    // sees the new value, and the panel and chooser texts are reapplied while the window stays
    // open.
    emit systemset->language_changed();
    QCOMPARE(ws.ui->label->text(), QStringLiteral("Local Config"));
    chooser.clear();
    for (QPushButton* b : ws.dialog->findChildren<QPushButton*>())
        chooser << b->text();
    QVERIFY(chooser.contains("config 1"));
}

void TestWorkspace::noLocalPreset()
{
    QVERIFY(win.open({ "Default" }));
    // The main window is dropped before the preset files are rewritten, so the reopen reads them
    // afresh.
    win.w.reset();
    writeLocalPresets(win.dir->path(), {});
    QFile::remove(win.path("Workspace_Config/EQ_config.QVconfig"));
    QFile f(win.path("Workspace_Config/EQ_config.QVconfig"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // An empty JSON array written as the left file: a list with no presets at all.
    f.write("[]");
    f.close();
    CB_data[0]->eq[3]->gain = 7.0; // stale values the reset must clear
    // The reopen must overwrite the stale gain set above, even with no preset to load.
    QVERIFY(win.reopen());
    QVERIFY(win.buttons(false).isEmpty());
    QCOMPARE(config_count, 0);
    // The ternary pairs EQ with CB_data and EQ_R with CB_data_R. Even with zero presets, both
    // working sets still alias slot 0 of their preset arrays.
    for (EQ_data* const* set : { EQ, EQ_R }) {
        QCOMPARE(set[0], (set == EQ ? CB_data : CB_data_R)[0]->eq[0]);
        QCOMPARE(int(set[0]->status), 0);
        QCOMPARE(set[0]->gain, 0.0);
        // Bands 1 to 11 come back as type 1, 632 Hz, gain 0, Q 0.707; band 0 is checked only for
        // status and gain.
        for (int k = 1; k < 12; ++k) {
            QCOMPARE(int(set[k]->status), 0);
            QCOMPARE(set[k]->type, 1);
            QCOMPARE(set[k]->center_frequency, 632);
            QCOMPARE(set[k]->gain, 0.0);
            QCOMPARE(set[k]->Q, 0.707);
        }
    }
}

void TestWorkspace::arrowKeysSwitchNothing()
{
    QVERIFY(win.open({ "A", "B", "C" }));
    QRadioButton* first = win.button(0);
    first->setFocus();
    // Each key goes both to the focused button and to the workspace. Exclusive Qt radio buttons
    // would normally move the check with arrow keys, so the test asserts that no key switched the
    // selection.
    for (Qt::Key key : { Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left }) {
        QTest::keyClick(first, key);
        QTest::keyClick(win.ws, key);
    }
    QVERIFY(first->isChecked());
    QCOMPARE(selectedRadioIndex, 0);
}

void TestWorkspace::selectLocal_data()
{
    // "A" plugs the one-set sheet and "B" the left/right sheet. frames lists the expected frame
    // summaries in order; four is the full signal sequence of a plain switch.
    QTest::addColumn<QString>("model"); // "" not connected
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QStringList>("signalsSent");
    const QStringList four { "send_radio_name 2 Vocal", "send_radio_name2", "send_ui_biaozhi3 2",
        "send_biaozhi_name xxxx" };
    QTest::newRow("not connected") << "" << QStringList() << four;
    // The device list selected slot 0 at connection: that slot is saved first.
    QTest::newRow("one set") << "A" << QStringList { "110f d0", "1110 x39", "110e d-1" }
                             << QStringList { "send_biaozhi_name xxxx" };
    // The x39 and x74 frames match the word counts of record 0x1110 checked after the click.
    QTest::newRow("left/right") << "B" << QStringList { "110f d0", "1110 x74", "110e d-1" } << four;
}

void TestWorkspace::selectLocal()
{
    QFETCH(QString, model);
    QFETCH(QStringList, frames);
    QFETCH(QStringList, signalsSent);
    QVERIFY(win.open({ "Default", "Rock", "Vocal" }));
    if (!model.isEmpty()) {
        win.plug(std::make_shared<sim::SlotModel>(
            model == "A" ? sim::modelASheet() : sim::modelBSheet()));
        // Connecting moves the selection to the device list, which these indices place at 100.
        QCOMPARE(selectedRadioIndex, 100);
    }
    // The mode file and map are emptied so that the only mode entry is the one the click produces;
    // model A checks it at the end.
    QFile::remove(win.path("Workspace_Config/ui_config.txt"));
    m_configMap.clear();
    // EQ aliases preset 0's bands, so this edit belongs to the preset being left and must be saved
    // or sent by the click.
    EQ[2]->gain = 4.5; // an edit of the preset being left
    // Only frames written by the click remain for frameSummary.
    engine().clearWrites();
    SignalLog log(win.ws);
    QTest::mouseClick(win.button(2), Qt::LeftButton);
    QCOMPARE(selectedRadioIndex, 2);
    // preselectedRadioIndex holds the selection before the click: local 0, or device slot 100.
    QCOMPARE(preselectedRadioIndex, model.isEmpty() ? 0 : 100);
    QCOMPARE(frameSummary(), frames);
    // Compared before the event loop runs; the radio_Change awaited next is queued and arrives
    // only after that.
    QCOMPARE(log.events, signalsSent); // the reload comes later
    QTRY_COMPARE(log.events.last(), QStringLiteral("radio_Change"));
    QCOMPARE(log.events.count("radio_Change"), 1);
    for (int k = 0; k < 12; ++k)
        QCOMPARE(EQ[k], CB_data[2]->eq[k]);
    if (model.isEmpty()) {
        // The local preset left behind was saved into both files.
        QVERIFY(readText(win.path("Workspace_Config/EQ_config.QVconfig"))
                    .contains("\"0 1 632 4.5 0.707\""));
    } else {
        // With a device, record 0x1110 holds 39 words for the one-set sheet and 74 for the
        // left/right one.
        QCOMPARE(recordWords(0x1110).size(), size_t(model == "A" ? 39 : 74));
    }
    // A one-set device remembers "L+R" for a preset without a mode.
    if (model == "A")
        QCOMPARE(readText(win.path("Workspace_Config/ui_config.txt")), QString("2:0\n"));
}

void TestWorkspace::addLocal_data()
{
    // "*" means pressing Return on the proposal. An emptied edit also falls back to the proposal.
    // "A" is already taken by A and then by A(1), so the suffix is added twice: A, then A(1), then
    // A(1)(1).
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name"); // as the files and the button text keep it
    QTest::newRow("accepted proposal") << "*"
                                       << "Config3";
    QTest::newRow("emptied") << ""
                             << "Config3";
    QTest::newRow("taken twice") << "A"
                                 << "A(1)(1)";
    QTest::newRow("ampersand") << "R&B"
                               << "R&&B";
}

void TestWorkspace::addLocal()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QVERIFY(win.open({ "A", "A(1)", "Vocal" }));
    SignalLog log(win.ws);
    // The new name edit proposes Config3 for a list of three presets. Add stays disabled until the
    // edit ends, and names are capped at 15 characters.
    QTest::mouseClick(win.ws->ui->PButton_Add, Qt::LeftButton);
    CustomLineEdit* edit = win.ws->localNameEdit();
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("Config3"));
    QVERIFY(!win.ws->ui->PButton_Add->isEnabled());
    QCOMPARE(edit->maxLength(), 15);
    if (typed == "*")
        QTest::keyClick(edit, Qt::Key_Return);
    else
        win.finishEdit(edit, typed);
    // Ending the edit enables Add again and removes the edit.
    QVERIFY(win.ws->ui->PButton_Add->isEnabled());
    QVERIFY(!win.ws->localNameEdit());
    QCOMPARE(win.texts(false), QStringList({ "A", "A(1)", "Vocal", name }));
    // The new preset is appended at index 3, named by that index, checked and selected, and
    // written as the last entry of both files.
    QCOMPARE(win.names(false).last(), QStringLiteral("RadioButton_3"));
    QVERIFY(win.button(3)->isChecked());
    QCOMPARE(selectedRadioIndex, 3);
    QCOMPARE(config_count, 4);
    QCOMPARE(fileNames(win.path("Workspace_Config/EQ_config.QVconfig")),
        QStringList({ "A", "A(1)", "Vocal", name }));
    QCOMPARE(fileNames(win.path("Workspace_Config/EQ_config_R.QVconfig")).last(), name);
    // A copy of the filters being edited (preset 0's).
    QCOMPARE(bandValues(*CB_data[3]), bandValues(*CB_data[0]));
    QCOMPARE(CB_data_R[3]->eq[1]->gain, -1.0);
    QTRY_VERIFY(log.events.contains("radio_Change"));
    // workspace_finish belongs only to the import road; a plain add emits only radio_Change.
    QVERIFY(!log.events.contains("workspace_finish"));
}

void TestWorkspace::importAddLocal()
{
    QVERIFY(win.open({ "Default" }));
    SignalLog log(win.ws);
    // This main-window signal starts the import road, whose name edit proposes Imported1.
    emit win.w->send_tianjia();
    QCOMPARE(win.ws->localNameEdit()->text(), QStringLiteral("Imported1"));
    emit win.w->send_tianjia(); // one name edit at a time
    // A second emission while an edit is open adds no second edit.
    QCOMPARE(win.ws->findChildren<CustomLineEdit*>().size(), 1);
    win.finishEdit(win.ws->localNameEdit(), "Imp");
    QCOMPARE(win.texts(false), QStringList({ "Default", "Imp" }));
    // The main window reads the file into the new preset before the deferred reload.
    QCOMPARE(log.events.mid(log.events.indexOf("workspace_finish")),
        QStringList({ "workspace_finish", "radio_Change" }));

    // An emptied import edit adds nothing.
    log.events.clear();
    emit win.w->send_tianjia();
    win.finishEdit(win.ws->localNameEdit(), "");
    // Unlike Add, where an emptied edit keeps the proposal, an emptied import edit adds nothing:
    // the count stays at two, Add is enabled again and workspace_finish never comes.
    QCOMPARE(config_count, 2);
    QVERIFY(win.ws->ui->PButton_Add->isEnabled());
    QVERIFY(!log.events.contains("workspace_finish"));
}

// The only local preset deleted, the next one made is the selection and is
// shown checked, as any new preset is, with a copy of the filters edited
// (the unit's slot where one is selected) or the filters imported.
void TestWorkspace::firstPresetOfAnEmptyList_data()
{
    // road picks Add or the import menu; slotSelected first plugs a ten-slot sheet, so the device
    // selection is active when the list empties.
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("slotSelected");
    QTest::newRow("add") << "add" << false;
    QTest::newRow("import as a new configuration") << "import" << false;
    QTest::newRow("add while a unit's slot is selected") << "add" << true;
}

void TestWorkspace::firstPresetOfAnEmptyList()
{
    QFETCH(QString, road);
    QFETCH(bool, slotSelected);
    QVERIFY(win.open({ "Default" }));
    if (slotSelected) {
        win.plug(sim::tenSlotSheet(2));
        QCOMPARE(selectedRadioIndex, 100);
    }
    // ModalAnswers queues answers that the next modals consume in order; pending() counts those
    // not yet used.
    ModalAnswers answers;
    answers.menuItem("Delete");
    win.rightClick(win.button(0));
    QCoreApplication::processEvents();
    QCOMPARE(config_count, 0);
    QVERIFY(win.buttons(false).isEmpty());
    // Taken as text after the delete, so the snapshot keeps the values whatever the pointers in EQ
    // later alias.
    const QStringList edited = bandValues(EQ);

    if (road == "import") {
        const QString filters = win.path("filters.txt");
        putFile(filters, "Preamp: -4 dB\nFilter 1: ON PK Fc 1234 Hz Gain 3 dB Q 2\n");
        // The import first asks for a file, then asks how to use it; "New Configuration" leads to
        // the same name edit that Add opens.
        answers.file(filters).button("New Configuration");
        triggerMenuItem(internals(*win.w).menu_Import, "Import Filters");
    } else {
        QTest::mouseClick(win.ws->ui->PButton_Add, Qt::LeftButton);
    }
    win.finishEdit(win.ws->localNameEdit(), "First");
    // Every queued answer was used, so each expected dialog really appeared.
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(win.texts(false), QStringList({ "First" }));
    QVERIFY(win.button(0)->isChecked());
    QCOMPARE(selectedRadioIndex, 0);
    for (int k = 0; k < 12; ++k) {
        QCOMPARE(EQ[k], CB_data[0]->eq[k]);
        QCOMPARE(EQ_R[k], CB_data_R[0]->eq[k]);
    }
    if (road == "import") {
        // "Filter 1" of the imported text lands in band 1.
        QCOMPARE(EQ[1]->center_frequency, 1234);
    } else {
        QCOMPARE(bandValues(*CB_data[0]), edited);
        QCOMPARE(
            fileNames(win.path("Workspace_Config/EQ_config.QVconfig")), QStringList({ "First" }));
    }
}

void TestWorkspace::localLimit()
{
    QStringList hundred;
    // P0 to P99: one hundred presets, the count the limit check refuses to pass.
    for (int i = 0; i < 100; ++i)
        hundred << QStringLiteral("P%1").arg(i);
    QVERIFY(win.open(hundred));
    QCOMPARE(config_count, 100);
    ModalAnswers answers;
    // One OK for the box from Add and one for the box from the import signal.
    answers.button("OK").button("OK");
    QTest::mouseClick(win.ws->ui->PButton_Add, Qt::LeftButton);
    emit win.w->send_tianjia();
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(answers.shown[0].text,
        QStringLiteral("The maximum number of configurations has been reached"));
    QCOMPARE(answers.shown[0].title, QStringLiteral("Remind"));
    // Neither road opens a name edit at the limit, and the list keeps its 100 buttons.
    QVERIFY(!win.ws->localNameEdit());
    QCOMPARE(config_count, 100);
    QCOMPARE(win.buttons(false).size(), 100);
}

void TestWorkspace::deleteLocal_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("selectedAfter");
    // Traced rows: selection 1 with 2 deleted keeps 1 and reloads nothing; selection 2 with 0
    // deleted shifts to 1 and emits radio_Change2; deleting selection 2 falls back to 0 and emits
    // radio_Change; index 4 is past the end of four presets and changes nothing.
    QTest::addColumn<QString>("reload"); // signal that follows, "" none
    QTest::newRow("after the selection") << 1 << 2 << 1 << "";
    QTest::newRow("before the selection") << 2 << 0 << 1 << "radio_Change2";
    QTest::newRow("the selection") << 2 << 2 << 0 << "radio_Change";
    QTest::newRow("outside") << 1 << 4 << 1 << "";
}

void TestWorkspace::deleteLocal()
{
    QFETCH(int, selected);
    QFETCH(int, deleted);
    QFETCH(int, selectedAfter);
    QFETCH(QString, reload);
    QVERIFY(win.open({ "P0", "P1", "P2", "P3" }));
    // Modes that move down with their presets; the presets selected here
    // keep "L/R", so no channel-mode question comes up.
    for (int k = 0; k < 4; ++k)
        addOrUpdateConfig(k, k == 3 ? 0 : 1);
    // P3 is the preset selected before: the one a later save of the
    // previous selection names.
    QTest::mouseClick(win.button(3), Qt::LeftButton);
    // P3 is clicked first, so it is the previous selection when selected is clicked.
    QTest::mouseClick(win.button(selected), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(preselectedRadioIndex, 3);
    EQ[3]->gain = 2.5; // unsaved edit of the selected preset
    const QString selectedName = CB_data[selected]->config_name;
    SignalLog log(win.ws);
    // Sent from button 0's object whatever is deleted: the index argument, not the sender, picks
    // the preset.
    emit static_cast<CustomRadioButton*>(win.button(0))->radio_remove(deleted);
    QCoreApplication::processEvents();
    // An index past the end leaves all four buttons and emits nothing.
    if (deleted >= 4) {
        QCOMPARE(win.buttons(false).size(), 4);
        QVERIFY(log.events.isEmpty());
        return;
    }
    QStringList remaining { "P0", "P1", "P2", "P3" };
    remaining.removeAt(deleted);
    QCOMPARE(win.texts(false), remaining);
    // Names are renumbered after the delete, so they again run 0 to 2.
    QCOMPARE(win.names(false), QStringList({ "RadioButton_0", "RadioButton_1", "RadioButton_2" }));
    QCOMPARE(fileNames(win.path("Workspace_Config/EQ_config.QVconfig")), remaining);
    QCOMPARE(fileNames(win.path("Workspace_Config/EQ_config_R.QVconfig")), remaining);
    // Channel modes move down with their presets; the last key goes.
    QStringList modes;
    // For example, deleting 0 keeps the modes of P1, P2 and P3 (1, 1, 0), giving
    // "0:1\n1:1\n2:0\n"; key 3 disappears.
    for (int k = 0; k < 4; ++k)
        if (k != deleted)
            modes << QString::number(k == 3 ? 0 : 1);
    QCOMPARE(readText(win.path("Workspace_Config/ui_config.txt")),
        QStringLiteral("0:%1\n1:%2\n2:%3\n").arg(modes[0], modes[1], modes[2]));
    QCOMPARE(selectedRadioIndex, selectedAfter);
    QVERIFY(win.button(selectedAfter)->isChecked());
    for (int k = 0; k < 12; ++k)
        QCOMPARE(EQ[k], CB_data[selectedAfter]->eq[k]);
    if (deleted != selected) {
        // The selection keeps its preset and its unsaved edit; the one
        // before it follows P3 down.
        QCOMPARE(CB_data[selectedAfter]->config_name, selectedName);
        QCOMPARE(EQ[3]->gain, 2.5);
        // Both rows that reach here delete an index below 3, so the previous selection P3 moves to
        // 2.
        QCOMPARE(preselectedRadioIndex, 2);
    }
    if (reload.isEmpty()) {
        // One more pass lets any deferred reload arrive before its absence is asserted.
        QCoreApplication::processEvents();
        QVERIFY(!log.events.contains("radio_Change") && !log.events.contains("radio_Change2"));
    } else {
        QTRY_VERIFY(log.events.contains(reload));
    }
}

void TestWorkspace::deleteKeepsRightChannels_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("deleted");
    // Traced: deleting selected P0 makes the delete select the new 0, which is P1; deleting P0
    // below selection 2 leaves P3 at index 2, which is clicked again.
    QTest::addColumn<int>("clickAfter"); // -1: the preset the delete itself selects
    QTest::newRow("the selected first preset") << 0 << 0 << -1;
    QTest::newRow("below the selection") << 2 << 0 << 2;
}

// A delete renumbers the presets above it. The channel-mode switch must still
// tell the preset selected next from the one selected before; taken for the
// same preset, a left/right preset gets its left channel copied over its right.
void TestWorkspace::deleteKeepsRightChannels()
{
    QFETCH(int, selected);
    QFETCH(int, deleted);
    QFETCH(int, clickAfter);
    QVERIFY(win.open({ "P0", "P1", "P2", "P3" }));
    for (int k = 0; k < 4; ++k) {
        addOrUpdateConfig(k, k % 2); // "L+R", "L/R", "L+R", "L/R"
        // Left band-1 gains are k and right ones 5 + k, so a left channel copied over the right
        // would show as equal gains; the Update calls store them.
        CB_data[k]->eq[1]->gain = k;
        CB_data_R[k]->eq[1]->gain = 5 + k;
        EQ_config_Update(k);
        EQ_config_Update_R(k);
    }
    // Selected by a click, from another preset, as a user would.
    QTest::mouseClick(win.button((selected + 1) % 4), Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseClick(win.button(selected), Qt::LeftButton);
    QCoreApplication::processEvents();
    emit static_cast<CustomRadioButton*>(win.button(0))->radio_remove(deleted);
    QCoreApplication::processEvents();
    if (clickAfter >= 0) {
        QTest::mouseClick(win.button(clickAfter), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    const int now = clickAfter >= 0 ? clickAfter : 0;
    QTRY_COMPARE(selectedRadioIndex, now);
    QCOMPARE(internals(*win.w).comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
    // Presets at or above the deleted index moved down one. Row two: now 2, deleted 0, so original
    // 3, and P3's gains 3 and 8 must survive.
    const int original = now >= deleted ? now + 1 : now;
    QCOMPARE(CB_data[now]->eq[1]->gain, double(original));
    QCOMPARE(CB_data_R[now]->eq[1]->gain, double(5 + original));
}

void TestWorkspace::renameLocal()
{
    QVERIFY(win.open({ "Default", "Rock", "Vocal" }));
    ModalAnswers answers;
    // Each call queues the menu choice and the typed text before the right click opens the modals;
    // pending() at 0 shows both were consumed.
    const auto rename = [&](int index, const QString& typed) {
        answers.menuItem("Rename");
        typeAndOk(answers, typed);
        win.rightClick(win.button(index));
        QCOMPARE(answers.pending(), 0);
    };
    // A preset's own name is not counted as taken.
    rename(1, "Rock"); // its own name: kept
    QCOMPARE(win.button(1)->text(), QStringLiteral("Rock"));
    // "Vocal" is held by preset 2, so preset 1 gets "Vocal(1)".
    rename(1, "Vocal");
    QCOMPARE(win.button(1)->text(), QStringLiteral("Vocal(1)"));
    // Each typed ampersand is stored and shown doubled, as R&&B and X&&Y&&Z show.
    rename(2, "R&B");
    QCOMPARE(win.button(2)->text(), QStringLiteral("R&&B"));
    rename(2, "X&Y&Z");
    QCOMPARE(win.button(2)->text(), QStringLiteral("X&&Y&&Z"));
    QCOMPARE(fileNames(win.path("Workspace_Config/EQ_config.QVconfig")),
        QStringList({ "Default", "Vocal(1)", "X&&Y&&Z" }));
    QCOMPARE(fileNames(win.path("Workspace_Config/EQ_config_R.QVconfig")),
        QStringList({ "Default", "Vocal(1)", "X&&Y&&Z" }));
    // shown[0] is the first context menu of this test, with its choices in order.
    QCOMPARE(answers.shown[0].choices, QStringList({ "Store to device", "Rename", "Delete" }));
    // The dialog refuses a space and a sixteenth character; Cancel changes nothing.
    answers.menuItem("Rename");
    // This dialog answer runs inside the open dialog, checks its filtering and size, then rejects
    // it.
    answers.dialog([](QDialog& d) {
        auto* edit = d.findChild<QLineEdit*>();
        ModalAnswers::typeText(edit, "a b");
        QCOMPARE(edit->text(), QStringLiteral("ab"));
        // Seventeen more characters after "ab" are cut off at the 15-character cap.
        ModalAnswers::typeText(edit, "cdefghijklmnopqrs");
        QCOMPARE(edit->text().size(), 15);
        QCOMPARE(d.windowTitle(), QStringLiteral("Quorvel"));
        QCOMPARE(d.size(), QSize(180, 100));
        d.reject();
    });
    win.rightClick(win.button(0));
    QCOMPARE(win.button(0)->text(), QStringLiteral("Default"));
    // After a restart the buttons show what was typed.
    QVERIFY(win.reopen());
    QCOMPARE(win.texts(false), QStringList({ "Default", "Vocal(1)", "X&&Y&&Z" }));
    // Chinese menu texts for every value but 1.
    sysSetValue.Language = 2;
    answers.menuItem("");
    win.rightClick(win.button(0));
    QCOMPARE(answers.shown.last().choices, QStringList({ "导入下位机", "重命名", "删除" }));
}

void TestWorkspace::saveButton()
{
    QVERIFY(win.open({ "Default", "Rock" }));
    // The log starts before the click so the queued radio_Change can be awaited.
    SignalLog log(win.ws);
    QTest::mouseClick(win.button(1), Qt::LeftButton);
    QTRY_VERIFY(log.events.contains("radio_Change"));
    QCoreApplication::processEvents(); // the reload's deferred fill
    // The edits come only after the reload and its deferred fill have run, so neither can replace
    // them before the save.
    EQ[4]->gain = -6.5;
    EQ_R[4]->gain = 1.5;
    // The main window's button saves both working sets into the selected preset's entries in the
    // two files.
    QTest::mouseClick(internals(*win.w).ui->PButton_Set_2, Qt::LeftButton);
    QVERIFY(readText(win.path("Workspace_Config/EQ_config.QVconfig"))
                .contains("\"0 1 632 -6.5 0.707\""));
    QVERIFY(readText(win.path("Workspace_Config/EQ_config_R.QVconfig"))
                .contains("\"0 1 632 1.5 0.707\""));
}

void TestWorkspace::nameDialogs_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // label, OK, Cancel
    QTest::newRow("English") << 1 << QStringList { "Enter your name:", "OK", "Cancel" };
    QTest::newRow("Chinese") << 0 << QStringList { "请输入名字：", "确认", "取消" };
    // The "other" row shows a different OK text than language 0, while the label and Cancel match.
    QTest::newRow("other") << 2 << QStringList { "请输入名字：", "确定", "取消" };
}

// Both name dialogs alike: texts, OK emits the typed name, Cancel and
// closing emit nothing.
void TestWorkspace::nameDialogs()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    // Both dialogs are built after the global is set, since they are checked right after
    // construction.
    sysSetValue.Language = language;
    MyDialog1 one;
    MyDialog2 two;
    for (PresetNameDialog* d :
        { static_cast<PresetNameDialog*>(&one), static_cast<PresetNameDialog*>(&two) }) {
        QStringList shown { d->findChild<QLabel*>()->text() };
        for (QPushButton* b : d->findChildren<QPushButton*>())
            shown << b->text();
        QCOMPARE(shown, texts);
        // Neither dialog shows the title-bar help button.
        QVERIFY(!(d->windowFlags() & Qt::WindowContextHelpButtonHint));
        // qOverload picks the dialog's QString accepted signal, not QDialog::accepted().
        QSignalSpy accepted(d, qOverload<QString const&>(&PresetNameDialog::accepted));
        ModalAnswers answers;
        typeAndOk(answers, "Rock");
        // Three answers for three runs: OK with "Rock", reject, then a window close.
        answers.reject().close();
        QCOMPARE(modal::exec(*d), int(QDialog::Accepted));
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(accepted.first().at(0).toString(), QStringLiteral("Rock"));
        QCOMPARE(modal::exec(*d), int(QDialog::Rejected));
        // Neither the reject nor the close emits the name, so the count stays at one.
        QCOMPARE(modal::exec(*d), int(QDialog::Rejected));
        QCOMPARE(accepted.size(), 1);
    }
    // The shared global goes back to 1 for the tests that follow.
    sysSetValue.Language = 1;
}

// Each use of the chooser starts as Cancel: closing it never repeats an
// earlier answer.
void TestWorkspace::slotChooser()
{
    CustomDialog chooser;
    ModalAnswers answers;
    // Four runs in turn: a close, the second button, a close, then the cancel button.
    answers.close().button("配置2").close().button("取消");
    modal::exec(chooser);
    // A close reports 3, the value the cancel button also gives.
    QCOMPARE(chooser.selectedButton(), 3);
    QSignalSpy second(&chooser, &CustomDialog::button2Clicked);
    QCOMPARE(modal::exec(chooser), int(QDialog::Accepted));
    // The second button reports 1, accepts the dialog and emits button2Clicked once.
    QCOMPARE(chooser.selectedButton(), 1);
    QCOMPARE(second.size(), 1);
    modal::exec(chooser);
    // The close after an accepted run reports 3 again, not the earlier 1.
    QCOMPARE(chooser.selectedButton(), 3);
    QSignalSpy cancel(&chooser, &CustomDialog::cancelClicked);
    // The cancel button rejects the dialog and emits cancelClicked once.
    QCOMPARE(modal::exec(chooser), int(QDialog::Rejected));
    QCOMPARE(cancel.size(), 1);
    // Language 2 keeps the texts; the cancel button wears the sheet's rules.
    chooser.setlanguage(2);
    QCOMPARE(chooser.findChild<QLabel*>()->text(), QStringLiteral("请选择导入哪一个用户配置"));
    chooser.setlanguage(1);
    QCOMPARE(chooser.findChild<QLabel*>()->text(),
        QStringLiteral("Please select which user configuration to import"));
    // The sheet styles the button by its object name, cancelButton.
    QVERIFY(chooser.styleSheet().contains("QPushButton#cancelButton { background-color: #4285f4;"));
    QCOMPARE(chooser.minimumWidth(), 300);
}

// QTEST_MAIN creates the application and runs each private slot in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWorkspace)
#include "test_workspace.moc"
