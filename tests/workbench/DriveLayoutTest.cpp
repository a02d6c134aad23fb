// The drive a person tries the program with: laid out by the build, with the
// settings a working install needs, the empty Ledgerly template, the
// comments database, the help and the stand-in appraisal program, and never
// replacing what is there.

#include "common/modINI.h"
#include "platform/DataControl.h"
#include "platform/TextBox.h"
#include "platform/VbFile.h"
#include "support/StandInQel.h"
#include "support/TestDrive.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using tarnwick::test::DriveTest;

namespace {

class DriveLayoutTest : public DriveTest {
protected:
    // Runs the layout script through CMake's script mode, where the -D definitions must stand
    // before -P to be seen by the script. A program that cannot start or takes over 60 seconds
    // fails the first check, a script error the second, with its error output shown. The ASSERTs
    // end only this helper, so a test continues after a failed layout. Calling it twice in one
    // test is how the keep-what-is-there rule is exercised.
    void LayOut() {
        QProcess cmake;
        cmake.start(TARNWICK_CMAKE_COMMAND,
                    {"-DDRIVE=" + drive_.path(), "-DDATA=" TARNWICK_SOURCE_DIR "/data",
                     "-DTEMPLATE=" TARNWICK_TEMPLATE_MDB, "-DQEL=" TARNWICK_QEL_EXE, "-P",
                     TARNWICK_SOURCE_DIR "/cmake/LayoutDrive.cmake"});
        ASSERT_TRUE(cmake.waitForFinished(60000));
        ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
    }
};

} // namespace

TEST_F(DriveLayoutTest, AFreshDriveHoldsTheFoldersAndTheSettingsOfAWorkingInstall) {
    LayOut();
    for (const char* folder : {"KVT", "KVT/DATA", "Appraise", "WINDOWS", "WINDOWS/SYSTEM32"})
        EXPECT_TRUE(QDir(Host(folder)).exists()) << folder;

    // The settings are read through the program's own INI reader, so the file must be in a form
    // the program understands, not merely present.
    const QString ini = "C:\\Appraise\\KVT.INI";
    EXPECT_EQ(INIRead(ini, "DIRECTORIES", "TABLE", ""), "COMPS");
    EXPECT_EQ(INIRead(ini, "DIRECTORIES", "APPDIR", ""), "C:\\KVT");
    EXPECT_EQ(INIRead(ini, "DIRECTORIES", "DATADIR", ""), "C:\\KVT\\DATA");
    EXPECT_EQ(INIRead(ini, "DIRECTORIES", "DATAFILE", ""), "KVT.MDB");
    // The fallback "?" differs from the expected "0", so a missing key fails instead of passing by
    // default.
    EXPECT_EQ(INIRead(ini, "CONFIG", "LAUNCHQEL", "?"), "0");
    EXPECT_TRUE(ReadFile("Appraise/KVT.INI").contains("\r\n")) << "lines end with CR LF";
}

// The value is written between two layouts; a second run that copied the INI file afresh would
// lose it.
TEST_F(DriveLayoutTest, LayingOutAgainKeepsAPersonsSettings) {
    LayOut();
    INIWrite("C:\\Appraise\\KVT.INI", "DIRECTORIES", "CURRLEDGERLY", "MINE.MDB");
    LayOut();
    EXPECT_EQ(INIRead("C:\\Appraise\\KVT.INI", "DIRECTORIES", "CURRLEDGERLY", ""), "MINE.MDB");
}

