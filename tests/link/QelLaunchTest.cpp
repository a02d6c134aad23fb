// Whether the appraisal program is there, the one-time offer to start it,
// which program file is started, and the folder the offer depends on.

#include "link/modQEL.h"
#include "platform/DialogScript.h"
#include "platform/MsgBox.h"
#include "platform/Shell.h"
#include "platform/TextBox.h"
#include "support/StandInQel.h"
#include "support/TestDrive.h"

#include <memory>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

using vb::DialogScript;

namespace {

// The shown box is compared with this whole text, its line break included.
const QString OfferText = QStringLiteral("Would you like to launch the program?\r\n"
                                         "If yes, please open AND save an Appraisal report.");

// The shell records what it is asked to start and starts nothing; nobody
// answers on the link unless a test starts the stand-in.
class QelLaunchTest : public tarnwick::test::DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        link_ = std::make_unique<vb::TextBox>(nullptr, QStringLiteral("TxtDde"));
        // The launcher holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture goes. Reporting success lets the code under test carry on as if the program had
        // started.
        vb::SetShellLauncher([this](const vb::ShellRequest& request) {
            started_ << request.hostPath;
            return vb::ShellCode::Success;
        });
        // The flag is global and outlives a test, so it is opened here and closed again in
        // TearDown.
        OfferQelLaunch = true;
    }
    void TearDown() override {
        OfferQelLaunch = false;
        vb::SetShellLauncher(nullptr);
        link_.reset();
        DriveTest::TearDown();
    }

    // APPDIR takes a path as the program sees it: "C:\QEL" is the folder QEL on the test's own
    // drive.
    void QelIni(const QString& appDir) {
        WriteFile("WINDOWS/qel.ini", ("[DIRECTORIES]\r\nAPPDIR=" + appDir + "\r\n").toUtf8());
    }
    // The programs started, as paths below the drive ("QEL/qel32/qel.exe").
    QStringList Started() const {
        QStringList below;
        for (const QString& host : started_)
            below << QDir(drive_.path()).relativeFilePath(host);
        return below;
    }

    tarnwick::test::StandInQel qel_;
    std::unique_ptr<vb::TextBox> link_;
    QStringList started_;
};

