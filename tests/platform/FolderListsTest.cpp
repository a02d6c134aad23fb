// The drive list and the folder list of the folder chooser: the layer's
// drives, Windows-form folder paths, the tree of the parent chain and the
// subfolders, opening a folder, and the refusals 68 and 76.

#include "platform/DirListBox.h"
#include "platform/DriveListBox.h"
#include "platform/VbError.h"
#include "platform/WinPath.h"
#include "support/ErrorOf.h"
#include "support/TestDrive.h"

#include <functional>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using tarnwick::test::DriveTest;
using tarnwick::test::ErrorOf;
using vb::DirListBox;
using vb::DriveListBox;

namespace {

// Every test starts from the same small tree under the folder that stands for drive C:. The
// WINDOWS folder that the root listing also expects is not made here. The tests compare whole
// listings, so a folder added here changes the expected lists below.
class FolderListsTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        // The mix of cases matters. Sorted by character code the subfolders of KVT would come as
        // Comps, DATA, backup, while the tests expect backup, Comps, DATA. mkpath makes missing
        // parents too, so KVT needs no entry of its own.
        for (const char* folder :
             {"KVT/DATA", "KVT/backup", "KVT/Comps", "KVT/.hidden", "Appraise"})
            QDir(drive_.path()).mkpath(QString::fromLatin1(folder));
    }
    // Points drive C: at a folder that does not exist, as an empty drive.
    void MakeDriveCUnavailable() {
        // The tests call this after their list is built, so the refusals they expect depend on the
        // variable being looked at again when a drive or path is set.
        qputenv("TARNWICK_DRIVE_C", (drive_.path() + QStringLiteral("/no-such-drive")).toUtf8());
    }
};

// The texts of the tree from the top, each indented by its depth.
QStringList TreeLines(const DirListBox& list) {
    QStringList lines;
    // The walk is a std::function captured by reference so that it can call itself. It writes an
    // item before its children, and each level adds two blanks, so a folder at depth 2 gets four.
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item,
                                                                int depth) {
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        walk(list.topLevelItem(i), 0);
    return lines;
}