// Opening each file through the data control and naming every column in the SELECT makes a missing
// table or field show up here.
TEST_F(DriveLayoutTest, TheTemplateAndTheCommentsDatabaseAreEmptyLedgerlysWithEveryField) {
    LayOut();
    for (const char* path : {"C:\\KVT\\newdata.mdb", "C:\\KVT\\DATA\\COMMENTS.MDB"}) {
        vb::DataControl control(nullptr, "adoLedgerly");
        control.ConnectionString =
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;"
                           "Mode=ReadWrite|Share Deny None;Persist Security Info=False;")
                .arg(path);
        // The main window's selection, SALEFLD the editor writes and DAYSONMARKET the import
        // writes.
        control.RecordSource =
            "SELECT CENTRALKEY, ADDRESS, ADDRESS2, CITY, ST, ZIP, SELLINGPR, PRICEFLD, SALEDATE, "
            "ORIGLISTPRICE, ORIGLISTDATE, LASTLISTPRICE, LASTLISTDATE, CONTRACTDATE, "
            "LISTCANCELDATE, "
            "SELECTED, LISTINGDOM, OTHERAREA2, SALEFLD, DAYSONMARKET, NEIGHBORHD, OTHERAREA1, "
            "CONTRKDATE, ERCFINAL FROM COMPS ORDER BY CENTRALKEY";
        control.Refresh();
        EXPECT_EQ(control.recordset().RecordCount(), 0) << path;
        // The SELECT above names 24 columns; a field added to or removed from it changes this
        // number too.
        EXPECT_EQ(control.recordset().FieldCount(), 24) << path;
    }
}

// The bytes are deliberately no database, so any replacement by the template shows as a
// difference. Both files are checked, since each is laid out separately in its own folder.
TEST_F(DriveLayoutTest, LayingOutAgainKeepsAPersonsComments) {
    LayOut();
    const QByteArray mine("not the template");
    WriteFile("KVT/DATA/COMMENTS.MDB", mine);
    WriteFile("KVT/newdata.mdb", mine);
    LayOut();
    EXPECT_EQ(ReadFile("KVT/DATA/COMMENTS.MDB"), mine);
    EXPECT_EQ(ReadFile("KVT/newdata.mdb"), mine);
}

// The content is compared with the shipped file byte for byte. The upper-case lookup then shows
// that vb::Dir finds the file whatever the case of its name, even on a host whose file names are
// case-sensitive.
TEST_F(DriveLayoutTest, TheHelpLiesWhereTheProgramLooksForItAndAPersonsOwnHelpIsKept) {
    LayOut();
    QFile shipped(TARNWICK_SOURCE_DIR "/data/kvt.chm");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(ReadFile("KVT/kvt.chm"), shipped.readAll());
    // The opening screen asks for KVT.CHM in the program folder, the Help menu for kvt.chm.
    EXPECT_FALSE(vb::Dir("C:\\KVT\\KVT.CHM", vb::vbNormal).isEmpty());

    const QByteArray mine("<html>my own notes</html>");
    WriteFile("KVT/kvt.chm", mine);
    LayOut();
    EXPECT_EQ(ReadFile("KVT/kvt.chm"), mine);
}

TEST_F(DriveLayoutTest, TheFieldHelpLiesInTheProgramFolderAndAPersonsOwnIsKept) {
    LayOut();
    // The folder comes from the laid-out setting rather than a constant, so the lookup follows the
    // same path the settings give: "C:\KVT" plus "\SD.rtf" is the file Host knows as KVT/SD.rtf.
    const QString appDir = INIRead("C:\\Appraise\\KVT.INI", "DIRECTORIES", "APPDIR", "");
    for (const char* help :
         {"OLD.rtf", "OLP.rtf", "CLD.rtf", "CLP.rtf", "CD.rtf", "LCD.rtf", "SD.rtf", "SP.rtf"}) {
        QFile shipped(QStringLiteral(TARNWICK_SOURCE_DIR "/data/") + help);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << help;
        EXPECT_FALSE(vb::Dir(appDir + "\\" + help, vb::vbNormal).isEmpty()) << help;
        EXPECT_EQ(ReadFile(QStringLiteral("KVT/") + help), shipped.readAll()) << help;
    }

    // The raw string keeps the RTF backslash as written. One of the eight files stands for the
    // others in the second layout.
    const QByteArray mine(R"({\rtf1 my own sale date help})");
    WriteFile("KVT/SD.rtf", mine);
    LayOut();
    EXPECT_EQ(ReadFile("KVT/SD.rtf"), mine);
}

