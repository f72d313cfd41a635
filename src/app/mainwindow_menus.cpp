// The plot bar's Import, Export and Help menus, the status bar and the
// settings button.

#include "app/mainwindow.h"

#include <QCheckBox>
#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

#include "app/browser.h"
#include "app/help_links.h"
#include "app/mainwindow_style.h"
#include "app/mainwindow_ui.h"
#include "app/palette.h"
#include "app/status_labels.h"
#include "app/window_texts.h"
#include "device/device_state.h"
#include "editor/band_edit.h"
#include "settings/systemsetting.h"
#include "store/settings.h"
#include "widgets/customcontrols.h"
#include "widgets/shared_style.h"

// Status-bar labels kept as globals: null until qss_Setting builds them, and each call of
// qss_Setting points them at new labels.
QLabel* statusLabel1 = nullptr;
QLabel* statusLabel2 = nullptr;
QLabel* statusLabel3 = nullptr;
QLabel* statusLabel4 = nullptr;
QLabel* statusLabel5 = nullptr;
QLabel* statusLabel6 = nullptr;
QLabel* statusLabel7 = nullptr;
QLabel* statusLabel8 = nullptr;

namespace {

// Draws a white line to the right of each status-bar item.
const char* const kStatusBarSheet
    = "QStatusBar::item {border-right: 1px solid white;padding: 0 5px;}";

const char* const kStatusLabelSheet
    = " QStatusBar {    QWidget { border: none; }    background-color: " QV_BLACK
      ";    border: 2px solid " QV_DARK_GREY
      ";     QLabel{         font-size: 11px;         color: " QV_TEXT ";         "
      "background-color:  " QV_BLACK
      ";    }    QLabel#lineLabel {          none;                            "
      "background-color: #565656;         width: 1px;         margin: 0px 5px;    } }";

// Shared sheet of the Import, Export and Help menus.
const char* const kMenuSheet
    = QV_MENU_SHEET("width: 100px;high: 50px; padding: 4px 24px 4px 24px;");

} // namespace

