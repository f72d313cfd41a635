// The Import and Export menus and the curve pickers on a real main window:
// every road in both languages, answered through the modal seam, checked
// through the files written, the curve list, the settings file, the pickers,
// the chart series and the frames sent; the file dialogs themselves are shown
// for their look.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtCharts/QChartView>
#include <QWindow>

#include <cmath>
#include <memory>

#include "band_fixtures.h"
#include "deadlines.h"
#include "app/macapplication.h"
#include "app/mainwindow.h"
#include "window_internals.h"
#include "app/mainwindow_style.h"
#include "app/mainwindow_ui.h"
#include "device/device_state.h"
#include "device/hid_device.h"
#include "device/threads.h"
#include "dsp/band.h"
#include "dsp/grid.h"
#include "dsp/response.h"
#include "editor/editor_state.h"
#include "io/csv_files.h"
#include "io/curve_name_dialog.h"
#include "io/filter_text.h"
#include "io/io_state.h"
#include "plot/curve_item.h"
#include "plot/response_chart.h"
#include "settings/systemsetting.h"
#include "store/channel_modes.h"
#include "store/curve_list.h"
#include "store/number_text.h"
#include "store/paths.h"
#include "store/settings.h"
#include "widgets/accountitem.h"
#include "widgets/customcontrols.h"
#include "widgets/resources.h"
#include "modal_answers.h"
#include "modal_guard.h"
#include "opened_device.h"
#include "screen_image.h"
#include "test_files.h"
#include "warning_log.h"
#include "when_shown.h"
#include "window_fixture.h"

namespace {

// Parses the curve list file as a JSON array; if the bytes are not a JSON array, the result is an
// empty array, so an index check after it fails rather than crashes.
QJsonArray curveListFile()
{
    return QJsonDocument::fromJson(fileBytes(curveListFilePath())).array();
}

// Parses the settings file as a JSON object, empty when the bytes are not one, so a `value(...)`
// lookup on a missing key reads as 0 or an empty string.
QJsonObject settingsFile()
{
    return QJsonDocument::fromJson(fileBytes(settingsFilePath())).object();
}

// Frames of a whole-set upload: begin, four preamp values, ten per band, end.
constexpr int kUploadFrames = 116;

// A foreign measurement: header, three rows around the grid.
const QByteArray kForeignCsv = "* a measurement\nFrequency(Hz),SPL(dB)\n20,1\n500,3\n22000,5\n";

// An own curve file on the grid: level = k / 10 + shift.
QByteArray ownCurve(double shift = 0.0)
{
    // Row k holds grid frequency k and level k / 10 + shift. Row 10 with no shift is 1.0 dB, and
    // with shift r it is 1.0 + r; the picker tests check the drawn point at index 10 against these
    // values.
    CurveRows rows;
    for (std::size_t k = 0; k < kGridSize; ++k)
        rows.append({ freqs1[k], double(k) / 10.0 + shift });
    return curveFileText(rows);
}

// The same with the level of the last row written as `level`.
QByteArray ownCurveEndingIn(const QByteArray& level)
{
    QByteArray file = ownCurve();
    // Searching back from size - 2 skips the final newline and finds the comma of the last row;
    // cutting just after it keeps that row's frequency, so only its level text is replaced.
    file.truncate(file.lastIndexOf(',', file.size() - 2) + 1);
    return file + level + '\n';
}

// A preamp line and two filters. importYes expects filter 1 to read back as "1 4 105 5.5 0.71" and
// the preamp as -4.4, and workFinishedUploads expects filter 2 as "1 1 1000 -3 2".
const QString kFilterText = QStringLiteral("Preamp: -4.44 dB\n"
                                           "Filter 1: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.71\n"
                                           "Filter 2: ON PK Fc 1000 Hz Gain -3 dB Q 2\n");

// What decides how a file dialog reads: the style sheets on it and above it,
// and the colours and font of its captions and fields.
struct DialogLook
{
    // Class names are collected from the dialog upward through its parents, so a sheet set on the
    // main window shows up here even though the dialog sets none.
    QStringList sheets; // classes of the widgets, the dialog on up, that wear one
    // One entry per named child. A child that is not found is written as "name: missing", so two
    // looks still compare entry by entry.
    QStringList parts; // "name: colours, font" per caption and field
};

// Builds a DialogLook that two dialogs can be compared by. fileDialogsLookAlike compares a bare,
// unparented dialog with one opened from the window.
DialogLook lookOf(QFileDialog& dialog)
{
    DialogLook look;
    // Walks parentWidget() until it is null and notes every widget whose own style sheet is
    // non-empty.
    for (QWidget* w = &dialog; w; w = w->parentWidget())
        if (!w->styleSheet().isEmpty())
            look.sheets << QString::fromLatin1(w->metaObject()->className());
    // The six captions and fields of a non-native QFileDialog, looked up by object name.
    for (const char* name : { "lookInLabel", "lookInCombo", "fileNameLabel", "fileNameEdit",
             "fileTypeLabel", "fileTypeCombo" }) {
        auto* part = dialog.findChild<QWidget*>(QLatin1String(name));
        if (!part) {
            look.parts << QString::fromLatin1(name) + ": missing";
            continue;
        }
        // Polishing first makes palette() and font() show what any style sheet gives the widget,
        // not the values from before it was styled.
        part->ensurePolished();
        QStringList colours;
        // Six palette roles cover the background, text, field and button colours, so a dark sheet
        // that changes any of them makes the strings differ.
        for (QPalette::ColorRole role : { QPalette::Window, QPalette::WindowText, QPalette::Base,
                 QPalette::Text, QPalette::Button, QPalette::ButtonText })
            colours << part->palette().color(role).name();
        look.parts << QStringLiteral("%1: %2, %3")
                          .arg(QLatin1String(name), colours.join(' '), part->font().toString());
    }
    return look;
}

QString menuText(int language, const char* english, const char* chinese)
{
    // Only language 1 gets the English text. Every other value, including the language 2 rows in
    // the data tables, gets the Chinese one.
    return language == 1 ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

} // namespace

// Each test builds its own main window on fresh settings in a temporary folder, drives it through
// menus and pickers, and answers its dialogs through ModalAnswers.
class TestIoWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Built lazily by window(), so a test can write settings and curve files first; cleanup()
    // destroys it after every test.
    std::unique_ptr<MainWindow> w;

    // Every file a test writes or expects lies inside the temporary folder made in init().
    QString path(const QString& rel) const { return dir->filePath(rel); }

    // Settings the window reads when it is built.
    void presetSettings(int language, bool targetShown = true, bool sourceShown = true)
    {
        // config_Init() resets the settings before the four fields are set. Config_update() then
        // runs after them, so the window built afterwards starts from these values and from no
        // earlier test's.
        config_Init();
        sysSetValue.Language = language;
        sysSetValue.Target_Mark = targetShown;
        sysSetValue.Source_Mark = sourceShown;
        // Pointing the export folder at the temporary folder means the export dialogs open there;
        // exportResponse checks this as the start folder.
        sysSetValue.EQ_save_file_path = dir->path();
        Config_update();
    }

    // The channel mode of local preset 0, which the window starts in
    // (0 "L+R", 1 "L/R", the first-start mode).
    void presetChannelMode(int mode)
    {
        // Only mode 0 writes a file. Mode 1 is the first-start mode, so leaving the file out is
        // how a test gets it.
        if (mode == 0)
            putFile(channelModeFilePath(), "0:0\n");
    }

    MainWindow& window()
    {
        // The first call builds the window with whatever settings and files are in place at that
        // moment; later calls return the same window.
        if (!w)
            w = std::make_unique<MainWindow>();
        return *w;
    }

    int seriesPoints(int series)
    {
        // Counts the points in one chart series, with the series picked by a ResponseChart
        // constant such as kTarget or kSource.
        return int(ResponseChart(internals(window()).chartView).curve(series)->points().size());
    }

    // The rows shown in a picker's list, by name.
    QStringList rowNames(QListWidget* list)
    {
        // Every list item is expected to carry an AccountItem widget. The names are trimmed so
        // that padding in a row's text does not affect the comparison.
        QStringList names;
        for (int r = 0; r < list->count(); ++r)
            names << static_cast<AccountItem*>(list->itemWidget(list->item(r)))
                         ->getAccountName()
                         .trimmed();
        return names;
    }

    AccountItem* row(QListWidget* list, int r)
    {
        // The same cast as rowNames, for one row; tests use it to read the row's entry index or to
        // click its remove button.
        return static_cast<AccountItem*>(list->itemWidget(list->item(r)));
    }

    // The window, shown, in English, with the files of its two first-start
    // curve entries in place.
    MainWindow& shownWithCurveFiles()
    {
        // The files are written before the window is built, so both first-start entries can be
        // read when a picker chooses them.
        putFile(path("test.csv"), ownCurve());
        putFile(path("harman_over-ear_2018.csv"), ownCurve());
        presetSettings(1);
        window().show();
        return window();
    }

    // Imports a curve file through the menu, naming it `name` when asked.
    void importCurve(const QString& action, const QString& file, const QString& name)
    {
        // Queues two answers in order: the file dialog gets `file`, then the name dialog gets
        // `name` typed and accepted.
        ModalAnswers answers;
        answers.file(file).typeAndAccept(name);
        triggerMenuItem(internals(window()).menu_Import, action);
        // A pending count of 0 shows that both queued answers were used, so the import reached the
        // name dialog and did not stop at an error box.
        QCOMPARE(answers.pending(), 0);
    }

private slots:
    void initTestCase()
    {
        // Warnings are collected for the whole run so cleanup() can search them after each test.
        initResources();
        testsupport::installWarningLog();
    }

    void init()
    {
        // The globals below outlive a window, so each test starts them from these values; "xxxx"
        // is the kind the filter tests use for a local preset.
        testsupport::warningLog().clear();
        // freshWindowDir() gives each test an empty folder; the QVERIFY stops the test before
        // path() could use a null pointer.
        dir = freshWindowDir();
        QVERIFY(dir);
        fre_show_sign = false;
        tar_show_sign = false;
        Parameter_Path.clear();
        biaozhi_name = QStringLiteral("xxxx");
        morendevice_name.clear();
        execute_biaozhi = false;
        Gain_flag = false;
    }

    void cleanup()
    {
        // The window is destroyed before the warnings are searched, so warnings raised during
        // destruction are caught too.
        w.reset();
        // Qt's connect-by-name prints "No matching signal" for a slot named like an
        // auto-connection with no matching signal. Any such warning fails the test.
        for (const QString& warning : testsupport::warningLog())
            QVERIFY2(!warning.contains("No matching signal"), qPrintable(warning));
    }

    // Device threads may have been started by a window; they are stopped once, after the last
    // test.
    void cleanupTestCase() { stopDeviceThreads(); }

    // ---- the pickers ----

