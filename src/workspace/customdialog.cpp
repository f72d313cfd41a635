/*
 * A chooser dialog that asks one question and offers three slot buttons and a cancel button in a
 * row under it. Each button's click goes through choose(), which records the pick, emits that
 * button's own signal and closes the dialog: accepted for a slot, rejected for cancel.
 * selectedButton() reads the recorded pick after exec returns. Each show resets the pick to
 * cancel, so closing the dialog any other way also reads as cancel.
 */
#include "workspace/customdialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "workspace/workspace_texts.h"

namespace {

// The pick that follows the slot indices 0, 1 and 2. selectedButton() returns it for cancel and
// for any close that is not a slot click.
constexpr int kCancel = 3;

const char* const kChooserSheet
    = "QDialog { background-color: #f0f0f0; } QLabel { font-size: 14px; color: #ffffff; } "
      "QPushButton { background-color: #000000; border: 1px solid #ccc; border-radius: 4px; "
      "padding: 6px 12px; font-size: 12px; } QPushButton:hover { background-color: #d2d2d2; } "
      "QPushButton:pressed { background-color: #c0c0c0; } QPushButton#%1 { background-color: "
      "#4285f4; color: white; border-color: #3367d6; } QPushButton#%1:hover { background-color: "
      "#3367d6; }";

} // namespace

CustomDialog::CustomDialog(QWidget* parent)
    : QDialog(parent)
    , m_question(new QLabel(this))
    , m_cancel(new QPushButton(this))
{
    setMinimumWidth(300);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setMargin(10);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->setContentsMargins(10, 10, 10, 10);
    // The three slot buttons come first in the row, in index order, and cancel comes last, so slot
    // i sits i places from the left.
    for (QPushButton*& b : m_slots) {
        b = new QPushButton(this);
        row->addWidget(b);
    }
    row->addWidget(m_cancel);
    for (QPushButton* b : { m_slots[0], m_slots[1], m_slots[2], m_cancel })
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->addWidget(m_question);
    column->addLayout(row);
    // Fills the label and buttons with language 0's texts, so the dialog never shows up blank.
    setlanguage(0);

    // The sheet's two cancel rules name the cancel button, so it carries a name.
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // The cancel button's name has to be set before this line, because arg puts that name into
    // both "#%1" selectors.
    setStyleSheet(QString::fromLatin1(kChooserSheet).arg(m_cancel->objectName()));

    connect(m_slots[0], &QPushButton::clicked, this, &CustomDialog::onButton1Clicked);
    connect(m_slots[1], &QPushButton::clicked, this, &CustomDialog::onButton2Clicked);
    connect(m_slots[2], &QPushButton::clicked, this, &CustomDialog::onButton3Clicked);
    connect(m_cancel, &QPushButton::clicked, this, &CustomDialog::onCancelClicked);
}

void CustomDialog::setlanguage(int language)
{
    // Only languages 0 and 1 have texts. Any other value leaves the texts that are already shown.
    if (language != 0 && language != 1)
        return;
    const WorkspaceTexts& t = workspaceTexts(language);
    m_question->setText(t.chooserQuestion);
    for (int i = 0; i < 3; ++i)
        m_slots[i]->setText(t.chooserSlots.value(i));
    m_cancel->setText(t.chooserCancel);
}

int CustomDialog::selectedButton() const { return m_choice; }

void CustomDialog::showEvent(QShowEvent* event)
{
    // Reset on every show, so that a pick from an earlier exec does not survive. Escape or the
    // title bar's close button then reports kCancel.
    m_choice = kCancel;
    QDialog::showEvent(event);
}

void CustomDialog::choose(int choice)
{
    // Stored before the signal goes out, so a receiver that calls selectedButton() already sees
    // this pick.
    m_choice = choice;
    switch (choice) {
    case 0:
        emit button1Clicked();
        break;
    case 1:
        emit button2Clicked();
        break;
    case 2:
        emit button3Clicked();
        break;
    default:
        emit cancelClicked();
        break;
    }
    // exec returns Accepted for slots 0 to 2 and Rejected for cancel.
    if (choice == kCancel)
        reject();
    else
        accept();
}

void CustomDialog::onButton1Clicked() { choose(0); }
void CustomDialog::onButton2Clicked() { choose(1); }
void CustomDialog::onButton3Clicked() { choose(2); }
void CustomDialog::onCancelClicked() { choose(kCancel); }
