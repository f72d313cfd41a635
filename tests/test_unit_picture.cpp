// What the program knows of the connected unit, on a real main window with
// the simulated device and simulated time: a report of the unit that
// crosses the program's own slot request leaves no doubt of where the unit
// is; a listing follows the slot the unit reported; a slot is written to the
// unit's flash only where the unit lacks something, whatever road saves it;
// a slot in "L+R" saves one set for both channels; and a day's and an hour's
// clicks write only what changed.
#include <QtTest>

#include "deadlines.h"

#include <QCheckBox>
#include <QComboBox>

#include <map>
#include <random>

#include "device/unit_picture.h"
#include "editor/band_edit.h"
#include "frame_texts.h"
#include "row_input.h"
#include "unit_clock.h"
#include "workspace/customradiobuttondevice.h"
#include "workspace_fixture.h"

using namespace wsfix;

namespace {

QStringList slotSwitches()
{
    return writtenFrameTexts([](uint32_t c) { return c == 0x110E; });
}

QStringList slotSaves()
{
    return writtenFrameTexts([](uint32_t c) { return c == 0x110F; });
}

QStringList checkedDeviceButtons(const Window& win)
{
    QStringList out;
    for (QRadioButton* b : win.buttons(true))
        if (b->isChecked())
            out << b->objectName();
    return out;
}

MainWindowUi& formOf(const Window& win) { return *internals(*win.w).ui; }

const BandRowDescriptor& band1() { return bandRowDescriptors()[0]; }

// The ways a slot being edited gets saved.
enum class Road { Click, UnitSwitch, LocalChoice, AutoSave, Quit };

const char* roadName(Road r)
{
    switch (r) {
    case Road::Click:
        return "user switch";
    case Road::UnitSwitch:
        return "the unit's switch";
    case Road::LocalChoice:
        return "local choice";
    case Road::AutoSave:
        return "auto-save";
    case Road::Quit:
        return "quit";
    }
    return "";
}

// What is done to the slot before it is saved.
enum class Edit {
    None,
    LeftGain, // band 1's gain typed
    RightOnly, // the right channel's band 1 gain typed ("L/R")
    QOnly, // band 1's Q typed
    MadeWithPlus, // the slot made with "+", then its band 1 gain typed
    MadeWithPlusUntouched, // the slot made with "+", nothing more
    NormalisedBand, // nothing; the stream's band 2 is a low-pass with a gain
    SavedBefore, // band 1's gain typed, the slot left, chosen again, left again
};

const char* editName(Edit e)
{
    switch (e) {
    case Edit::None:
        return "nothing edited";
    case Edit::LeftGain:
        return "gain";
    case Edit::RightOnly:
        return "right channel only";
    case Edit::QOnly:
        return "Q only";
    case Edit::MadeWithPlus:
        return "slot made with +, edited";
    case Edit::MadeWithPlusUntouched:
        return "slot made with +, untouched";
    case Edit::NormalisedBand:
        return "low-pass with a gain as streamed";
    case Edit::SavedBefore:
        return "edited, saved at a switch, left again";
    }
    return "";
}

} // namespace

class TestUnitPicture : public QObject
{
    Q_OBJECT

    Window win;

    // Slot `slot` reported by the unit as its own switch, past the round trip
    // of anything the program asked, so nothing crosses it.
    void unitSwitchesTo(SimulatedUnitClock& clock, int slot)
    {
        clock.passRoundTrip();
        win.drain();
        win.model->switchSlot(engine(), slot);
        win.drain();
    }

    // Everything waiting done: a listed slot's save half a second on, and a
    // doubt whose round trip has passed.
    void settle(SimulatedUnitClock& clock)
    {
        win.ws->runPendingSaves();
        clock.passRoundTrip();
        if (engine().plugged())
            win.drain();
    }

    // The flash writes (0x110F) of a scripted use of a unit: `actions` steps
    // `stepMs` apart on average, mixing clicks on slots and on the local
    // preset, the unit's own switches, edits of band 1, auto-saves and a
    // quit at the end. The script keeps count of the slots edited since the
    // unit last stored them: each of those is written once when it is
    // saved, and nothing else is.
    struct ScriptedUse
    {
        int clicks = 0;
        int unitSwitches = 0;
        int edits = 0;
        int flashWrites = 0; // 0x110F written
        int lacking = 0; // saves of a slot edited since the unit stored it
    };
    ScriptedUse runScriptedUse(const sim::ModelSheet& sheet, int actions, int stepMs);

private slots:
    void initTestCase() { startWindowTests(); }
    void init() { beforeEachWindowTest(); }
    void cleanup() { win.close(); }
    void cleanupTestCase() { stopDeviceThreads(); }

