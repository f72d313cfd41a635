/*
 * Runs the settings window and the update check behind its button. The form is built lazily: the
 * constructor only records the stored settings in m_pending, and form() builds the SystemSettingUi
 * on first need, when the window is shown, an accessor is called or a slot runs. Until then, text
 * refreshes, mute states and language-box changes are collected in m_pending; buildForm replays
 * them and clears it. Most control slots write sysSetValue and call Config_update straight away.
 * An update check goes sendManifestRequest, then replyFinished, then parse_UpdateJSON, which fills
 * the single CHECKUPDATA window that updateWindow creates on first use.
 */
#include "settings/systemsetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QUrl>

#include "app/browser.h"
#include "app/mainwindow.h"
#include "app/window_texts.h"
#include "device/device_state.h"
#include "settings/checkupdata.h"
#include "settings/settings_style.h"
#include "settings/settings_texts.h"
#include "settings/update_core.h"
#include "settings/update_net.h"
#include "settings/window_centre.h"
#include "store/settings.h"
#include "widgets/message_box.h"
#include "widgets/modal_seam.h"
#include "widgets/textfit.h"

SystemSetting* systemset = nullptr;
bool auto_save_status = true;
// Raised by the Check Update button so that parse_UpdateJSON also shows the window when there is
// no update. It is lowered once it has done that.
bool hand_press_updata_button = false;

namespace {

// A dialog from the start: made one after its form is built, it would be
// styled anew as a whole. Spelt out: without the customise hint a window
// system adds its own set of buttons.
constexpr Qt::WindowFlags kWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint;

} // namespace

SystemSetting::SystemSetting(QWidget* parent)
    : QWidget(parent, kWindowFlags)
{
    SystemSettingUi::setupWindow(this);
    // The form does not exist yet, so the stored values wait in m_pending until buildForm puts
    // them into the controls.
    m_pending.autoRun = sysSetValue.Auto_run;
    m_pending.filteredAlignment = sysSetValue.Filtered_FR_alignment;
    m_pending.mute.checked = sysSetValue.High_sampling_rate_mute;
    m_pending.language = sysSetValue.Language;
    m_pending.folder = sysSetValue.EQ_save_file_path;
    m_pending.followPre = sysSetValue.FollowPre;
    m_pending.closeExits = sysSetValue.CloseBehavior;

    // Used only for the manifest check; every reply it finishes goes to replyFinished.
    m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &SystemSetting::replyFinished);

    // Read once here. Every later comparison and every update-window line uses this copy, not
    // sysSetValue.
    m_runningVersion = sysSetValue.QuorvelVesk_version;

    // Application modal: while the window is open, input to the application's other windows is
    // blocked.
    setWindowModality(Qt::ApplicationModal);

    // The texts follow the stored language (kept until the form is built).
    Update_SysSetting_Ui();
}

SystemSetting::~SystemSetting() { delete ui; }

CHECKUPDATA* SystemSetting::updateWindow()
{
    // Every showing sets its texts anew, in the language of the moment.
    if (!m_checkUpdate) {
        // Parented to this window, so it is deleted with it. It is made once and reused by every
        // check.
        m_checkUpdate = new CHECKUPDATA(this);
        // Without a window flag, a widget with a parent would be drawn inside the settings window.
        // Adding Dialog makes it a window of its own.
        m_checkUpdate->setWindowFlags(m_checkUpdate->windowFlags() | Qt::Dialog);
        m_checkUpdate->setWindowModality(Qt::ApplicationModal);
    }
    return m_checkUpdate;
}

SystemSettingUi* SystemSetting::form()
{
    // Runs only once: ui stays non-null afterwards, so every later call returns the same form.
    if (!ui)
        buildForm();
    return ui;
}

