// The profile functions over INI files on the test's drive: what a read
// answers (default, trimming, quotes, case, buffer), where a file is looked
// for, and what a write leaves in the file byte for byte.

#include "platform/Profile.h"
#include "support/TestDrive.h"

#include <csignal>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/resource.h>

using tarnwick::test::DriveTest;

namespace {

// The path as the program knows it. SetIni and IniBytes reach the same file from the host's side
// as Appraise/KVT.INI.
const QString Ini = QStringLiteral("C:\\Appraise\\KVT.INI");

// Read and Write go through the profile functions, while SetIni and IniBytes go round them
// straight to the bytes. So a test can tell what was written from what the functions say was
// written.
class ProfileTest : public DriveTest {
protected:
    // The buffer of 1024 leaves room for 1023 characters, more than any value here needs; the
    // cutting has a test of its own.
    QString Read(const QString& section, const QString& key, const QString& defaultValue = {},
                 const QString& file = Ini) {
        return vb::GetPrivateProfileString(section, key, defaultValue, 1024, file);
    }
    // A key and a value are always passed on, even when empty. Deleting takes std::nullopt, so
    // those tests call the function directly.
    bool Write(const QString& section, const QString& key, const QString& value,
               const QString& file = Ini) {
        return vb::WritePrivateProfileString(section, key, value, file);
    }
    QByteArray IniBytes() const { return ReadFile(QStringLiteral("Appraise/KVT.INI")); }
    void SetIni(const QByteArray& bytes) const {
        WriteFile(QStringLiteral("Appraise/KVT.INI"), bytes);
    }
};

} // namespace

TEST_F(ProfileTest, TheDefaultComesOnlyWhenTheFileSectionOrKeyIsMissing) {
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        const char* defaultValue;
        const char* expected;
    };
    // Three ways for a key to be there without a value: nothing after the sign, only blanks, and
    // an empty pair of quotes.
    SetIni("[Paths]\r\nData=C:\\KVT\\DATA\r\nEmpty=\r\nBlank=   \r\nQuoted=\"\"\r\n");
    const Case cases[] = {
        {"C:\\Appraise\\KVT.INI", "Paths", "Missing", "0", "0"},
        {"C:\\Appraise\\KVT.INI", "Paths", "Missing", "", ""},
        {"C:\\Appraise\\KVT.INI", "Other", "Data", "0", "0"},
        {"C:\\Appraise\\NONE.INI", "Paths", "Data", "0", "0"},
        {"C:\\NoFolder\\KVT.INI", "Paths", "Data", "0", "0"},
        {"D:\\KVT.INI", "Paths", "Data", "0", "0"}, // a drive the layer does not know
        {"C:\\Appraise\\KVT.INI", "Paths", "Data", "0", "C:\\KVT\\DATA"},
        // A key that is there, even empty, never reads the default.
        {"C:\\Appraise\\KVT.INI", "Paths", "Empty", "0", ""},
        {"C:\\Appraise\\KVT.INI", "Paths", "Blank", "0", ""},
        {"C:\\Appraise\\KVT.INI", "Paths", "Quoted", "0", ""},
        // The default loses its trailing blanks only.
        {"C:\\Appraise\\KVT.INI", "Paths", "Missing", "  none  ", "  none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                       QString::fromUtf8(c.defaultValue), QString::fromUtf8(c.file)),
                  QString::fromUtf8(c.expected))
            << c.file << " [" << c.section << "] " << c.key;
    }
}

TEST_F(ProfileTest, NamesAreTrimmedAndComparedWithoutCaseValuesTrimmedAndUnquoted) {
    // Blanks stand inside the brackets, before the section and round key and value, so each place
    // where trimming applies is covered once.
    SetIni("  [ Paths ]  \r\n"
           "  DataPath   =   C:\\KVT\\DATA   \r\n"
           "Double=\"  padded  \"\r\n"
           "Single='it''s'\r\n"
           "Mixed=\"open'\r\n"
           "Lone=\"\r\n"
           "Nested=\"\"x\"\"\r\n"
           "Inner=a \"b\" c\r\n"
           "Equals=a=b\r\n"
           "Tabbed=\tx\t\r\n");
    struct Case {
        const char* key;
        const char* expected;
    };
    // One matching pair of outer quotes is taken off, after the outer blanks and never twice:
    // ""x"" leaves "x". Blanks inside the pair stay. Quotes that do not match, a single one, or a
    // pair within the text are part of the value.
    for (const Case& c : {Case{"datapath", "C:\\KVT\\DATA"}, Case{" DATAPATH ", "C:\\KVT\\DATA"},
                          Case{"Double", "  padded  "}, Case{"Single", "it''s"},
                          Case{"Mixed", "\"open'"}, Case{"Lone", "\""}, Case{"Nested", "\"x\""},
                          Case{"Inner", "a \"b\" c"}, Case{"Equals", "a=b"}, Case{"Tabbed", "x"}}) {
        EXPECT_EQ(Read(QStringLiteral("PATHS"), QString::fromUtf8(c.key)),
                  QString::fromUtf8(c.expected))
            << c.key;
    }
    // The section asked for is trimmed like the one in the file.
    EXPECT_EQ(Read(QStringLiteral(" paths "), QStringLiteral("DataPath")), "C:\\KVT\\DATA");
}

