// Construction of the main window: the order in which the window and the
// system around it are built, and every connection made on the way.

#include "app/mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include "app/mainwindow_ui.h"
#include "app/status_labels.h"
#include "app/window_texts.h"
#include "device/device_state.h"
#include "device/threads.h"
#include "plot/curves.h"
#include "settings/systemsetting.h"
#include "store/channel_modes.h"
#include "store/curve_list.h"
#include "store/paths.h"
#include "store/presets.h"
#include "store/settings.h"
#include "widgets/balance.h"
#include "widgets/customcontrols.h"
#include "widgets/framelesshelper.h"
#include "workspace/workspace.h"
#include "workspace/workspace_state.h"

// Raised by one at the end of each MainWindow construction, after everything else the constructor
// builds.
int one_biaozhi = 0;

namespace {

// The autosave timer calls timeoutSlot every 20 seconds from the moment value_Init starts it.
constexpr int kAutosaveIntervalMs = 20000;
// Half a second after construction, runDeferredStartupTask clears the update folder and asks for
// the version.
constexpr int kStartupTaskDelayMs = 500;

// The indicator is an 80×20 image that swaps between two pictures as the channel box is unchecked
// or checked.
const char* const kChannelSwitchSheet
    = "QCheckBox{  color: rgb(0,200,0);} QCheckBox::indicator {  width: 80px;   height: 20px;} "
      "QCheckBox::indicator:unchecked {    image: url(:ThirdPartyResources/images/zuo4.png);  }  "
      "QCheckBox::indicator:checked {    image: url(:ThirdPartyResources/images/you4.png);  }";

} // namespace

// Ratio of the primary screen's logical DPI to 72 points per inch: 96 dpi gives 96 / 72 ≈ 1.33, so
// a 13 pt tool font becomes about 17.3 pt. Where there is no primary screen the ratio is 1.0.
double adjustFontSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() / 72.0 : 1.0;
}

