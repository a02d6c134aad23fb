// The main window's caption names the program, its version and the Ledgerly
// its data control is connected to.

#include "common/WindowHelpers.h"
#include "platform/DataControl.h"
#include "support/TestDrive.h"
#include "workbench/frmMain.h"

#include <QCoreApplication>

using tarnwick::test::DriveTest;

namespace {
// Works on the window without a start-up. Since the form is a shared instance obtained by type, it
// has to be unloaded after the test.
class MainCaptionTest : public DriveTest {
protected:
    void TearDown() override {
        vb::Forms::UnloadAll();
        // No event loop runs between tests, so deletions that were put off are carried out here,
        // before the drive is taken down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DriveTest::TearDown();
    }
};
} // namespace

TEST_F(MainCaptionTest, TheCaptionShowsTheDataSourceOfTheMainDataControl) {
    frmMain& main = vb::Forms::Get<frmMain>();
    EXPECT_EQ(main.Caption(), "Tarnwick - Version 3.0.54   [Data Source: ]");

    struct Case {
        const char* connection;
        const char* source;
    };
    // The cases cover a path in small letters, which comes back in capitals, a doubled backslash,
    // which becomes one, a source that ends the string without a semicolon, and no connection at
    // all.
    for (const Case& c : {
             Case{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\kvt\\data\\kvt.mdb;"
                  "Mode=ReadWrite|Share Deny None;Persist Security Info=False;",
                  "C:\\KVT\\DATA\\KVT.MDB"},
             Case{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\\\DATA\\X.MDB;Mode=ReadWrite",
                  "C:\\DATA\\X.MDB"},
             Case{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\X.MDB", "C:\\X.MDB"},
             Case{"", ""},
         }) {
        main.adoLedgerly->ConnectionString = c.connection;
        EXPECT_EQ(GetDataSource(), c.source) << c.connection;
        SetMainCaption("Tarnwick");
        EXPECT_EQ(main.Caption(),
                  QStringLiteral("Tarnwick - Version 3.0.54   [Data Source: %1]").arg(c.source));
    }
}
