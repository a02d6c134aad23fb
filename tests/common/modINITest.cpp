// The program's INI helpers: reading through a growing buffer, writing and
// deleting, and the numbered lists (CITY1, CITY2, ...).

#include "common/modINI.h"
#include "platform/VbError.h"
#include "support/ErrorOf.h"
#include "support/TestDrive.h"

#include <QDir>
#include <QFileInfo>

using tarnwick::test::DriveTest;
using tarnwick::test::ErrorOf;

namespace {

// Runs the INI helpers against a small settings file and checks both what they return and the
// bytes they leave behind. The tests write and read the file on the host as Appraise/KVT.INI,
// while the helpers get this Windows path to the same file, so the two must be changed together. A
// numbered list is a prefix followed by 1, 2, 3 and so on, and its searches walk from a start
// number to the first empty key. Several tests change the file between searches, because the
// answers must follow its present content.
const QString Ini = QStringLiteral("C:\\Appraise\\KVT.INI");

class INITest : public DriveTest {
protected:
    // Replaces the whole file, so keys from an earlier call in the same test are gone.
    void SetIni(const QByteArray& bytes) const {
        WriteFile(QStringLiteral("Appraise/KVT.INI"), bytes);
    }
};

// A settings file holding one value of the given length.
QByteArray LongValueFile(int length) {
    // A run of one letter has no outer blanks or quotes that reading could strip, so the length
    // read can be compared with the length written.
    return "[Notes]\r\nText=" + QByteArray(length, 'n') + "\r\n";
}

} // namespace

TEST_F(INITest, ReadGivesTheDefaultOnlyForWhatIsMissing) {
    SetIni("[Main]\r\nTable=COMPS\r\nLastFile=\r\n");
    EXPECT_EQ(INIRead(Ini, QStringLiteral("Main"), QStringLiteral("Count"), QStringLiteral("0")),
              "0");
    // With an empty default a missing key and an empty value look the same to the caller.
    EXPECT_EQ(INIRead(Ini, QStringLiteral("Main"), QStringLiteral("Count"), QString()), "");
    // LastFile is there with nothing after the equals sign, so the answer is the empty text and
    // not the default "0".
    EXPECT_EQ(INIRead(Ini, QStringLiteral("Main"), QStringLiteral("LastFile"), QStringLiteral("0")),
              "");
    // Section and key are found whatever their case.
    EXPECT_EQ(INIRead(Ini, QStringLiteral("MAIN"), QStringLiteral("table"), QStringLiteral("0")),
              "COMPS");
    EXPECT_EQ(INIRead(QStringLiteral("C:\\Appraise\\NONE.INI"), QStringLiteral("Main"),
                      QStringLiteral("Table"), QStringLiteral("0")),
              "0");
}

TEST_F(INITest, LongValuesAreReadWholeUpToTheLargestBuffer) {
    // 255 and 511 fill a buffer exactly and need one more read; 32,510 fits the largest one.
    for (int length : {255, 256, 300, 511, 5000, 32510}) {
        SetIni(LongValueFile(length));
        EXPECT_EQ(INIRead(Ini, QStringLiteral("Notes"), QStringLiteral("Text"), {}),
                  QString(length, QLatin1Char('n')))
            << length;
    }
    // The largest buffer holds 32,511 characters, but a value that fills it looks cut.
    for (int length : {32511, 32512, 40000}) {
        SetIni(LongValueFile(length));
        // A value of 40,000 characters cut to 32,511 has the same length as one of exactly 32,511,
        // so both must end in the overflow. Any other kind of exception leaves this block and
        // fails the test.
        try {
            INIRead(Ini, QStringLiteral("Notes"), QStringLiteral("Text"), {});
            ADD_FAILURE() << length << " characters read without an overflow";
        } catch (const vb::VbError& error) {
            EXPECT_EQ(error.number(), vb::ErrNo::Overflow) << length;
        }
    }
}

