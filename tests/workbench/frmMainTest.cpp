// The main window as the program loads it: a real window whose caption names
// the program, loaded by a start-up in which the user closed the opening screen.

#include "workbench/frmMain.h"
#include "platform/Form.h"
#include "support/OpeningScreen.h"
#include "support/TestDrive.h"
#include "support/WindowEdges.h"

#include "platform/TabControl.h"

using tarnwick::test::DriveTest;

TEST_F(DriveTest, TheMainWindowLoadsWithTheProgramsCaption) {
    tarnwick::test::CloseOpeningScreen();
    frmMain& main = vb::Forms::Get<frmMain>();
    EXPECT_EQ(main.Name(), "frmMain");
    EXPECT_TRUE(main.Caption().startsWith("Tarnwick")) << main.Caption().toStdString();
    EXPECT_FALSE(main.LedgerlyChosen);
    EXPECT_TRUE(main.Unload());
}

TEST_F(DriveTest, NeitherTabOfTheMainWindowShowsASliverOfAControlAtItsEdge) {
    tarnwick::test::CloseOpeningScreen();
    frmMain& main = vb::Forms::Get<frmMain>();
    main.Show();
    for (int tab : {0, 1}) {
        main.tdgViewer->setTab(tab);
        EXPECT_EQ(tarnwick::test::ControlsCutAtTheEdge(main), QStringList()) << "tab " << tab;
    }
    EXPECT_TRUE(main.Unload());
}