    void crossingReportLeavesNoDoubt_data();
    void crossingReportLeavesNoDoubt();
    void listingFollowsTheReportedSlot_data();
    void listingFollowsTheReportedSlot();
    void pictureForgottenAtDisconnect();
    void overwriteIsWhereTheUnitIs();
    void unitWrittenOnlyWhereItLacks_data();
    void unitWrittenOnlyWhereItLacks();
    void linkedSlotSavesOneSet_data();
    void linkedSlotSavesOneSet();
    void dayOfClicksWritesOnlyWhatChanged();
    void scriptedHour();
};

// The user picks slot 1 (0x110E d1 goes out), or a listing re-marks slot 1
// the user picked; the unit reports its own switch to slot 2 (0x1206 d2)
// some milliseconds later. A unit that answers each 0x110E (0x1206 with the
// slot) settles it: nothing more is sent. For one that does not, nobody can
// tell whether its report was sent before or after it took the request:
// the program tells it the slot the screen shows, once, after the report.
// Either way the unit ends on the slot shown, nothing unedited is saved.
void TestUnitPicture::crossingReportLeavesNoDoubt_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("answers"); // the unit answers each 0x110E
    QTest::addColumn<bool>("unitLast"); // its own switch came after it took the request
    QTest::addColumn<bool>("listing"); // the request is a listing's re-mark
    QTest::addColumn<int>("delayMs"); // of the report after the request
    const struct
    {
        const char* name;
        const char* model;
    } units[] = { { "one set", "five" }, { "left/right", "ten" } };
    for (const auto& unit : units)
        for (bool answers : { false, true })
            for (int delay : { 0, 5, 20, 100 })
                QTest::addRow("%s, %s, its switch before, %d ms", unit.name,
                    answers ? "answering" : "silent", delay)
                    << unit.model << answers << false << false << delay;
    for (const auto& unit : units)
        for (bool answers : { false, true })
            QTest::addRow(
                "%s, %s, its switch after the request", unit.name, answers ? "answering" : "silent")
                << unit.model << answers << true << false << 20;
    // A unit that answered the click is followed by the listing: no 0x110E.
    for (const auto& unit : units)
        for (bool unitLast : { false, true })
            QTest::addRow("%s, silent, %s, after a listing's 0x110E", unit.name,
                unitLast ? "its switch after the request" : "its switch before")
                << unit.model << false << unitLast << true << 20;
    QTest::newRow("one set, numbered, silent") << "A" << false << false << false << 5;
    QTest::newRow("left/right, plain, silent") << "B" << false << false << false << 5;
    QTest::newRow("three slots, silent") << "mirel1" << false << false << false << 5;
    QTest::newRow("three slots, answering") << "mirel1" << true << false << false << 5;
}

void TestUnitPicture::crossingReportLeavesNoDoubt()
{
    QFETCH(QString, model);
    QFETCH(bool, answers);
    QFETCH(bool, unitLast);
    QFETCH(bool, listing);
    QFETCH(int, delayMs);
    SimulatedUnitClock clock;
    QVERIFY(win.open({ "Default" }));
    sim::ModelSheet sheet = withUserSlots(sheetNamed(model), 3);
    sheet.answersSlotSwitch = answers;
    win.plug(sheet);
    QCOMPARE(selectedRadioIndex, 100);
    if (listing) {
        QTest::mouseClick(win.button(101), Qt::LeftButton);
        settle(clock);
    }
    engine().clearWrites();

    // An answering unit's report that crossed is read before its answer.
    if (answers && !unitLast)
        win.model->switchSlot(engine(), 2);
    if (listing)
        emit win.w->device_config_upload();
    else
        QTest::mouseClick(win.button(101), Qt::LeftButton);
    QCOMPARE(slotSwitches(), QStringList { "110e d1" });
    if (!answers && !unitLast)
        engine().queueFrame(0x1206, 2); // sent before the unit took 0x110E d1
    else if (unitLast)
        win.model->switchSlot(engine(), 2);
    clock.advance(delayMs);
    win.drain();
    settle(clock);

    const int shown = answers && unitLast ? 2 : 1;
    QCOMPARE(selectedRadioIndex, 100 + shown);
    QCOMPARE(checkedDeviceButtons(win),
        QStringList { QStringLiteral("RadioButton_%1").arg(100 + shown) });
    QCOMPARE(win.model->activeSlot(), shown);
    QCOMPARE(EQ[1], Device_CB_data[shown]->eq[1]);
    QStringList told { "110e d1" };
    if (!answers)
        told << "110e d1";
    QCOMPARE(slotSwitches(), told);
    QCOMPARE(slotSaves(), QStringList());
    // Nothing more follows.
    clock.passRoundTrip();
    win.drain();
    QCOMPARE(slotSwitches(), told);
}