MainWindow::MainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    // Settings first: everything below reads them.
    config_Init();
    Config_stamp_running_version();
    loadConfig();

    MainWindowUi::setupWindow(this);
    comboBox_PEQMode = new CustomComboBox(this);
    checkBox_channel = new QCheckBox(this);
    checkBox_channel->setStyleSheet(kChannelSwitchSheet);
    comboBox_PEQMode->addItem("L+R");
    comboBox_PEQMode->addItem("L/R");
    // Set before the slot is connected, so this first choice of L/R reaches no onComboxSelect.
    comboBox_PEQMode->setCurrentIndex(1);
    connect(comboBox_PEQMode, SIGNAL(currentIndexChanged(int)), this, SLOT(onComboxSelect(int)));
    connect(checkBox_channel, SIGNAL(clicked()), this, SLOT(checkclicked()));

    // Built hidden and before its connections, so the language, version and mute signals below
    // have a receiver.
    systemset = new SystemSetting(this);
    systemset->hide();
    connect(systemset, &SystemSetting::language_changed, this, &MainWindow::Language_Change_UI);
    connect(
        systemset, &SystemSetting::sigFollowPreClicked, this, &MainWindow::slotFollowPreClicked);
    connect(this, &MainWindow::Is_Language, systemset, &SystemSetting::change_language);
    connect(this, &MainWindow::updata_version, systemset, &SystemSetting::Updata_version);
    connect(this, &MainWindow::mute_biaozhi, systemset, &SystemSetting::recive_mute);

    // The form builds the preset panel, which reads the preset tables.
    EQ_config_Init();
    ui = new MainWindowUi;
    // Only the preamp row and band rows 1 and 2 show until a preset says more.
    ui->setup(this, loadScrollBarSheet(), 2);
    // Runs only after the form exists and the preset tables are set up.
    systemset->Update_SysSetting_Ui();

    Workspace* ws = ui->widget;
    connect(this, &MainWindow::device_config_upload, ws, &Workspace::Device_Radio_Init);
    connect(
        this, &MainWindow::moren_device_config_upload, ws, &Workspace::moren_Device_Radio_Config);
    connect(this, &MainWindow::device_config_clear, ws, &Workspace::Device_Radio_Clear);
    connect(this, &MainWindow::close_device_save_config, ws, &Workspace::Device_Config_Save);
    connect(this, &MainWindow::shifouzhichi, ws, &Workspace::shifouzhichi2);
    connect(this, &MainWindow::send_tianjia, ws, &Workspace::daorutianjia);
    connect(this, &MainWindow::send_tianjia2, ws, &Workspace::daorutianjia2);
    connect(ws, &Workspace::workspace_finish, this, &MainWindow::onWorkFinished);
    connect(ws, &Workspace::send_ui_biaozhi, this, &MainWindow::recive_ui_biaozhi);
    connect(ws, &Workspace::send_ui_biaozhi2, this, &MainWindow::recive_ui_biaozhi2);
    connect(ws, &Workspace::send_ui_biaozhi3, this, &MainWindow::recive_ui_biaozhi3);
    connect(ws, &Workspace::send_radio_name, this, &MainWindow::recive_radio_name);
    connect(ws, &Workspace::send_radio_name2, this, &MainWindow::recive_radio_name2);
    connect(ws, &Workspace::send_device_name, this, &MainWindow::recive_device_name);
    connect(ws, &Workspace::send_device_name_2, this, &MainWindow::recive_device_name_2);
    connect(ws, &Workspace::send_remove_index, this, &MainWindow::recive_remove_index);
    connect(ws, &Workspace::send_biaozhi_name, this, &MainWindow::recive_biaozhi_name);
    connect(this, &MainWindow::device_select_upload, ws, &Workspace::Device_select_Init);

    // value_Init creates connect_thread and recv_thread, so it has to come before Connect_Init,
    // which connects their signals.
    ComboBox_Init();
    value_Init();
    View_Init();
    buffer_Init();
    fre_tar_ComboBox_Init();
    qss_Setting();

    // Runs before Connect_Init, so any dial or text change it makes reaches none of the band
    // slots.
    config_update_ui();
    Connect_Init();

    // The device signals are wired above; only now may the search begin.
    startDeviceSearch();

    // Looked up by object name; where no such button exists, saveButton stays null and no focus is
    // set.
    saveButton = findChild<QPushButton*>("PButton_Set_2");
    if (saveButton)
        saveButton->setFocus(Qt::OtherFocusReason);

    // Decoded once, for the window and the tray.
    setWindowIcon(QIcon(QStringLiteral(":ThirdPartyResources/images/QV.png")));
    CreateSystemTrayIcon();
    createFolderLaunchAgents();
    macAutomaticStartup(sysSetValue.Auto_run);

    // These three setting signals are wired only after the tray icon and the login start-up item
    // exist.
    connect(systemset, &SystemSetting::auto_run_changed, this, &MainWindow::AutomaticStartup);
    connect(systemset, &SystemSetting::update_Filtered_FR, this, &MainWindow::startThread);
    connect(systemset, &SystemSetting::update_Mute, this, &MainWindow::recive_Mute);

    Language_Change_UI();

    // The frameless helper makes the top 60 pixels act as a title bar, lets the window be moved
    // and resized, starts it unmaximized, and reports maximizing through sigMax to MaxUI_Updata.
    framelessHelper = new FramelessHelper(this);
    framelessHelper->activateOn(this);
    framelessHelper->setTitleHeight(60);
    framelessHelper->setWidgetMovable(true);
    framelessHelper->setWidgetResizable(true);
    framelessHelper->setMax(this, false);
    connect(framelessHelper, SIGNAL(sigMax(bool)), this, SLOT(MaxUI_Updata(bool)));

    setWindowTitle("Quorvel Vesk");
    install_Event_Filter();
    watchChoosers();

    // Channel mode of local preset 0; -1 (nothing stored) leaves no item chosen.
    const int mode = getConfig(0);
    // The slot is connected by now, so a stored mode of 0 or -1 reaches onComboxSelect. A mode of
    // 1 matches the index set above and emits nothing.
    comboBox_PEQMode->setCurrentIndex(mode);
    // In L+R mode one set serves both channels, so the channel switch is hidden.
    if (mode == 0)
        checkBox_channel->hide();

    ++one_biaozhi;

    // Context: a window closed within the delay must not be reached.
    QTimer::singleShot(kStartupTaskDelayMs, this, &MainWindow::runDeferredStartupTask);

    // Every tool button and the mode combo take toolButton_3's font, scaled from 13 pt by the
    // screen ratio.
    QFont toolFont = ui->toolButton_3->font();
    toolFont.setPointSizeF(adjustFontSize() * 13.0);
    for (QWidget* w : std::initializer_list<QWidget*> {
             ui->toolButton, ui->toolButton_2, ui->toolButton_3, comboBox_PEQMode })
        w->setFont(toolFont);

    // Emitted after the connection to systemset, so the settings window learns the current mute
    // state.
    emit mute_biaozhi(Silent_Sign);
}

