// The about box: its caption and picture, shown modeless and kept above the
// program's other windows at every activation, and "Ok", which unloads it and
// records where it was.

#include "workbench/frmAbout.h"
#include "common/modINI.h"
#include "common/modSettings.h"
#include "platform/Buttons.h"
#include "platform/Image.h"
#include "support/TestDrive.h"

#include <QTest>

using tarnwick::test::DriveTest;

namespace {

class frmAboutTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        WriteFile(QStringLiteral("Appraise/KVT.INI"), "");
        IniFile = QStringLiteral("C:\\Appraise\\KVT.INI");
    }
};

} // namespace

TEST_F(frmAboutTest, ShownModelessItStaysAboveTheOtherWindowsAtEveryActivation) {
    frmAbout& about = vb::Forms::Get<frmAbout>();
    EXPECT_EQ(about.Caption(), "About ");
    EXPECT_EQ(about.cmdOK->Caption(), "Ok");
    EXPECT_FALSE(about.aicAlphaImage1->Picture().isNull());

    // Modeless: Show returns with the box up (a modal one would stop at the dialog script).
    about.Show();
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Activation moves to another window of the program and comes back.
    vb::Form other(QStringLiteral("frmOther"));
    other.Show();
    about.Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_TRUE(about.isVisible()) << "setting the switch again must not hide the box";
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(frmAboutTest, OkUnloadsTheBoxAndRecordsWhereItWas) {
    frmAbout& about = vb::Forms::Get<frmAbout>();
    about.Show();
    about.cmdOK->click();
    EXPECT_EQ(vb::Forms::Find<frmAbout>(), nullptr);
    for (const char* key : {"FRMABOUTTOP", "FRMABOUTLEFT", "FRMABOUTHEIGHT", "FRMABOUTWIDTH"})
        EXPECT_NE(INIRead(IniFile, QStringLiteral("FORMS"), QString::fromLatin1(key),
                          QStringLiteral("(none)")),
                  "(none)")
            << key;
    EXPECT_EQ(INIRead(IniFile, QStringLiteral("FORMS"), QStringLiteral("FRMABOUTWIDTH"), ""),
              QString::number(about.Width()));
}