TEST_F(INITest, WriteAndDeleteSection) {
    // The folder has to be there first, because INIWrite does not create it.
    QDir().mkpath(Host(QStringLiteral("Appraise")));
    INIWrite(Ini, QStringLiteral("Main"), QStringLiteral("Table"), QStringLiteral("COMPS"));
    INIWrite(Ini, QStringLiteral("Comps"), QStringLiteral("CITY1"), QStringLiteral("Austin"));
    // Matches the existing section and key in spite of the case, so it replaces the value and adds
    // no second line.
    INIWrite(Ini, QStringLiteral("main"), QStringLiteral("TABLE"), QStringLiteral("LISTINGS"));
    EXPECT_EQ(INIRead(Ini, QStringLiteral("Main"), QStringLiteral("Table"), {}), "LISTINGS");
    // The key line takes the spelling of the last write, TABLE, while the header keeps the first
    // one, [Main].
    EXPECT_EQ(ReadFile(QStringLiteral("Appraise/KVT.INI")),
              "[Main]\r\nTABLE=LISTINGS\r\n[Comps]\r\nCITY1=Austin\r\n");

    // Takes away the header together with its keys and leaves the other section byte for byte.
    INIDeleteSection(Ini, QStringLiteral("COMPS"));
    EXPECT_EQ(ReadFile(QStringLiteral("Appraise/KVT.INI")), "[Main]\r\nTABLE=LISTINGS\r\n");
}

TEST_F(INITest, WriteIntoAMissingFolderDoesNothingAndRaisesNothing) {
    const QString lost = QStringLiteral("C:\\NoSuchFolder\\KVT.INI");
    EXPECT_NO_THROW(
        INIWrite(lost, QStringLiteral("Main"), QStringLiteral("Table"), QStringLiteral("COMPS")));
    EXPECT_NO_THROW(INIDeleteSection(lost, QStringLiteral("Main")));
    EXPECT_FALSE(QFileInfo::exists(Host(QStringLiteral("NoSuchFolder"))));
}

TEST_F(INITest, NumberedListsEndAtTheFirstEmptyKey) {
    // CITY3 and CITY4 are missing, so a list counted from 1 has two entries. The keys after the
    // gap are reached only by a search that starts beyond it.
    SetIni("[Comps]\r\n"
           "CITY1=Austin\r\n"
           "CITY2=  Round Rock  \r\n"
           "CITY5=Elgin\r\n"
           "CITY6=\"  \"\r\n"
           "CITY07=Leading zero\r\n");
    const QString comps = QStringLiteral("Comps");
    const QString city = QStringLiteral("CITY");

    EXPECT_EQ(INIListNextFree(Ini, comps, city, 1), 3);
    // A start number that is itself free is the answer.
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 3), 3);
    // CITY5 is taken. CITY6 holds two blanks in quotes, which count as empty once trimmed, so the
    // answer is 6.
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 5), 6) << "a quoted blank value is free";
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 7), 7) << "the number has no leading zeros";
    EXPECT_EQ(INIListNextFree(Ini, comps, QStringLiteral(" CITY "), 1), 3) << "prefix trimmed";
    // A missing section in a file that exists gives the start number back.
    EXPECT_EQ(INIListNextFree(Ini, QStringLiteral("Other"), city, 1), 1);

    EXPECT_TRUE(INIListHasValue(Ini, comps, city, QStringLiteral("Round Rock")));
    // Prefix and sought value are both trimmed before they are compared.
    EXPECT_TRUE(INIListHasValue(Ini, comps, QStringLiteral(" CITY "), QStringLiteral(" Austin ")));
    EXPECT_FALSE(INIListHasValue(Ini, comps, city, QStringLiteral("austin"))) << "case counts";
    EXPECT_FALSE(INIListHasValue(Ini, comps, city, QStringLiteral("Elgin")))
        << "CITY5 lies past the end of the list";
    EXPECT_FALSE(INIListHasValue(Ini, comps, city, QString())) << "an empty key ends the list";
}

TEST_F(INITest, ListsGoOnPastThe16BitNumbers) {
    const QString comps = QStringLiteral("Comps");
    const QString city = QStringLiteral("CITY");
    // The one key is the largest signed 16-bit number, so the next free number, 32768, no longer
    // fits in that type.
    SetIni("[Comps]\r\nCITY32767=Taylor\r\n");
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 32767), 32768);

    // A list without gaps, so that a search from 1 has to count through 32767 and 32768 to reach
    // its end.
    QByteArray list = "[Comps]\r\n";
    for (int number = 1; number <= 32768; ++number)
        list +=
            "CITY" + QByteArray::number(number) + "=Town " + QByteArray::number(number) + "\r\n";
    SetIni(list);
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 1), 32769);
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 32768), 32769);
    EXPECT_TRUE(INIListHasValue(Ini, comps, city, QStringLiteral("Town 32768")));
    EXPECT_FALSE(INIListHasValue(Ini, comps, city, QStringLiteral("Town 32769")));
}