void SystemSetting::buildForm()
{
    ui = new SystemSettingUi;
    ui->setupUi(this);
    // Connected before the index is set below, which is why that setCurrentIndex runs under a
    // signal blocker.
    connect(ui->comboBox, &QComboBox::currentIndexChanged, this, &SystemSetting::Language_Change);

    ui->checkBox_firing->setChecked(m_pending.autoRun);
    ui->checkBox_Filrtered->setChecked(m_pending.filteredAlignment);
    // Setting the index must not store it: a Language the list does not
    // offer would come back as -1, and the file is already current.
    if (m_pending.language == 0 || m_pending.language == 1) {
        const QSignalBlocker quiet(ui->comboBox);
        // With signals blocked, Language_Change does not run. Without the blocker, restoring the
        // index would write the language back and emit language_changed.
        ui->comboBox->setCurrentIndex(m_pending.language);
    }
    showElidedInMiddle(ui->label_PATH, m_pending.folder);
    {
        const QSignalBlocker quiet(ui->followEnablecheckBox);
        ui->followEnablecheckBox->setChecked(m_pending.followPre);
    }

    // Where the platform has no "macOS" style the buttons keep the application's.
    if (QStyle* mac = QStyleFactory::create(QStringLiteral("macOS"))) {
        // QStyleFactory::create hands ownership to the caller. Parenting the style ties its
        // lifetime to this window.
        mac->setParent(this);
        ui->radioButton_close1->setStyle(mac);
        ui->radioButton_close2->setStyle(mac);
    }
    QFont comboFont = ui->comboBox->font();
    // Fixed at 12 points, scaled by adjustFontSize.
    comboFont.setPointSizeF(12.0 * adjustFontSize());
    ui->comboBox->setFont(comboFont);

    connect(ui->radioButton_close1, &QRadioButton::clicked, this, &SystemSetting::onClose1Clicked);
    connect(ui->radioButton_close2, &QRadioButton::clicked, this, &SystemSetting::onClose2Clicked);
    connect(ui->checkBox_mute, &QCheckBox::clicked, this, &SystemSetting::onmuteClicked);
    // Connected after the box was set under its blocker, so restoring the stored state does not
    // emit sigFollowPreClicked.
    connect(
        ui->followEnablecheckBox, &QCheckBox::toggled, this, &SystemSetting::sigFollowPreClicked);

    // closeExits true selects the exit button; false selects minimise to tray.
    if (m_pending.closeExits)
        ui->radioButton_close2->setChecked(true);
    else
        ui->radioButton_close1->setChecked(true);

    // Every refresh widened the controls to its texts; the last one shows.
    for (const Texts& texts : std::as_const(m_pending.texts))
        applyTexts(texts);

    // Applies the mute state merged by recive_mute while the form was missing.
    applyMuteChange(m_pending.mute);
    // Disabled once, the box keeps the look it was given then.
    if (m_pending.languageEverDisabled)
        change_language(false);
    // For example, a disable and then an enable before the form existed: the disabled look is
    // applied first, then the box is enabled again and keeps that style sheet.
    if (m_pending.languageEnabled)
        change_language(*m_pending.languageEnabled);
    // Cleared so nothing recorded before the build is replayed again. From now on, changes go
    // straight to the widgets.
    m_pending = {};
}

void SystemSetting::setVisible(bool visible)
{
    // Building the form before QWidget::setVisible makes the window first appear with its controls
    // in place.
    if (visible)
        form();
    QWidget::setVisible(visible);
}

// These accessors build the form if needed, so callers always get a real widget.
QCheckBox* SystemSetting::muteCheckBox() { return form()->checkBox_mute; }
QComboBox* SystemSetting::languageBox() { return form()->comboBox; }
QLabel* SystemSetting::modelLabel() { return form()->label_dev_model; }
QLabel* SystemSetting::softwareLabel() { return form()->label_dev_softversion; }
QLabel* SystemSetting::hardwareLabel() { return form()->label_dev_hardversion; }

