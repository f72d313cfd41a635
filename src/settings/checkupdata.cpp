// The update window's form, its three result states and its placement. The
// download and installation are in checkupdata_download.cpp.

#include "settings/checkupdata.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "settings/settings_style.h"
#include "settings/settings_texts.h"
#include "settings/window_centre.h"
#include "store/settings.h"
#include "widgets/globalfont.h"
#include "widgets/shared_style.h"
#include "widgets/textfit.h"
#include "app/slot_names.h"

namespace {

const UpdateTexts& texts() { return updateTexts(sysSetValue.Language); }

QString currentVersionLine(const QString& current) { return texts().currentVersion + current; }

QString offeredVersionLine(const QString& offered) { return texts().offeredVersion + offered; }

QLabel* statusLine(QWidget* parent, const char* name, const QRect& place)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setStyleSheet(QLatin1String(SettingsSheet::updateStatusLine));
    return label;
}

} // namespace

CHECKUPDATA::CHECKUPDATA(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CHECKUPDATA"));
    // A dialog with a title and a close button only.
    setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(460, 200);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QLatin1String(SettingsSheet::updateWindow));

    label_Head1 = new QLabel(this);
    label_Head1->setObjectName(QStringLiteral("label_Head1"));
    label_Head1->setGeometry(15, 10, 231, 31);
    label_Head1->setStyleSheet(QLatin1String(SettingsSheet::updateHeading));
    // The heading borrows the application font at 16 px; the global font is
    // left as it was for its other users.
    gFont.save();
    gFont.setPixelSize(16);
    label_Head1->setFont(gFont.font());
    gFont.restore();

    label_Version = statusLine(this, "label_Version", { 30, 60, 400, 25 });
    label_UpVersion = statusLine(this, "label_UpVersion", { 30, 100, 400, 25 });

    pushButton_Update = new QPushButton(this);
    pushButton_Update->setObjectName(QStringLiteral("pushButton_Update"));
    pushButton_Update->setGeometry(28, 140, 131, 40);
    pushButton_Update->setStyleSheet(QLatin1String(SettingsSheet::updateButton));
    pushButton_Update->setText(texts().update);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setGeometry(30, 140, 401, 16);
    progressBar->setTextVisible(false);
    progressBar->setStyleSheet(QLatin1String(SettingsSheet::progressBar));
    progressBar->hide();

    label_Progress = new QLabel(this);
    label_Progress->setObjectName(QStringLiteral("label_Progress"));
    label_Progress->setGeometry(80, 160, 301, 21);
    label_Progress->setAlignment(Qt::AlignCenter);
    label_Progress->setStyleSheet(QLatin1String(SettingsSheet::updateStatusLine));
    label_Progress->hide();

    setTitles();
    connectSlotsByObjectName(this);
}

void CHECKUPDATA::setTitles()
{
    setWindowTitle(texts().windowTitle);
    label_Head1->setText(texts().heading);
}

void CHECKUPDATA::setStatusLines(
    const QString& current, const QString& first, const QString& second)
{
    m_current = current;
    setTitles();
    label_Version->setText(first);
    label_UpVersion->setText(second);
    pushButton_Update->setText(texts().update);
    widenPlacedToText(this);
}

void CHECKUPDATA::setUpdateEnabled(bool enabled)
{
    pushButton_Update->setEnabled(enabled);
    setSheetIfChanged(pushButton_Update,
        QLatin1String(enabled ? SettingsSheet::updateButton : SettingsSheet::updateButtonDisabled));
}

void CHECKUPDATA::ConnectFailedUI(QString current)
{
    setStatusLines(current, currentVersionLine(current), texts().connectFailed);
    setUpdateEnabled(false);
}

void CHECKUPDATA::installUnavailableUI(QString current, QString offered)
{
    // Which version to fetch by hand.
    setStatusLines(current,
        offered.isEmpty() ? currentVersionLine(current) : offeredVersionLine(offered),
        texts().installUnavailable);
    setUpdateEnabled(false);
}

void CHECKUPDATA::NoupdateUI(QString current)
{
    setStatusLines(current, currentVersionLine(current), texts().latest);
    setUpdateEnabled(false);
}

void CHECKUPDATA::updateUI(QString current, QString latest, QString noteCh, QString noteEn)
{
    // The release notes travel with the manifest but are not shown.
    Q_UNUSED(noteCh)
    Q_UNUSED(noteEn)
    m_offered = latest;
    setStatusLines(current, currentVersionLine(current), offeredVersionLine(latest));
    setUpdateEnabled(true);
    // After a failed download the next offer lets the user try again; a
    // download still running keeps its own look.
    if (!m_reply)
        pushButton_Update->show();
}

void CHECKUPDATA::setUrl(QString url) { m_url = url; }

void CHECKUPDATA::closeEvent(QCloseEvent* event)
{
    hide();
    event->ignore();
}

void CHECKUPDATA::keyPressEvent(QKeyEvent* event)
{
    // Escape closes it as its close button does, as it would a dialog.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CHECKUPDATA::showEvent(QShowEvent* event)
{
    // The window system places the first showing; later ones sit on the parent.
    if (++m_showings > 1)
        centreOnParentLater(this);
    QWidget::showEvent(event);
}
