// "Import Filters" end to end with the real preset panel and the simulated
// devices: "New Configuration" makes a local preset or a device slot, the
// new preset receives the file in both sets, and a connected device gets the
// whole set in 116 frames; a read-only factory preset refuses the import.
#include <QtTest>

#include "band_fixtures.h"
#include "deadlines.h"

#include "dsp/value_deal.h"
#include "editor/editor_state.h"
#include "frame_texts.h"
#include "io/io_state.h"
#include "widgets/customcontrols.h"
#include "test_files.h"
#include "workspace_fixture.h"

using namespace wsfix;

namespace {

constexpr int kUploadFrames = 116;

const QByteArray kFilterFile = "Preamp: -4.44 dB\n"
                               "Filter 1: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.71\n"
                               "Filter 2: ON PK Fc 1000 Hz Gain -3 dB Q 2\n";

// The frames written from the first whole-set upload on.
std::vector<sim::Frame> fromFirstUpload()
{
    const std::vector<sim::Frame> all = engine().writtenFrames();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].command == 0x9E01 && all[i].data == 1)
            return { all.begin() + std::ptrdiff_t(i), all.end() };
    return {};
}

} // namespace

class TestIoE2e : public QObject
{
    Q_OBJECT

    Window win;

    // Import Filters answered "New Configuration", then the buttons `then`
    // (the chooser's); below the slot limit the panel then shows its name
    // edit. `shown` receives what was shown.
    void importAsNewConfiguration(const QString& file, const QStringList& then = {},
        int language = 1, QList<ModalAnswers::Shown>* shown = nullptr)
    {
        ModalAnswers answers;
        answers.file(file).button(language == 1 ? "New Configuration" : "新建配置");
        for (const QString& b : then)
            answers.button(b);
        const QString action = language == 1 ? "Import Filters" : "导入滤波参数";
        triggerMenuItem(internals(*win.w).menu_Import, action);
        if (shown)
            *shown = answers.shown;
        QCOMPARE(answers.pending(), 0);
    }

    // The new preset holds the file in both sets, and a connected device
    // received it: both channels from EQ, every field of every record.
    void checkNewPreset(bool connected, bool tenths)
    {
        for (EQ_data* const* set : { EQ, EQ_R }) {
            QCOMPARE(bandOf(set, 0).section(' ', 0, 0), QString("1"));
            QCOMPARE(set[0]->gain, -4.4);
            QCOMPARE(bandOf(set, 1), QString("1 4 105 5.5 0.71"));
            QCOMPARE(bandOf(set, 2), QString("1 1 1000 -3 2"));
        }
        const std::vector<sim::Frame> frames = fromFirstUpload();
        if (!connected) {
            QVERIFY(frames.empty());
            return;
        }
        QVERIFY(frames.size() >= std::size_t(kUploadFrames));
        QList<uint32_t> commands { 0x9E01, 0x9C01, 0x9C02, 0x9C03, 0x9C04 };
        for (uint32_t b = 1; b <= 11; ++b)
            for (uint32_t field = 1; field <= 10; ++field)
                commands << ((0x90 + b) << 8 | field);
        commands << 0x9E01;
        for (int i = 0; i < kUploadFrames; ++i) {
            QCOMPARE(frames[i].command, commands[i]);
            QCOMPARE(frames[i].total, uint8_t(1));
            QCOMPARE(frames[i].current, uint8_t(1));
        }
        const int32_t preamp = int32_t(value_deal::Get_Modulus(-44));
        const int32_t gain1 = tenths ? 55 : 11;
        const int32_t gain2 = tenths ? -30 : -6;
        const QList<int32_t> head { 1, preamp, 1, preamp, 1, 4, 105, gain1, 7100, 1, 4, 105, gain1,
            7100, 1, 1, 1000, gain2, 20000, 1, 1, 1000, gain2, 20000, 1 };
        for (int i = 0; i < head.size(); ++i)
            QCOMPARE(frames[i].data, head[i]);
        QCOMPARE(frames[kUploadFrames - 1].data, 0);
    }

private slots:
    void initTestCase() { startWindowTests(); }
    void cleanup() { win.close(); }
    void cleanupTestCase() { stopDeviceThreads(); }

    void newLocalPreset_data()
    {
        QTest::addColumn<QString>("model"); // empty: no device
        QTest::newRow("no device") << "";
        QTest::newRow("one set, 0.5 dB") << "A";
        QTest::newRow("left/right, 0.1 dB") << "B";
    }