// Styles the form and builds the status labels and the three tool-button menus. It must run before
// Language_Change_UI, which writes to these labels and menu pointers without testing them for
// null.
void MainWindow::qss_Setting()
{
    // The form usually has this sheet already (see MainWindowUi::setup); set
    // again, it would restyle the whole form.
    const QString scrollSheet = loadScrollBarSheet();
    // An empty sheet, meaning the resource did not open, leaves both widgets as they are.
    for (QWidget* w :
        { static_cast<QWidget*>(ui->centralwidget), static_cast<QWidget*>(ui->scrollArea) })
        if (!scrollSheet.isEmpty())
            setSheetIfChanged(w, scrollSheet);

    // Made in the status bar, with their sheet, where the bar places them:
    // moved there or given a sheet once measured, each would be styled anew.
    QStatusBar* bar = ui->statusbar;
    statusLabel1 = new QLabel("   Audio_Code   ", bar);
    statusLabel2 = new QLabel("   Sample   ", bar);
    statusLabel3 = new QLabel("   EQ:0   ", bar);
    statusLabel4 = new QLabel("   Device   ", bar);
    statusLabel5 = new QLabel("   Disconnected   ", bar);
    statusLabel6 = new QLabel("   EQ Max NUM:10   ", bar);
    statusLabel7 = new QLabel("   DeviceEQ:ON   ", bar);
    // Made without a parent and never added to the bar.
    statusLabel8 = new QLabel("   T0.30   ");
    // Outside the status bar it has no parent to delete it, so it goes with
    // this window; the global is cleared unless a later window has set it.
    connect(this, &QObject::destroyed, [label = statusLabel8] {
        if (statusLabel8 == label)
            statusLabel8 = nullptr;
        delete label;
    });

    statusLabel1->setText(framed(status_bar_value.audio_code));
    statusLabel2->setText(framed(status_bar_value.sample_rate));
    statusLabel3->setText(eqCountText(status_bar_value.eq_count));
    statusLabel4->setText(framed(status_bar_value.device_model));
    statusLabel5->setText(framed(status_bar_value.connect_state));

    // The band limit is set to 10 here, whatever it held before.
    status_bar_value.eq_max = 10;
    const int language = sysSetValue.Language;
    // Falls back to the English texts for a language that has none, where statusTexts would give
    // null.
    const StatusTexts& status = statusTextsOrEnglish(language);
    statusLabel6->setText(eqMaxText(status, status_bar_value.eq_max));
    statusLabel7->setText(status.deviceEqOn);

    bar->setStyleSheet(kStatusBarSheet);
    for (QLabel* label : { statusLabel1, statusLabel2, statusLabel3, statusLabel4, statusLabel5,
             statusLabel6, statusLabel7 })
        label->setStyleSheet(kStatusLabelSheet);
    // Left to right: model, connection, audio code, sample rate, band limit, band count.
    for (QLabel* label : { statusLabel4, statusLabel5, statusLabel1, statusLabel2, statusLabel6,
             statusLabel3, statusLabel7 })
        bar->addWidget(label, 0);
    // Hidden as soon as it is placed; later calls still keep its text current.
    statusLabel7->hide();

    const MainWindowTexts& texts = mainWindowTexts(language);
    QToolButton* toolButtons[] = { ui->toolButton, ui->toolButton_2, ui->toolButton_3 };
    const QString tips[] = { texts.importTip, texts.exportTip, texts.helpTip };
    for (int i = 0; i < 3; ++i) {
        toolButtons[i]->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // Only languages 0 and 1 get tooltips here; any other language leaves the buttons without
        // them.
        if (language == 0 || language == 1)
            toolButtons[i]->setToolTip(tips[i]);
        toolButtons[i]->setPopupMode(QToolButton::InstantPopup);
    }

    // Holds a reference to each menu member, so the assignment to entry.menu below sets
    // menu_Import, menu_Export or menu_Help itself.
    struct MenuEntry
    {
        QMenu*& menu;
        QToolButton* button;
        const QStringList& actions;
    };
    const MenuEntry menus[] = {
        { menu_Import, ui->toolButton, texts.importActions },
        { menu_Export, ui->toolButton_2, texts.exportActions },
        { menu_Help, ui->toolButton_3, texts.helpActions },
    };
    for (const MenuEntry& entry : menus) {
        entry.menu = new QMenu(this);
        entry.menu->setStyleSheet(kMenuSheet);
        entry.menu->clear();
        for (const QString& text : entry.actions)
            entry.menu->addAction(tr(text.toUtf8().constData()));
    }
    // A second pass: each button gets its menu only after all three menus exist.
    for (const MenuEntry& entry : menus) {
        entry.button->setMenu(entry.menu);
        clearHoverWhenMenuCloses(entry.button);
    }

    if (const StatusTexts* st = statusTexts(language))
        ui->PButton_Set_2->setToolTip(st->saveTip);
}

// Picks a help page by the triggered entry's English or Chinese text; any other text does nothing.
// Feedback opens the Chinese page only for language 0 and the English page for every other
// language.
void MainWindow::deal_On_triggered_Help(QAction* action)
{
    const QString text = action->text();
    if (text == "Reference Guide" || text == "使用指南") {
        browser::open(this, QUrl(help_links::kUserGuide));
        qDebug() << "Using TutorialsUsing Tutorials";
    } else if (text == "Problem feedback" || text == "问题反馈") {
        qDebug() << "Problem feedbackProblem feedback";
        browser::open(this,
            QUrl(sysSetValue.Language != 0 ? help_links::kFeedbackEnglish
                                           : help_links::kFeedbackChinese));
    }
}

// Updates the settings window's title (only for languages with status texts) and its contents
// through Updata_ALL before showing it.
void MainWindow::on_PButton_Set_clicked()
{
    if (const StatusTexts* st = statusTexts(sysSetValue.Language))
        systemset->setWindowTitle(st->settingsTitle);
    systemset->Updata_ALL();
    systemset->show();
}
