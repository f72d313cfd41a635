// The modal seam: answers queued by a test reach the boxes, menus, dialogs
// and file dialogs in order, and a modal nobody answered fails instead of
// hanging the run.
#include <QtTest>

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "deadlines.h"
#include "modal_answers.h"
#include "modal_guard.h"
#include "test_files.h"
#include "when_shown.h"
#include "widgets/message_box.h"
#include "widgets/modal_seam.h"

namespace {

// A name dialog like the program's: a line edit, OK accepts.
class NameDialog : public QDialog
{
public:
    // Builds the dialog in the shape typedNameIsAccepted and leftOpenIsRejected need: exactly one
    // line edit to type into and one button that ends the dialog as Accepted.
    NameDialog()
    {
        // The layout and both widgets are parented to the dialog, so the dialog owns them and
        // deletes them with itself.
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        // This connection is the only way the dialog accepts. Without it, exec could end only as
        // Rejected, and typedNameIsAccepted would fail.
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    // Public so a test can read the typed text after exec returns. The dialog owns the edit.
    QLineEdit* edit;
};

// While it lives, clicks `button` in every message box shown and keeps the
// boxes' texts, so a box a test did not expect is answered, not waited on.
class BoxClicker
{
public:
    // Polls the active modal widget every 10 ms for as long as the object lives. The timer is a
    // member, so it stops and drops its connection when the clicker is destroyed, and the captured
    // this never outlives it.
    explicit BoxClicker(QMessageBox::StandardButton button)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
            // qobject_cast gives null for any modal that is not a message box, such as the
            // QFileDialog itself. Those are left to the whenShown handler.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A box lacking the chosen standard button is left open rather than clicked. For
            // example, a box with only OK stays open when the clicker was built with Yes.
            if (box && box->isVisible() && box->button(button)) {
                // The text is taken before the click because clicking closes the box. texts
                // therefore holds one entry per answered box, in the order they were shown.
                texts << box->text();
                box->button(button)->click();
            }
        });
        // Polling happens only while some event loop runs, which here means inside the file
        // dialog's own modal loop.
        m_timer.start(10);
    }

    // shownSaveDialogAsksForTheWrittenName checks how many entries this holds and how the first
    // one begins.
    QStringList texts;

private:
    QTimer m_timer;
};

// Finds the file-name field by its object name. It returns null when the dialog has no such child,
// so callers check before using it.
QLineEdit* fileNameEdit(QFileDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

} // namespace

