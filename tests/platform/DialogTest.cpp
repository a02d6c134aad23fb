// Message boxes, the file dialog and the event dispatcher under a dialog
// script, and the real file dialog's question before a new name.

#include "platform/CommonDialog.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "platform/VbError.h"
#include "support/TestDrive.h"

#include <functional>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <utility>

using tarnwick::test::DriveTest;
using vb::DialogScript;

namespace {
// Most tests queue answers in DialogScript, make the call that would open a dialog, then compare
// its result with what Shown() recorded. The script is state shared by all the tests, so a test
// that stops it starts it again with a callback that reports through ADD_FAILURE. The tests of
// real windows build a RealDialogs first: it stops the script, and its timer feeds one step to
// each window that comes on top while the call under test is blocked in that window's loop.
// Leaving the block destroys it and brings the script back.
class DialogTest : public DriveTest {};
} // namespace

TEST_F(DialogTest, AMessageBoxTakesTheScriptedAnswerAndIsRecorded) {
    // Answers are used in the order they are queued. The second argument is text the box must
    // contain, here found in the prompt; the later answer without one accepts whatever the box
    // says.
    DialogScript::Answer(vb::vbNo, "Overwrite");
    EXPECT_EQ(vb::MsgBox("Overwrite C:\\KVT\\DATA\\KVT.MDB", vb::vbYesNo), vb::vbNo);
    DialogScript::Answer(vb::vbOK);
    EXPECT_EQ(vb::MsgBox("Done", vb::vbOKOnly | vb::vbExclamation, "Custom"), vb::vbOK);

    const auto shown = DialogScript::Shown();
    // ASSERT, not EXPECT, because the lines below index into the list.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, "Tarnwick") << "an empty title is the application's title";
    EXPECT_EQ(shown[0].style, vb::vbYesNo);
    EXPECT_EQ(shown[1].title, "Custom");
    EXPECT_EQ(shown[1].style, vb::vbOKOnly | vb::vbExclamation);
}

TEST_F(DialogTest, ABoxWithDetailsIsScriptedLikeAnyAndItsDetailsAreRecorded) {
    DialogScript::Answer(vb::vbOK, "3 rows were not imported");
    EXPECT_EQ(vb::MsgBoxDetails("3 rows were not imported.", "Row 2: why\r\nRow 5: why",
                                vb::vbOKOnly | vb::vbInformation, "Import"),
              vb::vbOK);
    const auto shown = DialogScript::Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, vb::DialogKind::MessageBox);
    EXPECT_EQ(shown[0].text, "3 rows were not imported.");
    EXPECT_EQ(shown[0].details, "Row 2: why\r\nRow 5: why");
    EXPECT_EQ(shown[0].title, "Import");
    EXPECT_EQ(shown[0].style, vb::vbOKOnly | vb::vbInformation);

    // The expected text is looked for in the prompt, not in the details.
    QString reported;
    // The mismatch is provoked on purpose, so the callback that would fail this test gives way to
    // one that keeps the report.
    DialogScript::Stop();
    DialogScript::Start([&](const QString& what) { reported = what; });
    DialogScript::Answer(vb::vbOK, "Row 2");
    EXPECT_THROW(vb::MsgBoxDetails("3 rows were not imported.", "Row 2: why"),
                 vb::UnexpectedDialog);
    EXPECT_TRUE(reported.contains("expected a box saying \"Row 2\"")) << reported.toStdString();
    // The recording callback refers to the local variable reported, so it must be gone before the
    // test returns.
    DialogScript::Stop();
    DialogScript::Start(
        [](const QString& what) { ADD_FAILURE() << "Dialog script: " << what.toStdString(); });
}

TEST_F(DialogTest, AnEscapedErrorIsShownAndTheProgramGoesOn) {
    DialogScript::Answer(vb::vbOK);
    // Dispatch stops the error and shows it in a box. The box takes the plain words and the advice
    // as its text, while the number and the standard description go to the details.
    EXPECT_NO_THROW(vb::Dispatch([] { vb::Raise(76); }));
    const auto shown = DialogScript::Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text,
              "Tarnwick could not finish this step: its folder does not exist."
              "\r\n\r\nCheck the folder's name, or create the folder, and try again.");
    EXPECT_EQ(shown[0].details, "Error 76: Path not found");
    EXPECT_EQ(shown[0].title, "Tarnwick");
    // Showing the box does not clear the current error.
    EXPECT_EQ(vb::Err().Number, 76);
}

TEST_F(DialogTest, AnErrorEscapingAButtonsClickIsShownAndTheButtonStillWorks) {
    QPushButton button;
    int clicks = 0;
    // The handler is connected through OnEvent rather than a plain connect, so that the error it
    // raises ends in a box and does not pass through Qt's signal code.
    vb::OnEvent(&button, &QPushButton::clicked, &button, [&] {
        ++clicks;
        vb::Raise(53);
    });
    // One answer for each click: the second is used up only if the button still calls its handler
    // after the first error.
    DialogScript::Answer(vb::vbOK, "the file does not exist");
    DialogScript::Answer(vb::vbOK, "the file does not exist");
    button.click();
    button.click();
    EXPECT_EQ(clicks, 2);
}