TEST_F(ProfileTest, OnlyTheFirstSectionAndKeyOfANameCountAndOtherLinesAreIgnored) {
    // LF line ends, a key before any section, comments and stray lines.
    SetIni("Orphan=1\n"
           "[Main]\n"
           "; Table=commented\n"
           "not a setting\n"
           "=no name\n"
           "Table=COMPS\n"
           "TABLE=second\n"
           "[main]\n"
           "Table=later section\n"
           "Later=only here\n");
    // The commented line comes before the real one and the second TABLE after it; neither may win.
    EXPECT_EQ(Read(QStringLiteral("Main"), QStringLiteral("Table")), "COMPS");
    // The second [main] is not merged into the first: a key that stands only there counts as
    // missing.
    EXPECT_EQ(Read(QStringLiteral("Main"), QStringLiteral("Later"), QStringLiteral("-")), "-");
    EXPECT_EQ(Read(QStringLiteral("Main"), QStringLiteral("Orphan"), QStringLiteral("-")), "-");
    // Asking for the name with its semicolon does not bring a comment back as a setting.
    EXPECT_EQ(Read(QStringLiteral("Main"), QStringLiteral("; Table"), QStringLiteral("-")), "-");
    EXPECT_EQ(Read(QStringLiteral("Main"), QStringLiteral("not a setting"), QStringLiteral("-")),
              "-");
}

TEST_F(ProfileTest, TheValueIsCutToTheBufferLessOneAndTheCountSaysSo) {
    SetIni("[S]\r\nKey=abcdef\r\n");
    struct Case {
        const char* key;
        int bufferSize;
        const char* expected;
    };
    // One place of the buffer is kept for the end mark: 7 holds all of abcdef, 6 cuts it to abcde,
    // and both 1 and 0 leave nothing. The default is cut by the same rule, so a size of 3 leaves
    // "de".
    for (const Case& c : {Case{"Key", 7, "abcdef"}, Case{"Key", 100, "abcdef"},
                          Case{"Key", 6, "abcde"}, Case{"Key", 4, "abc"}, Case{"Key", 1, ""},
                          Case{"Key", 0, ""}, Case{"Missing", 3, "de"}}) {
        // Starts at a value no read can answer, so a call that forgets to set the count is caught.
        int copied = -1;
        EXPECT_EQ(vb::GetPrivateProfileString(QStringLiteral("S"), QString::fromUtf8(c.key),
                                              QStringLiteral("default"), c.bufferSize, Ini,
                                              &copied),
                  QString::fromUtf8(c.expected))
            << c.key << " in " << c.bufferSize;
        // The count is that of the characters answered, not the full length of the value. This is
        // how a caller can notice a cut.
        EXPECT_EQ(copied, static_cast<int>(strlen(c.expected))) << c.key << " in " << c.bufferSize;
    }
}

TEST_F(ProfileTest, ANameWithoutAFolderLivesInTheWindowsFolder) {
    WriteFile(QStringLiteral("WINDOWS/qel.ini"), "[QEL]\r\nPort=7\r\n");
    // A decoy of the same name at the root of the drive: a bare name must not be looked for there.
    WriteFile(QStringLiteral("qel.ini"), "[QEL]\r\nPort=wrong folder\r\n");
    // The file is called qel.ini on the host and asked for as QEL.INI, so the search disregards
    // case as well.
    EXPECT_EQ(Read(QStringLiteral("QEL"), QStringLiteral("Port"), {}, QStringLiteral("QEL.INI")),
              "7");

    // The rule holds for a file that does not exist yet: it is created in the Windows folder, not
    // in the root.
    EXPECT_TRUE(Write(QStringLiteral("QEL"), QStringLiteral("Host"), QStringLiteral("here"),
                      QStringLiteral("new.ini")));
    EXPECT_EQ(ReadFile(QStringLiteral("WINDOWS/new.ini")), "[QEL]\r\nHost=here\r\n");
    // The full path in other letters leads to the same file that the bare name created.
    EXPECT_EQ(Read(QStringLiteral("QEL"), QStringLiteral("Host"), {},
                   QStringLiteral("C:\\windows\\NEW.INI")),
              "here");
}

