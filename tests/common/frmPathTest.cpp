// The folder chooser as its caller uses it: preset, shown modally, read and
// unloaded; the device-unavailable message of a drive that cannot be read.

#include "common/frmPath.h"
#include "common/modSettings.h"
#include "platform/Buttons.h"
#include "platform/DialogScript.h"
#include "platform/DirListBox.h"
#include "platform/DriveListBox.h"
#include "platform/MsgBox.h"
#include "platform/TextBox.h"
#include "platform/WinPath.h"
#include "support/TestDrive.h"

#include <functional>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

using tarnwick::test::DriveTest;

namespace {

// Plays the user of the folder chooser and checks the path left in its text box. ChooseFolder
// presets drive and folder, hands a lambda to the dialog script to act inside the modal session,
// and reads the box before unloading the form. The folders it visits are real directories made
// under the test drive, which stands for C: through TARNWICK_DRIVE_C. The last two tests work on
// the form directly, since they check its recorded position and a modal loop without the script.
const QString DeviceUnavailable =
    QStringLiteral("Device unavailable (could be an empty floppy drive, unwritable cdrom, "
                   "or unavailable network drive).  Correct and try again.");

class frmPathTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        for (const char* folder : {"KVT/DATA", "KVT/Comps", "Appraise"})
            QDir(drive_.path()).mkpath(QString::fromLatin1(folder));
        // Unload writes the window's position to this file, so it lies in the Appraise folder made
        // above, where the position test reads it back.
        IniFile = QStringLiteral("C:\\Appraise\\KVT.INI");
    }

    // What the configuration dialog does: preset, show, read the result, unload.
    QString ChooseFolder(const QString& drive, const QString& folder,
                         const std::function<void(frmPath&)>& user) {
        frmPath& chooser = vb::Forms::Get<frmPath>();
        chooser.drvDrive->setDrive(drive);
        chooser.dirPath->setPath(folder);
        // The callback must be registered before Show: a modal Show returns only when the form is
        // hidden, so nothing after it could press a button.
        vb::DialogScript::DriveForm(QStringLiteral("frmPath"), [&](QWidget&) { user(chooser); });
        chooser.Show(vb::vbModal);
        // Copied out while the form is still loaded, so the result outlasts the Unload below.
        const QString chosen = chooser.txtFilename->Text();
        chooser.Unload();
        return chosen;
    }
};

// Finds the folder by its exact name at any depth of the tree, makes it current and presses
// Return, as a keyboard user would. The first match wins, so the name should occur once in the
// list. A failed ASSERT leaves only this helper; the calling test goes on.
void OpenFolder(vb::DirListBox& list, const QString& name) {
    const auto found = list.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
    list.setCurrentItem(found.first());
    QTest::keyClick(&list, Qt::Key_Return);
}

} // namespace

// No list is touched, so the preset alone has to fill the text box.
TEST_F(frmPathTest, OKWithoutTouchingTheListsReturnsThePresetFolder) {
    EXPECT_EQ(ChooseFolder(QStringLiteral("C:"), QStringLiteral("C:\\KVT\\DATA"),
                           [](frmPath& chooser) {
                               EXPECT_EQ(chooser.Caption(), "Select A Path");
                               chooser.cmdOK->click();
                           }),
              "C:\\KVT\\DATA");
}

// Goes up from DATA to KVT, down to Comps and up to the root, so the list must offer the folders
// above the open one as well as those below it.
TEST_F(frmPathTest, TheBoxFollowsTheFolderTheUserOpens) {
    EXPECT_EQ(ChooseFolder(QStringLiteral("C:"), QStringLiteral("C:\\KVT\\DATA"),
                           [](frmPath& chooser) {
                               OpenFolder(*chooser.dirPath, QStringLiteral("KVT"));
                               EXPECT_EQ(chooser.txtFilename->Text(), "C:\\KVT");
                               OpenFolder(*chooser.dirPath, QStringLiteral("Comps"));
                               EXPECT_EQ(chooser.txtFilename->Text(), "C:\\KVT\\Comps");
                               OpenFolder(*chooser.dirPath, QStringLiteral("C:\\"));
                               EXPECT_EQ(chooser.txtFilename->Text(), "C:\\")
                                   << "the root keeps its backslash";
                               chooser.cmdOK->click();
                           }),
              "C:\\");
}