TEST_F(DialogTest, TheFileDialogAnswersAWindowsPathAndKeepsItsSettings) {
    vb::CommonDialog dialog;
    dialog.DialogTitle = "Open Database";
    dialog.Filter = "Ledgerlys (*.mdb)|*.mdb";
    dialog.InitDir = "C:\\KVT";
    // The choice is given as a path of the host; the dialog turns it back into a path on drive C.
    DialogScript::ChooseFile(Host("KVT/DATA/new.mdb"));
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName, "C:\\KVT\\DATA\\new.mdb")
        << "a name that does not exist is accepted, in Windows form";
    // For a file dialog the recorded text is its title. value(0) gives an empty entry when nothing
    // was shown, so the check fails without indexing past the end.
    EXPECT_EQ(DialogScript::Shown().value(0).text, "Open Database");

    // A path outside the test's drive C comes out under Z, with its slashes turned: /etc/hostname
    // becomes Z:\etc\hostname.
    DialogScript::ChooseFile("/etc/hostname");
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName, "Z:\\etc\\hostname");
    EXPECT_EQ(dialog.DialogTitle, "Open Database");
    EXPECT_EQ(dialog.Filter, "Ledgerlys (*.mdb)|*.mdb");
}

TEST_F(DialogTest, CancellingRaises32755OnlyWhenAskedTo) {
    vb::CommonDialog dialog;
    dialog.FileName = "C:\\KVT\\KVT.MDB";
    DialogScript::CancelFile();
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName, "C:\\KVT\\KVT.MDB") << "a quiet cancel leaves the name as it was";

    dialog.CancelError = true;
    // The scripted cancel names the kind of dialog it is for, here the save dialog.
    DialogScript::CancelFile(vb::DialogKind::SaveFile);
    try {
        dialog.ShowSave();
        FAIL() << "no error on cancel";
    } catch (const vb::VbError& error) {
        EXPECT_EQ(error.number(), 32755);
    }
}

TEST_F(DialogTest, AnUnexpectedBoxStopsTheCodeUnderTest) {
    // The test main's failure callback would fail this test; swap in one that records.
    QString reported;
    DialogScript::Stop();
    DialogScript::Start([&](const QString& what) { reported = what; });
    // Nothing is queued here, so the very first box is unexpected.
    EXPECT_THROW(vb::MsgBox("Surprise"), vb::UnexpectedDialog);
    // Now the queue holds an answer, but of the wrong kind: a message box answer meets a file
    // dialog.
    DialogScript::Answer(vb::vbOK);
    EXPECT_THROW(vb::CommonDialog().ShowOpen(), vb::UnexpectedDialog) << "a box was expected";
    EXPECT_TRUE(reported.contains("expected a message box"));
    DialogScript::Stop();
    DialogScript::Start(
        [](const QString& what) { ADD_FAILURE() << "Dialog script: " << what.toStdString(); });
}

namespace {

// Drives the real dialogs of a test with the script stopped: each time
// another modal window is on top, the next step acts on it. The script is
// back on afterwards.
class RealDialogs {
public:
    using Step = std::function<void(QWidget&)>;
    explicit RealDialogs(QList<Step> steps) : steps_(std::move(steps)) {
        DialogScript::Stop();
        // The timer is a member and the sender of this connection, so the lambda cannot run after
        // the object it points to is gone.
        QObject::connect(&timer_, &QTimer::timeout, [this] { Next(); });
        // The window's own event loop keeps this timer firing while ShowOpen or MsgBoxDetails has
        // yet to return.
        timer_.start(20);
    }
    ~RealDialogs() {
        DialogScript::Start(
            [](const QString& what) { ADD_FAILURE() << "Dialog script: " << what.toStdString(); });
    }
    RealDialogs(const RealDialogs&) = delete;
    RealDialogs& operator=(const RealDialogs&) = delete;

    // Checked at the end of each block: a step left over means that an expected window never came.
    bool AllTaken() const { return steps_.isEmpty(); }

private:
    // Acts when the window on top changes: a new one opens, or one closes
    // and the one below it is on top again.
    void Next() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == last_) return;
        // Null is stored too when no modal window is left, so the next one counts as a change.
        last_ = modal;
        // Outside the timer's own slot: a step that opens a window waits in
        // that window's loop, where the timer must go on firing.
        if (modal) QTimer::singleShot(0, modal, [this, modal] { Act(*modal); });
    }

    // The single shot has the window as its context, so this call is dropped if the window is
    // destroyed before it is due.
    void Act(QWidget& window) {
        // A window on top only for a moment (the one below a box that is
        // closing, on its way out itself) is passed over.
        if (QApplication::activeModalWidget() != &window || !window.isVisible()) return;
        if (steps_.isEmpty()) {
            ADD_FAILURE() << "an unexpected window: " << window.metaObject()->className();
            // Without a step nobody would close the window, and the call under test would never
            // return. The reject is queued so that it runs after this function has finished.
            QMetaObject::invokeMethod(&window, "reject", Qt::QueuedConnection);
            return;
        }
        // The step is taken off the list before it runs: it may open another window, whose turn
        // comes while this one is still running and must find the following step in front.
        steps_.takeFirst()(window);
    }

    QList<Step> steps_;
    QTimer timer_;
    // A QPointer becomes null when its window is destroyed, so a new window at the same address is
    // not taken for the old one.
    QPointer<QWidget> last_;
};