MainWindow::~MainWindow()
{
    // A field holding the focus is finished when its window hides (a preset
    // name edit makes its preset, a band field applies its value). Hidden
    // here, the window is still whole for that; left to QWidget's destructor
    // (a quit with the window shown, as the tray's "Exit" does), the field
    // would finish in a window already taken apart.
    hide();
    delete ui;
    // Checked first because the thread may never have been created or may already have ended.
    if (connect_thread && connect_thread->isRunning())
        connect_thread->stop();
}

// removeRecursively also returns true where the folder does not exist, so a missing folder logs
// the same as a removed one. updata_version reaches systemset's Updata_version.
void MainWindow::runDeferredStartupTask()
{
    const QString updateDir = appDataDir() + "/" + "UpdateProgram";
    if (QDir(updateDir).removeRecursively())
        qDebug() << "删除成功";
    else
        qDebug() << "删除失败";
    emit updata_version();
}

void MainWindow::value_Init()
{
    autosave_timer = new QTimer(this);
    // Made and connected here but not started; only the autosave timer starts.
    stream_check_timer = new QTimer(this);
    connect(autosave_timer, &QTimer::timeout, this, &MainWindow::timeoutSlot);
    connect(stream_check_timer, &QTimer::timeout, this, &MainWindow::timeoutSlot2);
    autosave_timer->setInterval(kAutosaveIntervalMs);
    autosave_timer->start();

    createDeviceThreads(); // registers the frame meta type before the queued connection
    // A string-form connection across threads; the frame type has to be registered first, which
    // createDeviceThreads does.
    connect(recv_thread, SIGNAL(qv_hid_new_recv_update(qv_hid_new::CustomHidFrameInfo)), this,
        SLOT(deal_qv_hid_new_recv_update(qv_hid_new::CustomHidFrameInfo)));
    connect(connect_thread, &ConnectThread::deviceAbsent, this, &MainWindow::deal_DeviceAbsent);
    connect(connect_thread, &ConnectThread::deviceDenied, this, &MainWindow::deal_DeviceDenied);

    // The view takes this chart from the start: a view made without one
    // makes a default chart of its own, which setChart() would let go of
    // without deleting. The view is made in widget_3, where the chart's
    // layout puts it (moved there, it would be styled anew).
    chart = new QChart();
    chartView = new QChartView(chart, ui->widget_3);
    // Both axes are owned by the window, not by the chart.
    axisX = new QLogValueAxis(this);
    axisY = new QValueAxis(this);

    fre_list = flatCurveRows();
    tar_list = flatCurveRows();

    // The band count 0 and the maximum of 10 are within the ranges the device harnesses hold the
    // status bar to (a maximum of 0 or 10, a count of 0 to 11).
    status_bar_value.eq_count = 0;
    status_bar_value.eq_max = 10;
    // Disconnected texts are set only for a language that has status texts; otherwise the fields
    // keep what they held.
    if (const StatusTexts* t = statusTexts(sysSetValue.Language))
        setDisconnectedTexts(status_bar_value, *t);
    status_bar_value.hardware_version = "x.xx";
    status_bar_value.software_version = "x.xx";

    // The right set's preset 0 is used only where the mode is not L+R and the channel box is
    // checked; otherwise the left set's preset 0 is used.
    const bool rightChannel
        = comboBox_PEQMode->currentText() != "L+R" && checkBox_channel->isChecked();
    if (rightChannel)
        qDebug() << "xyxyxyxyxyxy";
    const EQ_config_data* preset = rightChannel ? CB_data_R[0] : CB_data[0];
    // Falls back to 0 dB where the chosen preset or its preamp record is missing.
    const double preampGain = preset && preset->eq[0] ? preset->eq[0]->gain : 0.0;

    ui->checkBox_EQ->setChecked(false);
    ui->gbox1_BL1->setRange(-24, 24);
    // Ranges and start values are set before Connect_Init, so none of these setValue calls reaches
    // a band slot.
    for (const BandRowDescriptor& row : bandRowDescriptors()) {
        row.freqDial.of(*ui)->setRange(-1, 100);
        row.gainDial.of(*ui)->setRange(-24, 24);
        row.qDial.of(*ui)->setRange(-1, 45);
    }
    ui->gbox1_BL1->setValue(preampGain);
    for (const BandRowDescriptor& row : bandRowDescriptors()) {
        row.freqDial.of(*ui)->setValue(-1);
        row.gainDial.of(*ui)->setValue(10);
        row.qDial.of(*ui)->setValue(12);
    }
    // Checked again only after every dial holds its start value.
    ui->checkBox_EQ->setChecked(true);
}

