// A step that waits for the user (a box, a chooser, a menu, a name dialog, a
// name edit in the preset column, a file dialog, the list of the editor's
// channel-mode box or of a band's type box) acts on what it was opened
// for: while it is open the device may be unplugged, another unit plugged,
// the unit may switch its own slot, or a local preset may be deleted or
// added. A step whose preset is no longer what it was (under the same
// number, still selected where it acts on the set shown or on a slot, and
// for a slot or a step that writes to the device in the same connection)
// closes itself at once, writes nothing, to the device or to the files, and
// asks nothing more. A local preset lives in the files: what the device
// does, and another selection, leave its own steps open.
#include <QtTest>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>

#include "deadlines.h"
#include "frame_texts.h"
#include "row_input.h"
#include "store/channel_modes.h"
#include "test_files.h"
#include "workspace/customradiobutton.h"
#include "workspace_fixture.h"

using namespace wsfix;

namespace {

enum class Change {
    Nothing,
    Unplug,
    Replug,
    SlotSwitch,
    LocalDelete,
    LocalAdd,
    OwnDelete,
    Relisting
};

const char* changeName(Change c)
{
    switch (c) {
    case Change::Nothing:
        return "nothing";
    case Change::Unplug:
        return "unplug";
    case Change::Replug:
        return "replug of another unit";
    case Change::SlotSwitch:
        return "the unit's own slot switch";
    case Change::LocalDelete:
        return "local delete";
    case Change::LocalAdd:
        return "local add";
    case Change::OwnDelete:
        return "its own preset deleted";
    case Change::Relisting:
        return "the unit's second listing";
    }
    return "";
}

// What the step was opened on.
enum class Opened {
    Selection, // the preset selected then
    LocalPreset, // local preset 1, while device slot 0 is selected
};

struct Step
{
    const char* name;
    Opened opened;
    bool threeSlots; // a full three-slot unit (the chooser)
    bool nameEdit; // a name edit in the column, not a modal
    bool localSelected; // local preset 1 is selected, not the unit's slot 0
    bool onDevice; // its target is a slot, or it writes to the unit it was opened with
    bool chooser = false; // a combo box's list in the editor, not a modal
};

const Step kSteps[] = {
    { "discard question, slot", Opened::Selection, false, false, false, true },
    { "discard question, local preset", Opened::Selection, false, false, true, false },
    { "import question", Opened::Selection, false, false, false, true },
    { "import file dialog", Opened::Selection, false, false, false, true },
    { "overwrite chooser", Opened::Selection, true, false, false, true },
    { "slot rename dialog", Opened::Selection, false, false, false, true },
    { "slot menu delete", Opened::Selection, false, false, false, true },
    { "local menu delete", Opened::LocalPreset, false, false, false, false },
    { "local rename dialog", Opened::LocalPreset, false, false, false, false },
    { "local rename dialog, selected preset", Opened::LocalPreset, false, false, true, false },
    { "local menu store", Opened::LocalPreset, false, false, false, false },
    { "local menu store, full unit", Opened::LocalPreset, true, false, false, true },
    { "row menu clear all", Opened::Selection, false, false, false, true },
    { "export filters", Opened::Selection, false, false, false, true },
    { "export filter FR", Opened::Selection, false, false, false, true },
    { "store name edit", Opened::LocalPreset, false, true, false, true },
    { "store name edit, selected preset", Opened::LocalPreset, false, true, true, true },
    { "slot add name edit", Opened::Selection, false, true, false, true },
    { "local add name edit", Opened::Selection, false, true, true, false },
    { "channel-mode chooser, slot", Opened::Selection, false, false, false, true, true },
    { "channel-mode chooser, local preset", Opened::Selection, false, false, true, false, true },
    { "band type chooser, slot", Opened::Selection, false, false, false, true, true },
    { "band type chooser, local preset", Opened::Selection, false, false, true, false, true },
};

const Step& stepNamed(const QString& name)
{
    for (const Step& s : kSteps)
        if (name == QLatin1String(s.name))
            return s;
    return kSteps[0];
}

// Whether the change leaves the step's preset as it was opened: the same
// number, for the selection still selected, and, where the device counts,
// the same connection.
bool stillHolds(const Step& step, Change change)
{
    switch (change) {
    case Change::Nothing:
        return true;
    case Change::Unplug:
        return !step.onDevice;
    case Change::Replug: // the unit plugged selects its active slot
        return !step.onDevice && (step.opened == Opened::LocalPreset || !step.localSelected);
    case Change::SlotSwitch:
        return step.opened == Opened::LocalPreset;
    case Change::LocalDelete: // local preset 0: every local preset moves down
        return step.opened == Opened::Selection && !step.localSelected;
    case Change::LocalAdd: // the new preset is selected
        return step.opened == Opened::LocalPreset;
    case Change::OwnDelete:
        return false;
    case Change::Relisting: // the slots numbered again from 0
        return step.opened == Opened::LocalPreset;
    }
    return false;
}

// A step about a slot: the unit's slot 0, selected.
bool onSlot(const Step& step) { return step.opened == Opened::Selection && !step.localSelected; }

// Three slots, the first two "L/R"; the unit's slot 0 is active.
sim::ModelSheet firstUnit()
{
    sim::ModelSheet s = sim::tenSlotSheet(3);
    s.mask = 3;
    return s;
}

// Another unit of the same model, its slots named otherwise, all "L+R".
sim::ModelSheet secondUnit(bool threeSlots)
{
    sim::ModelSheet s = threeSlots ? sim::mirel1Sheet() : sim::tenSlotSheet(3);
    const char* names[] = { "Live", "Folk", "Rain" };
    for (size_t k = 0; k < s.user.size() && k < 3; ++k)
        s.user[k].name = names[k];
    s.mask = 0;
    return s;
}

const QByteArray kFilterText = "Preamp: -4.44 dB\nFilter 1: ON PK Fc 1234 Hz Gain 3 dB Q 2\n";

} // namespace