// The user types a name into the file dialog and presses Enter.
RealDialogs::Step TypeAndEnter(const QString& name) {
    return [name](QWidget& window) {
        auto* dialog = qobject_cast<QFileDialog*>(&window);
        ASSERT_NE(dialog, nullptr) << "expected the file dialog";
        // This is the object name Qt gives the name field in its own file dialog.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

} // namespace

TEST_F(DialogTest, TheRealDialogAsksBeforeANameThatDoesNotExistAndEnterOnTheQuestionGoesBack) {
    WriteFile("KVT/DATA/OLD.MDB", "a Ledgerly");
    QString asked;
    vb::CommonDialog dialog;
    dialog.DialogTitle = "Open Database";
    dialog.InitDir = "C:\\KVT\\DATA";
    dialog.CreatePrompt = "Create a new, empty Ledgerly there?";
    {
        // Three steps for two windows: when the question closes, the file dialog is on top again,
        // which Next sees as a change, and the third step types the other name.
        RealDialogs user({TypeAndEnter("NEW.MDB"),
                          [&](QWidget& window) {
                              auto* box = qobject_cast<QMessageBox*>(&window);
                              ASSERT_NE(box, nullptr) << "expected the question";
                              asked = box->text();
                              // Enter presses the question's default button. That the file dialog
                              // comes back for another name shows that the default is not Yes.
                              QTest::keyClick(box, Qt::Key_Return);
                          },
                          TypeAndEnter("OLD.MDB")});
        dialog.ShowOpen();
        EXPECT_TRUE(user.AllTaken());
    }
    EXPECT_EQ(asked, "C:\\KVT\\DATA\\NEW.MDB does not exist. Create a new, empty Ledgerly there?");
    EXPECT_EQ(dialog.FileName, "C:\\KVT\\DATA\\OLD.MDB")
        << "no other question for a file that is there";

    {
        // The same dialog object is used again, so the folder and the question set above still
        // hold.
        RealDialogs user({TypeAndEnter("NEW.MDB"), [](QWidget& window) {
                              auto* box = qobject_cast<QMessageBox*>(&window);
                              ASSERT_NE(box, nullptr) << "expected the question";
                              box->button(QMessageBox::Yes)->click();
                          }});
        dialog.ShowOpen();
        EXPECT_TRUE(user.AllTaken());
    }
    EXPECT_EQ(dialog.FileName, "C:\\KVT\\DATA\\NEW.MDB");
    EXPECT_FALSE(QFile::exists(Host("KVT/DATA/NEW.MDB"))) << "the dialog only names the file";
}

TEST_F(DialogTest, TheRealBoxWithDetailsShowsAListThatScrollsAndEscapeAnswersOk) {
    QStringList refused;
    // One arg call fills both places marked %1: row 7 gives "Row 7 (7 ELM ST)".
    for (int row = 1; row <= 5000; ++row)
        refused << QStringLiteral("Row %1 (%1 ELM ST): 'abc' in SALEDATE is not a date").arg(row);
    QString title, detailed;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int linesInSight = 0, scrollRange = 0;
    int answer = 0;
    {
        RealDialogs user({[&](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            ASSERT_NE(box, nullptr) << "expected the box";
            title = box->windowTitle();
            icon = box->icon();
            detailed = box->detailedText();
            // The user opens the details part.
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::ActionRole) button->click();
            auto* area = box->findChild<QTextEdit*>();
            ASSERT_NE(area, nullptr);
            // Lets the opened details part be laid out before its height and scroll range are
            // measured.
            QCoreApplication::processEvents();
            EXPECT_TRUE(area->isVisible());
            // Whole lines only, as the division drops the remainder.
            linesInSight = area->viewport()->height() / area->fontMetrics().lineSpacing();
            // The maximum is 0 when all the text fits.
            scrollRange = area->verticalScrollBar()->maximum();
            QTest::keyClick(box, Qt::Key_Escape);
        }});
        answer = vb::MsgBoxDetails("5000 rows were not imported.", refused.join("\r\n"),
                                   vb::vbOKOnly | vb::vbExclamation, "Import");
        EXPECT_TRUE(user.AllTaken());
    }
    EXPECT_EQ(answer, vb::vbOK);
    EXPECT_EQ(title, "Import");
    EXPECT_EQ(icon, QMessageBox::Warning);
    // The list was handed over with CR LF between rows and reaches the box with LF alone.
    EXPECT_EQ(detailed, refused.join("\n"));
    EXPECT_GE(linesInSight, 12) << "room to read more than Qt's few lines";
    EXPECT_GT(scrollRange, 0) << "the rest of the list is reached by scrolling";
}
