// Message boxes, the file dialog and the event dispatcher under a dialog script.

#include "platform/CommonDialog.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "platform/VbError.h"
#include "support/TestDrive.h"

#include <QPushButton>

using tarnwick::test::DriveTest;
using vb::DialogScript;

namespace {
class DialogTest : public DriveTest {};
} // namespace

TEST_F(DialogTest, AMessageBoxTakesTheScriptedAnswerAndIsRecorded) {
    DialogScript::Answer(vb::vbNo, "Overwrite");
    EXPECT_EQ(vb::MsgBox("Overwrite C:\\KVT\\DATA\\KVT.MDB", vb::vbYesNo), vb::vbNo);
    DialogScript::Answer(vb::vbOK);
    EXPECT_EQ(vb::MsgBox("Done", vb::vbOKOnly | vb::vbExclamation, "Custom"), vb::vbOK);

    const auto shown = DialogScript::Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, "Tarnwick") << "an empty title is the application's title";
    EXPECT_EQ(shown[0].style, vb::vbYesNo);
    EXPECT_EQ(shown[1].title, "Custom");
    EXPECT_EQ(shown[1].style, vb::vbOKOnly | vb::vbExclamation);
}

TEST_F(DialogTest, AnEscapedErrorIsShownAndTheProgramGoesOn) {
    DialogScript::Answer(vb::vbOK);
    EXPECT_NO_THROW(vb::Dispatch([] { vb::Raise(76); }));
    const auto shown = DialogScript::Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Run-time error '76':\r\n\r\nPath not found");
    EXPECT_EQ(shown[0].title, "Tarnwick");
    EXPECT_EQ(vb::Err().Number, 76);
}

TEST_F(DialogTest, AnErrorEscapingAButtonsClickIsShownAndTheButtonStillWorks) {
    QPushButton button;
    int clicks = 0;
    vb::OnEvent(&button, &QPushButton::clicked, &button, [&] {
        ++clicks;
        vb::Raise(53);
    });
    DialogScript::Answer(vb::vbOK, "File not found");
    DialogScript::Answer(vb::vbOK, "File not found");
    button.click();
    button.click();
    EXPECT_EQ(clicks, 2);
}

TEST_F(DialogTest, TheFileDialogAnswersAWindowsPathAndKeepsItsSettings) {
    vb::CommonDialog dialog;
    dialog.DialogTitle = "Open Database";
    dialog.Filter = "Ledgerlys (*.mdb)|*.mdb";
    dialog.InitDir = "C:\\KVT";
    DialogScript::ChooseFile(Host("KVT/DATA/new.mdb"));
    dialog.ShowOpen();
    EXPECT_EQ(dialog.FileName, "C:\\KVT\\DATA\\new.mdb")
        << "a name that does not exist is accepted, in Windows form";
    EXPECT_EQ(DialogScript::Shown().value(0).text, "Open Database");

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
    EXPECT_THROW(vb::MsgBox("Surprise"), vb::UnexpectedDialog);
    DialogScript::Answer(vb::vbOK);
    EXPECT_THROW(vb::CommonDialog().ShowOpen(), vb::UnexpectedDialog) << "a box was expected";
    EXPECT_TRUE(reported.contains("expected a message box"));
    DialogScript::Stop();
    DialogScript::Start(
        [](const QString& what) { ADD_FAILURE() << "Dialog script: " << what.toStdString(); });
}