void SystemSetting::Update_SysSetting_Ui()
{
    const int language = sysSetValue.Language;
    // A language the lists do not offer leaves every text as it was.
    if (language != 0 && language != 1)
        return;
    // Remembered for text sets collected before the form exists; Updata_ALL stores it in each one.
    m_fixedLanguage = language;
    if (ui)
        applyFixedTexts(language);
    Updata_ALL();
}

void SystemSetting::applyFixedTexts(int language)
{
    const SettingsTexts& t = settingsTexts(language);
    // Each of these widgets has a text property, so one setProperty call serves labels, buttons,
    // check boxes and radio buttons alike.
    const std::pair<QWidget*, const QString*> texts[] = {
        { ui->label_Head1, &t.heading },
        { ui->label_language, &t.languageLabel },
        { ui->label_dir, &t.folderLabel },
        { ui->UpdataSave, &t.changeFolder },
        { ui->checkBox_firing, &t.autoRun },
        { ui->checkBox_Filrtered, &t.filteredAlignment },
        { ui->label_close, &t.closeLabel },
        { ui->radioButton_close1, &t.closeToTray },
        { ui->radioButton_close2, &t.closeExits },
        { ui->label_Head3, &t.versionHeading },
        { ui->checkBox_mute, &t.mute },
        { ui->pushButton_check, &t.checkUpdate },
        { ui->pushButton_net, &t.officialWeb },
        { ui->pushButton_Reset, &t.saveChanges },
    };
    for (const auto& [widget, text] : texts)
        widget->setProperty("text", *text);
}

void SystemSetting::Updata_ALL()
{
    const int language = sysSetValue.Language;
    if (language != 0 && language != 1)
        return;
    const SettingsTexts& t = settingsTexts(language);
    const QString& model = status_bar_value.device_model;
    // When the model still equals the status bar's placeholder device text for this language,
    // "..." is shown in its place.
    const bool placeholder = model == statusTexts(language)->device;
    Texts texts;
    // Each label is its prefix followed by the live value, for example deviceModel followed by the
    // reported model name.
    texts.model = t.deviceModel + (placeholder ? QStringLiteral("...") : model);
    texts.software = t.softwareVersion + status_bar_value.software_version;
    texts.hardware = t.hardwareVersion + status_bar_value.hardware_version;
    texts.version = t.programVersion + sysSetValue.QuorvelVesk_version;
    texts.followPre = t.followPre;
    texts.followEnable = t.followEnable;
    if (ui) {
        applyTexts(texts); // the fixed texts are the form's already
        return;
    }
    // Only pending sets carry the language, so buildForm can also replay the fixed texts;
    // applyTexts reapplies them only for values of 0 or more.
    texts.fixedLanguage = m_fixedLanguage;
    // A set seen before widened the controls already; it only becomes the last.
    m_pending.texts.removeAll(texts);
    m_pending.texts.append(texts);
}

void SystemSetting::applyTexts(const Texts& texts)
{
    if (texts.fixedLanguage >= 0)
        applyFixedTexts(texts.fixedLanguage);
    ui->label_dev_model->setText(texts.model);
    ui->label_dev_softversion->setText(texts.software);
    ui->label_dev_hardversion->setText(texts.hardware);
    ui->label_Version->setText(texts.version);
    ui->followPreLabel->setText(texts.followPre);
    ui->followEnablecheckBox->setText(texts.followEnable);
    // The last texts of a language switch land here too.
    widenPlacedToText(this);
}

void SystemSetting::change_language(bool enabled)
{
    if (!ui) {
        m_pending.languageEnabled = enabled;
        m_pending.languageEverDisabled = m_pending.languageEverDisabled || !enabled;
        return;
    }
    ui->comboBox->setEnabled(enabled);
    if (enabled)
        return;
    // Once is enough: the sheet must not grow with every stream-format check.
    const QString sheet = ui->comboBox->styleSheet();
    // The contains check keeps repeated disables from appending the same rule again and again.
    if (!sheet.contains(QLatin1String(SettingsSheet::languageComboDisabled)))
        ui->comboBox->setStyleSheet(sheet + QLatin1String(SettingsSheet::languageComboDisabled));
}