// A listing checks the slot the unit reported, as the report itself does:
// the unit is not sent there again, on any model, in either list style,
// for the first and the last slot.
void TestUnitPicture::listingFollowsTheReportedSlot_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("active");
    QTest::newRow("one set, numbered") << "A" << 1;
    QTest::newRow("one set, plain, listed twice, first slot") << "five" << 0;
    QTest::newRow("one set, plain, listed twice, last slot") << "five" << 4;
    QTest::newRow("left/right, plain, factory presets") << "B" << 1;
    QTest::newRow("left/right, numbered, last slot") << "ten" << 2;
    QTest::newRow("three slots") << "mirel1" << 2;
    QTest::newRow("lists from its streams") << "C" << 1;
}

void TestUnitPicture::listingFollowsTheReportedSlot()
{
    QFETCH(QString, model);
    QFETCH(int, active);
    SimulatedUnitClock clock;
    QVERIFY(win.open({ "Default" }));
    sim::ModelSheet sheet = sheetNamed(model);
    sheet.activeSlot = active;
    win.plug(sheet);
    QCOMPARE(selectedRadioIndex, 100 + active);
    QCOMPARE(checkedDeviceButtons(win),
        QStringList { QStringLiteral("RadioButton_%1").arg(100 + active) });
    QCOMPARE(slotSwitches(), QStringList());
    QCOMPARE(slotSaves(), QStringList());
    QCOMPARE(win.model->activeSlot(), active);
    // A second listing in the same connection follows it too.
    engine().clearWrites();
    emit win.w->device_config_upload();
    win.drain();
    QCOMPARE(selectedRadioIndex, 100 + active);
    QCOMPARE(slotSwitches(), QStringList());
}

// The slot a unit reported goes with it: another unit that reports no slot
// shows none of it and is not sent there.
void TestUnitPicture::pictureForgottenAtDisconnect()
{
    SimulatedUnitClock clock;
    QVERIFY(win.open({ "Default" }));
    sim::ModelSheet first = sim::tenSlotSheet(3);
    first.activeSlot = 2;
    win.plug(first);
    QCOMPARE(selectedRadioIndex, 102);
    win.unplug();
    sim::ModelSheet second = sim::tenSlotSheet(3);
    second.reportsActiveSlot = false;
    second.activeSlot = 0;
    win.plug(second);
    QCOMPARE(checkedDeviceButtons(win), QStringList());
    QCOMPARE(slotSwitches(), QStringList());
    QCOMPARE(unitSlot(), -1);
}

// "config 2" written over on a full three-slot unit (0x1119 d1) is where the
// unit is: when the unit lists its slots again, slot 1 stays selected and
// the unit on it.
void TestUnitPicture::overwriteIsWhereTheUnitIs()
{
    SimulatedUnitClock clock;
    QVERIFY(win.open({ "Default" }));
    win.plug(sim::mirel1Sheet());
    QCOMPARE(selectedRadioIndex, 100);
    {
        ModalAnswers answers;
        answers.button("config 2");
        QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
        QCOMPARE(answers.pending(), 0);
    }
    QVERIFY(wrote(0x1119, 1));
    QCOMPARE(selectedRadioIndex, 101);
    settle(clock);
    emit win.w->device_config_upload();
    win.drain();
    QCOMPARE(selectedRadioIndex, 101);
    QCOMPARE(checkedDeviceButtons(win), QStringList { QStringLiteral("RadioButton_101") });
    QCOMPARE(win.model->activeSlot(), 1);
}