    void pickersBuilt()
    {
        // English settings, built but not shown: checks what both pickers look like before any
        // interaction.
        presetSettings(1);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        // Pairs each combo box with its list, so the same checks run on the source and the target
        // picker.
        const std::pair<CustomComboBox*, QListWidget*> pickers[]
            = { { in.ui->comboBox, in.sourceCurveList },
                  { in.ui->comboBox_2, in.targetCurveList } };
        for (const auto& [combo, list] : pickers) {
            QVERIFY(combo->isEditable());
            QVERIFY(combo->lineEdit()->isReadOnly());
            // The list is the combo's popup view and shares its model, so a row shown in the list
            // and an item of the combo are the same entry.
            QCOMPARE(combo->view(), list);
            QCOMPARE(combo->model(), list->model());
            QCOMPARE(combo->maxVisibleItems(), 5);
            QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QVERIFY(list->styleSheet().startsWith("QListWidget{outline:0px; border-radius:20px;"));
            // The popup's window is frameless, without a shadow and translucent, so only the
            // list's rounded sheet is drawn.
            const Qt::WindowFlags flags = list->window()->windowFlags();
            QVERIFY(flags.testFlag(Qt::FramelessWindowHint)
                && flags.testFlag(Qt::NoDropShadowWindowHint));
            QVERIFY(list->window()->testAttribute(Qt::WA_TranslucentBackground));
        }
        QCOMPARE(in.ui->comboBox->lineEdit()->placeholderText(), QString("Source FR"));
        QCOMPARE(in.ui->comboBox_2->lineEdit()->placeholderText(), QString("Target"));
        // The first-start list: one source and one target entry, none chosen.
        QCOMPARE(rowNames(in.sourceCurveList), QStringList { "fre1" });
        QCOMPARE(rowNames(in.targetCurveList), QStringList { "Harman OE" });
        QCOMPARE(in.sourceCurveRows, 1);
        QCOMPARE(in.targetCurveRows, 1);
        // With no target chosen, the combo's current text is its placeholder, and tar_show_sign
        // stays false.
        QCOMPARE(in.ui->comboBox_2->currentText(), QString("Target"));
        QVERIFY(!tar_show_sign);
    }

    void startupChoosesTheRememberedCurves()
    {
        // Only the target's file is written, and entry 1 is remembered. The window must load it
        // while it is built, without any click.
        putFile(path("harman_over-ear_2018.csv"), ownCurve());
        presetSettings(1);
        sysSetValue.Pre_select_tar_index = 1;
        Config_update();
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        QVERIFY(tar_show_sign);
        QVERIFY(!fre_show_sign);
        QCOMPARE(in.tar_list.size(), qsizetype(kGridSize));
        // Row 10 of ownCurve() is 10 / 10 = 1.0 dB at freqs1[10].
        QCOMPARE(in.tar_list[10], (QList<double> { freqs1[10], 1.0 }));
        QCOMPARE(in.ui->comboBox_2->currentText(), QString("Harman OE"));
        QCOMPARE(in.currentTargetName, QString("Harman OE"));
        QCOMPARE(seriesPoints(ResponseChart::kTarget), int(kGridSize));
        // A curve chosen at startup gets the same picker sheet as one chosen later, and the same
        // 14-pixel font.
        QCOMPARE(in.ui->comboBox_2->styleSheet(), FormSheet::curvePicker("comboBox_2"));
        // Its name is drawn in the sheet's font, as a curve chosen later is.
        QCOMPARE(in.ui->comboBox_2->lineEdit()->font().pixelSize(), 14);
        // The source entry names a file that is not there: an empty curve, no crash.
        mw.fre_sltShowAccountInfo(0, "fre1");
        QVERIFY(in.fre_list.isEmpty());
        QCOMPARE(in.ui->comboBox->currentText(), QString("fre1"));
        QCOMPARE(settingsFile().value("Pre_select_fre_index").toInt(), 0);
    }

    void rowClickChoosesTheCurve()
    {
        // Language 0 here, so the click road is also exercised with the Chinese texts.
        putFile(path("test.csv"), ownCurve());
        presetSettings(0);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        // The row widget appears only once the popup is shown, so the test waits for it to be
        // visible before clicking it.
        in.ui->comboBox->showPopup();
        AccountItem* item = row(in.sourceCurveList, 0);
        QTRY_VERIFY(item->isVisible());
        QTest::mouseClick(item, Qt::LeftButton);
        QVERIFY(fre_show_sign);
        QCOMPARE(in.fre_list.size(), qsizetype(kGridSize));
        QCOMPARE(sysSetValue.Pre_select_fre_index, 0);
        QCOMPARE(settingsFile().value("Pre_select_fre_index").toInt(), 0);
        QCOMPARE(seriesPoints(ResponseChart::kSource), int(kGridSize));
        QCOMPARE(in.ui->comboBox->currentText(), QString("fre1"));
        // The choice is checked as soon as the click returns; closing the popup may come later, so
        // that check waits.
        QTRY_VERIFY(!in.sourceCurveList->isVisible());
    }

    // Keys in an open picker whose highlighted row is not the chosen one:
    // Enter, Return and Space choose it as a click does, the keypad's Enter
    // too, Escape changes nothing. Either way the label and the drawn curve
    // agree.
    void pickerKeys_data()
    {
        // Ten rows: Return, Enter, keypad Enter, Space and Escape, for each picker.
        QTest::addColumn<bool>("target");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("chooses");
        const Qt::KeyboardModifiers none = Qt::NoModifier;
        for (const bool target : { true, false }) {
            const char* picker = target ? "target" : "source";
            QTest::addRow("%s, Return", picker) << target << int(Qt::Key_Return) << none << true;
            QTest::addRow("%s, Enter", picker) << target << int(Qt::Key_Enter) << none << true;
            QTest::addRow("%s, keypad Enter", picker)
                << target << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                << true;
            QTest::addRow("%s, Space", picker) << target << int(Qt::Key_Space) << none << true;
            QTest::addRow("%s, Escape", picker) << target << int(Qt::Key_Escape) << none << false;
        }
    }

    // After the two imports, the chosen entries are the imported ones, B (2) and S (3). Each key
    // is pressed with row 0 highlighted, so a key that chooses moves the choice away from them.
    void pickerKeys()
    {
        QFETCH(bool, target);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, chooses);
        MainWindow& mw = shownWithCurveFiles();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        const MainWindowInternals in = internals(mw);
        // Each picker gets a second curve, which is then the chosen one.
        putFile(path("m.csv"), kForeignCsv);
        // The same foreign file is imported for both types, under different names, so each picker
        // holds two entries and the imported one is chosen.
        importCurve("Target", path("m.csv"), "B"); // entry 2
        importCurve("SourceFR", path("m.csv"), "S"); // entry 3

        CustomComboBox* combo = target ? in.ui->comboBox_2 : in.ui->comboBox;
        QListWidget* list = target ? in.targetCurveList : in.sourceCurveList;
        const CurveRows& curve = target ? in.tar_list : in.fre_list;
        // A reference, so it reads the remembered index after the key, not the value it had here.
        const int32_t& remembered
            = target ? sysSetValue.Pre_select_tar_index : sysSetValue.Pre_select_fre_index;
        const int series = target ? ResponseChart::kTarget : ResponseChart::kSource;
        const QString first = target ? "Harman OE" : "fre1";
        const QString chosen = target ? "B" : "S";
        // Copied before the key, so the test can show that Escape left the chosen curve as it was.
        const CurveRows chosenCurve = curve;
        const auto* drawn = ResponseChart(in.chartView).curve(series);
        // The drawn point at index 10 of the imported curve, the value it must keep when nothing
        // is chosen.
        const QPointF chosenPoint = drawn->points().at(10);