class TestModal : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the caption answered and the index of the button expected to be clicked. The
    // "Yes" row answers plain "Yes" against the caption "&Yes", so matching must skip the mnemonic
    // ampersand.
    void boxButtonByText_data()
    {
        QTest::addColumn<QString>("answer");
        // QList::value(-1) yields a null pointer, so a row with -1 would expect that no button was
        // clicked.
        QTest::addColumn<int>("clicked"); // index into the added buttons, -1 none
        QTest::newRow("Yes") << "Yes" << 0;
        QTest::newRow("middle") << "New Configuration" << 1;
        QTest::newRow("Cancel") << "Cancel" << 2;
    }
    void boxButtonByText()
    {
        QFETCH(QString, answer);
        QFETCH(int, clicked);
        // Constructing the answers object on the stack makes it the seam's answerer for this test
        // only; noAnswererAfterScope shows it is unregistered on destruction.
        ModalAnswers answers;
        answers.button(answer);
        QMessageBox box;
        box.setWindowTitle("Quorvel");
        box.setText("Import?");
        QList<QAbstractButton*> buttons { box.addButton("&Yes", QMessageBox::YesRole),
            box.addButton("New Configuration", QMessageBox::ActionRole),
            box.addButton("Cancel", QMessageBox::RejectRole) };
        // The result of exec is not compared because the buttons are custom, not standard. The
        // clicked button is what proves which answer landed.
        modal::exec(box);
        QCOMPARE(box.clickedButton(), buttons.value(clicked));
        QCOMPARE(answers.pending(), 0);
        // shown keeps one record per modal answered, with its title, text and button captions. The
        // captions are recorded without the ampersand.
        QCOMPARE(answers.shown.size(), 1);
        QCOMPARE(answers.shown[0].title, QString("Quorvel"));
        QCOMPARE(answers.shown[0].text, QString("Import?"));
        QCOMPARE(answers.shown[0].choices.size(), 3);
        QVERIFY(answers.shown[0].choices.contains("Yes"));
    }

    // The one box builder: renamed standard buttons answer as their captions
    // say; a button of the box's own keeps its role, size and sheet and stands
    // alone; the reading direction is set only where asked.
    void builtBoxes()
    {
        ModalAnswers answers;
        // The answers are queued in order. The first box is answered by the renamed caption of its
        // No button, and the second box by "OK".
        answers.button(QString::fromUtf8("取消")).button("OK");
        QWidget parent;

        QMessageBox question(&parent);
        // Standard buttons are given new captions here, along with a style sheet and an explicit
        // reading direction.
        modal::buildMessageBox(question, QMessageBox::Warning, "Quorvel", "Sure?",
            { { QMessageBox::Yes, QString::fromUtf8("好的") },
                { QMessageBox::No, QString::fromUtf8("取消") } },
            "QLabel{color: red;}", Qt::RightToLeft);
        // Answered by the caption "取消", the box still returns the standard No value, not some
        // value tied to the caption.
        QCOMPARE(modal::exec(question), int(QMessageBox::No));
        QCOMPARE(question.button(QMessageBox::Yes)->text(), QString::fromUtf8("好的"));
        QCOMPARE(question.icon(), QMessageBox::Warning);
        QCOMPARE(question.styleSheet(), QString("QLabel{color: red;}"));
        // Qt sets WA_SetLayoutDirection only when a direction is set on the widget itself rather
        // than inherited, so this proves the direction argument was applied.
        QVERIFY(question.testAttribute(Qt::WA_SetLayoutDirection));

        QMessageBox remind(&parent);
        // This is the other form: a custom button with a role, a fixed size and a style sheet, and
        // no direction argument.
        modal::buildMessageBox(remind, QMessageBox::NoIcon, "Remind", "Full",
            { { "OK", QMessageBox::ActionRole, QSize(80, 25), "QPushButton{color: red;}" } });
        modal::exec(remind);
        // Exactly one button, so no default button was added alongside the custom one.
        QCOMPARE(remind.buttons().size(), 1);
        QAbstractButton* ok = remind.clickedButton();
        QVERIFY(ok);
        QCOMPARE(remind.buttonRole(ok), QMessageBox::ActionRole);
        // Equal minimum and maximum sizes mean the button is fixed at 80 by 25.
        QCOMPARE(ok->minimumSize(), QSize(80, 25));
        QCOMPARE(ok->maximumSize(), QSize(80, 25));
        QCOMPARE(ok->styleSheet(), QString("QPushButton{color: red;}"));
        // No direction was passed, so the box inherits its parent's direction and the attribute
        // stays unset.
        QVERIFY(!remind.testAttribute(Qt::WA_SetLayoutDirection));
        QCOMPARE(answers.pending(), 0);
    }

    void typedNameIsAccepted()
    {
        ModalAnswers answers;
        // The non-ASCII text checks that the typed answer reaches the line edit unchanged.
        answers.typeAndAccept(QString::fromUtf8("我的 preset"));
        NameDialog dialog;
        QCOMPARE(modal::exec(dialog), int(QDialog::Accepted));
        QCOMPARE(dialog.edit->text(), QString::fromUtf8("我的 preset"));
    }

    // An answer that opens a second box from inside the first: answers are
    // taken in order, the inner one first.
    void nestedModalsTakeAnswersInOrder()
    {
        ModalAnswers answers;
        int inner = -1;
        // The queued callback runs while the outer dialog is shown and receives that dialog. The
        // box it opens through the seam takes the next queued answer, "OK".
        answers.dialog([&inner](QDialog& outer) {
            QMessageBox box(QMessageBox::Warning, "Remind", "Name exists", QMessageBox::Ok);
            inner = modal::exec(box);
            // Without this accept the outer dialog would be left open, and leftOpenIsRejected
            // shows such a dialog comes back Rejected.
            outer.accept();
        });
        answers.button("OK");
        QDialog outer;
        QCOMPARE(modal::exec(outer), int(QDialog::Accepted));
        QCOMPARE(inner, int(QMessageBox::Ok));
        // Zero pending answers: both the callback and the inner "OK" were consumed, the callback
        // first.
        QCOMPARE(answers.pending(), 0);
    }

    void menuItemIsTriggered()
    {
        ModalAnswers answers;
        // "Rename" matches "&Rename" once the ampersand is ignored. The empty answer dismisses the
        // menu on its second showing.
        answers.menuItem("Rename").menuItem("");
        QMenu menu;
        menu.addAction("Store to device");
        QAction* rename = menu.addAction("&Rename");
        // The two spies show that the answer triggers the action as a real click would: both the
        // action's and the menu's triggered signals fire once.
        QSignalSpy actionSpy(rename, &QAction::triggered);
        QSignalSpy menuSpy(&menu, &QMenu::triggered);
        QCOMPARE(modal::exec(menu, QPoint(10, 10)), rename);
        QCOMPARE(actionSpy.count(), 1);
        QCOMPARE(menuSpy.count(), 1);
        // The dismissal returns null and triggers nothing, so the action's count stays at 1.
        QCOMPARE(modal::exec(menu, QPoint(10, 10)), nullptr); // dismissed
        QCOMPARE(actionSpy.count(), 1);
        // The choices list the action captions in menu order, without ampersands, as recorded by
        // the first exec.
        QCOMPARE(answers.shown[0].choices, QStringList({ "Store to device", "Rename" }));
    }

    void fileDialogs()
    {
        ModalAnswers answers;
        // Three answers are taken in call order by open, save and directory. The empty one cancels
        // the save, which then returns an empty string.
        answers.file("/tmp/a.txt").file("").file("/tmp/dir");
        QCOMPARE(
            modal::getOpenFileName(nullptr, "Import", "/home", "*.txt"), QString("/tmp/a.txt"));
        QCOMPARE(modal::getSaveFileName(nullptr, "Export", "/home", "*.csv"), QString());
        QCOMPARE(modal::getExistingDirectory(nullptr, "Export to", "/home"), QString("/tmp/dir"));
        // shown[1] is the save dialog. Its choices hold the filter string as a single entry.
        QCOMPARE(answers.shown[1].title, QString("Export"));
        QCOMPARE(answers.shown[1].choices, QStringList("*.csv"));
    }

    // A save dialog hands back the name that will be written: the typed name
    // with its filter's suffix when it has none.
    void saveNameTakesTheFilterSuffix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        // Rows show how the written name is formed. The first filter's suffix is added unless the
        // name's own last suffix already equals it, compared without regard to case.
        QTest::newRow("no suffix") << "myeq"
                                   << "(*.txt)"
                                   << "myeq.txt";
        QTest::newRow("csv") << "myfr"
                             << "(*.csv)"
                             << "myfr.csv";
        QTest::newRow("named filter") << "myeq"
                                      << "TXT Files (*.txt)"
                                      << "myeq.txt";
        // With several filters split by ";;", only the first one's suffix is used.
        QTest::newRow("first of several") << "c"
                                          << "CSV 文件 (*.csv);;文本文件 (*.txt)"
                                          << "c.csv";
        QTest::newRow("already the suffix") << "myeq.txt"
                                            << "(*.txt)"
                                            << "myeq.txt";
        QTest::newRow("a dot in the name") << "hd600 v1.2"
                                           << "(*.txt)"
                                           << "hd600 v1.2.txt";
        QTest::newRow("a suffix of its own") << "a.b"
                                             << "(*.txt)"
                                             << "a.b.txt";
        QTest::newRow("the suffix in capitals") << "a.TXT"
                                                << "(*.txt)"
                                                << "a.TXT";
        QTest::newRow("the suffix in mixed case") << "curve.Csv"
                                                  << "(*.csv)"
                                                  << "curve.Csv";
        // Only the last suffix counts: "bak" is not "txt", so ".txt" is added after it.
        QTest::newRow("the suffix inside the name") << "a.txt.bak"
                                                    << "(*.txt)"
                                                    << "a.txt.bak.txt";
        QTest::newRow("the suffix without its dot") << "mytxt"
                                                    << "(*.txt)"
                                                    << "mytxt.txt";
        // A trailing dot is dropped before the suffix is added, giving "myeq.txt" rather than
        // "myeq..txt".
        QTest::newRow("a dot at the end") << "myeq."
                                          << "(*.txt)"
                                          << "myeq.txt";
        QTest::newRow("dot in a folder name only") << "v1.2/myeq"
                                                   << "(*.txt)"
                                                   << "v1.2/myeq.txt";
        // A filter of any file or of any suffix gives no suffix to add, so the name stays as
        // typed.
        QTest::newRow("filter of any file") << "myeq"
                                            << "(*)"
                                            << "myeq";
        QTest::newRow("filter of any suffix") << "myeq"
                                              << "(*.*)"
                                              << "myeq";
        // The empty answer means cancel, and cancelling yields an empty name.
        QTest::newRow("cancelled") << ""
                                   << "(*.txt)"
                                   << "";
        // Blanks after a name are no part of it; blanks alone name nothing.
        QTest::newRow("a blank after the suffix") << "trail.txt "
                                                  << "(*.txt)"
                                                  << "trail.txt";
        QTest::newRow("blanks after the name") << "myeq   "
                                               << "(*.txt)"
                                               << "myeq.txt";
        QTest::newRow("a tab after the name") << "myeq\t"
                                              << "(*.txt)"
                                              << "myeq.txt";
        QTest::newRow("a full-width blank after the name")
            << QString::fromUtf8("我的\u3000") << "(*.txt)" << QString::fromUtf8("我的.txt");
        QTest::newRow("a blank after a dot") << "myeq. "
                                             << "(*.txt)"
                                             << "myeq.txt";
        // Only trailing blanks are trimmed. The leading blank and the inner blank are kept.
        QTest::newRow("blanks inside kept") << " my eq "
                                            << "(*.csv)"
                                            << " my eq.csv";
        QTest::newRow("blanks alone") << "   "
                                      << "(*.txt)"
                                      << "";
        // "sub " trims to "sub", which the test creates as a folder. The answer therefore names a
        // folder, not a file, and nothing is written.
        QTest::newRow("a folder and a blank") << "sub "
                                              << "(*.txt)"
                                              << "";
    }

    void saveNameTakesTheFilterSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        // A fresh temporary folder per row. The "sub" folder exists only for the last row.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("sub"));
        // Maps a relative name into the temporary folder, but keeps an empty name empty. That way
        // the cancelled row expects an empty result rather than the folder's own path. For
        // example, "myeq" becomes dir/myeq, and the expected result is dir/myeq.txt.
        const auto in
            = [&dir](const QString& name) { return name.isEmpty() ? name : dir.filePath(name); };
        ModalAnswers answers;
        answers.file(in(typed));
        QCOMPARE(modal::getSaveFileName(nullptr, "保存文件", dir.path(), filter), in(written));
        // The shown text records the start folder the dialog was given.
        QCOMPARE(answers.shown[0].text, dir.path());
        QCOMPARE(answers.shown[0].choices, QStringList { filter });
    }

    // The start folder a save dialog is given opens only when it is a folder
    // that exists; otherwise the home folder opens.
    void saveDialogStartFolder_data()
    {
        // "-" stands for an empty start folder. Any other value is a path below the temporary
        // folder.
        QTest::addColumn<QString>("given"); // below a fresh folder; "-" for none at all
        QTest::addColumn<bool>("home");
        QTest::newRow("existing folder") << "Desktop" << false;
        QTest::newRow("missing folder") << "gone/Desktop" << true;
        QTest::newRow("a file where the folder was") << "Desktop/file" << true;
        // An empty start is passed on as empty and is not replaced by the home folder.
        QTest::newRow("none: the current folder") << "-" << false;
    }

    void saveDialogStartFolder()
    {
        QFETCH(QString, given);
        QFETCH(bool, home);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Desktop"));
        // The row "a file where the folder was" needs a plain file at Desktop/file, so that a path
        // through it is not a folder.
        putFile(dir.filePath("Desktop/file"), "x");
        const QString start = given == "-" ? QString() : dir.filePath(given);
        ModalAnswers answers;
        // The dialog is cancelled. Only the recorded start folder matters, so the returned name is
        // ignored.
        answers.file("");
        modal::getSaveFileName(nullptr, "保存文件", start, "(*.txt)");
        // For example, "gone/Desktop" does not exist, so the recorded folder is QDir::homePath().
        QCOMPARE(answers.shown[0].text, home ? QDir::homePath() : start);
    }

    // The real dialog, shown: it opens in the folder with no name filled in,
    // settles the name that will be written, asks whether to replace the file
    // of that name and of no other, and stays open on No.
    void shownSaveDialogAsksForTheWrittenName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("replace"); // the answer to the question
        // The rows show that the question concerns the written name, not the typed one. In "a dot,
        // only the typed name there", "hd600 v1.2" exists but "hd600 v1.2.txt" does not, so
        // nothing is asked.
        QTest::addColumn<QString>("asked"); // the file asked about; empty for none
        QTest::addColumn<QString>("written"); // empty: the dialog stays open
        QTest::newRow("no suffix, its file there")
            << "myeq" << QStringList { "myeq.txt" } << true << "myeq.txt"
            << "myeq.txt";
        QTest::newRow("a dot, its file there")
            << "hd600 v1.2" << QStringList { "hd600 v1.2.txt" } << true << "hd600 v1.2.txt"
            << "hd600 v1.2.txt";
        QTest::newRow("a dot, only the typed name there")
            << "hd600 v1.2" << QStringList { "hd600 v1.2" } << true << ""
            << "hd600 v1.2.txt";
        QTest::newRow("the suffix in capitals")
            << "a.TXT" << QStringList { "a.TXT" } << true << "a.TXT"
            << "a.TXT";
        // When the answer is No, the dialog stays open. The handler then rejects it and the result
        // is empty.
        QTest::newRow("not replaced")
            << "hd600 v1.2" << QStringList { "hd600 v1.2.txt" } << false << "hd600 v1.2.txt"
            << "";
        QTest::newRow("a blank after the suffix") << "trail.txt " << QStringList {} << true << ""
                                                  << "trail.txt";
        QTest::newRow("a blank after the suffix, its file there")
            << "trail.txt " << QStringList { "trail.txt" } << true << "trail.txt"
            << "trail.txt";
        QTest::newRow("blanks alone") << "   " << QStringList {} << true << ""
                                      << "";
    }

    void shownSaveDialogAsksForTheWrittenName()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, existing);
        QFETCH(bool, replace);
        QFETCH(QString, asked);
        QFETCH(QString, written);
        QTemporaryDir dir;
        for (const QString& name : existing)
            putFile(dir.filePath(name), "old\n");
        // The "-" start values make the final comparisons fail if the handler never ran.
        QString folderShown = "-";
        QString nameShown = "-";
        bool leftOpen = false;
        // Held for the whole test so that getSaveFileName below shows the real QFileDialog, which
        // whenShown then drives.
        const modalguard::RealModals realModals;
        // Answers the replace question with Yes or No as the row says, and keeps the question's
        // text.
        BoxClicker answer(replace ? QMessageBox::Yes : QMessageBox::No);
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            // The folder and the prefilled name are read before anything is typed. The last two
            // comparisons check them.
            folderShown = dialog->directory().absolutePath();
            QLineEdit* edit = fileNameEdit(dialog);
            // A failing QVERIFY returns from this handler only, not from the test function.
            QVERIFY(edit);
            nameShown = edit->text();
            // Typed where a user types: a file the name passes on the way
            // is selected only while it matches.
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            QTRY_VERIFY(edit->hasFocus());
            QTest::keyClicks(edit, typed);
            // Return accepts the dialog. Any replace question that appears is answered by the
            // BoxClicker inside the dialog's loop.
            QTest::keyClick(edit, Qt::Key_Return);
            // A dialog still visible after Return is the stays-open case. Rejecting it lets
            // getSaveFileName return so the test can go on.
            leftOpen = dialog->isVisible();
            if (leftOpen)
                dialog->reject();
        });
        const QString chosen = modal::getSaveFileName(nullptr, "保存文件", dir.path(), "(*.txt)");
        QCOMPARE(chosen, written.isEmpty() ? QString() : dir.filePath(written));
        QCOMPARE(leftOpen, written.isEmpty());
        // At most one question. For example, "trail.txt " with trail.txt present asks about
        // "trail.txt", since the trailing blank was trimmed first.
        QCOMPARE(answer.texts.size(), asked.isEmpty() ? 0 : 1);
        if (!asked.isEmpty())
            QVERIFY2(
                answer.texts[0].startsWith(asked + " already exists"), qPrintable(answer.texts[0]));
        QCOMPARE(folderShown, QDir(dir.path()).absolutePath());
        QCOMPARE(nameShown, QString());
    }

    void shownSaveDialogOfAMissingFolderOpensHome()
    {
        // Desktop is never created in this folder, so the start path is missing.
        QTemporaryDir dir;
        QString folderShown;
        QString nameShown = "-";
        const modalguard::RealModals realModals;
        whenShown<QFileDialog>([&](QFileDialog* dialog) {
            folderShown = dialog->directory().absolutePath();
            // A missing field gives "-", which fails the comparison below.
            nameShown = fileNameEdit(dialog) ? fileNameEdit(dialog)->text() : "-";
            dialog->reject();
        });
        QCOMPARE(modal::getSaveFileName(nullptr, "保存文件", dir.filePath("Desktop"), "(*.txt)"),
            QString());
        QCOMPARE(folderShown, QDir(QDir::homePath()).absolutePath());
        // The start path ends in "Desktop", yet no name is filled in from it.
        QCOMPARE(nameShown, QString());
    }

    // Without an answer, or with one of the wrong kind, the modal is closed as
    // cancelled and the failure recorded (here without failing this test).
    void unansweredIsCancelledAndReported()
    {
        ModalAnswers answers;
        // Failures are collected in the list instead of failing this test.
        answers.failTest = false;
        QMessageBox box(
            QMessageBox::Question, "Quorvel", "Sure?", QMessageBox::Yes | QMessageBox::No);
        // The escape button makes a cancelled box return No, so the result is not Yes.
        box.setEscapeButton(QMessageBox::No);
        const int result = modal::exec(box);
        QVERIFY(result != QMessageBox::Yes);
        QCOMPARE(answers.failures.size(), 1);
        QVERIFY(answers.failures[0].contains("unanswered"));

        // An answer meant for a file dialog cannot answer a menu. The menu comes back null, and
        // the failure says the answer does not fit.
        answers.file("/tmp/x");
        QMenu menu;
        menu.addAction("Delete");
        QCOMPARE(modal::exec(menu, QPoint()), nullptr);
        QCOMPARE(answers.failures.size(), 2);
        QVERIFY(answers.failures[1].contains("does not fit"));

        // A caption the box does not have counts as a failure too. The box then closes as
        // Rejected.
        answers.button("Maybe");
        QCOMPARE(modal::exec(box), int(QDialog::Rejected));
        QCOMPARE(answers.failures.size(), 3);
    }

    void leftOpenIsRejected()
    {
        ModalAnswers answers;
        // The callback leaves the dialog open. The seam then rejects it and hides it.
        answers.dialog([](QDialog&) {});
        NameDialog dialog;
        QCOMPARE(modal::exec(dialog), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }

    // A modal that blocks in its own loop with nothing to answer it is closed
    // at once and named (here without failing this test): offscreen, nobody
    // would ever click it.
    void unansweredRealModalIsClosedAndNamed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("named");
        // A box is named by its class, its title in quotes, a colon and its text. A menu is named
        // by its action captions joined by "/", with the separator skipped.
        const QString box = QStringLiteral("QMessageBox \"Quorvel\": Sure?");
        QTest::newRow("box outside the seam") << "box" << box;
        QTest::newRow("box outside the seam, an answer queued") << "box, answer queued" << box;
        QTest::newRow("box through the seam, no answerer") << "seam" << box;
        QTest::newRow("menu outside the seam") << "menu"
                                               << "QMenu: Delete/Rename";
        QTest::newRow("file dialog outside the seam") << "file"
                                                      << "QFileDialog \"Open\"";
    }
    void unansweredRealModalIsClosedAndNamed()
    {
        QFETCH(QString, how);
        QFETCH(QString, named);
        // Records the names of the modals the guard closed, without failing this test.
        modalguard::Caught caught;
        QMessageBox box(
            QMessageBox::Question, "Quorvel", "Sure?", QMessageBox::Yes | QMessageBox::No);
        if (how == "box") {
            // A direct exec never goes through the seam, so only the guard closes it.
            QVERIFY(box.exec() != QMessageBox::Yes);
        } else if (how == "box, answer queued") {
            ModalAnswers answers;
            answers.button("Yes");
            QVERIFY(box.exec() != QMessageBox::Yes);
            // The queued answer stays pending. Answers reach a modal only through modal::exec.
            QCOMPARE(answers.pending(), 1);
        } else if (how == "seam") {
            // No answers object exists in this branch, so the seam has no answerer and the box
            // falls to the guard.
            QVERIFY(modal::exec(box) != QMessageBox::Yes);
        } else if (how == "menu") {
            QMenu menu;
            menu.addAction("Delete");
            menu.addSeparator();
            menu.addAction("Rename");
            QCOMPARE(menu.exec(QPoint(10, 10)), nullptr);
        } else {
            QCOMPARE(QFileDialog::getOpenFileName(nullptr, "Open", QDir::tempPath()), QString());
        }
        QCOMPARE(caught.modals, QStringList { named });
        // Nothing is left active, so the next row starts with no modal open.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // A modal window shown without a loop of its own, a popup menu and a
    // dialog whose answer waits for something first are no business of the
    // guard.
    void answeredAndLooplessModalsAreLeftAlone()
    {
        modalguard::Caught caught;
        QMenu popup;
        popup.addAction("Delete");
        // popup() returns at once without a loop of its own. processEvents shows the menu before
        // it is closed.
        popup.popup(QPoint(10, 10));
        QCoreApplication::processEvents();
        popup.close();
        // No event handled before the dialog's loop: that loop meets this one first.
        QDialog window;
        window.setModal(true);
        window.show();
        ModalAnswers answers;
        bool ready = false;
        answers.dialog([&ready](QDialog& dialog) {
            // The timer fires while QTRY_VERIFY spins events. The guard must not close the dialog
            // during that wait.
            QTimer::singleShot(10, [&ready] { ready = true; });
            QTRY_VERIFY(ready);
            dialog.accept();
        });
        NameDialog dialog;
        QCOMPARE(modal::exec(dialog), int(QDialog::Accepted));
        // The modal window shown without exec is still visible, so the guard left it alone.
        QVERIFY(window.isVisible());
        QCOMPARE(caught.modals, QStringList());
    }

    void noAnswererAfterScope()
    {
        {
            ModalAnswers answers;
            // Constructing the object registers it as the seam's answerer, and leaving this scope
            // unregisters it.
            QCOMPARE(modal::answerer(), &answers);
        }
        QCOMPARE(modal::answerer(), nullptr);
    }
};

// QTEST_MAIN supplies main and the application object the widgets need. It runs each private slot
// as a test, with each _data slot feeding rows to the slot of the same name.
QTEST_MAIN(TestModal)
#include "test_modal.moc"