// Every road that saves the slot being edited asks one question: does the
// unit lack anything of it? Only then are 0x110F and its records written,
// and then the unit holds the edit.
void TestUnitPicture::unitWrittenOnlyWhereItLacks_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("road");
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("writes"); // 0x110F of the slot edited
    const Road roads[]
        = { Road::Click, Road::UnitSwitch, Road::LocalChoice, Road::AutoSave, Road::Quit };
    for (const char* model : { "five", "ten" }) {
        for (Road road : roads) {
            QTest::addRow("%s, %s, %s", model, roadName(road), editName(Edit::None))
                << model << int(road) << int(Edit::None) << 0;
            QTest::addRow("%s, %s, %s", model, roadName(road), editName(Edit::LeftGain))
                << model << int(road) << int(Edit::LeftGain) << 1;
        }
    }
    const struct
    {
        const char* model;
        Road road;
        Edit edit;
        int writes;
    } more[] = {
        { "B", Road::UnitSwitch, Edit::RightOnly, 1 },
        { "B", Road::Click, Edit::RightOnly, 1 },
        { "ten", Road::UnitSwitch, Edit::QOnly, 1 },
        { "five", Road::UnitSwitch, Edit::QOnly, 1 },
        { "ten", Road::UnitSwitch, Edit::MadeWithPlus, 1 },
        { "A", Road::UnitSwitch, Edit::MadeWithPlus, 1 },
        { "ten", Road::UnitSwitch, Edit::MadeWithPlusUntouched, 0 },
        { "five", Road::UnitSwitch, Edit::NormalisedBand, 0 },
        { "ten", Road::UnitSwitch, Edit::NormalisedBand, 0 },
        { "five", Road::Click, Edit::NormalisedBand, 0 },
        { "five", Road::Click, Edit::SavedBefore, 1 },
        { "ten", Road::UnitSwitch, Edit::SavedBefore, 1 },
        { "mirel1", Road::UnitSwitch, Edit::None, 0 },
        { "mirel1", Road::Click, Edit::LeftGain, 1 },
    };
    for (const auto& m : more)
        QTest::addRow("%s, %s, %s", m.model, roadName(m.road), editName(m.edit))
            << m.model << int(m.road) << int(m.edit) << m.writes;
}

void TestUnitPicture::unitWrittenOnlyWhereItLacks()
{
    QFETCH(QString, model);
    QFETCH(int, road);
    QFETCH(int, edit);
    QFETCH(int, writes);
    const Road r = Road(road);
    const Edit e = Edit(edit);
    SimulatedUnitClock clock;
    QVERIFY(win.open({ "Default" }));
    sim::ModelSheet sheet
        = model == "mirel1" ? sheetNamed(model) : withUserSlots(sheetNamed(model), 3);
    if (e == Edit::NormalisedBand) // a low-pass band streamed with +4 dB
        sheet.user[0].left.bands[1] = sheet.user[0].right.bands[1]
            = sim::slotBand({ 1, 2, 8, 5000, 7070 }, 5);
    win.plug(sheet);
    QCOMPARE(selectedRadioIndex, 100);
    MainWindowUi& ui = formOf(win);
    int slot = 0;
    if (e == Edit::MadeWithPlus || e == Edit::MadeWithPlusUntouched) {
        QTest::mouseClick(win.ws->ui->PButton_Add_2, Qt::LeftButton);
        win.finishEdit(win.ws->deviceNameEdit(), "Plus");
        slot = device_config_count - 1;
        QCOMPARE(selectedRadioIndex, 100 + slot);
        QVERIFY(!recordWords(0x110B).empty());
    }
    settle(clock);
    if (e == Edit::RightOnly) {
        QVERIFY(internals(*win.w).checkBox_channel->isVisible());
        rowinput::click(*win.w, internals(*win.w).checkBox_channel);
        QVERIFY(internals(*win.w).checkBox_channel->isChecked());
    }
    if (e == Edit::LeftGain || e == Edit::RightOnly || e == Edit::MadeWithPlus
        || e == Edit::SavedBefore)
        rowinput::typeInto(*win.w, band1().gainText.of(ui), "-9");
    if (e == Edit::QOnly)
        rowinput::typeInto(*win.w, band1().qText.of(ui), "2.5");
    win.drain();
    if (e == Edit::SavedBefore) {
        QTest::mouseClick(win.button(100 + slot + 1), Qt::LeftButton);
        settle(clock);
        QTest::mouseClick(win.button(100 + slot), Qt::LeftButton);
        settle(clock);
    }
    const double editedGain = e == Edit::RightOnly ? Device_CB_data_R[slot]->eq[1]->gain
                                                   : Device_CB_data[slot]->eq[1]->gain;
    const double editedQ
        = e == Edit::RightOnly ? Device_CB_data_R[slot]->eq[1]->Q : Device_CB_data[slot]->eq[1]->Q;

    const int other = slot == 0 ? 1 : 0;
    switch (r) {
    case Road::Click:
        QTest::mouseClick(win.button(100 + other), Qt::LeftButton);
        break;
    case Road::UnitSwitch:
        unitSwitchesTo(clock, other);
        QCOMPARE(selectedRadioIndex, 100 + other);
        break;
    case Road::LocalChoice:
        QTest::mouseClick(win.button(0), Qt::LeftButton);
        break;
    case Road::AutoSave:
        internals(*win.w).autosave_done = 0; // activity since the last one
        win.w->timeoutSlot();
        break;
    case Road::Quit:
        win.quit();
        break;
    }
    if (engine().plugged())
        settle(clock);
    else
        win.ws->runPendingSaves();
    const QString ownWrite = frameText(0x110F, slot);
    QCOMPARE(int(slotSaves().count(ownWrite)), writes);
    // Nothing else was written for a slot nobody touched.
    QCOMPARE(slotSaves().size(), writes);
    // An edit is on the unit: written now, or before.
    const sim::SlotRecord held = win.model->userSlots()[size_t(slot)];
    const sim::SlotBand& band = (e == Edit::RightOnly ? held.right : held.left).bands[0];
    QCOMPARE(band.gainTenths, qRound(editedGain * 10));
    QCOMPARE(band.q, qRound(editedQ * 10000));
}