TEST_F(ProfileTest, AWriteIntoAMissingFolderOrDriveFailsQuietly) {
    EXPECT_FALSE(Write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"),
                       QStringLiteral("C:\\Missing\\KVT.INI")));
    EXPECT_FALSE(QFileInfo::exists(Host(QStringLiteral("Missing")))) << "no folder is made";
    // A drive that is not known fails in the same way, with false and no exception.
    EXPECT_FALSE(Write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"),
                       QStringLiteral("Q:\\KVT.INI")));
    // Makes a folder whose name is that of the INI file, so the path exists but cannot be written
    // as a file.
    QDir().mkpath(Host(QStringLiteral("Appraise/KVT.INI")));
    EXPECT_FALSE(Write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"), Ini))
        << "a folder in the file's place";
}

TEST_F(ProfileTest, AFileMarkedReadOnlyIsNotWrittenEvenByTheAdministrator) {
    SetIni("[Paths]\r\nData=C:\\KVT\r\n");
    const QString host = Host(QStringLiteral("Appraise/KVT.INI"));
    // All write bits are off. An administrator's process may write such a file all the same, so
    // the refusal has to come from looking at the permissions, not from a failed open.
    QFile::setPermissions(host, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_FALSE(Write(QStringLiteral("Paths"), QStringLiteral("Data"), QStringLiteral("C:\\NEW")));
    QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(IniBytes(), "[Paths]\r\nData=C:\\KVT\r\n");
}

TEST_F(ProfileTest, SeveralChangesGoInOneWriteOrNotAtAll) {
    SetIni("[Paths]\r\nData=C:\\KVT\r\n[Old]\r\nA=1\r\n");
    // The second change holds a line break and is refused. The first would be fine alone, but must
    // not reach the file without the other.
    EXPECT_FALSE(vb::WritePrivateProfileStrings(
        Ini, {{QStringLiteral("Paths"), QStringLiteral("Data"), QStringLiteral("C:\\NEW")},
              {QStringLiteral("Paths"), QStringLiteral("Temp"), QStringLiteral("two\nlines")}}));
    EXPECT_EQ(IniBytes(), "[Paths]\r\nData=C:\\KVT\r\n[Old]\r\nA=1\r\n")
        << "one change that cannot be written keeps the others out";
    // One call sets a value, deletes a section and adds a key. The new key joins Data in [Paths]
    // although the deletion stands between them in the list.
    EXPECT_TRUE(vb::WritePrivateProfileStrings(
        Ini, {{QStringLiteral("Paths"), QStringLiteral("Data"), QStringLiteral("C:\\NEW")},
              {QStringLiteral("Old"), std::nullopt, std::nullopt},
              {QStringLiteral("Paths"), QStringLiteral("Temp"), QStringLiteral("C:\\T")}}));
    EXPECT_EQ(IniBytes(), "[Paths]\r\nData=C:\\NEW\r\nTemp=C:\\T\r\n");
}

TEST_F(ProfileTest, AWriteCreatesTheFileAndSectionsWithCrLf) {
    // The folder has to be there first: a write creates the file, never the folder.
    QDir().mkpath(Host(QStringLiteral("Appraise")));
    EXPECT_TRUE(Write(QStringLiteral("Paths"), QStringLiteral("Data"), QStringLiteral("C:\\KVT")));
    EXPECT_EQ(IniBytes(), "[Paths]\r\nData=C:\\KVT\r\n");
    EXPECT_TRUE(Write(QStringLiteral("Main"), QStringLiteral("Table"), QStringLiteral("COMPS")));
    // The name in small letters finds the [Paths] already there, so the key goes into it and not
    // into a new section at the end. An empty value is written as a line; it does not delete the
    // key.
    EXPECT_TRUE(Write(QStringLiteral("paths"), QStringLiteral("Temp"), QStringLiteral("")));
    EXPECT_EQ(IniBytes(), "[Paths]\r\nData=C:\\KVT\r\nTemp=\r\n[Main]\r\nTable=COMPS\r\n");
    // The empty value counts as present, so the default 0 is not used.
    EXPECT_EQ(Read(QStringLiteral("Paths"), QStringLiteral("Temp"), QStringLiteral("0")), "");
}

TEST_F(ProfileTest, AWriteReplacesInPlaceAndKeepsEveryOtherLine) {
    // Bare LF line ends and none after the last line, so what a rewrite does to the ends shows on
    // each line.
    SetIni("; settings of the program\n"
           "[Paths]\n"
           "  Data = \"C:\\OLD\"   \n"
           "stray line\n"
           "; Data=commented\n"
           "Temp=C:\\TEMP\n"
           "\n"
           "; about Main\n"
           "[Main]\n"
           "Table=COMPS");
    // The old line gives way to the key as the caller spells it, without its blanks and quotes.
    // The commented Data is no match. The other lines keep text and order, but all of them now end
    // in CR LF, the last one too.
    EXPECT_TRUE(Write(QStringLiteral("PATHS"), QStringLiteral("DATA"), QStringLiteral("C:\\NEW")));
    EXPECT_EQ(IniBytes(), "; settings of the program\r\n"
                          "[Paths]\r\n"
                          "DATA=C:\\NEW\r\n"
                          "stray line\r\n"
                          "; Data=commented\r\n"
                          "Temp=C:\\TEMP\r\n"
                          "\r\n"
                          "; about Main\r\n"
                          "[Main]\r\n"
                          "Table=COMPS\r\n");
}

TEST_F(ProfileTest, ANewKeyFollowsTheLastKeyOfItsSection) {
    SetIni("[Paths]\r\n"
           "Data=C:\\KVT\r\n"
           "; trailing note\r\n"
           "\r\n"
           "\r\n"
           "[Empty]\r\n"
           "; nothing yet\r\n"
           "[Main]\r\n"
           "Table=COMPS\r\n");
    // The line goes straight after Data, ahead of the note and the blank lines, so these still
    // stand between the sections.
    EXPECT_TRUE(Write(QStringLiteral("Paths"), QStringLiteral("Temp"), QStringLiteral("C:\\T")));
    // Without a key to follow, the new one goes right below the section's header, before its
    // comment.
    EXPECT_TRUE(Write(QStringLiteral("Empty"), QStringLiteral("First"), QStringLiteral("1")));
    EXPECT_TRUE(Write(QStringLiteral("Main"), QStringLiteral("Last"), QStringLiteral("z")));
    EXPECT_EQ(IniBytes(), "[Paths]\r\n"
                          "Data=C:\\KVT\r\n"
                          "Temp=C:\\T\r\n"
                          "; trailing note\r\n"
                          "\r\n"
                          "\r\n"
                          "[Empty]\r\n"
                          "First=1\r\n"
                          "; nothing yet\r\n"
                          "[Main]\r\n"
                          "Table=COMPS\r\n"
                          "Last=z\r\n");
}

TEST_F(ProfileTest, ANewKeyLeavesTheFileAsARewriteOfEveryLineWould) {
    // A key added to a file already written as the rewrite writes it goes in
    // as a line of bytes; any other file is rewritten. Either way the bytes
    // are the rewrite's, and the reads see the key.
    struct Case {
        // Names the case in the messages of every check made for it.
        const char* what;
        QByteArray before;
        const char* key;
        QString value;
        QByteArray after;
        const char* reads; // the key's value as read back
    };
    // Two characters that windows-1252 lacks, so writing them forces the whole file to UTF-8 with
    // its mark.
    const QString east = QString::fromUtf8("東京");
    // Each case but the first and last few departs in one point from a plainly written file, such
    // as its line ends, its mark or a twin of the section. B is added after A unless [Cities]
    // itself already has a b, which is then replaced; a B in the later [cities] does not count.
    const Case cases[] = {
        {"lines ending CR LF, a note after the last key",
         "[Main]\r\nT=C\r\n[Cities]\r\nA=1\r\n; note\r\n\r\n[Other]\r\nO=1\r\n", "B", "x",
         "[Main]\r\nT=C\r\n[Cities]\r\nA=1\r\nB=x\r\n; note\r\n\r\n[Other]\r\nO=1\r\n", "x"},
        {"lines ending LF", "[Cities]\nA=1\n[Other]\nO=1\n", "B", "x",
         "[Cities]\r\nA=1\r\nB=x\r\n[Other]\r\nO=1\r\n", "x"},
        {"no line end at the end", "[Cities]\r\nA=1", "B", "x", "[Cities]\r\nA=1\r\nB=x\r\n", "x"},
        {"a mark no line needs", "\xEF\xBB\xBF[Cities]\r\nA=1\r\n", "B", "x",
         "[Cities]\r\nA=1\r\nB=x\r\n", "x"},
        {"a value windows-1252 cannot hold", "[Cities]\r\nA=1\r\n", "B", east,
         "\xEF\xBB\xBF[Cities]\r\nA=1\r\nB=" + east.toUtf8() + "\r\n", "東京"},
        {"the same name in a later section", "[Cities]\r\nA=1\r\n[Other]\r\n[cities]\r\nB=old\r\n",
         "B", "x", "[Cities]\r\nA=1\r\nB=x\r\n[Other]\r\n[cities]\r\nB=old\r\n", "x"},
        {"the key there in other letters", "[Cities]\r\nb=old\r\nA=1\r\n", "B", "x",
         "[Cities]\r\nB=x\r\nA=1\r\n", "x"},
        {"blanks around the name", "[Cities]\r\nA=1\r\n", "  B ", " \"x\" ",
         "[Cities]\r\nA=1\r\n  B = \"x\" \r\n", "x"},
        {"a name holding \"=\"", "[Cities]\r\nA=1\r\n", "B=C", "x", "[Cities]\r\nA=1\r\nB=C=x\r\n",
         ""},
        {"a section without keys", "[Cities]\r\n; none yet\r\n[Other]\r\nO=1\r\n", "B", "x",
         "[Cities]\r\nB=x\r\n; none yet\r\n[Other]\r\nO=1\r\n", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetIni(c.before);
        // Without this read the write would be the first to see the file. Reading first tests the
        // write against what the program already holds of it.
        Read(QStringLiteral("Cities"), QStringLiteral("A")); // the file as the program has read it
        EXPECT_TRUE(Write(QStringLiteral("CITIES"), QString::fromUtf8(c.key), c.value));
        EXPECT_EQ(IniBytes(), c.after);
        // The name "B=C" gives the line B=C=x, which reads as key B with the value C=x. Asking for
        // "B=C" therefore finds nothing and answers the empty default.
        EXPECT_EQ(Read(QStringLiteral("Cities"), QString::fromUtf8(c.key)),
                  QString::fromUtf8(c.reads));
        // A key of the section after it is still found, and so is the place for the next one.
        if (c.before.contains("[Other]\r\nO=1")) {
            EXPECT_EQ(Read(QStringLiteral("Other"), QStringLiteral("O")), "1");
            // The insertion in [Cities] has moved everything after it. A stale position for
            // [Other] would put P in the wrong place or into the middle of a line.
            EXPECT_TRUE(Write(QStringLiteral("Other"), QStringLiteral("P"), QStringLiteral("2")));
            EXPECT_TRUE(IniBytes().endsWith("[Other]\r\nO=1\r\nP=2\r\n"));
        }
    }
}

TEST_F(ProfileTest, ASectionAsReadKeepsItsKeysAndTellsWhatCameSince) {
    // The lines are out of number order, CITY3 is empty and CITY4 is missing, so the order and
    // both ways of stopping can be told apart.
    SetIni("[Cities]\r\nCITY2=Elgin\r\nCITY1=Austin\r\nCITY3=\r\nCITY5=Taylor\r\n");
    const auto any = [](const QString&) { return true; };
    const auto filled = [](const QString& value) { return !value.isEmpty(); };
    const vb::ProfileSection first(QStringLiteral("cities"), Ini);
    // The count runs on from 1 and stops at the first value the test turns down. CITY1 and CITY2
    // pass, CITY3 is empty, so CITY5 is never reached.
    EXPECT_EQ(first.NumberedValues(QStringLiteral("City"), 1, filled),
              (QStringList{"Austin", "Elgin"}))
        << "in the order of their numbers, not of their lines";
    // The leading blank is trimmed as for any key. From 2 on, the empty CITY3 is accepted here and
    // the missing CITY4 ends the list.
    EXPECT_EQ(first.NumberedValues(QStringLiteral(" CITY"), 2, any), (QStringList{"Elgin", ""}))
        << "up to the first missing key";
    // The number is put after the blank, so the key looked for is "CITY 1", which is not there.
    EXPECT_TRUE(first.NumberedValues(QStringLiteral("CITY "), 1, any).isEmpty())
        << "blanks after the prefix are part of the name";

    // Adds a key after the first section object was read; the object holds what it read and does
    // not follow the file.
    EXPECT_TRUE(Write(QStringLiteral("Cities"), QStringLiteral("CITY4"), QStringLiteral("Hutto")));
    const vb::ProfileSection second(QStringLiteral("Cities"), Ini);
    EXPECT_FALSE(first.Value(QStringLiteral("CITY4"))) << "a section read keeps its keys";
    EXPECT_EQ(second.Value(QStringLiteral("CITY4")), "Hutto");
    // A new key leaves all earlier ones as they were, so someone holding the first reading only
    // has to look at what was added. A reading compared with itself passes too.
    EXPECT_TRUE(second.OnlyAddedSince(first.Version()));
    EXPECT_TRUE(second.OnlyAddedSince(second.Version()));
    EXPECT_FALSE(first.OnlyAddedSince(second.Version())) << "the later reading is not the earlier";

    // A value written over, a line no key can add, another program's copy.
    const std::function<void()> changes[] = {
        [&] {
            Write(QStringLiteral("Cities"), QStringLiteral("CITY3"), QStringLiteral("Bastrop"));
        },
        [&] { Write(QStringLiteral("Main"), QStringLiteral("Table"), QStringLiteral("COMPS")); },
        [&] { SetIni(IniBytes().replace("CITY5=Taylor\r\n", "CITY5=Taylor\r\nCITY6=Manor\r\n")); },
    };
    for (const auto& change : changes) {
        // Read anew for each change, so every change is judged alone and not by what the one
        // before it did.
        const vb::ProfileSection before(QStringLiteral("Cities"), Ini);
        change();
        EXPECT_FALSE(
            vb::ProfileSection(QStringLiteral("Cities"), Ini).OnlyAddedSince(before.Version()));
    }
    // The copy written from outside is noticed and read, even though it cannot be vouched for as a
    // mere addition.
    EXPECT_EQ(vb::ProfileSection(QStringLiteral("Cities"), Ini).Value(QStringLiteral("CITY6")),
              "Manor");

    const vb::ProfileSection none(QStringLiteral("Cities"),
                                  QStringLiteral("C:\\Appraise\\NONE.INI"));
    // The answer is no even against its own version, so a caller never takes a missing file for an
    // unchanged one.
    EXPECT_FALSE(none.OnlyAddedSince(none.Version())) << "no file, no reading";
    EXPECT_TRUE(none.NumberedValues(QStringLiteral("CITY"), 1, any).isEmpty());
}

TEST_F(ProfileTest, NoKeyDeletesTheSectionAndNoValueDeletesTheKey) {
    // Temp stands twice in its section and the Comps section twice in the file, each time in other
    // letters, to show how far a deletion reaches.
    const QByteArray original = "; head\r\n"
                                "[Paths]\r\n"
                                "Data=C:\\KVT\r\n"
                                "Temp=C:\\TEMP\r\n"
                                "temp=duplicate\r\n"
                                "\r\n"
                                "[Comps]\r\n"
                                "CITY1=Austin\r\n"
                                "[Main]\r\n"
                                "Table=COMPS\r\n"
                                "[comps]\r\n"
                                "CITY1=again\r\n";
    SetIni(original);
    // A read would count only the first Temp. Were just that line removed, the duplicate would
    // come to light with its value, so both go.
    EXPECT_TRUE(vb::WritePrivateProfileString(QStringLiteral("paths"), QStringLiteral("TEMP"),
                                              std::nullopt, Ini));
    EXPECT_EQ(Read(QStringLiteral("Paths"), QStringLiteral("Temp"), QStringLiteral("gone")),
              "gone");
    // No key means the whole section. The later [comps] goes too, for the same reason: it would
    // otherwise take the place of the first.
    EXPECT_TRUE(
        vb::WritePrivateProfileString(QStringLiteral("COMPS"), std::nullopt, std::nullopt, Ini));
    EXPECT_EQ(Read(QStringLiteral("Comps"), QStringLiteral("CITY1"), QStringLiteral("gone")),
              "gone");
    // The blank line before [Comps] belongs to [Paths] and stays.
    EXPECT_EQ(IniBytes(), "; head\r\n"
                          "[Paths]\r\n"
                          "Data=C:\\KVT\r\n"
                          "\r\n"
                          "[Main]\r\n"
                          "Table=COMPS\r\n");

    // Deleting what is not there changes nothing and creates nothing.
    const QByteArray before = IniBytes();
    // Deleting a missing section or key counts as success, as there is nothing left to do.
    EXPECT_TRUE(
        vb::WritePrivateProfileString(QStringLiteral("Nope"), std::nullopt, std::nullopt, Ini));
    EXPECT_TRUE(vb::WritePrivateProfileString(QStringLiteral("Main"), QStringLiteral("Nope"),
                                              std::nullopt, Ini));
    EXPECT_EQ(IniBytes(), before);
    vb::WritePrivateProfileString(QStringLiteral("Main"), std::nullopt, std::nullopt,
                                  QStringLiteral("C:\\Appraise\\NEW.INI"));
    EXPECT_FALSE(QFileInfo::exists(Host(QStringLiteral("Appraise/NEW.INI"))));
}

TEST_F(ProfileTest, FileBytesAreWindows1252BothWays) {
    // A line the program never reads keeps even the bytes the code page leaves undefined.
    SetIni("[Notes]\r\n; \x81\x8D\xFF raw\r\nCity=Montr\xE9"
           "al\r\n");
    // The byte E9 is é in windows-1252; read as UTF-8 it would not be a valid character.
    EXPECT_EQ(Read(QStringLiteral("Notes"), QStringLiteral("City")), QString::fromUtf8("Montréal"));

    EXPECT_TRUE(
        Write(QStringLiteral("Notes"), QStringLiteral("Price"), QString::fromUtf8("€ 5 “net” —")));
    // The euro sign, the curly quotes and the dash become the single bytes 80, 93, 94 and 97. The
    // literal is split after \xE9 because a hex escape takes in every hex digit that follows, and
    // the "a" of "al" is one.
    EXPECT_EQ(IniBytes(), "[Notes]\r\n; \x81\x8D\xFF raw\r\nCity=Montr\xE9"
                          "al\r\n"
                          "Price=\x80 5 \x93net\x94 \x97\r\n");
    EXPECT_EQ(Read(QStringLiteral("Notes"), QStringLiteral("Price")),
              QString::fromUtf8("€ 5 “net” —"));
}

TEST_F(ProfileTest, AValueWindows1252CannotHoldMakesTheFileUtf8WithAMarkUntilNoneIsLeft) {
    // Holds an undefined byte and an é, so both the change to UTF-8 and the way back have
    // something to get wrong.
    const QByteArray ansi = "[DIRECTORIES]\r\n; \x81 kept\r\nCITY=Montr\xE9"
                            "al\r\nCURRDATADIR=C:\\KVT\\DATA\r\n";
    SetIni(ansi);
    const QString tokyo = QString::fromUtf8("C:\\東京\\Ω😀");
    EXPECT_TRUE(Write(QStringLiteral("DIRECTORIES"), QStringLiteral("CURRDATADIR"), tokyo));
    // The mark speaks for the whole file, so the old lines are converted as well: 81 becomes C2 81
    // and E9 becomes C3 A9. Left as they were, they would be read wrongly.
    EXPECT_EQ(IniBytes(), "\xEF\xBB\xBF[DIRECTORIES]\r\n; \xC2\x81 kept\r\nCITY=Montr\xC3\xA9"
                          "al\r\nCURRDATADIR=" +
                              tokyo.toUtf8() + "\r\n");
    EXPECT_EQ(Read(QStringLiteral("Directories"), QStringLiteral("CurrDataDir")), tokyo);
    EXPECT_EQ(Read(QStringLiteral("DIRECTORIES"), QStringLiteral("CITY")),
              QString::fromUtf8("Montréal"));

    // Another key written leaves the mark where it is needed.
    EXPECT_TRUE(Write(QStringLiteral("CONFIG"), QStringLiteral("SPLASH1"), QStringLiteral("1")));
    // The line written now would fit windows-1252, but the path still in the file does not.
    EXPECT_TRUE(IniBytes().startsWith("\xEF\xBB\xBF[DIRECTORIES]\r\n"));
    EXPECT_EQ(Read(QStringLiteral("DIRECTORIES"), QStringLiteral("CURRDATADIR")), tokyo);

    // Once no line needs it, the file is windows-1252 again, byte for byte.
    EXPECT_TRUE(Write(QStringLiteral("DIRECTORIES"), QStringLiteral("CURRDATADIR"),
                      QStringLiteral("C:\\KVT\\DATA")));
    // C2 81 is the single byte 81 again and the mark is gone. Only the [CONFIG] section added
    // meanwhile sets the file apart from the first one.
    EXPECT_EQ(IniBytes(), ansi + "[CONFIG]\r\nSPLASH1=1\r\n");
}

TEST_F(ProfileTest, AFileWithAByteOrderMarkIsReadAsUtf8FromItsFirstSection) {
    // The mark stands directly before the first bracket. Taken for text, it would hide that
    // section's header and the key with it.
    SetIni("\xEF\xBB\xBF[DIRECTORIES]\r\nCURRDATADIR=C:\\\xE6\x9D\xB1\xE4\xBA\xAC\r\n");
    EXPECT_EQ(Read(QStringLiteral("DIRECTORIES"), QStringLiteral("CURRDATADIR")),
              QString::fromUtf8("C:\\東京"));
    // Without the mark the same bytes are windows-1252 characters.
    SetIni("[DIRECTORIES]\r\nCURRDATADIR=C:\\\xE6\x9D\xB1\r\n");
    // Each byte is a character of its own: E6 is æ, B1 is ±, and 9D, which the code page leaves
    // undefined, comes through as U+009D.
    EXPECT_EQ(Read(QStringLiteral("DIRECTORIES"), QStringLiteral("CURRDATADIR")),
              QString::fromUtf8("C:\\æ\u009D±"));
}

TEST_F(ProfileTest, ALineBreakInASectionKeyOrValueIsRefusedAndNothingIsWritten) {
    const QByteArray original = "[Paths]\r\nData=C:\\KVT\r\n";
    SetIni(original);
    struct Case {
        const char* section;
        const char* key;   // nullptr: delete the section
        const char* value; // nullptr: delete the key
    };
    // In the first case the value would end its line and bring in a section and a key of its own.
    // A lone CR or LF counts as a break too, also at the very end, where trimming must not hide
    // it, and also in a deletion.
    const Case cases[] = {
        {"Paths", "Data", "C:\\KVT\r\n[CONFIG]\r\nMDBFILEPATH=1"},
        {"Paths", "Data", "C:\\A\nB"},
        {"Paths", "Data", "C:\\A\rB"},
        {"Paths", "Data", "C:\\KVT\n"},
        {"Paths", "New\nKey", "1"},
        {"Paths", "Data\r", "1"},
        {"Pa\nths", "Data", "1"},
        {"Paths\n[Other]", "Data", nullptr},
        {"Paths\r\n", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Turns a null pointer into an absent value, which asks for a deletion; an empty text
        // would remain a value.
        const auto optional = [](const char* text) {
            return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
        };
        EXPECT_FALSE(vb::WritePrivateProfileString(QString::fromUtf8(c.section), optional(c.key),
                                                   optional(c.value), Ini))
            << c.section << " " << (c.key ? c.key : "-") << " " << (c.value ? c.value : "-");
        // Checked after each case, as a change let through by one would spoil the start of the
        // next.
        EXPECT_EQ(IniBytes(), original);
    }
    EXPECT_FALSE(Write(QStringLiteral("Paths"), QStringLiteral("Data"), QStringLiteral("a\nb"),
                       QStringLiteral("C:\\Appraise\\NEW.INI")));
    EXPECT_FALSE(QFileInfo::exists(Host(QStringLiteral("Appraise/NEW.INI"))))
        << "a refused write creates no file";
}

TEST_F(ProfileTest, AWriteThatFailsLeavesTheOldFileWhole) {
    // The file as this program wrote it, which it knows without reading it again.
    SetIni("[Paths]\r\n");
    ASSERT_TRUE(Write(QStringLiteral("Paths"), QStringLiteral("Data"), QStringLiteral("C:\\KVT")));
    const QByteArray original = "[Paths]\r\nData=C:\\KVT\r\n";
    ASSERT_EQ(IniBytes(), original);
    // A file-size limit plays a full disk: the new file cannot be written whole.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignored so that a write past the limit fails with an error; by default the signal would end
    // the test program.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The old file is 22 bytes and fits within 64; with a value of 200 characters neither write
    // can. Only the soft limit is lowered, so it can be raised again.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The results are kept and checked later: a failing check prints, and its output may itself go
    // to a file under the limit.
    const bool written =
        Write(QStringLiteral("Paths"), QStringLiteral("Data"), QString(200, QLatin1Char('x')));
    // A new key, which would go in as its line.
    const bool added =
        Write(QStringLiteral("Paths"), QStringLiteral("Temp"), QString(200, QLatin1Char('x')));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(added);
    // Holds for both ways of writing: neither a half-written copy nor the beginning of an added
    // line may be left in the file.
    EXPECT_EQ(IniBytes(), original);
    // What the program holds in memory must not run ahead of the disk: the key that failed to be
    // written is not readable either.
    EXPECT_EQ(Read(QStringLiteral("Paths"), QStringLiteral("Temp"), QStringLiteral("-")), "-");
    // The same key goes in once there is room, right after Data, so the failures have not upset
    // the place kept for it.
    EXPECT_TRUE(Write(QStringLiteral("Paths"), QStringLiteral("Temp"), QStringLiteral("T")));
    EXPECT_EQ(IniBytes(), "[Paths]\r\nData=C:\\KVT\r\nTemp=T\r\n");
    EXPECT_EQ(QDir(Host(QStringLiteral("Appraise"))).entryList(QDir::Files),
              QStringList{QStringLiteral("KVT.INI")})
        << "no unfinished copy is left beside the file";
}