TEST_F(INITest, AListFollowsItsFileWhoeverWritesIt) {
    const QString comps = QStringLiteral("Comps");
    const QString city = QStringLiteral("CITY");
    // Searches anew at every call, so each check below sees the file as it is at that point.
    const auto has = [&](const char* value) {
        return INIListHasValue(Ini, comps, city, QString::fromLatin1(value));
    };
    SetIni("[Comps]\r\nCITY1=Austin\r\nCITY2=Round Rock\r\n[Main]\r\nTable=COMPS\r\n");
    // A search before the first write: if its result were kept and not renewed, the checks that
    // follow would get old answers.
    ASSERT_EQ(INIListNextFree(Ini, comps, city, 1), 3);

    INIWrite(Ini, comps, QStringLiteral("CITY3"), QStringLiteral("Elgin"));
    EXPECT_TRUE(has("Elgin"));
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 1), 4);
    // A key past the end is no part of the list until the gap before it is filled.
    INIWrite(Ini, comps, QStringLiteral("CITY5"), QStringLiteral("Taylor"));
    // The search stops at the missing CITY4 and does not get to CITY5.
    EXPECT_FALSE(has("Taylor"));
    INIWrite(Ini, comps, QStringLiteral("CITY4"), QStringLiteral("Bastrop"));
    EXPECT_TRUE(has("Taylor"));
    // Numbers 1 to 5 are now filled, so one write to CITY4 moved the end from 4 to 6.
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 1), 6);
    // A value written over, and a key deleted.
    INIWrite(Ini, comps, QStringLiteral("CITY2"), QStringLiteral("Hutto"));
    EXPECT_FALSE(has("Round Rock"));
    EXPECT_TRUE(has("Hutto"));
    // No value means that the key is deleted. The call goes past the INI helpers, so the list
    // cannot rely on INIWrite to hear of changes.
    vb::WritePrivateProfileString(comps, QStringLiteral("CITY4"), std::nullopt, Ini);
    EXPECT_FALSE(has("Taylor"));
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 1), 4);
    // New keys went to the end of their own section, ahead of [Main], and the deleted CITY4 left
    // no empty line.
    EXPECT_EQ(ReadFile(QStringLiteral("Appraise/KVT.INI")),
              "[Comps]\r\nCITY1=Austin\r\nCITY2=Hutto\r\nCITY3=Elgin\r\nCITY5=Taylor\r\n"
              "[Main]\r\nTable=COMPS\r\n");

    // Another program's copy of the file.
    SetIni("[Comps]\r\nCITY1=Austin\r\n");
    EXPECT_FALSE(has("Elgin"));
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 1), 2);
}

TEST_F(INITest, AValueTooLongToReadOverflowsTheSearchesThatReachIt) {
    const QString comps = QStringLiteral("Comps");
    const QString city = QStringLiteral("CITY");
    // The 40,000 characters of CITY2 are more than the largest buffer takes, so a search that
    // reads this key ends in the overflow.
    SetIni("[Comps]\r\nCITY1=Austin\r\nCITY2=" + QByteArray(40000, 'n') + "\r\nCITY3=Elgin\r\n");
    EXPECT_TRUE(INIListHasValue(Ini, comps, city, QStringLiteral("Austin")))
        << "found before the long value";
    // Elgin stands in CITY3, and the way there leads through CITY2.
    EXPECT_EQ(ErrorOf([&] { INIListHasValue(Ini, comps, city, QStringLiteral("Elgin")); }),
              vb::ErrNo::Overflow);
    EXPECT_EQ(ErrorOf([&] { INIListNextFree(Ini, comps, city, 1); }), vb::ErrNo::Overflow);
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 3), 4) << "from past the long value";
}

TEST_F(INITest, ListsOfAMissingFileAreEmptyAndTheFileIsNotCreated) {
    // With the folder in place a file could be created, which gives the last check its meaning.
    QDir().mkpath(Host(QStringLiteral("Appraise")));
    EXPECT_FALSE(INIListHasValue(Ini, QStringLiteral("Comps"), QStringLiteral("CITY"),
                                 QStringLiteral("Austin")));
    // A missing file gives 0, whereas a missing section in an existing file gives the start
    // number.
    EXPECT_EQ(INIListNextFree(Ini, QStringLiteral("Comps"), QStringLiteral("CITY"), 1), 0);
    EXPECT_FALSE(QFileInfo::exists(Host(QStringLiteral("Appraise/KVT.INI"))));
}