// Makes the folder current while it lives.
class CurrentFolder {
public:
    // The old folder is saved before the change so that the destructor can go back to it. Copying
    // is ruled out because a copy's destructor would switch back too early.
    explicit CurrentFolder(const QString& folder) : saved_(QDir::currentPath()) {
        EXPECT_TRUE(QDir::setCurrent(folder));
    }
    ~CurrentFolder() { QDir::setCurrent(saved_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString saved_;
};

TEST_F(QelLaunchTest, TheOfferIsMadeOncePerRunWhateverTheAnswer) {
    WriteFile("QEL/qel32/qel.exe", "MZ");
    QelIni("C:\\QEL");
    for (const int answer : {vb::vbYes, vb::vbNo}) {
        SCOPED_TRACE(answer == vb::vbYes ? "Yes" : "No");
        // Each pass stands for a new run: the offer is open again, and the lists of started
        // programs and shown boxes are empty.
        OfferQelLaunch = true;
        started_.clear();
        DialogScript::Reset();
        DialogScript::Answer(answer, OfferText);

        EXPECT_FALSE(QelCheckRunning(*link_)) << "a program just started is not ready yet";
        EXPECT_FALSE(OfferQelLaunch);
        ASSERT_EQ(DialogScript::Shown().size(), 1);
        EXPECT_EQ(DialogScript::Shown()[0].text, OfferText);
        EXPECT_EQ(DialogScript::Shown()[0].title, "Appraisal Program Not Running");
        EXPECT_EQ(DialogScript::Shown()[0].style, vb::vbYesNo) << "Yes and No, no icon";
        EXPECT_EQ(Started(),
                  answer == vb::vbYes ? QStringList{"QEL/qel32/qel.exe"} : QStringList{});

        // The second time in the run nothing is asked (an unexpected box fails the test).
        EXPECT_FALSE(QelCheckRunning(*link_));
        EXPECT_EQ(DialogScript::Shown().size(), 1);
    }
}

TEST_F(QelLaunchTest, NoOfferWhileAReportIsOpen) {
    ASSERT_TRUE(qel_.Start(
        {{"reports", QJsonArray{QJsonObject{{"name", "C:\\R\\A.RPT"}, {"listForms", "URAR,"}}}}}));
    // An open report gives true at once and does not use up the offer.
    EXPECT_TRUE(QelCheckRunning(*link_));
    EXPECT_TRUE(OfferQelLaunch) << "the offer stays open for a later time";
}

TEST_F(QelLaunchTest, NoOfferWhenTheProgramRunsWithoutAReportAndTheOfferIsClosed) {
    ASSERT_TRUE(qel_.Start({{"activeReports", "none"}}));
    OfferQelLaunch = false;
    // The result tells whether a report is open, not whether the program runs, so the answer
    // "none" gives false.
    EXPECT_FALSE(QelCheckRunning(*link_));
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(QelLaunchTest, TheProgramStartsFromItsFolderQel32First) {
    struct Case {
        const char* what;
        QString appDir;
        // A null array comes from {} and writes no file, while "" is empty but not null and writes
        // a file of zero bytes.
        QByteArray qel32; // the file's bytes; null: no such file
        QByteArray qel;
        QStringList started;
    };
    const Case cases[] = {
        {"both files", "C:\\QEL", "MZ", "MZ", {"QEL/qel32/qel.exe"}},
        {"a trailing backslash", "C:\\QEL\\", "MZ", {}, {"QEL/qel32/qel.exe"}},
        {"blanks around it", "  C:\\QEL  ", "MZ", {}, {"QEL/qel32/qel.exe"}},
        {"only qel.exe", "C:\\QEL", {}, "MZ", {"QEL/qel.exe"}},
        {"an empty qel32 file counts as missing", "C:\\QEL", "", "MZ", {"QEL/qel.exe"}},
        {"only empty files", "C:\\QEL", "", "", {}},
        {"no program file", "C:\\QEL", {}, {}, {}},
        {"another case", "c:\\qel", {}, "MZ", {"QEL/qel.exe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case, or the qel32 file of "both files" would still be
        // found first in "only qel.exe".
        QDir(Host("QEL")).removeRecursively();
        QDir().mkpath(Host("QEL"));
        if (!c.qel32.isNull()) WriteFile("QEL/qel32/qel.exe", c.qel32);
        if (!c.qel.isNull()) WriteFile("QEL/qel.exe", c.qel);
        QelIni(c.appDir);
        started_.clear();
        // Called directly, QelLaunch asks no question; the offer belongs to QelCheckRunning.
        QelLaunch();
        EXPECT_EQ(Started(), c.started);
    }
    EXPECT_TRUE(DialogScript::Shown().isEmpty()) << "a missing program is not reported";
}

// The program file is in place, so the missing qel.ini alone keeps it from starting.
TEST_F(QelLaunchTest, NothingStartsWithoutQelIni) {
    WriteFile("QEL/qel32/qel.exe", "MZ");
    QelLaunch();
    EXPECT_TRUE(started_.isEmpty());
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(QelLaunchTest, AProgramIsNeverStartedFromTheCurrentFolder) {
    // The current folder holds both program files, and the folder QEL below it.
    WriteFile("QEL/qel32/qel.exe", "MZ");
    WriteFile("QEL/qel.exe", "MZ");
    // With QEL current, the relative "QEL" leads to this file, so it would start if relative
    // folders were accepted.
    WriteFile("QEL/QEL/qel.exe", "MZ");
    const CurrentFolder current(Host("QEL"));
    // None of these is a full path: "\QEL" lacks its drive, and "C:QEL" names a drive but depends
    // on the current folder there. An empty APPDIR must not turn into the current folder either.
    for (const QString appDir : {"", "   ", "QEL", ".\\", "..\\QEL", "\\QEL", "C:QEL"}) {
        QelIni(appDir);
        QelLaunch();
        EXPECT_TRUE(started_.isEmpty())
            << '"' << appDir.toStdString() << "\" started " << started_.join(", ").toStdString();
        started_.clear();
    }
    // The same files from an absolute folder do start.
    QelIni("C:\\QEL");
    // This shows that the files can be started, so the folders above were turned down for their
    // form.
    QelLaunch();
    EXPECT_EQ(Started(), QStringList{"QEL/qel32/qel.exe"});
}

// No qel.ini is written here, so the folder looked for does not come from APPDIR.
TEST_F(QelLaunchTest, TheProgramFolderExistsAsAFolderOrAFile) {
    EXPECT_FALSE(QelFolderExists());
    QDir().mkpath(Host("qel"));
    EXPECT_TRUE(QelFolderExists()) << "names match without regard to case";
    QDir(Host("qel")).removeRecursively();
    // Only the presence of the name counts: an empty file called QEL passes as well as a folder
    // does.
    WriteFile("QEL", "");
    EXPECT_TRUE(QelFolderExists());
}

} // namespace