TEST_F(DriveLayoutTest, TheStandInAppraisalProgramLiesWhereItsSettingsSay) {
    LayOut();
    // Named without a folder, qel.ini is the Windows folder's.
    const QString appDir = INIRead("qel.ini", "DIRECTORIES", "APPDIR", "");
    EXPECT_EQ(appDir, "C:\\QEL");
    EXPECT_TRUE(ReadFile("WINDOWS/qel.ini").contains("\r\n")) << "lines end with CR LF";
    // mid(3) drops the "C:\" so that Host gets a path relative to the drive: "C:\QEL" becomes
    // "QEL", and the program is looked for at QEL/qel32/qel.exe.
    const QFileInfo program(Host(appDir.mid(3) + "/qel32/qel.exe"));
    EXPECT_TRUE(program.isExecutable()) << program.filePath().toStdString();
    QFile built(TARNWICK_QEL_EXE);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    // Equal bytes show that the laid-out program is the one this build produced.
    EXPECT_EQ(ReadFile("QEL/qel32/qel.exe"), built.readAll());
}

// The program starts qel.exe with no parameters; it then serves the sample report beside it.
TEST_F(DriveLayoutTest, TheLaidOutStandInServesTheSampleReportWhenStartedWithoutArguments) {
    LayOut();
    tarnwick::test::StandInQel qel;
    ASSERT_TRUE(qel.StartProgram(Host("QEL/qel32/qel.exe"), {}));

    vb::TextBox link(nullptr, "TxtDde");
    // One DDE request as a Visual Basic text box makes it. The link is closed (mode 0) before
    // topic and item change, opened as a manual link (mode 2), and LinkRequest then brings the
    // answer into the box's text. Closing it again leaves the box ready for the next topic.
    const auto request = [&](const QString& topic, const QString& item) {
        link.setLinkMode(0);
        link.setLinkTopic(topic);
        link.setLinkItem(item);
        link.setLinkMode(2);
        link.LinkRequest();
        link.setLinkMode(0);
        return link.Text();
    };
    const QString report = "C:\\QEL\\REPORTS\\SAMPLE.ZAP";
    // Lists come back with a comma after each entry, the last one included, so a single open
    // report reads as its path plus ",". That path is then the topic for questions about the
    // report itself.
    EXPECT_EQ(request("QEL|Query", "ActiveReports"), report + ",");
    EXPECT_EQ(request("QEL|" + report, "ListForms"), "1004MC,OFFSCRN,Text,TextB,");
    const QDate effective =
        QDate::fromString(request("QEL|" + report, "OFFSCRN|11|2"), "MM/dd/yyyy");
    ASSERT_TRUE(effective.isValid()) << link.Text().toStdString();
    // daysTo counts from the report's date to today: today gives 0 and yesterday 1, which pass,
    // while a date two days old gives 2 and fails.
    EXPECT_LE(effective.daysTo(QDate::currentDate()), 1) << "a recent effective date";
}

// Both the settings and the report are changed between the layouts. The INI name has no folder
// here either, so the write and the later read meet in the same Windows-folder file that the
// layout created.
TEST_F(DriveLayoutTest, LayingOutAgainKeepsThePersonsAppraisalProgramSettingsAndReport) {
    LayOut();
    INIWrite("qel.ini", "DIRECTORIES", "APPDIR", "C:\\MYQEL");
    const QByteArray mine(R"({"reports": []})");
    WriteFile("QEL/sample-report.json", mine);
    LayOut();
    EXPECT_EQ(INIRead("qel.ini", "DIRECTORIES", "APPDIR", ""), "C:\\MYQEL");
    EXPECT_EQ(ReadFile("QEL/sample-report.json"), mine);
}