TEST_F(frmPathTest, CancelReturnsNothingWhateverWasChosen) {
    EXPECT_EQ(ChooseFolder(QStringLiteral("C:"), QStringLiteral("C:\\KVT\\DATA"),
                           [](frmPath& chooser) {
                               OpenFolder(*chooser.dirPath, QStringLiteral("KVT"));
                               chooser.cmdCancel->click();
                           }),
              "");
    // A false result means the form refused the close event; it is still loaded, and ChooseFolder
    // can read the emptied box.
    EXPECT_EQ(ChooseFolder(QStringLiteral("C:"), QStringLiteral("C:\\KVT\\DATA"),
                           [](frmPath& chooser) { EXPECT_FALSE(chooser.close()); }),
              "")
        << "the close box is Cancel";
}

TEST_F(frmPathTest, AnotherDriveShowsItsFolders) {
    QTemporaryDir elsewhere;
    const QString hostFolder = vb::ToWindows(elsewhere.path());
    // The session starts on Z:, outside the test drive, so picking the first entry is a real
    // change of drive.
    EXPECT_EQ(ChooseFolder(QStringLiteral("Z:"), hostFolder,
                           [](frmPath& chooser) {
                               chooser.drvDrive->setCurrentIndex(0); // the user picks c:
                               chooser.cmdOK->click();
                           }),
              "C:\\")
        << "a drive not shown before opens at its root";
}

TEST_F(frmPathTest, ADriveThatCannotBeReadShowsTheMessageAndLeavesTheFolderList) {
    QTemporaryDir elsewhere;
    const QString hostFolder = vb::ToWindows(elsewhere.path());
    EXPECT_EQ(ChooseFolder(QStringLiteral("Z:"), hostFolder,
                           [&](frmPath& chooser) {
                               // Drive C: is like an empty floppy drive now.
                               qputenv("TARNWICK_DRIVE_C",
                                       (drive_.path() + QStringLiteral("/gone")).toUtf8());
                               // The answer is queued first because the drive change on the next
                               // line brings up the message at once.
                               vb::DialogScript::Answer(vb::vbOK, DeviceUnavailable);
                               chooser.drvDrive->setCurrentIndex(0); // the user picks c:
                               EXPECT_EQ(chooser.dirPath->Path(), hostFolder);
                               EXPECT_EQ(chooser.txtFilename->Text(), hostFolder);
                               // Readable again before OK, as Unload still has to write the INI
                               // file on C:.
                               qputenv("TARNWICK_DRIVE_C", drive_.path().toUtf8());
                               chooser.cmdOK->click();
                           }),
              hostFolder);
    const auto shown = vb::DialogScript::Shown();
    // An ASSERT, since the lines below index the second entry.
    ASSERT_EQ(shown.size(), 2); // the window itself, then the message
    EXPECT_EQ(shown[1].text, DeviceUnavailable);
    EXPECT_EQ(shown[1].title, "Tarnwick");
    EXPECT_EQ(shown[1].style, vb::vbOKOnly);
}

TEST_F(frmPathTest, TheWindowOpensTopLeftAndRecordsWhereItWas) {
    frmPath& chooser = vb::Forms::Get<frmPath>();
    EXPECT_EQ(chooser.Top(), 0);
    EXPECT_EQ(chooser.Left(), 0);
    // Only Left is moved, so 0 and 300 would show up swapped keys.
    chooser.setLeft(300);
    chooser.Unload();
    const QByteArray ini = ReadFile(QStringLiteral("Appraise/KVT.INI"));
    EXPECT_TRUE(ini.contains("FRMPATHTOP=0\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("FRMPATHLEFT=300\r\n")) << ini.toStdString();
}

TEST_F(frmPathTest, UnscriptedTheWindowIsReallyModalAndEscapeCancels) {
    frmPath& chooser = vb::Forms::Get<frmPath>();
    chooser.dirPath->setPath(QStringLiteral("C:\\KVT"));
    bool wasShownModal = false;
    // Queued before Show, this runs once the modal loop handles events. Its flag records the
    // visible and modal state while the window is up, because Show returns with it hidden.
    QTimer::singleShot(0, &chooser, [&] {
        wasShownModal = chooser.isVisible() && chooser.isModal();
        chooser.activateWindow();
        if (QTest::qWaitForWindowActive(&chooser)) QTest::keyClick(&chooser, Qt::Key_Escape);
        if (chooser.isVisible()) chooser.Hide(); // never leave the test waiting
    });
    {
        // Without the script for this one Show; it comes back whatever happens.
        struct Unscripted {
            Unscripted() { vb::DialogScript::Stop(); }
            ~Unscripted() {
                // From here on, whatever the script reports counts as a test failure again.
                vb::DialogScript::Start([](const QString& what) {
                    ADD_FAILURE() << "Dialog script: " << what.toStdString();
                });
            }
        } unscripted;
        chooser.Show(vb::vbModal);
    }
    EXPECT_TRUE(wasShownModal);
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.txtFilename->Text(), "") << "Escape is Cancel";
}
