// The shell's execute function: which files it refuses with which code, what
// it asks the launcher to start or open, and the real launcher on this host.

#include "platform/Shell.h"
#include "support/TestDrive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QThread>

namespace {

using tarnwick::test::DriveTest;
using vb::ShellExecute;
using vb::ShellRequest;

// Replaces the launcher with one that records each request and answers a set code.
class ShellTest : public DriveTest {
protected:
    // The drive is set up before the launcher is replaced. The lambda holds this fixture's address
    // and reads answer_ at each call, so a test can change the answer between two calls.
    void SetUp() override {
        DriveTest::SetUp();
        vb::SetShellLauncher([this](const ShellRequest& request) {
            requests_ << request;
            return answer_;
        });
    }
    void TearDown() override {
        // The null launcher brings back the real one. Leaving the lambda in place would let later
        // calls reach a fixture that no longer exists.
        vb::SetShellLauncher(nullptr);
        DriveTest::TearDown();
    }

    void MakeExecutable(const QString& relativeToDriveC) const {
        QFile file(Host(relativeToDriveC));
        // The execute bit is added to the permissions already there. A failed assertion leaves
        // only this helper, and the calling test runs on.
        ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }

    QList<ShellRequest> requests_;
    long answer_ = vb::ShellCode::Success;
};

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // The members are initialised in the order they are declared, so the old state is read before
    // qputenv overwrites it. Only the pointer to the name is kept, so the name must outlive the
    // object, as a literal does.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        // An unset variable and an empty one both read as an empty value, and had_ tells them
        // apart, so that an unset one is removed again.
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }
    // A copy would put the old value back a second time, at the end of its own life.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

} // namespace

TEST_F(ShellTest, FilesThatCannotBeReachedAnswerTheirCodesWithoutLaunching) {
    // The file also creates KVT, so MISSING.TXT lacks only itself, while the NOFOLDER and Q: paths
    // fail before the file name matters.
    WriteFile("KVT/HELP.TXT", "help");
    struct Case {
        const char* file;
        long code;
    };
    for (const Case& c : {Case{"C:\\KVT\\MISSING.TXT", vb::ShellCode::FileNotFound},
                          Case{"C:\\NOFOLDER\\HELP.TXT", vb::ShellCode::PathNotFound},
                          Case{"Q:\\HELP.TXT", vb::ShellCode::PathNotFound},
                          Case{"", vb::ShellCode::FileNotFound}}) {
        EXPECT_EQ(ShellExecute(nullptr, "open", c.file, "", "", vb::SW_SHOWNORMAL), c.code)
            << c.file;
    }
    // This file exists, so the verb alone causes the refusal.
    EXPECT_EQ(ShellExecute(nullptr, "print", "C:\\KVT\\HELP.TXT", "", "", vb::SW_SHOWNORMAL),
              vb::ShellCode::NoAssociation)
        << "only opening is known";
    EXPECT_TRUE(requests_.isEmpty());
}

TEST_F(ShellTest, ADocumentOpensByItsHostPathAndTheLauncherAnswers) {
    WriteFile("KVT/Help.txt", "help");
    answer_ = vb::ShellCode::NoAssociation;
    // An empty verb counts as open, and so does "Open" below, whatever its case. The launcher's
    // refusal must come back unchanged.
    EXPECT_EQ(ShellExecute(nullptr, "", "c:\\kvt\\HELP.TXT", "-x", "C:\\KVT", vb::SW_SHOWMAXIMIZED),
              vb::ShellCode::NoAssociation);
    answer_ = vb::ShellCode::Success;
    EXPECT_EQ(ShellExecute(nullptr, "Open", "C:\\KVT\\HELP.TXT", "", "", vb::SW_SHOWNORMAL),
              vb::ShellCode::Success);

    ASSERT_EQ(requests_.size(), 2);
    for (const ShellRequest& request : requests_) {
        EXPECT_EQ(request.kind, ShellRequest::Kind::OpenDocument);
        // The request carries the name as it is spelled on the host, Help.txt, not as the caller
        // wrote it, since the host's file system may tell the two apart.
        EXPECT_EQ(request.hostPath, Host("KVT/Help.txt"));
        // The first call passed "-x", which is dropped because a document takes no parameters.
        EXPECT_TRUE(request.arguments.isEmpty());
    }
    EXPECT_EQ(requests_[0].showMode, vb::SW_SHOWMAXIMIZED);
}