    void newLocalPreset()
    {
        QFETCH(QString, model);
        QVERIFY(win.open({ "Default" }));
        if (!model.isEmpty()) {
            win.plug(sheetNamed(model));
            // The device's active slot took the selection: back to the local preset.
            QTest::mouseClick(win.button(0), Qt::LeftButton);
        }
        QTRY_COMPARE(biaozhi_name, QString("xxxx"));
        QCOMPARE(selectedRadioIndex, 0);
        const QString file = win.path("filters.txt");
        putFile(file, kFilterFile);
        const QString before = bandOf(EQ, 1);

        importAsNewConfiguration(file);
        QVERIFY(win.ws->localNameEdit());
        QCOMPARE(bandOf(EQ, 1), before); // nothing arrives before the preset is named
        engine().clearWrites();
        win.finishEdit(win.ws->localNameEdit(), "Imp");

        QCOMPARE(win.texts(false), (QStringList { "Default", "Imp" }));
        QCOMPARE(selectedRadioIndex, 1);
        QCOMPARE(EQ[1], CB_data[1]->eq[1]);
        QCOMPARE(EQ_R[1], CB_data_R[1]->eq[1]);
        checkNewPreset(!model.isEmpty(), Gain_flag);
        QCOMPARE(bandOf(CB_data[0]->eq, 1), before); // the preset left keeps its bands
    }

