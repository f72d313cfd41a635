/*
 * A local-preset button whose context menu offers store, rename and delete. A right-click records
 * the button in a global pointer and opens the menu. Each action handler reads that pointer, turns
 * the button's object name into an index with radioIndexOf, and then emits that index or renames
 * the preset. A rename updates both the left table (CB_data) and the right table (CB_data_R),
 * along with their stored configs.
 */
#include "workspace/customradiobutton.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include "store/presets.h"
#include "widgets/shared_style.h"
#include "workspace/mydialog.h"
#include "workspace/preset_names.h"

// The button whose menu was opened last. All three handlers act on the button it names, not on the
// button that owns the action.
CustomRadioButton* pCurrentRightClickedRadioButton = nullptr;

namespace {

const char* const kLocalMenuSheet
    = QV_MENU_SHEET("width: 90px;high: 50px;padding: 4px 20px 4px 24px;");

// Collects the first `count` names, capped at kLocalPresetCapacity entries.
QStringList namesOf(EQ_config_data* const* table, int count)
{
    QStringList names;
    for (int i = 0; i < count && i < kLocalPresetCapacity; ++i)
        names << table[i]->config_name;
    return names;
}

} // namespace

CustomRadioButton::CustomRadioButton(QWidget* parent)
    : PresetButton(parent)
    , m_store(makeMenuAction(&WorkspaceTexts::storeToDevice))
    , m_rename(makeMenuAction(&WorkspaceTexts::rename))
    , m_delete(makeMenuAction(&WorkspaceTexts::remove))
{
    menu()->addAction(m_store);
    menu()->addAction(m_rename);
    menu()->addAction(m_delete);
    connect(m_store, &QAction::triggered, this, &CustomRadioButton::importActionTriggered);
    connect(m_rename, &QAction::triggered, this, &CustomRadioButton::renameActionTriggered);
    connect(m_delete, &QAction::triggered, this, &CustomRadioButton::deleteActionTriggered);
}

void CustomRadioButton::contextMenuEvent(QContextMenuEvent* event)
{
    pCurrentRightClickedRadioButton = this;
    openMenu(event->globalPos(), kLocalMenuSheet);
}

PresetNameDialog* CustomRadioButton::makeNameDialog() { return new MyDialog1(this); }

void CustomRadioButton::importActionTriggered()
{
    if (!menuTargetHolds())
        return;
    emit Input_Index(radioIndexOf(pCurrentRightClickedRadioButton->objectName()));
}

void CustomRadioButton::deleteActionTriggered()
{
    if (!menuTargetHolds())
        return;
    emit radio_remove(radioIndexOf(pCurrentRightClickedRadioButton->objectName()));
}

void CustomRadioButton::renameActionTriggered()
{
    const QString typed = askName();
    if (typed.isEmpty() || !menuTargetHolds())
        return;
    CustomRadioButton* button = pCurrentRightClickedRadioButton;
    const int index = radioIndexOf(button->objectName());
    // The index must name an existing left preset. The same index is also used in the right table.
    if (index < 0 || index >= config_count)
        return;
    // The files keep names with "&" doubled (which a button shows single),
    // so the typed name is doubled before it is compared with them.
    CB_data[index]->config_name.clear();
    CB_data_R[index]->config_name.clear();
    QString name = doubledAmpersands(typed);
    // The name must be free in the left table and then in the right table. The result goes to the
    // button, both renames and both entries.
    name = distinctName(name, namesOf(CB_data, config_count));
    name = distinctName(name, namesOf(CB_data_R, config_count_R));
    button->setText(name);
    EQ_config_Rename(index, name);
    EQ_config_Rename_R(index, name);
    CB_data[index]->config_name = name;
    CB_data_R[index]->config_name = name;
}
