/*
 * Builds a small fixed-size dialog that asks for a preset name. It holds a prompt, a line edit
 * limited in length and characters, and OK and Cancel buttons in a three-row grid, with texts in
 * the language setting's choice. OK emits accepted with the typed text and then closes the dialog
 * as accepted. Cancel only rejects, so no text is emitted.
 */
#include "workspace/mydialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "app/palette.h"
#include "io/io_texts.h"
#include "store/settings.h"
#include "widgets/shared_style.h"
#include "workspace/preset_names.h"

namespace {

const char* const kDialogSheet = "QDialog {color: " QV_TEXT ";background-color: " QV_DARK_GREY
                                 ";border: 1px solid " QV_DARK_GREY ";}";
const char* const kLabelSheet = "background-color: " QV_DARK_GREY "; color: " QV_TEXT
                                "; font-size: 14px; color: " QV_TEXT ";";
const char* const kEditSheet = "QLineEdit {border: 1px solid " QV_TEXT ";color: " QV_TEXT
                               ";background-color: " QV_DARK_GREY "; }";

} // namespace

PresetNameDialog::PresetNameDialog(QWidget* parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
    , m_edit(new QLineEdit(this))
    , m_ok(new QPushButton(this))
    , m_cancel(new QPushButton(this))
{
    // Drops the title bar's context-help button, leaving only the window's usual controls.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(180, 100);
    setStyleSheet(QString::fromLatin1(kDialogSheet));
    setWindowTitle(QStringLiteral("Quorvel"));

    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(8, 4, 8, 2);
    m_label->setStyleSheet(QString::fromLatin1(kLabelSheet));
    m_label->setFixedHeight(20);
    m_edit->setStyleSheet(QString::fromLatin1(kEditSheet));
    m_edit->setFixedHeight(25);
    m_edit->setMaxLength(kPresetNameMaxLength);
    // The validator is parented to the edit, so it is deleted with it, and keystrokes that cannot
    // lead to a match of the pattern are refused.
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(presetNamePattern()), m_edit));
    for (QPushButton* b : { m_ok, m_cancel }) {
        b->setStyleSheet(QString::fromLatin1(SharedSheet::nameDialogButton));
        b->setFixedHeight(25);
    }
    grid->addWidget(m_label, 0, 0, 1, 2);
    grid->addWidget(m_edit, 1, 0, 1, 2);
    grid->addWidget(m_ok, 2, 0);
    grid->addWidget(m_cancel, 2, 1);

    // Texts are read once at construction, so a language change reaches only dialogs made after
    // it.
    const NameDialogTexts texts = nameDialogTexts(sysSetValue.Language);
    m_label->setText(texts.prompt);
    m_ok->setText(texts.ok);
    m_cancel->setText(texts.cancel);

    connect(m_ok, &QPushButton::clicked, this, &PresetNameDialog::acceptClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PresetNameDialog::acceptClicked()
{
    // Emitted before accept(), so a receiver connected directly stores the name before the
    // dialog's exec returns.
    emit accepted(m_edit->text());
    accept();
}