    void newDeviceSlot_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("one set, numbered") << "A";
        QTest::newRow("left/right, plain") << "B";
    }

    void newDeviceSlot()
    {
        QFETCH(QString, model);
        QVERIFY(win.open({ "Default" }));
        win.plug(sheetNamed(model));
        QTest::mouseClick(win.button(100), Qt::LeftButton);
        QTRY_COMPARE(biaozhi_name, QString("yyyy"));
        const int usedSlots = device_config_count;
        const QString file = win.path("filters.txt");
        putFile(file, kFilterFile);

        importAsNewConfiguration(file);
        QVERIFY(win.ws->deviceNameEdit());
        engine().clearWrites();
        win.finishEdit(win.ws->deviceNameEdit(), "DevImp");

        QCOMPARE(device_config_count, usedSlots + 1);
        QCOMPARE(selectedRadioIndex, 100 + usedSlots);
        QCOMPARE(Device_CB_data[usedSlots]->config_name, QString("DevImp"));
        QCOMPARE(EQ[1], Device_CB_data[usedSlots]->eq[1]);
        checkNewPreset(true, Gain_flag);
    }

    // A file of twelve filters: the new preset takes the ten the editor
    // shows, and the user is told how many were left out. The 11th, an
    // active 18000 Hz band no row would show, reaches neither the device nor
    // the files.
    void filtersBeyondTheRowsLeftOut_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("road"); // a local preset, a new slot or the chooser's
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("box");
        const QString english = "Only the first 10 filters were imported, the most the editor "
                                "shows; 2 more in the file were left out.";
        const QString chinese = "最大支持 10 个滤波器：已导入前 10 个，文件中其后 2 个未导入。";
        const auto row = [](const char* name, const char* model, const char* road, int language,
                             const QString& box) {
            QTest::newRow(name) << QString(model) << QString(road) << language << box;
        };
        row("local preset, one set", "A", "local", 1, english);
        row("local preset, left/right, Chinese", "B", "local", 0, chinese);
        row("new slot, one set, Chinese", "A", "new slot", 0, chinese);
        row("new slot, left/right", "B", "new slot", 1, english);
        row("chosen slot of a full unit", "mirel1", "chosen slot", 1, english);
    }

    void filtersBeyondTheRowsLeftOut()
    {
        QFETCH(QString, model);
        QFETCH(QString, road);
        QFETCH(int, language);
        QFETCH(QString, box);
        QVERIFY(win.open({ "Default" }, language));
        win.plug(sheetNamed(model));
        const bool local = road == "local";
        QTest::mouseClick(win.button(local ? 0 : 100), Qt::LeftButton);
        QTRY_COMPARE(biaozhi_name, QString(local ? "xxxx" : "yyyy"));
        QByteArray text = "Preamp: -2 dB\n";
        for (int n = 1; n <= 10; ++n)
            text += QStringLiteral("Filter %1: ON PK Fc %2 Hz Gain 1 dB Q 1\n")
                        .arg(n)
                        .arg(100 * n)
                        .toLatin1();
        text += "Filter 11: ON HSC Fc 18000 Hz Gain 2 dB Q 0.7\n"
                "Filter 12: ON PK Fc 19000 Hz Gain -1 dB Q 1\n";
        const QString file = win.path("twelve.txt");
        putFile(file, text);

        engine().clearWrites();
        const QString ok = language == 1 ? "OK" : "好的";
        QList<ModalAnswers::Shown> shown;
        int index = 101; // "config 2"
        if (road == "chosen slot") {
            importAsNewConfiguration(file, { "config 2", ok }, language, &shown);
        } else {
            importAsNewConfiguration(file, {}, language);
            if (QTest::currentTestFailed())
                return;
            index = local ? 1 : 100 + device_config_count;
            ModalAnswers told;
            told.button(ok);
            win.finishEdit(local ? win.ws->localNameEdit() : win.ws->deviceNameEdit(), "Twelve");
            QCOMPARE(told.pending(), 0);
            shown = told.shown;
        }
        QCOMPARE(selectedRadioIndex, index);
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.last().title, QString("Quorvel"));
        QCOMPARE(shown.last().text, box);
        QCOMPARE(shown.last().choices, QStringList { ok });

        // Ten rows, the file's first ten filters; band 11 as it was: off.
        QTRY_COMPARE(shownRows(*win.w).size(), 11);
        QCOMPARE(shownRows(*win.w).last(), QString("10: 1 0 1000Hz 1.0dB 1.0000"));
        for (EQ_data* const* set : { EQ, EQ_R }) {
            QCOMPARE(bandOf(set, 10), QString("1 1 1000 1 1"));
            QCOMPARE(bandOf(set, 11), QString("0 1 632 0 0.707"));
        }

        // What the device got: band 11 off in every upload.
        win.drain();
        int uploads = 0;
        for (const sim::Frame& f : engine().writtenFrames()) {
            uploads += f.command == 0x9E01 && f.data == 1;
            if (f.command == 0x9B05 || f.command == 0x9B0A)
                QCOMPARE(f.data, 0);
            if (f.command == 0x9B02 || f.command == 0x9B07)
                QCOMPARE(f.data, 632);
        }
        QVERIFY(uploads > 0);

        // What is kept: the preset files, or the device's record of the slot.
        if (!local) {
            emit win.w->close_device_save_config(index);
            win.drain();
            const sim::SlotRecord kept = win.model->userSlots().at(size_t(index - 100));
            QCOMPARE(kept.left.bands[9].frequency, 1000);
            QCOMPARE(int(kept.left.bands[10].status), 0);
            QCOMPARE(int(kept.right.bands[10].status), 0);
        } else {
            win.w->timeoutSlot(); // the idle save
            for (const char* name : { "EQ_config.QVconfig", "EQ_config_R.QVconfig" }) {
                const QJsonArray presets = QJsonDocument::fromJson(
                    readText(win.path(QStringLiteral("Workspace_Config/") + name)).toUtf8())
                                               .array();
                QCOMPARE(presets.size(), 2);
                const QJsonObject saved = presets[1].toObject();
                QCOMPARE(saved.value("eq_10").toString(), QString("1 1 1000 1 1"));
                QCOMPARE(saved.value("eq_11").toString(), QString("0 1 632 0 0.707"));
            }
        }
    }

    // "New Configuration" on a full three-slot unit: the chooser's slot takes
    // the file, as a new slot would, on the device too. The device takes
    // 0x1119 k as "the filters that follow go to slot k": the first filters
    // after it are the upload of the file. Cancel imports nothing.
    void chosenSlotTakesTheFile_data()
    {
        QTest::addColumn<int>("chosen"); // 0 .. 2; 3 Cancel
        QTest::newRow("config 1, the selected slot") << 0;
        QTest::newRow("config 2") << 1;
        QTest::newRow("config 3, the last") << 2;
        QTest::newRow("Cancel") << 3;
    }

    void chosenSlotTakesTheFile()
    {
        QFETCH(int, chosen);
        QVERIFY(win.open({ "Default" }));
        win.plug(sheetNamed("mirel1"));
        QTRY_COMPARE(biaozhi_name, QString("yyyy"));
        QCOMPARE(selectedRadioIndex, 100);
        QCOMPARE(device_config_count, 3);
        const std::vector<sim::SlotRecord> before = win.model->userSlots();
        const QString shown = bandOf(EQ, 1);
        const QString file = win.path("filters.txt");
        putFile(file, kFilterFile);

        engine().clearWrites();
        importAsNewConfiguration(
            file, { chosen < 3 ? QStringLiteral("config %1").arg(chosen + 1) : "Cancel" });
        if (QTest::currentTestFailed())
            return;
        const std::vector<sim::Frame> frames = engine().writtenFrames();
        const auto at = [&frames](uint32_t command, int32_t data, std::size_t from = 0) {
            return frameIndex(frames, command, data, from);
        };
        if (chosen == 3) {
            QCOMPARE(selectedRadioIndex, 100);
            QCOMPARE(bandOf(EQ, 1), shown);
            QCOMPARE(at(0x1119, 0) + at(0x1119, 1) + at(0x1119, 2), 3 * frames.size());
            QCOMPARE(at(0x9E01, 1), frames.size());
        } else {
            QCOMPARE(selectedRadioIndex, 100 + chosen);
            QVERIFY(win.button(100 + chosen)->isChecked());
            QCOMPARE(EQ[1], Device_CB_data[chosen]->eq[1]);
            QCOMPARE(EQ_R[1], Device_CB_data_R[chosen]->eq[1]);
            for (EQ_data* const* set : { EQ, EQ_R }) {
                QCOMPARE(bandOf(set, 1), QString("1 4 105 5.5 0.71"));
                QCOMPARE(bandOf(set, 2), QString("1 1 1000 -3 2"));
            }
            const std::size_t target = at(0x1119, chosen);
            QVERIFY2(target < frames.size(), "no 0x1119 of the chosen slot");
            const std::size_t upload = at(0x9E01, 1, target);
            QVERIFY2(upload + 10 < frames.size(), "no upload after 0x1119");
            for (std::size_t i = target + 1; i < upload; ++i)
                QVERIFY2((frames[i].command >> 12) != 0x9 && frames[i].command != 0x110E
                        && frames[i].command != 0x110B,
                    qPrintable(QString::number(frames[i].command, 16)));
            // Band 1 of the upload: type, frequency, gain in tenths, Q, status.
            for (int field = 0; field < 5; ++field) {
                QCOMPARE(frames[upload + 5 + field].command, uint32_t(0x9101 + field));
                QCOMPARE(frames[upload + 5 + field].data,
                    (QList<int32_t> { 4, 105, 55, 7100, 1 })[field]);
            }
        }

        // The device's records: the chosen slot holds the file's band 1 and
        // keeps its name; the others are as they were.
        win.drain();
        const std::vector<sim::SlotRecord> after = win.model->userSlots();
        QCOMPARE(after.size(), before.size());
        const auto fields = [](const sim::SlotBand& b) {
            return QList<int> { b.status, b.type, b.frequency, b.gainTenths, b.q };
        };
        const QList<int> fromFile { 1, 4, 105, 55, 7100 };
        for (std::size_t k = 0; k < after.size(); ++k) {
            QCOMPARE(after[k].name, before[k].name);
            const QList<int> expected
                = int(k) == chosen ? fromFile : fields(before[k].left.bands[0]);
            QCOMPARE(fields(after[k].left.bands[0]), expected);
        }
    }

    // A factory preset of a device whose factory presets are read-only
    // refuses the import before any file dialog.
    void factoryPresetRefuses()
    {
        QVERIFY(win.open({ "Default" }));
        win.plug(sheetNamed("B"));
        QVERIFY(!execute_biaozhi);
        QTest::mouseClick(win.button(108), Qt::LeftButton);
        QTRY_COMPARE(morendevice_name, QString("Warm"));
        QCOMPARE(biaozhi_name, QString("yyyy"));
        const QString before = bandOf(EQ, 1);
        ModalAnswers answers;
        answers.button("OK");
        triggerMenuItem(internals(*win.w).menu_Import, "Import Filters");
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.shown.size(), 1);
        QCOMPARE(answers.shown[0].kind, ModalAnswers::Kind::Dialog);
        QVERIFY(answers.shown[0].text.startsWith("The preset configuration cannot be modified"));
        QCOMPARE(bandOf(EQ, 1), before);
    }
};

QTEST_MAIN(TestIoE2e)
#include "test_io_e2e.moc"