// Without MatchRecursive only the top-level items would be searched. The result is null when no
// item has the text, and the item still belongs to the list, so it must not be kept once the tree
// is rebuilt.
QTreeWidgetItem* ItemTexted(const DirListBox& list, const QString& text) {
    const auto found = list.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST_F(FolderListsTest, TheDriveListShowsTheLayersDrivesWithTheirLabels) {
    DriveListBox drives(nullptr, QStringLiteral("drvDrive"));
    ASSERT_EQ(drives.ListCount(), 2);
    // The label is the last part of the host folder behind the drive, so a folder /tmp/abc would
    // show as "c: [abc]".
    EXPECT_EQ(drives.List(0), "c: [" + QFileInfo(drive_.path()).fileName() + "]");
    EXPECT_EQ(drives.List(1), "z: [/]");
}

TEST_F(FolderListsTest, SettingTheDriveTakesTheFirstLetterAndRaisesChangeOnlyOnAChange) {
    DriveListBox drives(nullptr, QStringLiteral("drvDrive"));
    // Moving to Z: before the spy is attached makes the later step to C: a real change, and keeps
    // this first move out of the count.
    drives.setDrive(QStringLiteral("Z:"));
    QSignalSpy changes(&drives, &DriveListBox::Change);
    drives.setDrive(QStringLiteral("c:\\KVT\\DATA"));
    EXPECT_TRUE(drives.Drive().startsWith(QStringLiteral("c: [")));
    EXPECT_EQ(changes.count(), 1);
    drives.setDrive(drives.Drive()); // the list's own entry text
    EXPECT_EQ(changes.count(), 1) << "the same drive again is no change";
}

TEST_F(FolderListsTest, AnUnknownOrUnavailableDriveIsRefusedWith68) {
    DriveListBox drives(nullptr, QStringLiteral("drvDrive"));
    // Starting on Z: lets the final checks tell a refused move to C: from one that went through.
    drives.setDrive(QStringLiteral("Z:"));
    QSignalSpy changes(&drives, &DriveListBox::Change);
    EXPECT_EQ(ErrorOf([&] { drives.setDrive(QStringLiteral("A:")); }), 68);
    // C: was there when the list was built, so this covers a drive that is listed but has since
    // lost its folder.
    MakeDriveCUnavailable();
    EXPECT_EQ(ErrorOf([&] { drives.setDrive(QStringLiteral("C:")); }), 68);
    EXPECT_EQ(drives.Drive(), "z: [/]");
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(FolderListsTest, TheFolderListShowsTheParentChainAndTheSubfoldersOfItsPath) {
    DirListBox folders(nullptr, QStringLiteral("dirPath"));
    folders.setPath(QStringLiteral("c:\\kvt"));
    EXPECT_EQ(folders.Path(), "C:\\KVT") << "the names as the disk spells them";
    EXPECT_EQ(TreeLines(folders),
              (QStringList{"C:\\", "  KVT", "    backup", "    Comps", "    DATA"}))
        << "subfolders sorted without regard to case, hidden ones left out";
    // Only the subfolders count, so the tree of five lines gives 3. Indexes from 0 up are
    // subfolders, -1 is the open folder, and each step further down is one parent closer to the
    // root.
    EXPECT_EQ(folders.ListCount(), 3);
    EXPECT_EQ(folders.List(0), "C:\\KVT\\backup");
    EXPECT_EQ(folders.List(2), "C:\\KVT\\DATA");
    EXPECT_EQ(folders.List(-1), "C:\\KVT");
    EXPECT_EQ(folders.List(-2), "C:\\");
    EXPECT_EQ(folders.ListIndex(), -1) << "the open folder is highlighted";

    folders.setPath(QStringLiteral("C:\\KVT\\DATA\\"));
    EXPECT_EQ(folders.Path(), "C:\\KVT\\DATA") << "no trailing backslash below the root";
    // Opening DATA drops its siblings backup and Comps, since the tree holds just the parent chain
    // and the open folder's own subfolders.
    EXPECT_EQ(TreeLines(folders), (QStringList{"C:\\", "  KVT", "    DATA"}));
    EXPECT_EQ(folders.ListCount(), 0);

    // A drive without a backslash means the folder last shown there, so it is the next call, with
    // the backslash, that reaches the root.
    folders.setPath(QStringLiteral("C:"));
    folders.setPath(QStringLiteral("c:\\"));
    EXPECT_EQ(folders.Path(), "C:\\") << "the root keeps its backslash";
    EXPECT_EQ(TreeLines(folders), (QStringList{"C:\\", "  Appraise", "  KVT", "  WINDOWS"}));
}

TEST_F(FolderListsTest, ChangeComesWhenThePathChangesAndRefusalsLeaveTheList) {
    DirListBox folders(nullptr, QStringLiteral("dirPath"));
    folders.setPath(QStringLiteral("C:\\KVT"));
    QSignalSpy changes(&folders, &DirListBox::Change);
    folders.setPath(QStringLiteral("C:\\KVT\\DATA"));
    EXPECT_EQ(changes.count(), 1);
    folders.setPath(QStringLiteral("c:\\kvt\\data"));
    EXPECT_EQ(changes.count(), 1) << "the same folder in other letters is no change";

    // A missing folder on a working drive gives 76, a missing drive 68.
    EXPECT_EQ(ErrorOf([&] { folders.setPath(QStringLiteral("C:\\KVT\\MISSING")); }), 76);
    EXPECT_EQ(ErrorOf([&] { folders.setPath(QStringLiteral("A:\\")); }), 68);
    MakeDriveCUnavailable();
    // The text has the form of a drive list entry. With the drive's folder gone the answer is 68
    // and not 76.
    EXPECT_EQ(ErrorOf([&] { folders.setPath(QStringLiteral("c: [drive_c]")); }), 68);
    // The path still reads as before although its drive is now unavailable, so a refused call
    // leaves the old value in place.
    EXPECT_EQ(folders.Path(), "C:\\KVT\\DATA");
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(FolderListsTest, ADriveAloneGoesBackToTheFolderLastShownThere) {
    QTemporaryDir elsewhere;
    // A host folder outside the one behind C: gets its Windows form through Z:, which maps the
    // host's root.
    const QString hostFolder = vb::ToWindows(elsewhere.path());
    ASSERT_TRUE(hostFolder.startsWith(QStringLiteral("Z:\\")));

    DirListBox folders(nullptr, QStringLiteral("dirPath"));
    folders.setPath(QStringLiteral("C:\\KVT\\DATA"));
    folders.setPath(hostFolder);
    folders.setPath(QStringLiteral("c: [") + QFileInfo(drive_.path()).fileName() + "]");
    EXPECT_EQ(folders.Path(), "C:\\KVT\\DATA");
    folders.setPath(QStringLiteral("Z:"));
    EXPECT_EQ(folders.Path(), hostFolder);

    // The folder is removed while the list stands on Z:, so only the return to C: can notice it.
    // KVT still exists, yet the list goes to the root and not to the nearest parent left.
    QDir(drive_.path() + QStringLiteral("/KVT/DATA")).removeRecursively();
    folders.setPath(QStringLiteral("C:"));
    EXPECT_EQ(folders.Path(), "C:\\") << "a folder gone since gives way to the root";
}

TEST_F(FolderListsTest, TheUserOpensAFolderByDoubleClickOrReturn) {
    DirListBox folders(nullptr, QStringLiteral("dirPath"));
    folders.resize(300, 400);
    folders.setPath(QStringLiteral("C:\\KVT"));
    folders.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&folders));
    QSignalSpy changes(&folders, &DirListBox::Change);
    QSignalSpy clicks(&folders, &DirListBox::Click);

    QTreeWidgetItem* comps = ItemTexted(folders, QStringLiteral("Comps"));
    ASSERT_NE(comps, nullptr);
    // The cell is worked out once and serves both the click and the double click, which holds
    // because a single click leaves the tree as it is. After the double click the item is not used
    // again, as opening a folder changes the tree.
    const QPoint compsCell = folders.visualItemRect(comps).center();
    QTest::mouseClick(folders.viewport(), Qt::LeftButton, {}, compsCell);
    EXPECT_EQ(clicks.count(), 1);
    // The order is backup 0, Comps 1, DATA 2.
    EXPECT_EQ(folders.ListIndex(), 1) << "a click highlights the folder";
    EXPECT_EQ(folders.Path(), "C:\\KVT") << "but does not open it";
    EXPECT_EQ(changes.count(), 0);

    QTest::mouseDClick(folders.viewport(), Qt::LeftButton, {}, compsCell);
    EXPECT_EQ(folders.Path(), "C:\\KVT\\Comps");
    EXPECT_EQ(changes.count(), 1);

    // With Comps open, -1 is Comps, -2 is KVT and -3 is the root. Moving the highlight opens
    // nothing by itself, so Return accounts for the second Change.
    folders.setListIndex(-3); // the drive's root, two up the chain
    QTest::keyClick(&folders, Qt::Key_Return);
    EXPECT_EQ(folders.Path(), "C:\\");
    EXPECT_EQ(changes.count(), 2);
}