// A slot in "L+R" (the discard box answered OK on a slot edited "L/R") has
// its right set equal to its left in what the unit gets and what is saved:
// after an edit, and after a state frame that reads the stream again in
// another gain unit (0x1204 193 on a 0.5 dB stream).
void TestUnitPicture::linkedSlotSavesOneSet_data()
{
    QTest::addColumn<bool>("refresh"); // else band 1's gain is typed
    QTest::addColumn<double>("gain"); // band 1 on screen afterwards
    QTest::newRow("after an edit") << false << -9.0;
    QTest::newRow("after a state frame read again in 0.1 dB") << true << 0.8;
}

void TestUnitPicture::linkedSlotSavesOneSet()
{
    QFETCH(bool, refresh);
    QFETCH(double, gain);
    SimulatedUnitClock clock;
    QVERIFY(win.open({ "Default" }));
    sim::ModelSheet sheet = sim::tenSlotSheet(3); // 0.5 dB steps
    sheet.mask = 1; // slot 0 "L/R": its right set differs
    sheet.user[0].left.bands[0] = sim::slotBand({ 1, 1, 8, 1000, 7070 }, 5); // +4 dB
    sheet.user[0].right.bands[0] = sim::slotBand({ 1, 1, -4, 500, 7070 }, 5);
    win.plug(sheet);
    QCOMPARE(selectedRadioIndex, 100);
    MainWindowInternals in = internals(*win.w);
    QCOMPARE(in.comboBox_PEQMode->currentText(), QStringLiteral("L/R"));
    {
        ModalAnswers answers;
        answers.button("OK");
        in.comboBox_PEQMode->setCurrentIndex(0);
        QCOMPARE(answers.pending(), 0);
    }
    QCOMPARE(in.comboBox_PEQMode->currentText(), QStringLiteral("L+R"));
    win.drain();
    QCOMPARE(win.model->mask(), 0);
    engine().clearWrites();
    if (refresh) {
        win.model->switchEqState(engine(), 193);
    } else {
        rowinput::typeInto(*win.w, band1().gainText.of(*in.ui), "-9");
    }
    win.drain();
    QCOMPARE(band1().gainText.of(*in.ui)->text(), gainText(gain));
    // What the unit got last for band 1's gain, left (0x9103) and right (0x9108).
    const std::vector<int32_t> left = recordWords(0x9103);
    const std::vector<int32_t> right = recordWords(0x9108);
    QVERIFY(!left.empty() && !right.empty());
    QCOMPARE(right.back(), left.back());

    QTest::mouseClick(win.button(101), Qt::LeftButton);
    settle(clock);
    QCOMPARE(slotSaves(), QStringList { "110f d0" });
    const sim::SlotRecord held = win.model->userSlots()[0];
    QCOMPARE(held.left.bands[0].gainTenths, qRound(gain * 10));
    QCOMPARE(held.right.bands[0].gainTenths, held.left.bands[0].gainTenths);
    QCOMPARE(held.right.bands[0].frequency, held.left.bands[0].frequency);
    QCOMPARE(held.right.preampWord, held.left.preampWord);
}

