// The main window's caption names the program, its version and the Ledgerly
// its data control is connected to; the helpers reach that window by name.

#include "common/WindowHelpers.h"
#include "platform/DataControl.h"
#include "platform/Form.h"
#include "support/TestDrive.h"

#include <QCoreApplication>

using tarnwick::test::DriveTest;

namespace {

// A window of the main window's name with its data control, as the helpers look for it.
class frmMainStandIn : public vb::Form {
    Q_OBJECT
public:
    frmMainStandIn()
        : vb::Form(QStringLiteral("frmMain")),
          adoLedgerly(new vb::DataControl(Client(), QStringLiteral("adoLedgerly"))) {}
    vb::DataControl* adoLedgerly;
};

class WindowHelpersTest : public DriveTest {};

} // namespace

TEST_F(WindowHelpersTest, TheCaptionShowsTheDataSourceOfTheMainDataControl) {
    auto& main = vb::Forms::Get<frmMainStandIn>();
    struct Case {
        const char* connection;
        const char* source;
    };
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

TEST_F(WindowHelpersTest, WithoutTheMainWindowThereIsNoDataSource) {
    EXPECT_EQ(GetDataSource(), "");
    SetMainCaption("Tarnwick"); // nothing to set, nothing raised
}

#include "WindowHelpersTest.moc"
