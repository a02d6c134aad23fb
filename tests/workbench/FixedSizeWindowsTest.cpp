// The program's windows, shown: each has the size the program gives it and
// none can be resized by the user (their controls stand at fixed places, so
// a window manager must offer no resize border or grip on them). The record
// editor is checked where its tests open it.

#include "common/frmPath.h"
#include "common/frmPickDate.h"
#include "common/modSettings.h"
#include "import/frmCSVWizard.h"
#include "import/frmMergeDBs.h"
#include "import/frmOverwrite.h"
#include "link/frmText.h"
#include "platform/Form.h"
#include "platform/Twips.h"
#include "support/FixedSize.h"
#include "support/OpeningScreen.h"
#include "support/TestDrive.h"
#include "workbench/frmAbout.h"
#include "workbench/frmConfig.h"
#include "workbench/frmDataViewer.h"
#include "workbench/frmMain.h"
#include "workbench/frmSplash1.h"

#include <functional>

using tarnwick::test::DriveTest;
using tarnwick::test::HasFixedSize;

namespace {

template <class T> vb::Form& Shown() {
    T& form = vb::Forms::Get<T>();
    form.Show();
    return form;
}

} // namespace

TEST_F(DriveTest, EveryWindowHasItsSizeAndTheUserCannotResizeIt) {
    WriteFile("Appraise/KVT.INI", "");
    IniFile = QStringLiteral("C:\\Appraise\\KVT.INI");
    WriteFile("IMPORTS/LISTINGS.CSV", "Address,City\r\n1 Elm St,Springfield\r\n");
    struct Case {
        const char* name;
        std::function<vb::Form&()> show;
        double width, height; // twips, to a pixel
        bool wholeWindow;     // the size with the border, or else inside it
    };
    const Case cases[] = {
        {"frmSplash1", Shown<frmSplash1>, 10500, 6000, false},
        {"frmCSVWizard",
         []() -> vb::Form& {
             vb::Forms::Get<frmCSVWizard>().SourceFile =
                 QStringLiteral("C:\\IMPORTS\\LISTINGS.CSV");
             return Shown<frmCSVWizard>();
         },
         12165, 7065, false},
        {"frmMain",
         []() -> vb::Form& {
             tarnwick::test::CloseOpeningScreen();
             return Shown<frmMain>();
         },
         15600, 10500, true},
        {"frmDataViewer", Shown<frmDataViewer>, 17375, 7000, true},
        {"frmAbout", Shown<frmAbout>, 6750, 3930, false},
        {"frmConfig", Shown<frmConfig>, 6720, 4440, false},
        {"frmPath", Shown<frmPath>, 4095, 5835, false},
        {"frmPickDate", Shown<frmPickDate>, 11175, 8295, false},
        {"frmMergeDBs", Shown<frmMergeDBs>, 11565, 8325, false},
        {"frmOverwrite", Shown<frmOverwrite>, 4350, 2445, false},
        {"frmText", Shown<frmText>, 5520, 3480, false}, // the appraisal program not running
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vb::Form& form = c.show();
        EXPECT_TRUE(HasFixedSize(form));
        EXPECT_NEAR(c.wholeWindow ? form.Width() : vb::PixelsToTwips(form.width()), c.width, 15);
        EXPECT_NEAR(c.wholeWindow ? form.Height() : vb::PixelsToTwips(form.height()), c.height, 15);
    }
    // The prompt goes only once it has an answer.
    OverwriteChoice = 2;
}