TestUnitPicture::ScriptedUse TestUnitPicture::runScriptedUse(
    const sim::ModelSheet& sheet, int actions, int stepMs)
{
    ScriptedUse use;
    SimulatedUnitClock clock;
    if (!win.open({ "Default" }))
        return use;
    win.plug(sheet);
    // The pauses are the script's: the auto-save runs where it says.
    QObject::disconnect(internals(*win.w).autosave_timer, nullptr, win.w.get(), nullptr);
    const int slotCount = device_config_count;
    std::minstd_rand random(20250613);
    const auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    std::map<int, bool> edited; // slot -> edited since the unit stored it
    int frequency = 1000; // every edit a frequency band 1 never had
    const auto selectedSlot
        = [] { return selectedRadioIndex >= 100 ? selectedRadioIndex - 100 : -1; };
    const auto leaving = [&](int next) {
        const int s = selectedSlot();
        if (s >= 0 && s != next && edited[s]) {
            ++use.lacking;
            edited[s] = false;
        }
    };
    for (int step = 0; step < actions; ++step) {
        clock.advance(stepMs / 2 + pick(stepMs));
        const int action = pick(20);
        if (action < 8) { // a click on a slot
            const int next = pick(slotCount);
            if (next == selectedSlot())
                continue;
            leaving(next);
            QTest::mouseClick(win.button(100 + next), Qt::LeftButton);
            ++use.clicks;
        } else if (action < 9) { // a click on the local preset
            if (selectedSlot() < 0)
                continue;
            leaving(-1);
            QTest::mouseClick(win.button(0), Qt::LeftButton);
            ++use.clicks;
        } else if (action < 13) { // the unit's own switch
            const int next = pick(slotCount);
            if (next == selectedSlot() || selectedSlot() < 0)
                continue;
            leaving(next);
            clock.passRoundTrip();
            win.model->switchSlot(engine(), next);
            ++use.unitSwitches;
        } else if (action < 17) { // band 1 of the slot shown edited
            const int s = selectedSlot();
            if (s < 0)
                continue;
            EQ[1]->center_frequency = ++frequency;
            edited[s] = true;
            ++use.edits;
        } else { // a pause: the auto-save
            const int s = selectedSlot();
            if (s >= 0 && edited[s]) {
                ++use.lacking;
                edited[s] = false;
            }
            internals(*win.w).autosave_done = 0;
            win.w->timeoutSlot();
        }
        win.ws->runPendingSaves();
        // A report is read by the link; the rest is done in this thread.
        if (action >= 9 && action < 13)
            win.drain();
        else
            QCoreApplication::processEvents();
    }
    const int last = selectedSlot();
    if (last >= 0 && edited[last])
        ++use.lacking;
    clock.passRoundTrip();
    win.drain();
    QList<int> shown; // band 1's frequency of each slot, as the program holds it
    for (int s = 0; s < slotCount; ++s)
        shown << Device_CB_data[s]->eq[1]->center_frequency;
    win.quit();
    use.flashWrites = int(slotSaves().size());
    // Every edit is on the unit: its next stream lists what the program held.
    const std::vector<sim::SlotRecord> held = win.model->userSlots();
    for (int s = 0; s < slotCount; ++s)
        if (held[size_t(s)].left.bands[0].frequency != shown[s])
            use.lacking = -1; // an edit lost
    return use;
}

// A day's use of a one-set unit, a step every minute or so: the unit's
// flash is written once for each slot edited since the unit stored it, when
// it is left, auto-saved or the program quits; a switch alone writes
// nothing. (The scripted hour below is a left/right unit's.)
void TestUnitPicture::dayOfClicksWritesOnlyWhatChanged()
{
    engine().clearWrites();
    const ScriptedUse use = runScriptedUse(sim::fiveSlotSheet(), 300, 60000);
    QVERIFY(use.clicks > 50 && use.unitSwitches > 30 && use.edits > 30);
    QCOMPARE(use.flashWrites, use.lacking);
    QVERIFY(use.flashWrites < use.clicks + use.unitSwitches);
}

// One scripted hour of a left/right unit: a step every 15 s on average. The
// figure it prints is the flash writes (0x110F) the hour costs.
void TestUnitPicture::scriptedHour()
{
    engine().clearWrites();
    const ScriptedUse use = runScriptedUse(withUserSlots(sim::tenSlotSheet(), 5), 240, 15000);
    qInfo("scripted hour: %d clicks, %d switches of the unit, %d edits, %d flash writes",
        use.clicks, use.unitSwitches, use.edits, use.flashWrites);
    QCOMPARE(use.flashWrites, use.lacking);
}

QTEST_MAIN(TestUnitPicture)
#include "test_unit_picture.moc"