namespace {

using DialSlot = void (MainWindow::*)(int);

// Dial slots in band order: frequency, gain, Q of band 1, then band 2, ...
constexpr DialSlot kBandDialSlots[] = {
    &MainWindow::setgb2_l1_Value,
    &MainWindow::setgb2_l2_Value,
    &MainWindow::setgb2_l3_Value,
    &MainWindow::setgb3_l1_Value,
    &MainWindow::setgb3_l2_Value,
    &MainWindow::setgb3_l3_Value,
    &MainWindow::setgb4_l1_Value,
    &MainWindow::setgb4_l2_Value,
    &MainWindow::setgb4_l3_Value,
    &MainWindow::setgb5_l1_Value,
    &MainWindow::setgb5_l2_Value,
    &MainWindow::setgb5_l3_Value,
    &MainWindow::setgb6_l1_Value,
    &MainWindow::setgb6_l2_Value,
    &MainWindow::setgb6_l3_Value,
    &MainWindow::setgb7_l1_Value,
    &MainWindow::setgb7_l2_Value,
    &MainWindow::setgb7_l3_Value,
    &MainWindow::setgb8_l1_Value,
    &MainWindow::setgb8_l2_Value,
    &MainWindow::setgb8_l3_Value,
    &MainWindow::setgb9_l1_Value,
    &MainWindow::setgb9_l2_Value,
    &MainWindow::setgb9_l3_Value,
    &MainWindow::setgb10_l1_Value,
    &MainWindow::setgb10_l2_Value,
    &MainWindow::setgb10_l3_Value,
    &MainWindow::setgb11_l1_Value,
    &MainWindow::setgb11_l2_Value,
    &MainWindow::setgb11_l3_Value,
    &MainWindow::setgb12_l1_Value,
    &MainWindow::setgb12_l2_Value,
    &MainWindow::setgb12_l3_Value,
};

// SLOT() text of a slot name, as the string form of connect expects it.
QByteArray slotText(const QString& signature) { return "1" + signature.toLatin1(); }

} // namespace