// -1 hides, unchecks and disables the box. 1 shows, checks and enables it. 0 shows and enables it
// unchecked. Any other state enables it and leaves visibility and the check as they were.
SystemSetting::MuteChange SystemSetting::muteChange(int state)
{
    switch (state) {
    case -1:
        return { false, false, false };
    case 1:
        return { true, true, true };
    case 0:
        return { true, false, true };
    default:
        return { std::nullopt, std::nullopt, true };
    }
}

void SystemSetting::recive_mute(int state)
{
    // Before the form exists, states are merged: a shown or checked value replaces the pending one
    // only when it is set, while enabled always follows the latest state. For example, 1 then 5
    // leaves it shown, checked and enabled.
    const MuteChange change = muteChange(state);
    if (!ui) {
        MuteChange& pending = m_pending.mute;
        if (change.shown)
            pending.shown = change.shown;
        if (change.checked)
            pending.checked = change.checked;
        pending.enabled = change.enabled;
        return;
    }
    applyMuteChange(change);
}

void SystemSetting::applyMuteChange(const MuteChange& change)
{
    QCheckBox* box = ui->checkBox_mute;
    if (change.shown)
        box->setVisible(*change.shown);
    if (change.checked)
        box->setChecked(*change.checked);
    box->setEnabled(change.enabled);
}

void SystemSetting::Language_Change(int value)
{
    // A value below zero means the list was emptied; there is no language to store.
    if (value < 0)
        return; // the list was emptied; there is no language to store
    // The language box's own slot: the form is there when it is chosen.
    form();
    // Stored and saved before language_changed is emitted, so listeners read the new value.
    sysSetValue.Language = value;
    Config_update();
    emit language_changed();
    // Relabels this window in the new language; its fixed texts are reapplied because the form now
    // exists.
    Update_SysSetting_Ui();
}

void SystemSetting::on_UpdataSave_clicked()
{
    const QString dir = modal::getExistingDirectory(
        this, settingsTexts(sysSetValue.Language).chooseFolder, QDir::homePath());
    // An empty result, such as a cancelled dialog, keeps the old folder and saves nothing.
    if (dir.isEmpty())
        return;
    sysSetValue.EQ_save_file_path = dir;
    showElidedInMiddle(form()->label_PATH, dir);
    Config_update();
}

void SystemSetting::on_checkBox_firing_clicked(bool checked)
{
    sysSetValue.Auto_run = checked;
    emit auto_run_changed(checked);
    Config_update();
}

void SystemSetting::on_checkBox_Filrtered_clicked(bool checked)
{
    sysSetValue.Filtered_FR_alignment = checked;
    Config_update();
    // Saved before update_Filtered_FR is emitted, so listeners see the stored value.
    emit update_Filtered_FR();
}

void SystemSetting::onmuteClicked()
{
    const bool state = form()->checkBox_mute->isChecked();
    sysSetValue.High_sampling_rate_mute = state;
    emit update_Mute(state);
}

void SystemSetting::onClose1Clicked()
{
    sysSetValue.CloseBehavior = false;
    Config_update();
}

void SystemSetting::onClose2Clicked()
{
    sysSetValue.CloseBehavior = true;
    Config_update();
}

void SystemSetting::on_pushButton_net_clicked()
{
    if (sysSetValue.Language == 1)
        browser::open(this, QUrl(QString::fromLatin1(kOfficialWebEnglish)));
    else if (sysSetValue.Language == 0)
        browser::open(this, QUrl(QString::fromLatin1(kOfficialWebChinese)));
}

// "Save Changes" only closes the window; the other slots store their values as each control
// changes.
void SystemSetting::on_pushButton_Reset_clicked() { close(); }