TEST_F(ShellTest, TheNameAloneMakesAProgramWhateverTheExecuteBit) {
    struct Case {
        const char* file; // below the drive
        bool executeBit;
        ShellRequest::Kind kind;
    };
    // Only the last extension counts, in any case: .exe, .com, .bat and .cmd make a program. So
    // qel.exe.txt is a document, as is a file called just "exe", and the execute bit on record.sh
    // changes nothing.
    const Case cases[] = {
        {"QEL/qel32/qel.exe", true, ShellRequest::Kind::StartProgram},
        {"QEL/QEL.EXE", false, ShellRequest::Kind::StartProgram},
        {"KVT/Setup.Com", false, ShellRequest::Kind::StartProgram},
        {"KVT/RUN.BAT", true, ShellRequest::Kind::StartProgram},
        {"KVT/run.cmd", false, ShellRequest::Kind::StartProgram},
        {"KVT/kvt.chm", true, ShellRequest::Kind::OpenDocument},
        {"KVT/help.htm", true, ShellRequest::Kind::OpenDocument},
        {"KVT/report", true, ShellRequest::Kind::OpenDocument},
        {"KVT/record.sh", true, ShellRequest::Kind::OpenDocument},
        {"KVT/qel.exe.txt", false, ShellRequest::Kind::OpenDocument},
        {"KVT/exe", true, ShellRequest::Kind::OpenDocument},
    };
    for (const Case& c : cases) {
        const QString file = QString::fromUtf8(c.file);
        WriteFile(file, "x");
        if (c.executeBit) MakeExecutable(file);
        // All the cases share one fixture, so the list is emptied to make the count of one below
        // hold for each.
        requests_.clear();
        // The replacement works in place, so it is done on a copy and leaves the host form of the
        // path alone.
        EXPECT_EQ(ShellExecute(nullptr, "open", "C:\\" + QString(file).replace('/', '\\'), "", "",
                               vb::SW_SHOWNORMAL),
                  vb::ShellCode::Success)
            << c.file;
        ASSERT_EQ(requests_.size(), 1) << c.file;
        EXPECT_EQ(requests_[0].kind, c.kind) << c.file;
    }
}

TEST_F(ShellTest, ProgramsStartWithTheirParametersAndWorkingFolder) {
    WriteFile("QEL/QEL.EXE", "not really a program");
    WriteFile("KVT/report.bat", "#!/bin/sh\n");
    QDir().mkpath(Host("KVT/DATA"));

    // Parameters are split at runs of spaces, and those at either end are ignored: "  /a  b.json "
    // gives two arguments and no empty ones.
    EXPECT_EQ(ShellExecute(nullptr, "open", "C:\\QEL\\qel.exe", "  /a  b.json ", "c:\\kvt\\data",
                           vb::SW_HIDE),
              vb::ShellCode::Success);
    EXPECT_EQ(ShellExecute(nullptr, "", "C:\\KVT\\REPORT.BAT", "", "", vb::SW_SHOWNORMAL),
              vb::ShellCode::Success);
    // The program itself exists, so only the folder can cause this answer. It is refused before
    // the launcher is asked, which is why two requests are counted below, not three.
    EXPECT_EQ(
        ShellExecute(nullptr, "", "C:\\KVT\\REPORT.BAT", "x", "C:\\NOFOLDER", vb::SW_SHOWNORMAL),
        vb::ShellCode::PathNotFound)
        << "a working folder that does not exist";

    ASSERT_EQ(requests_.size(), 2);
    EXPECT_EQ(requests_[0].kind, ShellRequest::Kind::StartProgram);
    EXPECT_EQ(requests_[0].hostPath, Host("QEL/QEL.EXE"));
    EXPECT_EQ(requests_[0].arguments, QStringList({"/a", "b.json"}));
    EXPECT_EQ(requests_[0].workingFolder, Host("KVT/DATA"));
    EXPECT_EQ(requests_[0].showMode, vb::SW_HIDE);
    EXPECT_EQ(requests_[1].kind, ShellRequest::Kind::StartProgram);
    EXPECT_TRUE(requests_[1].workingFolder.isEmpty()) << "no folder keeps the current one";
}

