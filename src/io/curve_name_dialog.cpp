/*
 * Builds the small modal dialog that asks for a curve's name, plus two subclasses that report it.
 * CurveNameDialog lays out a prompt, a line edit limited to six characters of the preset-name
 * pattern, and OK and Cancel buttons, with texts picked once from the language setting. MyDialog
 * and MyDialog3 differ only in their default name and the signal they emit. OK calls accept(), and
 * the QDialog accepted signal then emits chosenName(). Cancel emits an empty string first and then
 * rejects.
 */
#include "io/curve_name_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "app/mainwindow.h"
#include "app/palette.h"
#include "io/io_texts.h"
#include "store/settings.h"
#include "widgets/shared_style.h"
#include "workspace/preset_names.h"

namespace {

// Curve names are shorter than preset names; the allowed characters are the same.
constexpr int kMaxNameLength = 6;

// The colour macros are string literals, so each sheet is joined into one constant at compile
// time.
const char* const kDialogSheet = "QDialog {color: " QV_TEXT ";border: 1px solid " QV_DARK_GREY ";}";
const char* const kLabelSheet
    = "background-color: " QV_DARK_GREY "; font-size: 14px; color: " QV_TEXT ";";
const char* const kLineEditSheet = "QLineEdit {border: 1px solid " QV_TEXT ";color: " QV_TEXT ";}";

} // namespace

CurveNameDialog::CurveNameDialog(QWidget* parent, const QString& defaultName)
    : QDialog(parent)
    , m_defaultName(defaultName)
{
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The size is fixed at 180 by 100, so longer prompt texts have no room to grow.
    setFixedSize(180, 100);
    setStyleSheet(kDialogSheet);
    setWindowTitle(QStringLiteral("Quorvel"));

    auto* layout = new QGridLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(8, 4, 8, 2);

    m_label = new QLabel(this);
    m_label->setFixedHeight(20);
    m_label->setStyleSheet(kLabelSheet);
    lineEdit = new QLineEdit(this);
    lineEdit->setFixedHeight(25);
    lineEdit->setStyleSheet(kLineEditSheet);
    // The length cap and the validator work together: the validator refuses characters outside the
    // preset-name pattern, and the cap stops input at six characters.
    lineEdit->setMaxLength(kMaxNameLength);
    lineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(presetNamePattern()), lineEdit));
    // The casts give the initializer list a single element type; both widgets get 13 pt scaled by
    // adjustFontSize().
    for (QWidget* w : { static_cast<QWidget*>(m_label), static_cast<QWidget*>(lineEdit) }) {
        QFont font = w->font();
        font.setPointSizeF(13.0 * adjustFontSize());
        w->setFont(font);
    }

    okButton = new QPushButton(this);
    cancelButton = new QPushButton(this);
    for (QPushButton* b : { okButton, cancelButton }) {
        b->setFixedHeight(25);
        b->setStyleSheet(SharedSheet::nameDialogButton);
    }

    layout->addWidget(m_label, 0, 0, 1, 2);
    layout->addWidget(lineEdit, 1, 0, 1, 2);
    layout->addWidget(okButton, 2, 0);
    layout->addWidget(cancelButton, 2, 1);

    // The texts are read only here, so a dialog that is already built keeps its language.
    const NameDialogTexts texts = nameDialogTexts(sysSetValue.Language);
    m_label->setText(texts.prompt);
    okButton->setText(texts.ok);
    cancelButton->setText(texts.cancel);
}

// If the field is left empty, the default name is used; for example, OK on an empty MyDialog
// yields "target".
QString CurveNameDialog::chosenName() const
{
    const QString text = lineEdit->text();
    return text.isEmpty() ? m_defaultName : text;
}

// OK and an accept from anywhere else deliver the name the same way.
MyDialog::MyDialog(QWidget* parent)
    : CurveNameDialog(parent, QStringLiteral("target"))
{
    connect(okButton, &QPushButton::clicked, this, &MyDialog::acceptClicked);
    connect(cancelButton, &QPushButton::clicked, this, &MyDialog::rejectClicked);
    // This fires on any call to accept(), not just the OK button, so every path reports the name
    // exactly once.
    connect(this, &QDialog::accepted, this, [this] { emit accepted(chosenName()); });
}

void MyDialog::acceptClicked() { accept(); }

// The empty string tells listeners the dialog was cancelled. reject() does not emit
// QDialog::accepted, so no second name follows.
void MyDialog::rejectClicked()
{
    emit accepted(QString());
    reject();
}

MyDialog3::MyDialog3(QWidget* parent)
    : CurveNameDialog(parent, QStringLiteral("source"))
{
    connect(okButton, &QPushButton::clicked, this, &MyDialog3::acceptClicked3);
    connect(cancelButton, &QPushButton::clicked, this, &MyDialog3::rejectClicked3);
    connect(this, &QDialog::accepted, this, [this] { emit accepted3(chosenName()); });
}

void MyDialog3::acceptClicked3() { accept(); }

// Same as MyDialog: an empty name on cancel, and then reject.
void MyDialog3::rejectClicked3()
{
    emit accepted3(QString());
    reject();
}