class TestAnswers : public QObject
{
    Q_OBJECT

    Window win;

    MainWindowInternals in() { return internals(*win.w); }

    void change(Change c, const Step& step)
    {
        const bool threeSlots = step.threeSlots;
        switch (c) {
        case Change::Nothing:
            break;
        case Change::Unplug:
            win.unplug();
            break;
        case Change::Replug:
            win.unplug();
            win.plug(secondUnit(threeSlots));
            break;
        case Change::SlotSwitch:
            engine().queueFrame(0x1206, 1);
            win.drain();
            QCOMPARE(selectedRadioIndex, 101);
            break;
        case Change::LocalDelete:
            win.ws->Radio_Config_Change(0);
            break;
        case Change::LocalAdd:
            win.ws->on_PButton_Add_clicked();
            win.finishEdit(win.ws->localNameEdit(), "Added");
            break;
        case Change::OwnDelete: // as its "Delete" does
            if (onSlot(step))
                win.ws->Device_Index_Change(0);
            else
                win.ws->Radio_Config_Change(1);
            break;
        case Change::Relisting: // the list built again, as at a unit's second listing
            emit win.w->device_config_upload();
            break;
        }
        QCoreApplication::processEvents();
        m_filesAfterChange = presetFiles();
        m_slotsAfterChange = engine().plugged() ? win.model->userSlots().size() : 0;
        // From here on, what is written is the answer's.
        if (engine().plugged())
            win.drain();
        engine().clearWrites();
    }

    QByteArray presetFiles() const
    {
        return fileBytes(win.path("Workspace_Config/EQ_config.QVconfig"))
            + fileBytes(win.path("Workspace_Config/EQ_config_R.QVconfig"))
            + fileBytes(channelModeFilePath());
    }

    void rightClickRow()
    {
        QGroupBox* row = in().ui->groupBox_4;
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), row->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(row, &e);
    }

    QByteArray m_filesAfterChange;
    size_t m_slotsAfterChange = 0;

private slots:
    void initTestCase() { startWindowTests(); }
    void init() { beforeEachWindowTest(); }
    void cleanup() { win.close(); }
    void cleanupTestCase() { stopDeviceThreads(); }

    void answerActsOnItsTarget_data();
    void answerActsOnItsTarget();
    void oneClickOneQuestion();
    void closedBoxLeavesNoPictureOfTheLostUnit();
};

void TestAnswers::answerActsOnItsTarget_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("changeIndex");
    for (const Step& step : kSteps) {
        for (Change c : { Change::Nothing, Change::Unplug, Change::Replug, Change::SlotSwitch,
                 Change::LocalDelete, Change::LocalAdd, Change::OwnDelete, Change::Relisting }) {
            // A local add takes the focus, which finishes any name edit first.
            if (step.nameEdit && c == Change::LocalAdd)
                continue;
            // A three-slot unit deletes none of its slots.
            if (step.threeSlots && c == Change::OwnDelete)
                continue;
            // Whether a listing leaves a local preset selected is the
            // listing's own case.
            if (c == Change::Relisting && step.opened == Opened::Selection && step.localSelected)
                continue;
            QTest::addRow("%s, %s", step.name, changeName(c)) << step.name << int(c);
        }
    }
}