void SystemSetting::showEvent(QShowEvent* event)
{
    // The window is centred on its parent on a later turn of the event loop, once it has a size.
    centreOnParentLater(this);
    QWidget::showEvent(event);
}

// ---- Update check ----

void SystemSetting::Updata_version()
{
    // With the check switched off, the automatic check only logs; only a button press answers the
    // user.
    if (update_net::checkDisabled()) {
        qDebug() << "update check off";
        return;
    }
    sendManifestRequest();
}

void SystemSetting::on_pushButton_check_clicked()
{
    // Raised before the request so that a successful parse shows the window, whether or not an
    // update is offered.
    hand_press_updata_button = true;
    if (update_net::checkDisabled()) {
        // No server to ask: say so rather than leave the button without answer.
        updateWindow()->ConnectFailedUI(m_runningVersion);
        updateWindow()->show();
        return;
    }
    sendManifestRequest();
}

void SystemSetting::sendManifestRequest()
{
    qDebug() << "发送get网络请求";
    QNetworkReply* reply = m_manager->get(update_net::manifestRequest());
    // The whole exchange is bounded: a silent or trickling server ends as a
    // failed connection instead of a check that never answers.
    QTimer::singleShot(update_net::manifestTimeoutMs(), reply, [reply] {
        // The timer's context is the reply, so the lambda does not run once the reply is deleted.
        // An abort makes the reply finish with an error, which replyFinished shows as a failed
        // connection.
        if (reply->isRunning())
            reply->abort();
    });
}

void SystemSetting::replyFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    // A missing status attribute converts to 0, so an answer that never got an HTTP status counts
    // as a failure.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A body cut short or timed out is a failed connection, not a bad manifest.
    if (status == 200 && reply->error() == QNetworkReply::NoError) {
        const QString text = QString::fromUtf8(reply->readAll());
        qDebug() << "replyFinished:" << text;
        parse_UpdateJSON(text);
        return;
    }
    qDebug() << "replyFinished  失败" << reply->errorString();
    updateWindow()->ConnectFailedUI(m_runningVersion);
    updateWindow()->show();
}

int SystemSetting::parse_UpdateJSON(QString str)
{
    const update_core::Manifest manifest = update_core::readManifest(str);
    // Text that is not JSON gets a critical box and returns -1; the update window is not touched.
    if (manifest.kind == update_core::ManifestKind::InvalidJson) {
        QMessageBox box(this);
        const UpdateTexts& t = updateTexts(sysSetValue.Language);
        modal::buildMessageBox(
            box, QMessageBox::Critical, t.checkFailedTitle, t.checkFailed, { QMessageBox::Ok });
        modal::exec(box);
        return -1;
    }
    // Valid JSON that is not an object ends the check silently, with 0.
    if (manifest.kind == update_core::ManifestKind::NotObject)
        return 0;
    const Vesk_Series& s = manifest.series;
    qDebug() << "Url:" << s.Url;
    qDebug() << "Verison" << s.LatestVerison;
    qDebug() << "CurVerison" << m_runningVersion;
    // The offered version and address are the Mac fields, set before showing so that "Update"
    // downloads from MacUrl.
    if (update_core::offersUpdate(s, m_runningVersion)) {
        qDebug() << "MacVerison" << s.MacLatestVerison;
        qDebug() << "CurVerison" << m_runningVersion;
        qDebug() << "MacUrl:" << s.MacUrl;
        updateWindow()->updateUI(
            m_runningVersion, s.MacLatestVerison, s.ReleaseNoteCh, s.ReleaseNoteEn);
        updateWindow()->setUrl(s.MacUrl);
        updateWindow()->show();
    } else {
        // Only filled here. The window appears below only when the check came from the button, so
        // an automatic check with no update stays silent.
        updateWindow()->NoupdateUI(m_runningVersion);
    }
    if (hand_press_updata_button) {
        updateWindow()->show();
        hand_press_updata_button = false;
    }
    return 0;
}
