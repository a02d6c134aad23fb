// The "Database Already Exists" prompt: every load starts without an answer,
// each button leaves its answer and closes the prompt, and no other way of
// closing it works until one has answered.

#include "import/frmOverwrite.h"
#include "common/modINI.h"
#include "common/modSettings.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/Label.h"
#include "platform/TextBox.h"
#include "platform/Twips.h"
#include "platform/VbColor.h"
#include "support/TestDrive.h"
#include "workbench/Globals.h"

#include <QTest>

#include <utility>

using tarnwick::test::DriveTest;
using vb::DialogScript;

namespace {

class frmOverwriteTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        WriteFile(QStringLiteral("Appraise/KVT.INI"), "");
        IniFile = QStringLiteral("C:\\Appraise\\KVT.INI");
        OverwriteChoice = 1;
    }
    void TearDown() override {
        // A prompt a failing test left without an answer would refuse to go.
        if (OverwriteChoice == -1) OverwriteChoice = 2;
        DriveTest::TearDown();
    }

    // Asks as the start-up does: the path in the box, the prompt shown modally.
    void Ask(const QString& path, const std::function<void(frmOverwrite&)>& user) {
        frmOverwrite& prompt = vb::Forms::Get<frmOverwrite>();
        prompt.txtFilename->setText(path);
        DialogScript::DriveForm(QStringLiteral("frmOverwrite"), [&](QWidget&) { user(prompt); });
        prompt.Show(vb::vbModal);
    }
};

} // namespace

TEST_F(frmOverwriteTest, TheCloseBoxBeforeAnyAnswerAsksForOneAndThePromptStays) {
    Ask(QStringLiteral("C:\\KVT\\DATA\\LISTINGS.mdb"), [](frmOverwrite& prompt) {
        EXPECT_EQ(OverwriteChoice, -1) << "the prompt starts without an answer";
        EXPECT_EQ(prompt.lblmsg->Caption(), "");

        EXPECT_FALSE(prompt.close());
        EXPECT_TRUE(prompt.IsLoaded());
        EXPECT_EQ(prompt.lblmsg->Caption(), "Please select an option");
        EXPECT_EQ(prompt.lblmsg->ForeColor(), vb::vbBlack);
        // Nor does the program's own unloading take it away without an answer.
        EXPECT_FALSE(prompt.Unload());
        EXPECT_EQ(OverwriteChoice, -1);

        prompt.cmdExit[3]->click();
    });
    EXPECT_EQ(OverwriteChoice, 3);
    EXPECT_EQ(vb::Forms::Find<frmOverwrite>(), nullptr);
    EXPECT_EQ(INIRead(IniFile, QStringLiteral("FORMS"), QStringLiteral("FRMOVERWRITETOP"), ""), "0")
        << "placed top left, and recorded there once answered";
    EXPECT_EQ(INIRead(IniFile, QStringLiteral("FORMS"), QStringLiteral("FRMOVERWRITELEFT"), ""),
              "0");
}

TEST_F(frmOverwriteTest, EachButtonLeavesItsAnswerAndClosesThePrompt) {
    struct Case {
        int index;
        const char* caption;
    };
    for (const Case c : {Case{3, "E&xit"}, Case{2, "&Cancel"}, Case{0, "&Overwrite"}}) {
        Ask(QStringLiteral("C:\\KVT\\DATA\\LISTINGS.mdb"), [&](frmOverwrite& prompt) {
            EXPECT_EQ(OverwriteChoice, -1) << "every question starts without an answer";
            EXPECT_EQ(prompt.cmdExit[c.index]->Caption(), c.caption);
            prompt.cmdExit[c.index]->click();
        });
        EXPECT_EQ(OverwriteChoice, c.index) << c.caption;
        EXPECT_EQ(vb::Forms::Find<frmOverwrite>(), nullptr) << c.caption;
    }
}

TEST_F(frmOverwriteTest, EachButtonsAccessKeyAnswersAsItsClickDoes) {
    // The spare "&Open" below the client area must not take Overwrite's key.
    for (const auto& [key, answer] : {std::pair{Qt::Key_X, 3}, {Qt::Key_C, 2}, {Qt::Key_O, 0}}) {
        Ask(QStringLiteral("C:\\KVT\\DATA\\LISTINGS.mdb"), [key](frmOverwrite& prompt) {
            // A scripted modal form is not shown: the keys need it on the screen.
            prompt.show();
            prompt.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&prompt));
            prompt.txtFilename->setFocus();
            QTest::keyClick(prompt.txtFilename, key, Qt::AltModifier);
            // A button pressed by its key clicks after its short press animation.
            if (!QTest::qWaitFor([&] { return !prompt.IsLoaded(); }, 1000)) {
                ADD_FAILURE() << "the key left the prompt open";
                prompt.cmdExit[2]->click();
            }
        });
        EXPECT_EQ(OverwriteChoice, answer) << key;
    }
}

TEST_F(frmOverwriteTest, ThePromptShowsThePathAndTheWarningAndHidesItsSpareButton) {
    Ask(QStringLiteral("C:\\KVT\\DATA\\LISTINGS.mdb"), [](frmOverwrite& prompt) {
        EXPECT_EQ(prompt.Caption(), "Database Already Exists");
        EXPECT_EQ(prompt.txtFilename->Text(), "C:\\KVT\\DATA\\LISTINGS.mdb");
        EXPECT_EQ(prompt.lblOverwrite->Caption(),
                  "If you choose Overwrite, All the \r\ndata in the database will be lost!");
        EXPECT_EQ(prompt.cmdExit[1], nullptr) << "no button answers 1";
        // "&Open" lies below the client area, out of reach, and answers nothing.
        EXPECT_EQ(prompt.size(), QSize(vb::TwipsToPixels(4350), vb::TwipsToPixels(2445)))
            << "the client area: the prompt has no menu";
        EXPECT_GE(prompt.cmdOverwrite->y(), prompt.height());
        prompt.cmdOverwrite->click();
        EXPECT_EQ(OverwriteChoice, -1);
        EXPECT_TRUE(prompt.IsLoaded());
        prompt.cmdExit[2]->click();
    });
    EXPECT_EQ(OverwriteChoice, 2);
}