TEST_F(ShellTest, TheRealLauncherStartsAProgramDetachedInItsFolder) {
    // SetUp put the recording launcher in place, and it has to go before anything can really
    // start.
    vb::SetShellLauncher(nullptr);
    // The script writes its folder and then each argument on a line of its own. It fills seen.tmp
    // and renames it at the end, so the wait below cannot find a half-written seen.txt.
    WriteFile("KVT/record.cmd",
              "#!/bin/sh\n"
              "{ pwd; printf '%s\\n' \"$@\"; } > seen.tmp && mv seen.tmp seen.txt\n");
    MakeExecutable("KVT/record.cmd");
    QDir().mkpath(Host("KVT/DATA"));

    // As with the Windows function, a value above 32 means success. It says only that the program
    // was started, not that it has finished.
    ASSERT_GT(ShellExecute(nullptr, "open", "C:\\KVT\\RECORD.CMD", "one two", "C:\\KVT\\DATA",
                           vb::SW_SHOWNORMAL),
              32);
    // The program runs on its own; wait (generously) for what it writes.
    QElapsedTimer waited;
    waited.start();
    // The file is looked for every 20 milliseconds. After 20 seconds the loop gives up, and the
    // comparison below fails instead of the test hanging.
    while (!QFileInfo::exists(Host("KVT/DATA/seen.txt")) && waited.elapsed() < 20000)
        QThread::msleep(20);
    // The path is resolved first, because pwd may print the real folder where the temporary one is
    // reached through a symbolic link. "one two" must arrive as two arguments.
    EXPECT_EQ(ReadFile("KVT/DATA/seen.txt"),
              QDir(Host("KVT/DATA")).canonicalPath().toUtf8() + "\none\ntwo\n");
}

TEST_F(ShellTest, TheRealLauncherStartsAHostProgramNamedExe) {
    // The stand-in appraisal program is laid out this way: a host executable under a ".exe" name.
    vb::SetShellLauncher(nullptr);
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    ASSERT_FALSE(touch.isEmpty());
    // QFile::copy does not create folders, so the target folder has to exist first.
    QDir().mkpath(Host("QEL/qel32"));
    ASSERT_TRUE(QFile::copy(touch, Host("QEL/qel32/qel.exe")));
    MakeExecutable("QEL/qel32/qel.exe");

    // The relative name is created in the program's working folder, so finding it in qel32 proves
    // both the start and the folder.
    ASSERT_GT(ShellExecute(nullptr, "open", "C:\\QEL\\qel32\\qel.exe", "started.txt",
                           "C:\\QEL\\qel32", vb::SW_HIDE),
              32);
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(Host("QEL/qel32/started.txt")) && waited.elapsed() < 20000)
        QThread::msleep(20);
    EXPECT_TRUE(QFileInfo::exists(Host("QEL/qel32/started.txt")));
}

TEST_F(ShellTest, TheRealLauncherRefusesWhatItCannotRunOrOpen) {
    vb::SetShellLauncher(nullptr);
    // The name still makes this a program, so the launcher tries to run it and reports the missing
    // bit instead of opening it as a document.
    WriteFile("QEL/QEL.EXE", "no execute bit");
    EXPECT_EQ(ShellExecute(nullptr, "open", "C:\\QEL\\QEL.EXE", "", "", vb::SW_SHOWNORMAL),
              vb::ShellCode::AccessDenied);

    WriteFile("KVT/notes.unknownkind", "text");
    WriteFile("KVT/kvt.chm", "<html><body>Help</body></html>");
    MakeExecutable("KVT/kvt.chm");
    // With no way to ask the desktop for an application, none is associated.
    const ScopedEnvironment noTools("PATH", Host("WINDOWS").toUtf8());
    EXPECT_EQ(
        ShellExecute(nullptr, "open", "C:\\KVT\\NOTES.UNKNOWNKIND", "", "", vb::SW_SHOWNORMAL),
        vb::ShellCode::NoAssociation);
    EXPECT_EQ(ShellExecute(nullptr, "open", "C:\\KVT\\KVT.CHM", "", "", vb::SW_SHOWNORMAL),
              vb::ShellCode::NoAssociation)
        << "a page with the execute bit is still a document, never a bad program";
}
