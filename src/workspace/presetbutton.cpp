/*
 * Implements the shared preset button. askName gets its result through a member: the dialog's
 * accepted signal writes m_pendingName while the dialog runs, and askName takes it afterwards.
 * openMenu flags the running menu so that dispose only hides the button and leaves its deletion to
 * openMenu once the menu returns.
 */
#include "workspace/presetbutton.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

#include <memory>
#include <utility>

#include "store/settings.h"
#include "widgets/modal_seam.h"
#include "widgets/shared_style.h"
#include "workspace/mydialog.h"
#include "workspace/preset_names.h"

PresetButton::PresetButton(QWidget* parent)
    : QRadioButton(parent)
    , m_menu(new QMenu(this))
{
}

void PresetButton::dispose()
{
    hide();
    m_disposed = true;
    // While the menu runs, openMenu deletes the button after the menu returns.
    if (!m_menuRunning)
        deleteLater();
}

void PresetButton::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

QAction* PresetButton::makeMenuAction(QString WorkspaceTexts::*text)
{
    // The placeholder text from table 1 is replaced at every opening.
    auto* action = new QAction(workspaceTexts(1).*text, this);
    m_menuTexts.append({ action, text });
    return action;
}

void PresetButton::openMenu(const QPoint& globalPos, const char* sheet)
{
    const WorkspaceTexts& texts = workspaceTexts(sysSetValue.Language);
    for (const MenuText& t : m_menuTexts)
        t.action->setText(texts.*t.text);
    setSheetIfChanged(m_menu, QString::fromLatin1(sheet));
    // m_menuStep points at this local, so it is reset to null before the step goes out of scope.
    const WaitingStep step(answerTargetOf(radioIndexOf(objectName())), modal::closer());
    m_menuStep = &step;
    m_menuRunning = true;
    modal::exec(*m_menu, globalPos);
    m_menuRunning = false;
    m_menuStep = nullptr;
    if (m_disposed)
        deleteLater();
}

QString PresetButton::askName()
{
    m_pendingName.clear();
    openDialog();
    // Returns the stored name and leaves the member empty for the next call.
    return std::exchange(m_pendingName, QString());
}

void PresetButton::openDialog()
{
    // The dialog is deleted when this returns, after its modal run ends.
    const std::unique_ptr<PresetNameDialog> dialog(makeNameDialog());
    connect(dialog.get(), qOverload<QString const&>(&PresetNameDialog::accepted), this,
        &PresetButton::receiveDialogInput);
    modal::exec(*dialog);
}

void PresetButton::receiveDialogInput(QString const& name) { m_pendingName = name; }