// Band row b uses table entries (b − 1) × 3 to (b − 1) × 3 + 2; band 2, for example, gets entries
// 3, 4 and 5, which are setgb3_l1, setgb3_l2 and setgb3_l3. The 33 entries cover bands 1 to 11,
// and the slot names run one above the band number.
void MainWindow::Connect_Init()
{
    connect(ui->gbox1_BL1, &BalanceBase::valueChanged, this, &MainWindow::setgb1_l1_Value);
    for (const BandRowDescriptor& row : bandRowDescriptors()) {
        const int first = (row.band - 1) * 3;
        connect(row.freqDial.of(*ui), &BalanceBase::valueChanged, this, kBandDialSlots[first]);
        connect(row.gainDial.of(*ui), &BalanceBase::valueChanged, this, kBandDialSlots[first + 1]);
        connect(row.qDial.of(*ui), &BalanceBase::valueChanged, this, kBandDialSlots[first + 2]);
    }

    connect(ui->gbox1_lineEdit, SIGNAL(editingFinished()), this, SLOT(setgb1_bl1_Value()));
    for (const BandRowDescriptor& row : bandRowDescriptors()) {
        const QLineEdit* texts[]
            = { row.freqText.of(*ui), row.gainText.of(*ui), row.qText.of(*ui) };
        // Built by hand: "1" is the prefix SLOT() puts before a signature. Band 3, field 2, for
        // example, gives "1setgb4_bl2_Value()"; the text fields also use band + 1, while the type
        // combos below use the band itself, such as set_cb3_type(int).
        for (int field = 1; field <= 3; ++field)
            connect(texts[field - 1], SIGNAL(editingFinished()), this,
                slotText(QString("setgb%1_bl%2_Value()").arg(row.band + 1).arg(field)).constData());
    }
    for (const BandRowDescriptor& row : bandRowDescriptors())
        connect(row.typeCombo.of(*ui), SIGNAL(currentIndexChanged(int)), this,
            slotText(QString("set_cb%1_type(int)").arg(row.band)).constData());

    // Each menu reports the action chosen, and its slot tells the entries apart by that action.
    connect(menu_Import, SIGNAL(triggered(QAction*)), this, SLOT(deal_On_triggered(QAction*)));
    connect(menu_Export, SIGNAL(triggered(QAction*)), this, SLOT(deal_On_triggered2(QAction*)));
    connect(menu_Help, SIGNAL(triggered(QAction*)), this, SLOT(deal_On_triggered_Help(QAction*)));

    Workspace* ws = ui->widget;
    // Moving the selection and renaming the selected preset both go through
    // followFactoryPresetLock.
    connect(ws, &Workspace::selectionMoved, this, &MainWindow::followFactoryPresetLock);
    connect(ws, &Workspace::selectedNameChanged, this, &MainWindow::followFactoryPresetLock);
    connect(ws, &Workspace::localStoredInSlot, this, &MainWindow::recive_stored_slot);
    connect(ws, &Workspace::radio_Change, this, &MainWindow::config_update_ui);
    connect(ws, &Workspace::radio_Change2, this, &MainWindow::config_update_ui2);
    connect(ws, &Workspace::device_radio_Change, this, &MainWindow::device_delete_config);

    // Both connections rely on the threads that value_Init created.
    connect(connect_thread, SIGNAL(Connected_Success()), this, SLOT(deal_HidDeviceConnected()));
    connect(recv_thread, SIGNAL(HidDeviceDisconnected()), this, SLOT(deal_HidDeviceDisconnected()));
}

void MainWindow::install_Event_Filter()
{
    // These are the twelve group boxes whose events go through MainWindow::eventFilter.
    QWidget* boxes[] = { ui->groupBox_4, ui->groupBox_12, ui->groupBox_14, ui->groupBox_13,
        ui->groupBox_15, ui->groupBox_16, ui->groupBox_17, ui->groupBox_18, ui->groupBox_19,
        ui->groupBox_20, ui->groupBox_21, ui->groupBox_22 };
    for (QWidget* box : boxes)
        box->installEventFilter(this);
    ui->comboBox->installEventFilter(this);
    ui->comboBox_2->installEventFilter(this);
    for (const BandRowDescriptor& row : bandRowDescriptors()) {
        row.typeCombo.of(*ui)->installEventFilter(this);
        row.freqLabelCombo.of(*ui)->installEventFilter(this);
    }
    // The window also filters its own events.
    installEventFilter(this);
}

// Only sysSetValue changes here; writing the setting out is left to other code.
void MainWindow::slotFollowPreClicked(bool value) { sysSetValue.FollowPre = value; }