        combo->showPopup();
        QTRY_VERIFY(row(list, 0)->isVisible());
        // Highlights row 0 while the chosen entry is elsewhere, so a key that chooses has a
        // visible effect.
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key(key), modifiers);
        QTRY_VERIFY(!list->isVisible());

        // Read back from the first entry's file, so the expected curve is the one the window loads
        // on choosing it.
        const CurveRows firstCurve
            = importFromCSV(path(target ? "harman_over-ear_2018.csv" : "test.csv"));
        QCOMPARE(combo->currentText(), chooses ? first : chosen);
        QCOMPARE(combo->styleSheet(), FormSheet::curvePicker(combo->objectName()));
        // A choosing key stores row 0's entry index; Escape keeps 2 for the target and 3 for the
        // source.
        QCOMPARE(remembered, chooses ? row(list, 0)->getItemWidgetIndex() : (target ? 2 : 3));
        QCOMPARE(curve, chooses ? firstCurve : chosenCurve);
        QCOMPARE(int(drawn->points().size()), int(kGridSize));
        QCOMPARE(drawn->points().at(10), chooses ? QPointF(freqs1[10], 1.0) : chosenPoint);
    }

    // One highlight in an open picker, moved by the keys and by the mouse;
    // Enter, Return and Space choose the highlighted row as a click does,
    // Escape leaves everything as it was. The keys go where a keyboard's go:
    // to the focus widget of the open popup. Seven rows, five in view, so
    // the keys scroll the list beneath a resting pointer.
    void pickerHighlight_data()
    {
        QTest::addColumn<bool>("target");
        QTest::addColumn<bool>("keypad"); // the keypad's keys, Num Lock off
        QTest::newRow("target") << true << false;
        QTest::newRow("source") << false << false;
        QTest::newRow("target, keypad") << true << true;
        QTest::newRow("source, keypad") << false << true;
    }

    // Six imports after the first-start entry give seven rows. Row r is ownCurve(r), so its point
    // at index 10 is 1.0 + r dB, and row 6 is chosen last.
    void pickerHighlight()
    {
        QFETCH(bool, target);
        QFETCH(bool, keypad);
        MainWindow& mw = shownWithCurveFiles();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        const MainWindowInternals in = internals(mw);
        // Row r draws its curve r dB up; the last one imported is chosen.
        const QString action = target ? "Target" : "SourceFR";
        // The same file name is rewritten before each import, so every stored copy holds a
        // different shift.
        for (int r = 1; r <= 6; ++r) {
            putFile(path("own.csv"), ownCurve(r));
            importCurve(action, path("own.csv"), QString("C%1").arg(r));
        }

        CustomComboBox* combo = target ? in.ui->comboBox_2 : in.ui->comboBox;
        QListWidget* list = target ? in.targetCurveList : in.sourceCurveList;
        QCOMPARE(list->count(), 7);
        const int32_t& remembered
            = target ? sysSetValue.Pre_select_tar_index : sysSetValue.Pre_select_fre_index;
        const auto* drawn = ResponseChart(in.chartView)
                                .curve(target ? ResponseChart::kTarget : ResponseChart::kSource);
        // Maps the remembered entry index back to a list row, or -1 when no row has it.
        const auto chosenRow = [&] {
            for (int r = 0; r < list->count(); ++r)
                if (row(list, r)->getItemWidgetIndex() == remembered)
                    return r;
            return -1;
        };
        // The rows in view drawn in the highlight colour.
        const auto highlighted = [&] {
            // Grabs the viewport and samples one pixel 3 pixels inside each row's left edge, at
            // mid height. The point is scaled by the device pixel ratio to land on the matching
            // image pixel, and rows scrolled out of view are skipped.
            const QImage shot = list->viewport()->grab().toImage();
            QList<int> rows;
            for (int r = 0; r < list->count(); ++r) {
                const QRect box = list->visualItemRect(list->item(r));
                const QPoint at(box.left() + 3, box.center().y());
                if (list->viewport()->rect().contains(at)
                    && shot.pixelColor(at * shot.devicePixelRatio()) == QColor(56, 56, 56))
                    rows << r;
            }
            return rows;
        };
        const auto open = [&] {
            combo->showPopup();
            // Waits for both the list and an active popup, because press() sends keys to the
            // popup's focus widget.
            QTRY_VERIFY(list->isVisible() && QApplication::activePopupWidget());
        };
        // The keypad has Enter and, with Num Lock off, the arrows, pages,
        // Home and End; not Return, Space or Escape.
        const auto press = [&](Qt::Key key) {
            QWidget* popup = QApplication::activePopupWidget();
            QVERIFY(popup);
            // With Num Lock off the keypad sends arrows, pages, Home, End and Enter, so only those
            // keys get the keypad modifier.
            const bool onKeypad
                = keypad && key != Qt::Key_Return && key != Qt::Key_Space && key != Qt::Key_Escape;
            // Falls back to the popup itself when it has no focus widget, so a key is always
            // delivered somewhere.
            QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, key,
                onKeypad ? Qt::KeypadModifier : Qt::NoModifier);
        };
        const auto chosen = [&](int r) {
            // The popup closes at once, inside the key's handling.
            QVERIFY(!list->isVisible());
            QCOMPARE(chosenRow(), r);
            QCOMPARE(combo->currentText(), rowNames(list).at(r));
            QCOMPARE(combo->styleSheet(), FormSheet::curvePicker(combo->objectName()));
            QCOMPARE(int(drawn->points().size()), int(kGridSize));
            // Row r's curve is shifted by r, so the point at index 10 must be 1.0 + r dB; for
            // example, row 5 gives 6.0.
            QCOMPARE(drawn->points().at(10), QPointF(freqs1[10], 1.0 + r));
        };
        using Rows = QList<int>;

        // A pointer resting in the middle of the popup when it opens moves
        // nothing: the highlight starts on the chosen row.
        open();
        // The centre of the open list in global coordinates. The popup is closed again before the
        // pointer is moved there.
        const QPoint middle = list->viewport()->mapToGlobal(list->viewport()->rect().center());
        press(Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        // Moving the pointer while the popup is closed means it is already resting there when the
        // popup opens, with no move event to change the highlight.
        QTest::mouseMove(&mw, mw.mapFromGlobal(middle));
        open();
        QTRY_VERIFY(list->viewport()->underMouse());
        // Only row 6, the chosen one, is highlighted, even though the pointer rests over another
        // row.
        QCOMPARE(highlighted(), Rows { 6 });

        // Each key, then the one row highlighted after it.
        const auto walk = [&](std::initializer_list<std::pair<Qt::Key, int>> steps) {
            // After every key exactly one row may be highlighted, and it must be the expected one.
            for (const auto& [key, after] : steps) {
                press(key);
                QCOMPARE(highlighted(), Rows { after });
            }
        };

        // End, Up, Enter: the row above the last.
        walk({ { Qt::Key_End, 6 }, { Qt::Key_Up, 5 } });
        press(Qt::Key_Enter);
        chosen(5);
        // Stops here after a failure, because the later steps depend on which row this one chose.
        if (QTest::currentTestFailed())
            return;

        // Down from the chosen row, then Return: the next one.
        open();
        // Reopening starts the highlight on the newly chosen row 5, not where it last was.
        QCOMPARE(highlighted(), Rows { 5 });
        walk({ { Qt::Key_Down, 6 } });
        press(Qt::Key_Return);
        chosen(6);
        if (QTest::currentTestFailed())
            return;

        // A page is the five rows in view; the highlight stops at either end
        // and stays in view; Escape changes nothing.
        open();
        // Five rows in view make a page. From 6, PageUp goes to 1 and PageDown from 0 goes to 5;
        // Up at 0 and Down at 6 stay put.
        walk({ { Qt::Key_PageUp, 1 }, { Qt::Key_Up, 0 }, { Qt::Key_Up, 0 }, { Qt::Key_PageDown, 5 },
            { Qt::Key_Down, 6 }, { Qt::Key_Down, 6 }, { Qt::Key_Home, 0 }, { Qt::Key_End, 6 },
            { Qt::Key_PageUp, 1 }, { Qt::Key_Home, 0 } });
        press(Qt::Key_Escape);
        // Escape keeps row 6, and the settings file agrees with the remembered index.
        chosen(6);
        QCOMPARE(
            settingsFile().value(target ? "Pre_select_tar_index" : "Pre_select_fre_index").toInt(),
            remembered);
        if (QTest::currentTestFailed())
            return;

        // The mouse moves the same highlight, and the keys move it on from
        // there, leaving no second one under the mouse. The moves go to the
        // popup's window, which takes each at once; each goes somewhere new,
        // as a move to where the pointer already is is none.
        open();
        QCOMPARE(highlighted(), Rows { 6 });
        // Each move goes to a new row, so Qt sees a real move each time.
        for (int r : { 2, 3 }) {
            QWidget* popup = QApplication::activePopupWidget();
            QVERIFY(popup);
            const AccountItem* over = row(list, r);
            // Sent to the popup's QWindow, at a point 20 pixels into the row, converted through
            // global coordinates.
            QTest::mouseMove(
                popup->windowHandle(), popup->mapFromGlobal(over->mapToGlobal(QPoint(20, 20))));
            QCOMPARE(highlighted(), Rows { r });
        }
        // The keys continue from the row the mouse reached: Down from 3 gives 4 and Up returns to
        // 3, with no second highlight left under the pointer.
        walk({ { Qt::Key_Down, 4 }, { Qt::Key_Up, 3 } });
        press(Qt::Key_Space);
        chosen(3);
    }

    // A closed picker that has the keyboard (its text clicked, its list
    // closed) takes no key as a choice or an entry: its rows stay the curves
    // of its type in the curve list, its label, its curve and the remembered
    // choice stay as they were. Then the open list still chooses with Enter.
    void closedPickerKeys_data()
    {
        // Twelve rows: both pickers, three states, two languages.
        QTest::addColumn<bool>("target");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("language");
        for (const bool target : { true, false })
            for (const char* state : { "a curve chosen", "none chosen", "the chosen one removed" })
                for (const int language : { 1, 0 })
                    QTest::addRow("%s, %s, %s", target ? "target" : "source", state,
                        language == 1 ? "English" : "Chinese")
                        << target << QString(state) << language;
    }

    // test.csv is shifted 0 and the Harman file 1, so choosing the first row later gives 1.0 for
    // the source and 2.0 for the target at index 10.
    void closedPickerKeys()
    {
        QFETCH(bool, target);
        QFETCH(QString, state);
        QFETCH(int, language);
        putFile(path("test.csv"), ownCurve());
        putFile(path("harman_over-ear_2018.csv"), ownCurve(1));
        presetSettings(language);
        // Two curves of each type, the second of each chosen by the import;
        // a third to remove where the chosen one is removed.
        window().show();
        // own.csv, shifted 2, backs every imported entry in this test.
        putFile(path("own.csv"), ownCurve(2));
        const QString targetAction = menuText(language, "Target", "导入目标曲线");
        const QString sourceAction = menuText(language, "SourceFR", "导入源频响曲线");
        importCurve(targetAction, path("own.csv"), "B"); // entry 2
        importCurve(sourceAction, path("own.csv"), "S"); // entry 3
        // Importing "gone" as entry 4 makes it chosen; removing it leaves that picker with nothing
        // chosen but still two entries.
        if (state == "the chosen one removed") {
            importCurve(target ? targetAction : sourceAction, path("own.csv"), "gone"); // entry 4
            window().sltRemoveAccount(4);
        } else if (state == "none chosen") {
            // Built again with nothing remembered.
            w.reset();
            sysSetValue.Pre_select_fre_index = -1;
            sysSetValue.Pre_select_tar_index = -1;
            Config_update();
            window().show();
        }
        MainWindow& mw = window();
        // The window must be active so the click below puts keyboard focus in the combo's line
        // edit.
        mw.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mw));
        const MainWindowInternals in = internals(mw);
        CustomComboBox* combo = target ? in.ui->comboBox_2 : in.ui->comboBox;
        QListWidget* list = target ? in.targetCurveList : in.sourceCurveList;
        const CurveRows& curve = target ? in.tar_list : in.fre_list;
        const int32_t& remembered
            = target ? sysSetValue.Pre_select_tar_index : sysSetValue.Pre_select_fre_index;
        const auto* drawn = ResponseChart(in.chartView)
                                .curve(target ? ResponseChart::kTarget : ResponseChart::kSource);
        // The expected rows are read from the curve list file, by type, in file order.
        const QString type = target ? "tar" : "fre";
        QStringList entries;
        for (const QJsonValue& e : curveListFile())
            if (e.toObject().value("type").toString() == type)
                entries << e.toObject().value("name").toString();
        // Two per type in every state: the first-start entry and the one imported, because the
        // "gone" entry was removed again.
        QCOMPARE(entries.size(), 2);
        // What the picker shows: its text, or its placeholder while it has none.
        const auto shown = [combo] {
            const QLineEdit* edit = combo->lineEdit();
            return edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        };
        const QString label = shown();
        if (state == "a curve chosen")
            QCOMPARE(label, QString(target ? "B" : "S"));
        else if (state == "none chosen") // the placeholder the picker was built with
            QCOMPARE(label, QString(target ? "Target" : "Source FR"));
        else
            QCOMPARE(label,
                target ? menuText(language, "Target", "目标")
                       : menuText(language, "Source FR", "源频响"));
        // Snapshots taken before any key, so each later check shows that nothing moved.
        const CurveRows curveBefore = curve;
        const int pointsBefore = int(drawn->points().size());
        const int32_t rememberedBefore = remembered;

        // The text, not the arrow: the picker has the keyboard, its list closed.
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
        QTRY_VERIFY(combo->lineEdit()->hasFocus());
        QVERIFY(!list->isVisible());
        // Keys that choose, move or edit, some with the keypad modifier, all sent to the closed
        // picker.
        const std::pair<int, Qt::KeyboardModifiers> keys[] = { { Qt::Key_Return, Qt::NoModifier },
            { Qt::Key_Enter, Qt::KeypadModifier }, { Qt::Key_Space, Qt::NoModifier },
            { Qt::Key_Up, Qt::NoModifier }, { Qt::Key_Down, Qt::NoModifier },
            { Qt::Key_Down, Qt::KeypadModifier }, { Qt::Key_PageUp, Qt::NoModifier },
            { Qt::Key_PageDown, Qt::NoModifier }, { Qt::Key_PageDown, Qt::KeypadModifier },
            { Qt::Key_Home, Qt::NoModifier }, { Qt::Key_End, Qt::NoModifier },
            { Qt::Key_End, Qt::KeypadModifier }, { Qt::Key_A, Qt::NoModifier },
            { Qt::Key_Backspace, Qt::NoModifier }, { Qt::Key_Delete, Qt::NoModifier } };
        for (const auto& [key, modifiers] : keys) {
            // Twice: a second Enter used to add a second row.
            for (int time = 0; time < 2; ++time) {
                // Sent to whichever widget has focus, as a real key press would be.
                QWidget* focus = QApplication::focusWidget();
                QVERIFY(focus);
                QTest::keyClick(focus, Qt::Key(key), modifiers);
                // Names the key in the failure messages.
                const QString pressed
                    = QKeySequence(QKeyCombination(modifiers, Qt::Key(key))).toString();
                // The row count must stay at two in both the combo and the list. An extra row here
                // would mean a key was taken as a new entry.
                QVERIFY2(combo->count() == entries.size() && list->count() == entries.size(),
                    qPrintable(
                        QStringLiteral("%1 rows after %2").arg(combo->count()).arg(pressed)));
                QVERIFY2(!list->isVisible(), qPrintable(pressed + " opened the list"));
                QVERIFY2(
                    shown() == label, qPrintable(pressed + " left the label \"" + shown() + "\""));
            }
        }
        // Nor does the wheel, which the text passes on to the combo box.
        for (const int delta : { -120, -120, 120, 120 }) {
            const QPointF at = combo->lineEdit()->geometry().center();
            QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(combo, &wheel);
            QVERIFY2(shown() == label, qPrintable("the wheel left the label \"" + shown() + "\""));
        }
        QCOMPARE(rowNames(list), entries);
        QCOMPARE(curve, curveBefore);
        QCOMPARE(int(drawn->points().size()), pointsBefore);
        QCOMPARE(remembered, rememberedBefore);

        // The open list's highlight still chooses.
        combo->showPopup();
        QTRY_VERIFY(list->isVisible() && QApplication::activePopupWidget());
        list->setCurrentRow(0);
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(combo->currentText(), entries.first());
        QCOMPARE(remembered, row(list, 0)->getItemWidgetIndex());
        // Row 0 is the first-start entry: the Harman file, shifted 1, gives 2.0 for the target,
        // and test.csv gives 1.0 for the source.
        QCOMPARE(drawn->points().at(10), QPointF(freqs1[10], target ? 2.0 : 1.0));
        QCOMPARE(rowNames(list), entries);
    }

    // ---- importing a curve ----

    void importCurve_data()
    {
        // Four rows for the two languages and the two types, plus language 2, which gets the
        // Chinese menu text.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("folder");
        QTest::newRow("target, English") << 1 << "tar"
                                         << "Target"
                                         << "Target";
        QTest::newRow("target, Chinese") << 0 << "tar"
                                         << "导入目标曲线"
                                         << "Target";
        QTest::newRow("source, English") << 1 << "fre"
                                         << "SourceFR"
                                         << "Frequency";
        QTest::newRow("source, Chinese") << 0 << "fre"
                                         << "导入源频响曲线"
                                         << "Frequency";
        QTest::newRow("source, language 2") << 2 << "fre"
                                            << "导入源频响曲线"
                                            << "Frequency";
    }

    // Imports the foreign file and follows it into the stored file, the list entry, the settings
    // file, the picker and the chart.
    void importCurve()
    {
        QFETCH(int, language);
        QFETCH(QString, type);
        QFETCH(QString, action);
        QFETCH(QString, folder);
        presetSettings(language);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        const QString file = path("measured.csv");
        putFile(file, kForeignCsv);

        ModalAnswers answers;
        answers.file(file).typeAndAccept("B");
        triggerMenuItem(in.menu_Import, action);
        QCOMPARE(answers.pending(), 0);
        // The file dialog's title, start folder and filters are the same in every language.
        QCOMPARE(answers.shown[0].title, QString("选择文件"));
        QCOMPARE(answers.shown[0].text, QString("C:/"));
        QCOMPARE(answers.shown[0].choices,
            QStringList { "CSV 文件 (*.csv);;文本文件 (*.txt);;MIC 文件 (*.mic)" });
        // The name dialog's class differs for a target and a source import.
        QCOMPARE(answers.shown[1].className, QString(type == "tar" ? "MyDialog" : "MyDialog3"));

        // The file: the resampled, normalised curve in the own format.
        const QString stored = path(folder + "/B.csv");
        // The expected curve is built with the same parsing and resampling functions the import
        // uses, so the stored bytes must match exactly.
        const CurveRows expected = csv_deal::processArrays(
            freqs1.data(), int(kGridSize), csv_deal::parseCSVText(kForeignCsv));
        QCOMPARE(fileBytes(stored), curveFileText(expected));
        // After normalisation the level at kAlignIndex is 0 dB.
        QCOMPARE(expected[kAlignIndex][1], 0.0);

        // The entry, the remembered choice and the picker.
        QCOMPARE(buffer_count, 3);
        const QJsonObject entry = curveListFile().at(2).toObject();
        QCOMPARE(entry.value("type").toString(), type);
        QCOMPARE(entry.value("index").toInt(), 2);
        QCOMPARE(entry.value("name").toString(), QString("B"));
        QCOMPARE(entry.value("path").toString(), stored);
        const bool target = type == "tar";
        QCOMPARE(
            settingsFile().value(target ? "Pre_select_tar_index" : "Pre_select_fre_index").toInt(),
            2);
        QListWidget* list = target ? in.targetCurveList : in.sourceCurveList;
        // The new row goes at the end of its own type's list and carries entry index 2.
        QCOMPARE(rowNames(list).last(), QString("B"));
        QCOMPARE(row(list, list->count() - 1)->getItemWidgetIndex(), 2);
        QCOMPARE((target ? in.ui->comboBox_2 : in.ui->comboBox)->currentText(), QString("B"));
        QCOMPARE(target ? in.tar_list : in.fre_list, expected);
        QVERIFY(target ? tar_show_sign : fre_show_sign);
        QCOMPARE(
            seriesPoints(target ? ResponseChart::kTarget : ResponseChart::kSource), int(kGridSize));
    }

    // A file already in the own format is stored byte for byte, and the loaded curve equals its
    // rows.
    void importOwnCurve()
    {
        presetSettings(1);
        MainWindow& mw = window();
        putFile(path("own.csv"), ownCurve());
        importCurve("Target", path("own.csv"), "Own");
        QCOMPARE(fileBytes(path("Target/Own.csv")), ownCurve());
        QCOMPARE(internals(mw).tar_list, ownCurveRows(QString::fromUtf8(ownCurve())));
    }

    // Each row gives the text typed into the name dialog, the resulting curve name, and the file
    // the curve is stored in.
    void curveNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        // An empty name with OK falls back to "target" for a target import.
        QTest::newRow("empty OK gives the default") << ""
                                                    << "target"
                                                    << "target.csv";
        QTest::newRow("six characters at most") << "abcdefgh"
                                                << "abcdef"
                                                << "abcdef.csv";
        QTest::newRow("not allowed characters are not typed") << "a b é"
                                                              << "ab"
                                                              << "ab.csv";
        // In the last two rows the name keeps the typed characters, but the stored file lands
        // directly in Target, as x.csv and ab.csv.
        QTest::newRow("path-like name") << "../x"
                                        << "../x"
                                        << "x.csv";
        QTest::newRow("slashes") << "a/\\b"
                                 << "a/\\b"
                                 << "ab.csv";
    }

    void curveNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, file);
        presetSettings(1);
        MainWindow& mw = window();
        putFile(path("m.csv"), kForeignCsv);
        importCurve("Target", path("m.csv"), typed);
        QCOMPARE(internals(mw).currentTargetName, name);
        // Entry 2 is the first one after the two first-start entries.
        QCOMPARE(BD_value[2].name, name);
        QCOMPARE(BD_value[2].path, path("Target/" + file));
        QVERIFY(QFile::exists(path("Target/" + file)));
        // Exactly one file in Target, so a path-like name cannot create a file anywhere else.
        QCOMPARE(QDir(path("Target")).entryList(QDir::Files), QStringList { file });
    }

    void sameNamesBecomeUnique()
    {
        presetSettings(1);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        putFile(path("m.csv"), kForeignCsv);
        // Two empty names give "target" and then "target(1)". A source named "target" keeps its
        // plain name, because it is stored in Frequency.
        importCurve("Target", path("m.csv"), "");
        importCurve("Target", path("m.csv"), "");
        importCurve("SourceFR", path("m.csv"), "target");
        QCOMPARE(
            rowNames(in.targetCurveList), (QStringList { "Harman OE", "target", "target(1)" }));
        QCOMPARE(rowNames(in.sourceCurveList), (QStringList { "fre1", "target" }));
        QVERIFY(QFile::exists(path("Target/target.csv")));
        QVERIFY(QFile::exists(path("Target/target(1).csv")));
        QVERIFY(QFile::exists(path("Frequency/target.csv")));
    }

    // The label and the two button texts, for each language.
    void nameDialogLooks_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("texts"); // label, OK, Cancel
        QTest::newRow("English") << 1 << "SourceFR"
                                 << QStringList { "Enter your name:", "OK", "Cancel" };
        QTest::newRow("Chinese") << 0 << "导入源频响曲线"
                                 << QStringList { "请输入名字：", "确认", "取消" };
        // Language 2 shows a different OK text from language 0.
        QTest::newRow("language 2")
            << 2 << "导入源频响曲线" << QStringList { "请输入名字：", "确定", "取消" };
    }

    void nameDialogLooks()
    {
        QFETCH(int, language);
        QFETCH(QString, action);
        QFETCH(QStringList, texts);
        presetSettings(language);
        MainWindow& mw = window();
        putFile(path("m.csv"), kForeignCsv);
        ModalAnswers answers;
        // The callback runs while the name dialog is open: it checks the dialog, types "Q1" and
        // clicks the button that has the OK text.
        answers.file(path("m.csv")).dialog([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QString("Quorvel"));
            // The expected size is in logical pixels; main() sets 96 DPI, so this size holds on
            // every screen.
            QCOMPARE(d.size(), QSize(180, 100));
            QVERIFY(d.isModal());
            QCOMPARE(d.parentWidget(), &mw);
            QVERIFY(!d.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
            QCOMPARE(d.findChild<QLabel*>()->text(), texts[0]);
            QCOMPARE(d.findChild<QLineEdit*>()->maxLength(), 6);
            QStringList buttons;
            for (QPushButton* b : d.findChildren<QPushButton*>())
                buttons << b->text();
            QCOMPARE(buttons, texts.mid(1));
            ModalAnswers::typeText(d.findChild<QLineEdit*>(), "Q1");
            // The button is found by its text, so the right one is clicked in every language.
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text() == texts[1])
                    b->click();
        });
        triggerMenuItem(internals(mw).menu_Import, action);
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(BD_value[2].name, QString("Q1"));
    }

    void nameDialogDismissed_data()
    {
        QTest::addColumn<int>("how"); // 0 Cancel button, 1 Escape / close
        QTest::newRow("Cancel") << 0;
        QTest::newRow("closed") << 1;
    }

    // A successful import of "A" is followed by a second import whose name dialog is dismissed.
    // That second import must not write anything or leave a name pending.
    void nameDialogDismissed()
    {
        QFETCH(int, how);
        presetSettings(1);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        putFile(path("m.csv"), kForeignCsv);
        importCurve("Target", path("m.csv"), "A"); // a name is pending from this one
        // Both files are snapshotted after the first import, so only the dismissed one can change
        // them.
        const QByteArray list = fileBytes(curveListFilePath());
        const QByteArray settings = fileBytes(settingsFilePath());
        {
            ModalAnswers answers;
            answers.file(path("m.csv"));
            if (how == 0)
                answers.button("Cancel");
            else
                answers.close();
            triggerMenuItem(in.menu_Import, "Target");
            QCOMPARE(answers.pending(), 0);
        }
        // The dismissed dialog leaves no pending name behind, and both files are unchanged byte
        // for byte.
        QVERIFY(in.pendingCurveName.isEmpty());
        QCOMPARE(fileBytes(curveListFilePath()), list);
        QCOMPARE(fileBytes(settingsFilePath()), settings);
        QCOMPARE(rowNames(in.targetCurveList), (QStringList { "Harman OE", "A" }));
        QCOMPARE(QDir(path("Target")).entryList(QDir::Files), QStringList { "A.csv" });
    }

    // Each row gives the content, the language, and the error box's title and text.
    void unusableCurveIsRefused_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("one data row, English") << 1 << QByteArray("Hz,dB\n1000,3\n") << "Error"
                                               << "Input file data error";
        QTest::newRow("no header, Chinese") << 0 << QByteArray("20,1\n30,2\n") << "错误"
                                            << "输入文件数据有误";
        QTest::newRow("binary, language 2") << 2 << QByteArray("\x00\x01\xff\xfe", 4) << "错误"
                                            << "输入文件数据有误";
        QTest::newRow("short own file")
            << 1 << QByteArray("Quorvel_csv_file\nfre(Hz),raw(dB)\n20,1\n1000,2\n20000,3\n")
            << "Error"
            << "Input file data error";
        // Turning "\n1000," into "\n1000\n#," splits the 1000 Hz row, leaving a row that holds one
        // value.
        QTest::newRow("own file with a row of one value")
            << 1 << ownCurve().replace("\n1000,", "\n1000\n#,") << "Error"
            << "Input file data error";
        // Levels that are no finite number, or that would overflow on the
        // grid, beside ordinary rows.
        QTest::newRow("nan, inf and 1e308 levels, English")
            << 1 << kForeignCsv + "1000,nan\n2000,inf\n4000,1e308\n8000,1e308\n"
            << "Error"
            << "Input file data error";
        QTest::newRow("nan level, Chinese") << 0 << kForeignCsv + "1000,nan\n"
                                            << "错误"
                                            << "输入文件数据有误";
        // Rewriting the last level as "18.1" must give back the untouched file, which shows the
        // fixture changes only that level.
        QCOMPARE(ownCurveEndingIn("18.1"), ownCurve()); // the fixture alters only that level
        QTest::newRow("own file with a 1e308 level") << 1 << ownCurveEndingIn("1e308") << "Error"
                                                     << "Input file data error";
    }

    // A refused file shows the file dialog and then one error box, and nothing is stored.
    void unusableCurveIsRefused()
    {
        QFETCH(int, language);
        QFETCH(QByteArray, content);
        QFETCH(QString, title);
        QFETCH(QString, text);
        presetSettings(language);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        putFile(path("bad.csv"), content);
        const QByteArray list = fileBytes(curveListFilePath());
        const QByteArray settings = fileBytes(settingsFilePath());

        ModalAnswers answers;
        answers.file(path("bad.csv")).button("OK");
        triggerMenuItem(in.menu_Import, language == 1 ? "Target" : "导入目标曲线");
        QCOMPARE(answers.pending(), 0);
        // Exactly two boxes: the file dialog and the error. The name dialog never opens.
        QCOMPARE(answers.shown.size(), 2); // no name dialog
        QCOMPARE(answers.shown[1].title, title);
        QCOMPARE(answers.shown[1].text, text);
        QCOMPARE(answers.shown[1].choices, QStringList { "OK" });
        QCOMPARE(fileBytes(curveListFilePath()), list);
        QCOMPARE(fileBytes(settingsFilePath()), settings);
        QCOMPARE(in.targetCurveList->count(), 1);
        // The Target folder holds no file, and the target list keeps only its first-start row.
        QVERIFY(QDir(path("Target")).entryList(QDir::Files).isEmpty());
    }

    // The largest level a curve may hold is drawn, the next step up is
    // unreadable: imported in the own and in a foreign format (the foreign
    // rows lie twice on each grid point, so the curve keeps their levels), or
    // stored and chosen at the start.
    void largestLevelDrawnNextRefused_data()
    {
        // ±100000 is drawn and ±100001 is refused on every road; a stored 1e299 is refused too.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("drawn");
        for (const char* road : { "own", "foreign", "stored" }) {
            QTest::addRow("%s, the largest", road) << road << "100000" << true;
            QTest::addRow("%s, the largest below", road) << road << "-100000" << true;
            QTest::addRow("%s, the next up", road) << road << "100001" << false;
            QTest::addRow("%s, the next below", road) << road << "-100001" << false;
        }
        QTest::newRow("stored, 1e299") << "stored"
                                       << "1e299" << false;
    }

    void largestLevelDrawnNextRefused()
    {
        QFETCH(QString, road);
        QFETCH(QString, level);
        QFETCH(bool, drawn);
        // Grid point 120. In the own file, its level k / 10 is 12, and that is the text that gets
        // replaced.
        constexpr int kAt = 120; // the grid point that holds the level
        QByteArray file;
        // Each grid frequency is written twice, so resampling keeps the level exactly; every other
        // level is 0.
        if (road == "foreign") {
            file = "Frequency(Hz),SPL(dB)\n";
            for (std::size_t k = 0; k < kGridSize; ++k)
                for (int twice = 0; twice < 2; ++twice)
                    file += gText(freqs1[k]).toLatin1() + ','
                        + (k == kAt ? level.toLatin1() : QByteArray("0")) + '\n';
        } else {
            CurveRows rows;
            for (std::size_t k = 0; k < kGridSize; ++k)
                rows.append({ freqs1[k], double(k) / 10.0 });
            // Replaces ",12\n", the only row whose level is 12. The QVERIFY then confirms the new
            // level is really in the file.
            file = curveFileText(rows).replace(
                ',' + gText(kAt / 10.0).toLatin1() + '\n', ',' + level.toLatin1() + '\n');
            QVERIFY(file.contains(',' + level.toLatin1() + '\n'));
        }
        // Stored: the first-start source entry names test.csv beside the program.
        putFile(path(road == "stored" ? "test.csv" : "curve.csv"), file);
        config_Init();
        sysSetValue.Language = 1;
        sysSetValue.Source_Mark = true;
        // The filtered curve is switched on so the pixel check below always has something drawn.
        sysSetValue.Filtered_Mark = true;
        // Entry 0 is chosen at startup only on the stored road; the import roads start with
        // nothing chosen.
        sysSetValue.Pre_select_fre_index = road == "stored" ? 0 : -1;
        Config_update();
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);

        if (road != "stored") {
            const QByteArray list = fileBytes(curveListFilePath());
            ModalAnswers answers;
            // An accepted file leads to the name dialog; a refused one leads to the error box,
            // which gets OK.
            if (drawn)
                answers.file(path("curve.csv")).typeAndAccept("Big");
            else
                answers.file(path("curve.csv")).button("OK");
            triggerMenuItem(in.menu_Import, "SourceFR");
            QCOMPARE(answers.pending(), 0);
            if (!drawn) {
                QCOMPARE(answers.shown.size(), 2);
                QCOMPARE(answers.shown[1].text, QString("Input file data error"));
                QCOMPARE(fileBytes(curveListFilePath()), list);
                QVERIFY(QDir(path("Frequency")).entryList(QDir::Files).isEmpty());
            }
        }
        const double value = level.toDouble();
        const QList<QPointF> source
            = ResponseChart(in.chartView).curve(ResponseChart::kSource)->points();
        // The source series always has grid-size points, except a stored curve that was refused,
        // which leaves it empty.
        QCOMPARE(source.size(), drawn || road != "stored" ? int(kGridSize) : 0);
        // The point at kAt holds exactly the level only when the level was accepted.
        QCOMPARE(source.value(kAt).y() == value, drawn);

        // On the screen: the source and the filtered curve, raw and
        // compensated (their sums with the target).
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        for (const bool compensated : { false, true }) {
            // The second pass clicks the compensation box, so the curves are drawn as their sums
            // with the target.
            if (compensated)
                in.ui->checkBox_open->click();
            // Posted events are delivered so the chart repaints before it is captured.
            QVERIFY(testsupport::deliverPostedEvents());
            const QImage image = testsupport::shownImage(in.chartView);
            int sourcePixels = 0;
            int filteredPixels = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Counts the pixels that are exactly each curve's colour across the whole
                    // chart.
                    sourcePixels += c == QColor(QV_SOURCE_CURVE_RGB);
                    filteredPixels += c == QColor(QV_FILTERED_CURVE_RGB);
                }
            }
            const QString seen = QStringLiteral("%1 source, %2 filtered pixels, compensated %3")
                                     .arg(sourcePixels)
                                     .arg(filteredPixels)
                                     .arg(compensated);
            // Unread, a stored curve leaves the source empty; the chart is not blank.
            QVERIFY2(filteredPixels > 100, qPrintable(seen));
            if (drawn)
                QVERIFY2(sourcePixels > 50, qPrintable(seen));
        }
    }

    // Two empty answers cancel one curve import and one filter import. Each stops after its file
    // dialog and adds no entry, so the count stays 2.
    void cancelledFileDialogEndsTheRoad()
    {
        presetSettings(1);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        ModalAnswers answers;
        answers.file("").file("");
        triggerMenuItem(in.menu_Import, "SourceFR");
        triggerMenuItem(in.menu_Import, "Import Filters");
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.shown.size(), 2);
        QCOMPARE(buffer_count, 2);
    }

    void fullListIsRefused()
    {
        presetSettings(1);
        MainWindow& mw = window();
        putFile(path("m.csv"), kForeignCsv);
        // Fills the list to capacity directly, without the menu, so the next import has no room.
        while (buffer_count < kCurveListCapacity)
            QVERIFY(file_Add("tar", buffer_count, QString("c%1").arg(buffer_count), path("x.csv")));
        const QByteArray list = fileBytes(curveListFilePath());
        ModalAnswers answers;
        answers.button("OK");
        triggerMenuItem(internals(mw).menu_Import, "Target");
        QCOMPARE(answers.pending(), 0);
        // The full list is reported before any file dialog, as the first box shown.
        QCOMPARE(answers.shown[0].title, QString("Error"));
        QVERIFY(answers.shown[0].text.contains("full"));
        QCOMPARE(fileBytes(curveListFilePath()), list);
    }

    void failedCurveWriteAddsNothing()
    {
        presetSettings(1);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        putFile(path("m.csv"), kForeignCsv);
        // A directory where the curve file would go: it cannot be written.
        QVERIFY(QDir().mkpath(path("Target/B.csv")));
        const QByteArray list = fileBytes(curveListFilePath());
        ModalAnswers answers;
        answers.file(path("m.csv")).typeAndAccept("B").button("OK");
        triggerMenuItem(in.menu_Import, "Target");
        QCOMPARE(answers.pending(), 0);
        // The third box, after the file and name dialogs, reports the failure, and no entry or row
        // is added.
        QCOMPARE(answers.shown[2].text, QString("Input file data error"));
        QCOMPARE(fileBytes(curveListFilePath()), list);
        QCOMPARE(in.targetCurveList->count(), 1);
    }

    // ---- removing a curve ----

    void removeCurveKeepsTheChoices()
    {
        // Both first-start files exist, so removing an entry has a file to delete.
        putFile(path("test.csv"), ownCurve());
        putFile(path("harman_over-ear_2018.csv"), ownCurve());
        presetSettings(1);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        putFile(path("m.csv"), kForeignCsv);
        importCurve("Target", path("m.csv"), "B"); // entry 2, chosen
        importCurve("SourceFR", path("m.csv"), "S"); // entry 3, chosen
        const CurveRows target = in.tar_list;
        QCOMPARE(sysSetValue.Pre_select_tar_index, 2);
        QCOMPARE(sysSetValue.Pre_select_fre_index, 3);

        // Entry 1 ("Harman OE") goes: its file with it, the others move down
        // and stay chosen.
        QTest::mouseClick(row(in.targetCurveList, 0)->findChild<QToolButton*>(), Qt::LeftButton);
        QVERIFY(!QFile::exists(path("harman_over-ear_2018.csv")));
        QCOMPARE(buffer_count, 3);
        QCOMPARE(curveListFile().size(), 3);
        QCOMPARE(curveListFile().at(1).toObject().value("name").toString(), QString("B"));
        QCOMPARE(curveListFile().at(1).toObject().value("index").toInt(), 1);
        QCOMPARE(settingsFile().value("Pre_select_tar_index").toInt(), 1);
        QCOMPARE(settingsFile().value("Pre_select_fre_index").toInt(), 2);
        QCOMPARE(rowNames(in.targetCurveList), QStringList { "B" });
        QCOMPARE(rowNames(in.sourceCurveList), (QStringList { "fre1", "S" }));
        QCOMPARE(row(in.targetCurveList, 0)->getItemWidgetIndex(), 1);
        QVERIFY(tar_show_sign && fre_show_sign);
        QCOMPARE(in.ui->comboBox_2->currentText(), QString("B"));
        QCOMPARE(in.ui->comboBox->currentText(), QString("S"));
        // The target curve is not reloaded or changed when its index moves.
        QCOMPARE(in.tar_list, target);
        QCOMPARE(seriesPoints(ResponseChart::kTarget), int(kGridSize));

        // The chosen source goes: nothing chosen, a flat 0 dB line, the placeholder.
        QTest::mouseClick(row(in.sourceCurveList, 1)->findChild<QToolButton*>(), Qt::LeftButton);
        QVERIFY(!QFile::exists(path("Frequency/S.csv")));
        QCOMPARE(settingsFile().value("Pre_select_fre_index").toInt(), -1);
        QCOMPARE(settingsFile().value("Pre_select_tar_index").toInt(), 1);
        QVERIFY(!fre_show_sign);
        QVERIFY(tar_show_sign);
        QCOMPARE(in.fre_list, flatCurveRows());
        QCOMPARE(in.ui->comboBox->currentText(), QString("Source FR"));
        QCOMPARE(in.ui->comboBox->styleSheet(), FormSheet::curvePicker("comboBox", true));
        QCOMPARE(in.ui->comboBox_2->currentText(), QString("B"));
        const auto* source = ResponseChart(in.chartView).curve(ResponseChart::kSource);
        QCOMPARE(int(source->points().size()), int(kGridSize));
        for (int k = 0; k < int(source->points().size()); ++k)
            QCOMPARE(source->points().at(k).y(), 0.0);
        // Only the fre1 and B rows remain; removed rows are deleted later, so the count is
        // awaited.
        QTRY_COMPARE(mw.findChildren<AccountItem*>().size(), 2); // removed rows are deleted
    }

    // The placeholder after removing the chosen target, for each language.
    void removeCurvePlaceholders_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("Chinese") << 0 << "目标";
        QTest::newRow("English") << 1 << "Target";
        // Here language 2 gets the English placeholder, unlike the menus, where it gets the
        // Chinese text.
        QTest::newRow("language 2") << 2 << "Target";
    }

    void removeCurvePlaceholders()
    {
        QFETCH(int, language);
        QFETCH(QString, placeholder);
        putFile(path("harman_over-ear_2018.csv"), ownCurve());
        // The Target option is off, so removing the target leaves its series empty rather than
        // flat.
        presetSettings(language, false);
        sysSetValue.Pre_select_tar_index = 1;
        Config_update();
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        QVERIFY(tar_show_sign);
        // Removing entry 1, the chosen target, resets the picker, the curve and the remembered
        // index.
        mw.sltRemoveAccount(1);
        QCOMPARE(in.ui->comboBox_2->currentText(), placeholder);
        QCOMPARE(seriesPoints(ResponseChart::kTarget), 0); // the Target option is off
        QCOMPARE(in.tar_list, flatCurveRows());
        QCOMPARE(settingsFile().value("Pre_select_tar_index").toInt(), -1);
    }

    // ---- exports ----

    void exportResponse_data()
    {
        // Preamp on and preamp off, in one language each.
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("preampOn");
        QTest::newRow("English, preamp on") << 1 << true;
        QTest::newRow("Chinese, preamp off") << 0 << false;
    }

    void exportResponse()
    {
        QFETCH(int, language);
        QFETCH(bool, preampOn);
        presetSettings(language);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        // Band 0 holds the preamp and band 1 a 6 dB filter, so the exported response is not flat.
        EQ_data* const* set = mw.editedSet();
        set[0]->gain = -4.5;
        set[0]->status = preampOn ? 1 : 0;
        set[1]->status = 1;
        set[1]->gain = 6.0;
        mw.startThread();
        const QString file = path("response.csv");

        ModalAnswers answers;
        answers.file(file);
        triggerMenuItem(in.menu_Export, menuText(language, "Export filter FR", "导出频响曲线"));
        // The save dialog opens in the export folder set by presetSettings.
        QCOMPARE(answers.shown[0].title, QString("保存文件"));
        QCOMPARE(answers.shown[0].text, dir->path());
        QCOMPARE(answers.shown[0].choices, QStringList { "(*.csv)" });
        // What the chart's combined curve shows, preamp included only while on.
        QCOMPARE(fileBytes(file),
            responseFileText(
                freqs1.data(), int(kGridSize), filt_combined_fr1, preampOn ? -4.5 : 0.0));
        const CurveRows rows = importFromCSV(file);
        const auto* combined = ResponseChart(in.chartView).curve(ResponseChart::kCombined);
        // Four grid points, the last at index 181, must lie within 1e-3 of the drawn combined
        // curve.
        for (int k : { 0, 50, 103, 181 })
            QVERIFY(std::fabs(rows[k][1] - combined->points().at(k).y()) < 1e-3);
    }

    void cancelledExportWritesNothing()
    {
        presetSettings(1);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        ModalAnswers answers;
        // One empty answer for each export. Neither writes a .csv or .txt file.
        answers.file("").file("");
        triggerMenuItem(in.menu_Export, "Export filter FR");
        triggerMenuItem(in.menu_Export, "Export filters");
        QCOMPARE(answers.pending(), 0);
        QVERIFY(QDir(dir->path()).entryList({ "*.csv", "*.txt" }, QDir::Files).isEmpty());
    }

    void exportFilters_data()
    {
        QTest::addColumn<int>("language");
        // 0 is "L+R" and 1 is "L/R"; right is the channel switch, and expectRight says which set
        // the file must hold.
        QTest::addColumn<int>("mode"); // comboBox_PEQMode index: 0 "L+R", 1 "L/R"
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("expectRight");
        QTest::newRow("L+R with the switch on") << 1 << 0 << true << false;
        QTest::newRow("L/R left") << 0 << 1 << false << false;
        QTest::newRow("L/R right") << 1 << 1 << true << true;
    }

    void exportFilters()
    {
        QFETCH(int, language);
        QFETCH(int, mode);
        QFETCH(bool, right);
        QFETCH(bool, expectRight);
        presetSettings(language);
        presetChannelMode(mode);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        QCOMPARE(in.comboBox_PEQMode->currentIndex(), mode);
        in.checkBox_channel->setChecked(right);
        // Different gains in the two sets show which one was exported.
        EQ[1]->gain = 1.5;
        EQ_R[1]->gain = -2.5;
        const QString file = path("filters.txt");
        ModalAnswers answers;
        answers.file(file);
        triggerMenuItem(in.menu_Export, menuText(language, "Export filters", "导出滤波参数"));
        QCOMPARE(answers.shown[0].choices, QStringList { "(*.txt)" });
        // In L+R the left set is exported even with the switch on; only L/R with the switch on
        // exports the right set.
        QCOMPARE(fileBytes(file), filterText(expectRight ? EQ_R : EQ));
        QVERIFY(fileBytes(file).contains(expectRight ? "Gain -2.5 dB" : "Gain 1.5 dB"));
    }

    // A typed name is written with the suffix of the dialog's filter unless
    // it ends with it, in any letter case, so the import's file dialogs list
    // the file; blanks after it are dropped first, and blanks alone write
    // nothing.
    void exportsCarryTheirSuffix_data()
    {
        // Seven rows for each export. An empty written value means nothing may be written.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        for (const bool filters : { true, false }) {
            const char* action = filters ? "Export filters" : "Export filter FR";
            const QString suffix = filters ? "txt" : "csv";
            QTest::addRow("%s, no suffix", action) << action << "myeq"
                                                   << "myeq." + suffix;
            QTest::addRow("%s, a dot and a space", action) << action << "hd600 v1.2"
                                                           << "hd600 v1.2." + suffix;
            QTest::addRow("%s, another suffix", action) << action << "a.b"
                                                        << "a.b." + suffix;
            QTest::addRow("%s, the suffix in capitals", action)
                << action << "a." + suffix.toUpper() << "a." + suffix.toUpper();
            // Blanks after a typed name are no part of it.
            QTest::addRow("%s, a blank after the suffix", action)
                << action << "trail." + suffix + " "
                << "trail." + suffix;
            QTest::addRow("%s, blanks and a tab after the name", action) << action << "my eq \t "
                                                                         << "my eq." + suffix;
            QTest::addRow("%s, blanks alone", action) << action << "   " << QString();
        }
    }

    void exportsCarryTheirSuffix()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        presetSettings(1);
        MainWindow& mw = window();
        // A separate folder, so the file listing shows only what the export wrote.
        QVERIFY(QDir(dir->path()).mkdir("out"));
        ModalAnswers answers;
        answers.file(path("out/" + typed));
        triggerMenuItem(internals(mw).menu_Export, action);
        QCOMPARE(answers.pending(), 0);
        if (written.isEmpty()) {
            // Hidden files are listed too, so a name made only of blanks cannot leave a dot file
            // behind.
            QCOMPARE(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList());
            return;
        }
        QCOMPARE(QDir(path("out")).entryList(QDir::Files), QStringList { written });
        // The file's first bytes show which export wrote it.
        QVERIFY(fileBytes(path("out/" + written))
                    .startsWith(action == "Export filters" ? "Preamp: " : "Quorvel_csv_file"));
    }

    // A stored export folder that is gone opens the dialogs in the home
    // folder; the setting keeps what the user chose.
    void missingExportFolderOpensHome()
    {
        presetSettings(1);
        sysSetValue.EQ_save_file_path = path("gone/Desktop");
        Config_update();
        MainWindow& mw = window();
        ModalAnswers answers;
        // The first answer cancels the response export. The second writes "myeq" in the home
        // folder, which becomes myeq.txt.
        answers.file("").file(QDir::home().filePath("myeq"));
        triggerMenuItem(internals(mw).menu_Export, "Export filter FR");
        triggerMenuItem(internals(mw).menu_Export, "Export filters");
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.shown[0].text, QDir::homePath());
        QCOMPARE(answers.shown[1].text, QDir::homePath());
        QVERIFY(QFile::exists(QDir::home().filePath("myeq.txt")));
        // The home folder is outside the temporary folder, so the file is removed here.
        QVERIFY(QFile::remove(QDir::home().filePath("myeq.txt")));
        // Opening the dialogs in the home folder does not change the stored export folder.
        QCOMPARE(sysSetValue.EQ_save_file_path, path("gone/Desktop"));
        QCOMPARE(settingsFile().value("EQ_save_file_path").toString(), path("gone/Desktop"));
    }

    // ---- the file dialogs ----

    // Every file dialog reads like one opened on its own: none takes in the
    // dark sheet of the window it is opened from (captions and fields on
    // black, grey on grey), and each stays over that window.
    void fileDialogsLookAlike_data()
    {
        // The Settings row has no action; its dialog is opened from the settings window's save
        // button.
        QTest::addColumn<QString>("menu"); // Import, Export or Settings
        QTest::addColumn<QString>("action");
        QTest::newRow("Target") << "Import"
                                << "Target";
        QTest::newRow("SourceFR") << "Import"
                                  << "SourceFR";
        QTest::newRow("Import Filters") << "Import"
                                        << "Import Filters";
        QTest::newRow("Export filter FR") << "Export"
                                          << "Export filter FR";
        QTest::newRow("Export filters") << "Export"
                                        << "Export filters";
        QTest::newRow("settings, export folder") << "Settings"
                                                 << "";
    }

    void fileDialogsLookAlike()
    {
        QFETCH(QString, menu);
        QFETCH(QString, action);
        presetSettings(1);
        MainWindow& mw = window();
        mw.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        QWidget* over = &mw;
        if (menu == "Settings") {
            // The settings window is opened first, and its dialog must stay over that window
            // rather than the main one.
            QTest::mouseClick(internals(mw).ui->PButton_Set, Qt::LeftButton);
            QVERIFY(QTest::qWaitForWindowExposed(systemset));
            over = systemset;
        }

        // The look of a file dialog that belongs to no window.
        QFileDialog bare(nullptr, QStringLiteral("bare"), dir->path(), QStringLiteral("(*.txt)"));
        bare.setOption(QFileDialog::DontUseNativeDialog);
        bare.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bare));
        const DialogLook plain = lookOf(bare);
        bare.close();
        // The unparented dialog inherits no sheet, so an empty sheet list is the baseline.
        QCOMPARE(plain.sheets, QStringList());

        const modalguard::RealModals realModals;
        bool shown = false;
        DialogLook seen;
        QWindow* above = nullptr;
        // The callback records the dialog's look and the window it stays over, then rejects it so
        // the action returns.
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            shown = true;
            seen = lookOf(*dialog);
            above = dialog->windowHandle()->transientParent();
            dialog->reject();
        });
        if (menu == "Settings")
            QTest::mouseClick(systemset->form()->UpdataSave, Qt::LeftButton);
        else
            triggerMenuItem(
                menu == "Import" ? internals(mw).menu_Import : internals(mw).menu_Export, action);
        QVERIFY(shown);
        // The dialog opened from the window must inherit no sheet, and its parts must match the
        // bare dialog's.
        QCOMPARE(seen.sheets, QStringList());
        QCOMPARE(seen.parts, plain.parts);
        // Staying over a window means having that window's handle as its transient parent.
        QCOMPARE(above, over->windowHandle());
    }

    // ---- importing filters ----

    void factoryPresetRefusal_data()
    {
        // The refusal box's text and button, for each language.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::newRow("English")
            << 1
            << "The preset configuration cannot be modified. Please switch to another "
               "local configuration or machine configuration"
            << "OK";
        QTest::newRow("Chinese") << 0 << "预设配置无法修改，请切换到其他本地配置或者机子配置"
                                 << "好的";
        QTest::newRow("language 2") << 2 << "预设配置无法修改，请切换到其他本地配置或者机子配置"
                                    << "好的";
    }

    void factoryPresetRefusal()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(QString, button);
        presetSettings(language);
        MainWindow& mw = window();
        // The "yyyy" kind with a preset named "Warm", while execute_biaozhi stays false from
        // init(), is refused before any file dialog.
        biaozhi_name = "yyyy";
        morendevice_name = "Warm";
        const QString before = bandOf(EQ, 1);
        ModalAnswers answers;
        answers.button(button);
        triggerMenuItem(
            internals(mw).menu_Import, menuText(language, "Import Filters", "导入滤波参数"));
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.shown.size(), 1); // before any file dialog
        QCOMPARE(answers.shown[0].title, QString("Quorvel"));
        QCOMPARE(answers.shown[0].text, text);
        QCOMPARE(answers.shown[0].choices, QStringList { button });
        // Band 1 is unchanged after the refusal.
        QCOMPARE(bandOf(EQ, 1), before);
    }

    void factoryNamesElsewhereGoOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("editable");
        // The same "Warm" name as a local preset, or factory presets made editable, opens the file
        // dialog instead; the empty answer then cancels.
        QTest::newRow("local preset named Warm") << "xxxx" << false;
        QTest::newRow("editable factory presets") << "yyyy" << true;
    }

    void factoryNamesElsewhereGoOn()
    {
        QFETCH(QString, kind);
        QFETCH(bool, editable);
        presetSettings(1);
        MainWindow& mw = window();
        biaozhi_name = kind;
        morendevice_name = "Warm";
        execute_biaozhi = editable;
        ModalAnswers answers;
        answers.file("");
        triggerMenuItem(internals(mw).menu_Import, "Import Filters");
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.shown[0].kind, ModalAnswers::Kind::File);
        QCOMPARE(answers.shown[0].title, QString("Open TXT File"));
        // This file dialog has an empty start folder and its own title and filter, unlike the
        // curve import's.
        QCOMPARE(answers.shown[0].text, QString());
        QCOMPARE(answers.shown[0].choices, QStringList { "TXT Files (*.txt)" });
    }

    void importQuestion_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("text");
        // Yes, New Configuration and Cancel, tied to the Yes, Ok and Cancel roles.
        QTest::addColumn<QStringList>("buttons"); // Yes, New Configuration, Cancel
        QTest::newRow("English") << 1 << "Do you want to import the current configuration"
                                 << QStringList { "Yes", "New Configuration", "Cancel" };
        QTest::newRow("Chinese") << 0 << "是否导入当前配置"
                                 << QStringList { "是的", "新建配置", "取消" };
        QTest::newRow("language 2")
            << 2 << "是否导入当前配置" << QStringList { "是的", "新建配置", "取消" };
    }

    void importQuestion()
    {
        QFETCH(int, language);
        QFETCH(QString, text);
        QFETCH(QStringList, buttons);
        presetSettings(language);
        MainWindow& mw = window();
        putFile(path("f.txt"), kFilterText.toUtf8());
        const QString before = bandOf(EQ, 1);
        ModalAnswers answers;
        // Checks the question box and clicks Cancel. "New Configuration" sits on the Ok role.
        answers.file(path("f.txt")).dialog([&](QDialog& d) {
            auto& box = static_cast<QMessageBox&>(d);
            QCOMPARE(box.icon(), QMessageBox::NoIcon);
            QCOMPARE(box.layoutDirection(), Qt::RightToLeft);
            QCOMPARE(box.parentWidget(), &mw);
            QVERIFY(box.styleSheet().contains("background-color: rgb(56, 56, 56)"));
            QCOMPARE(box.button(QMessageBox::Yes)->text(), buttons[0]);
            QCOMPARE(box.button(QMessageBox::Ok)->text(), buttons[1]);
            QCOMPARE(box.button(QMessageBox::Cancel)->text(), buttons[2]);
            box.button(QMessageBox::Cancel)->click();
        });
        triggerMenuItem(
            internals(mw).menu_Import, menuText(language, "Import Filters", "导入滤波参数"));
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.shown[1].title, QString("Quorvel"));
        QCOMPARE(answers.shown[1].text, text);
        // The file path is stored before the answer, so it is set even after Cancel.
        QCOMPARE(Parameter_Path, path("f.txt"));
        QCOMPARE(bandOf(EQ, 1), before); // Cancel changes nothing
    }

    void importYes_data()
    {
        // The channel mode and switch, and which of the two sets must receive the file.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("intoLeft");
        QTest::addColumn<bool>("intoRight");
        QTest::newRow("L+R") << 0 << true << true << false;
        QTest::newRow("L/R left") << 1 << false << true << false;
        QTest::newRow("L/R right") << 1 << true << false << true;
    }

    void importYes()
    {
        QFETCH(int, mode);
        QFETCH(bool, right);
        QFETCH(bool, intoLeft);
        QFETCH(bool, intoRight);
        presetSettings(1);
        presetChannelMode(mode);
        MainWindow& mw = window();
        const MainWindowInternals in = internals(mw);
        QCOMPARE(in.comboBox_PEQMode->currentIndex(), mode);
        in.checkBox_channel->setChecked(right);
        putFile(path("f.txt"), kFilterText.toUtf8());
        const QString left1 = bandOf(EQ, 1);
        const QString right1 = bandOf(EQ_R, 1);
        // Collects send_tianjia emissions; "Yes" must import into the current set without emitting
        // it.
        QSignalSpy tianjia(&mw, &MainWindow::send_tianjia);
        ModalAnswers answers;
        answers.file(path("f.txt")).button("Yes");
        triggerMenuItem(in.menu_Import, "Import Filters");
        QCOMPARE(answers.pending(), 0);
        // In L+R or L/R left only the left set changes; L/R with the switch on changes only the
        // right.
        QCOMPARE(bandOf(EQ, 1), intoLeft ? QString("1 4 105 5.5 0.71") : left1);
        QCOMPARE(bandOf(EQ_R, 1), intoRight ? QString("1 4 105 5.5 0.71") : right1);
        // The preamp of -4.44 dB is kept as -4.4, one decimal.
        QCOMPARE(bandOf(intoLeft ? EQ : EQ_R, 0).section(' ', 3, 3), QString("-4.4"));
        QCOMPARE(tianjia.count(), 0);
    }

    // "Yes" takes no more bands than the editor shows either, and says how
    // many filters it left out, in the language of the other import boxes.
    void importYesLeavesOutBeyondTheRows_data()
    {
        // The file's filter count and the notice shown for it, in each language.
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("filters");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::newRow("English, one left out")
            << 1 << 11
            << "Only the first 10 filters were imported, the most the editor shows; 1 more in "
               "the file was left out."
            << "OK";
        QTest::newRow("English, three left out")
            << 1 << 13
            << "Only the first 10 filters were imported, the most the editor shows; 3 more in "
               "the file were left out."
            << "OK";
        QTest::newRow("Chinese") << 0 << 13
                                 << "最大支持 10 个滤波器：已导入前 10 个，文件中其后 3 个未导入。"
                                 << "好的";
        QTest::newRow("language 2")
            << 2 << 11 << "最大支持 10 个滤波器：已导入前 10 个，文件中其后 1 个未导入。"
            << "好的";
    }

    void importYesLeavesOutBeyondTheRows()
    {
        QFETCH(int, language);
        QFETCH(int, filters);
        QFETCH(QString, text);
        QFETCH(QString, button);
        presetSettings(language);
        MainWindow& mw = window();
        QByteArray file = "Preamp: -1 dB\n";
        // Filters 1 to 10 sit at 100 Hz × n and the rest at 18000 Hz, so band 10 must be 1000 Hz
        // and band 11 keeps its default.
        for (int n = 1; n <= filters; ++n)
            file += QStringLiteral("Filter %1: ON PK Fc %2 Hz Gain 1 dB Q 1\n")
                        .arg(n)
                        .arg(n <= 10 ? 100 * n : 18000)
                        .toLatin1();
        putFile(path("f.txt"), file);
        ModalAnswers answers;
        answers.file(path("f.txt")).button(language == 1 ? "Yes" : "是的").button(button);
        triggerMenuItem(
            internals(mw).menu_Import, menuText(language, "Import Filters", "导入滤波参数"));
        QCOMPARE(answers.pending(), 0);
        // Three boxes: the file dialog, the question, and the notice about the filters left out.
        QCOMPARE(answers.shown.size(), 3);
        QCOMPARE(answers.shown[2].title, QString("Quorvel"));
        QCOMPARE(answers.shown[2].text, text);
        QCOMPARE(answers.shown[2].choices, QStringList { button });
        // The editor shows 10 bands, and band 11 keeps "0 1 632 0 0.707".
        QTRY_COMPARE(show_EQ_ui, 10);
        QCOMPARE(bandOf(EQ, 10), QString("1 1 1000 1 1"));
        QCOMPARE(bandOf(EQ, 11), QString("0 1 632 0 0.707"));
    }

    void importNewConfiguration_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("local");
        QTest::addColumn<int>("device");
        // A local kind emits send_tianjia and a device kind emits send_tianjia2. An empty kind
        // emits neither.
        QTest::newRow("local preset") << "xxxx" << 1 << 0;
        QTest::newRow("device preset") << "yyyy" << 0 << 1;
        QTest::newRow("neither") << "" << 0 << 0;
    }

    void importNewConfiguration()
    {
        QFETCH(QString, kind);
        QFETCH(int, local);
        QFETCH(int, device);
        presetSettings(1);
        MainWindow& mw = window();
        biaozhi_name = kind;
        putFile(path("f.txt"), kFilterText.toUtf8());
        const QString left1 = bandOf(EQ, 1);
        QSignalSpy tianjia(&mw, &MainWindow::send_tianjia);
        QSignalSpy tianjia2(&mw, &MainWindow::send_tianjia2);
        ModalAnswers answers;
        answers.file(path("f.txt")).button("New Configuration");
        // The device road shows a "Remind" box because no device is connected, and it gets OK.
        if (device)
            answers.button("OK"); // the panel: no device to make a slot in
        triggerMenuItem(internals(mw).menu_Import, "Import Filters");
        QCOMPARE(answers.pending(), 0);
        if (device)
            QCOMPARE(answers.shown.last().title, QString("Remind"));
        QCOMPARE(tianjia.count(), local);
        QCOMPARE(tianjia2.count(), device);
        QCOMPARE(Parameter_Path, path("f.txt"));
        // Parameter_Path is kept, but the bands stay as they were until onWorkFinished runs.
        QCOMPARE(bandOf(EQ, 1), left1); // the values arrive once the new preset is made
    }

    // The new preset receives the file in both sets; a connected device gets
    // the whole set, both channels from EQ, in 116 frames.
    void workFinishedUploads_data()
    {
        // Connected with tenths or halves for gains, and not connected.
        QTest::addColumn<int>("connected");
        QTest::addColumn<bool>("tenths");
        QTest::newRow("connected, tenths") << 1 << true;
        QTest::newRow("connected, halves") << 1 << false;
        QTest::newRow("not connected") << 0 << true;
    }

    void workFinishedUploads()
    {
        QFETCH(int, connected);
        QFETCH(bool, tenths);
        presetSettings(1);
        MainWindow& mw = window();
        // The window's threads are stopped so the simulated device opened here gets all the
        // frames.
        QVERIFY(stopDeviceThreads()); // the test opens the device itself
        OpenedDevice device;
        QVERIFY(device.isOpen());
        sim::Engine& engine = device.engine;
        hid_status = connected;
        config_connect_status = connected;
        Gain_flag = tenths;
        // The right set's band 3 differs from EQ's, so the frame checked below shows which set it
        // was sent from.
        EQ_R[3]->gain = 9.0; // the right set differs from the file and from EQ
        putFile(path("f.txt"), kFilterText.toUtf8());
        // onWorkFinished reads the file named here, as it would after a new preset is made.
        Parameter_Path = path("f.txt");

        engine.clearWrites();
        mw.onWorkFinished();
        // Both sets receive the file, and the right set's preamp becomes -4.4 and on.
        QCOMPARE(bandOf(EQ, 2), QString("1 1 1000 -3 2"));
        QCOMPARE(bandOf(EQ_R, 2), QString("1 1 1000 -3 2"));
        QCOMPARE(EQ_R[0]->gain, -4.4);
        QCOMPARE(EQ_R[0]->status, uint8_t(1));

        const std::vector<sim::Frame> frames = engine.writtenFrames();
        if (connected) {
            // The order of a whole-set upload, every field of every record.
            QList<uint32_t> commands { 0x9E01, 0x9C01, 0x9C02, 0x9C03, 0x9C04 };
            for (uint32_t b = 1; b <= 11; ++b)
                for (uint32_t field = 1; field <= 10; ++field)
                    commands << ((0x90 + b) << 8 | field);
            commands << 0x9E01;
            QVERIFY(frames.size() >= std::size_t(kUploadFrames));
            for (int i = 0; i < kUploadFrames; ++i) {
                QCOMPARE(frames[i].command, commands[i]);
                QCOMPARE(frames[i].total, uint8_t(1));
                QCOMPARE(frames[i].current, uint8_t(1));
                QCOMPARE(frames[i].protocol, uint8_t(0x20));
            }
            // The preamp of -4.4 is sent in tenths, as -44, through Get_Modulus.
            const int32_t preamp = int32_t(value_deal::Get_Modulus(-44));
            // After the begin frame come the preamp and its status for each channel. Each band
            // then has five frames per channel: type, frequency, gain, Q × 10000, status. For
            // example, filter 1 gives 4, 105, 55 (or 11 in halves), 7100, 1.
            const QList<int32_t> head { 1, preamp, 1, preamp, 1, 4, 105, tenths ? 55 : 11, 7100, 1,
                4, 105, tenths ? 55 : 11, 7100, 1, 1, 1000, tenths ? -30 : -6, 20000, 1, 1, 1000,
                tenths ? -30 : -6, 20000, 1 };
            for (int i = 0; i < head.size(); ++i)
                QCOMPARE(frames[i].data, head[i]);
            // Band 3 of the right channel comes from EQ too.
            QCOMPARE(frames[5 + 2 * 10 + 7].data,
                tenths ? int32_t(EQ[3]->gain * 10) : int32_t(EQ[3]->gain * 2));
            // The end frame's value is 0.
            QCOMPARE(frames[kUploadFrames - 1].data, 0);
        } else {
            // With no connection, nothing is written to the device.
            QCOMPARE(frames.size(), std::size_t(0));
        }

        // The status is set back so later tests start disconnected.
        hid_status = 0;
        config_connect_status = 0;
    }

    void unreadableFilterFileStillRefreshes()
    {
        presetSettings(1);
        MainWindow& mw = window();
        const QString left1 = bandOf(EQ, 1);
        // A file that does not exist leaves the bands unchanged, and onWorkFinished still returns
        // normally.
        Parameter_Path = path("missing.txt");
        mw.onWorkFinished();
        QCOMPARE(bandOf(EQ, 1), left1);
    }
};

int main(int argc, char* argv[])
{
    MacApplication app(argc, argv);
    // Fixed 96 DPI keeps logical sizes, such as the 180 × 100 name dialog and the 14-pixel font,
    // the same on every screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestIoWindow test;
    // Sets the source path so QFINDTESTDATA can find files next to this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_io_window.moc"