void TestAnswers::answerActsOnItsTarget()
{
    QFETCH(QString, step);
    QFETCH(int, changeIndex);
    const Step& s = stepNamed(step);
    const Change c = Change(changeIndex);
    const bool acts = stillHolds(s, c);

    // Local preset 1 keeps "L/R", with its right band 1 at -2 dB.
    QVERIFY(win.prepareFresh({ "Default", "P1" }, "0:0\n1:1\n"));
    QVERIFY(win.reopen());
    const sim::ModelSheet first = s.threeSlots ? sim::mirel1Sheet() : firstUnit();
    win.plug(first);
    QCOMPARE(selectedRadioIndex, 100);
    if (s.localSelected) {
        QTest::mouseClick(win.button(1), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(selectedRadioIndex, 1);
    }
    win.drain();
    engine().clearWrites();
    const QString exported = win.dir->path() + "/exported.txt";
    const QString exportedCurve = win.dir->path() + "/exported.csv";
    const QString filterFile = win.dir->path() + "/filters.txt";
    putFile(filterFile, kFilterText);

    // The name edits take the focus of the active window, as a user's does.
    QApplication::setActiveWindow(win.w.get());
    QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
    ModalAnswers answers;
    const auto meanwhile = [this, c, &s] { change(c, s); };
    const QString name = step;
    if (s.chooser) {
        // "L+R" on a preset edited "L/R" (the discard question follows), or a
        // high-pass band 1.
        const bool mode = name.startsWith("channel-mode");
        QComboBox* combo = mode ? static_cast<QComboBox*>(in().comboBox_PEQMode)
                                : bandRowDescriptors()[0].typeCombo.of(*in().ui);
        if (mode)
            QCOMPARE(combo->currentText(), QStringLiteral("L/R"));
        rowinput::bringIntoView(*win.w, combo);
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        meanwhile();
        // A list whose preset went closed at once: nobody answers into it.
        QCOMPARE(view->isVisible(), acts);
        if (acts) {
            // Without a unit the right set is dropped unasked.
            if (mode && engine().plugged())
                answers.button("OK");
            const QRect item = view->visualRect(view->model()->index(mode ? 0 : 2, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
            QTRY_VERIFY(!view->isVisible());
        }
    } else if (name.startsWith("discard question")) {
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
        answers.button("OK").meanwhile(meanwhile);
        QVERIFY(rowinput::choose(*win.w, in().comboBox_PEQMode, 0));
    } else if (name == "import question") {
        answers.file(filterFile).button("Yes").meanwhile(meanwhile);
        triggerMenuItem(in().menu_Import, "Import Filters");
    } else if (name == "import file dialog") {
        answers.file(filterFile).meanwhile(meanwhile);
        if (acts) // the question follows only a file that still counts
            answers.button("Yes");
        triggerMenuItem(in().menu_Import, "Import Filters");
    } else if (name == "overwrite chooser") {
        EQ[3]->gain = 5.5; // slot 0, left by the overwrite, holds an edit
        answers.button("config 2").meanwhile(meanwhile);
        QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
    } else if (name == "slot rename dialog") {
        answers.menuItem("Rename");
        typeAndOk(answers, "Mine");
        answers.meanwhile(meanwhile);
        win.rightClick(win.button(100));
    } else if (name == "slot menu delete") {
        answers.menuItem("Delete").meanwhile(meanwhile);
        win.rightClick(win.button(100));
    } else if (name == "local menu delete") {
        answers.menuItem("Delete").meanwhile(meanwhile);
        win.rightClick(win.button(1));
    } else if (name.startsWith("local rename dialog")) {
        answers.menuItem("Rename");
        typeAndOk(answers, "Mine");
        answers.meanwhile(meanwhile);
        win.rightClick(win.button(1));
    } else if (name == "local menu store, full unit") {
        // The unit has no room: the store asks which slot to write over.
        answers.menuItem("Store to device");
        answers.button("config 2").meanwhile(meanwhile);
        win.rightClick(win.button(1));
    } else if (name == "local menu store") {
        answers.menuItem("Store to device").meanwhile(meanwhile);
        if (c == Change::Unplug) // the store itself finds no unit
            answers.button("OK");
        win.rightClick(win.button(1));
        // On a unit with room the store goes on in a name edit.
        if (CustomLineEdit* edit = win.ws->deviceNameEdit())
            win.finishEdit(edit, "Stored");
    } else if (name == "row menu clear all") {
        answers.menuItem("Clear all filters").meanwhile(meanwhile);
        rightClickRow();
    } else if (name == "export filters") {
        answers.file(exported).meanwhile(meanwhile);
        triggerMenuItem(in().menu_Export, "Export filters");
    } else if (name == "export filter FR") {
        answers.file(exportedCurve).meanwhile(meanwhile);
        triggerMenuItem(in().menu_Export, "Export filter FR");
    } else {
        if (name.startsWith("store name edit")) {
            answers.menuItem("Store to device");
            win.rightClick(win.button(1));
        } else if (name == "slot add name edit") {
            QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
        } else {
            QTest::mouseClick(win.ws->ui->PButton_Add, Qt::LeftButton);
        }
        const bool local = name == "local add name edit";
        QVERIFY(local ? win.ws->localNameEdit() : win.ws->deviceNameEdit());
        QTRY_VERIFY((local ? win.ws->localNameEdit() : win.ws->deviceNameEdit())->hasFocus());
        meanwhile();
        // An edit that can no longer add anything goes at once.
        CustomLineEdit* edit = local ? win.ws->localNameEdit() : win.ws->deviceNameEdit();
        QCOMPARE(edit != nullptr, acts);
        if (edit)
            win.finishEdit(edit, "Named");
        QVERIFY((local ? win.ws->ui->PButton_Add : win.ws->ui->PButton_Add_2)->isEnabled());
    }
    QCoreApplication::processEvents();
    QCOMPARE(answers.pending(), 0);
    // One click, one question: no box beyond the ones answered.
    QCOMPARE(answers.failures, QStringList());
    // A modal step whose preset went closed itself before it was answered.
    if (!s.nameEdit && !s.chooser) {
        int closed = 0;
        for (const ModalAnswers::Shown& shown : answers.shown)
            closed += shown.closedUnanswered ? 1 : 0;
        QCOMPARE(closed, acts ? 0 : 1);
    }
    if (engine().plugged())
        win.drain();

    const QStringList frames = frameSummary();
    const QStringList masks = maskFrames();
    const int uploads = uploadsBegun();
    const bool filesChanged = presetFiles() != m_filesAfterChange;
    if (!acts) {
        QCOMPARE(frames, QStringList());
        QCOMPARE(masks, QStringList());
        QCOMPARE(uploads, 0);
        QCOMPARE(editFrames(), QStringList());
        if (name.startsWith("band type chooser"))
            QVERIFY(EQ[1]->type != 3);
        QVERIFY(!filesChanged);
        QVERIFY(!QFile::exists(exported));
        QVERIFY(!QFile::exists(exportedCurve));
        // The box shows the mode of what is selected now.
        QCOMPARE(in().checkBox_channel->isVisibleTo(win.w.get()),
            in().comboBox_PEQMode->currentText() == QLatin1String("L/R"));
        return;
    }
    if (name == "band type chooser, slot" || name == "band type chooser, local preset") {
        QCOMPARE(EQ[1]->type, 3);
        if (name.endsWith("slot"))
            QVERIFY(wrote(0x9101, 3));
    } else if (name == "discard question, slot" || name == "channel-mode chooser, slot") {
        QCOMPARE(masks, QStringList({ "1112 d2" }));
        QCOMPARE(uploads, 1);
        QCOMPARE(win.model->mask(), 2);
    } else if (name == "discard question, local preset"
        || name == "channel-mode chooser, local preset") {
        QVERIFY(filesChanged);
        QCOMPARE(getConfig(selectedRadioIndex), 0);
        QCOMPARE(uploads, engine().plugged() ? 1 : 0);
    } else if (name == "import question" || name == "import file dialog") {
        QCOMPARE(EQ[1]->center_frequency, 1234);
        QCOMPARE(uploads, 1);
    } else if (name == "overwrite chooser") {
        // The slot left is saved before the device is told where the set goes.
        QVERIFY(frames.size() >= 3);
        QCOMPARE(frames.mid(0, 3), QStringList({ "110f d0", "1110 x74", "1119 d1" }));
        QCOMPARE(selectedRadioIndex, 101);
    } else if (name == "slot rename dialog") {
        QVERIFY(!frames.isEmpty());
        QCOMPARE(frames.first(), QStringLiteral("110c d0"));
        QVERIFY(!win.model->userSlots().empty());
        QCOMPARE(QString::fromStdString(win.model->userSlots()[0].name), QStringLiteral("Mine"));
    } else if (name == "slot menu delete") {
        QVERIFY(frames.contains("110a d0"));
        QCOMPARE(win.model->userSlots().size(), m_slotsAfterChange - 1);
    } else if (name == "local menu delete" || name.startsWith("local rename dialog")) {
        QVERIFY(filesChanged);
        QCOMPARE(fileNames(win.path("Workspace_Config/EQ_config.QVconfig")).contains("Mine"),
            name != "local menu delete");
    } else if (name == "local menu store, full unit") {
        QVERIFY(frames.contains("1119 d1"));
        QCOMPARE(Device_CB_data[1]->eq[1]->center_frequency, 200); // local preset 1's band 1
    } else if (name == "local menu store" && !engine().plugged()) {
        QCOMPARE(frames, QStringList());
        QVERIFY(!answers.shown.isEmpty());
        QCOMPARE(answers.shown.last().text, QStringLiteral("Machine not connected"));
    } else if (name == "local menu store" || name.startsWith("store name edit")
        || name == "slot add name edit") {
        QCOMPARE(frames.filter(QRegularExpression("^110b x")).size(), 1);
        QCOMPARE(win.model->userSlots().size(), m_slotsAfterChange + 1);
    } else if (name == "row menu clear all") {
        QCOMPARE(uploads, 1);
        QCOMPARE(EQ[1]->status, 0);
    } else if (name == "export filters") {
        QVERIFY(QFile::exists(exported));
    } else if (name == "export filter FR") {
        QVERIFY(QFile::exists(exportedCurve));
    } else if (name == "local add name edit") {
        QVERIFY(fileNames(win.path("Workspace_Config/EQ_config.QVconfig")).contains("Named"));
    }
}

// The unit's first mask moves the box while the discard question is open,
// on the same slot: the answer still counts, and asks nothing more when it
// moves the box back.
void TestAnswers::oneClickOneQuestion()
{
    QVERIFY(win.prepareFresh({ "Default" }, "0:0\n"));
    QVERIFY(win.reopen());
    sim::ModelSheet unit = sim::tenSlotSheet(3);
    unit.mask.reset(); // its mask comes later
    win.plug(unit);
    QCOMPARE(selectedRadioIndex, 100);
    QVERIFY(rowinput::choose(*win.w, in().comboBox_PEQMode, 1));
    win.drain();
    QCOMPARE(send_ui_biao, 1u);
    engine().clearWrites();
    ModalAnswers answers;
    answers.button("OK").meanwhile([this] {
        engine().queueFrame(0x1112, 1);
        win.drain();
        QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
    });
    QVERIFY(rowinput::choose(*win.w, in().comboBox_PEQMode, 0));
    QCoreApplication::processEvents();
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(answers.failures, QStringList());
    QCOMPARE(answers.shown.size(), 1);
    QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
    QVERIFY(!in().checkBox_channel->isVisibleTo(win.w.get()));
    QCOMPARE(maskFrames(), QStringList({ "1112 d0" }));
}

// The discard question of a left/right slot is open when the unit goes and
// a one-set unit comes: the box closes at the loss, unanswered, and the
// one-set unit shows as it does without the box: one set, a preamp typed
// goes to both channels.
void TestAnswers::closedBoxLeavesNoPictureOfTheLostUnit()
{
    QVERIFY(win.prepareFresh({ "Default" }, "0:0\n"));
    QVERIFY(win.reopen());
    win.plug(firstUnit());
    QCOMPARE(in().comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
    ModalAnswers answers;
    answers.button("OK").meanwhile([this] {
        win.unplug();
        win.plug(sim::modelASheet());
    });
    QVERIFY(rowinput::choose(*win.w, in().comboBox_PEQMode, 0));
    QCoreApplication::processEvents();
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(answers.failures, QStringList());
    QVERIFY(!answers.shown.isEmpty());
    QVERIFY(answers.shown.first().closedUnanswered);
    win.drain();
    QVERIFY(!in().checkBox_channel->isVisibleTo(win.w.get()));
    engine().clearWrites();
    rowinput::typeInto(*win.w, in().ui->gbox1_lineEdit, "-3");
    win.drain();
    QStringList preamp;
    for (const sim::Frame& f : engine().writtenFrames())
        if ((f.command & 0xFF00) == 0x9C00)
            preamp << QString::number(f.command, 16);
    QVERIFY(preamp.contains("9c01"));
    QVERIFY(preamp.contains("9c03"));
}

QTEST_MAIN(TestAnswers)
#include "test_answers.moc"
