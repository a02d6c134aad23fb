// The main window as it stands: a real window of the program whose caption names it.

#include "workbench/frmMain.h"
#include "platform/Form.h"
#include "support/TestDrive.h"

#include <QCoreApplication>

using tarnwick::test::DriveTest;

TEST_F(DriveTest, TheMainWindowLoadsWithTheProgramsCaption) {
    frmMain& main = vb::Forms::Get<frmMain>();
    main.Show();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.Name(), "frmMain");
    EXPECT_TRUE(main.Caption().startsWith("Tarnwick")) << main.Caption().toStdString();
    EXPECT_TRUE(main.Unload());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
