// The program's INI helpers: reading through a growing buffer, writing and
// deleting, and the numbered lists (CITY1, CITY2, ...).

#include "common/modINI.h"
#include "platform/VbError.h"
#include "support/TestDrive.h"

#include <QDir>
#include <QFileInfo>

using tarnwick::test::DriveTest;

namespace {

const QString Ini = QStringLiteral("C:\\Appraise\\KVT.INI");

class INITest : public DriveTest {
protected:
    void SetIni(const QByteArray& bytes) const {
        WriteFile(QStringLiteral("Appraise/KVT.INI"), bytes);
    }
};

// A settings file holding one value of the given length.
QByteArray LongValueFile(int length) {
    return "[Notes]\r\nText=" + QByteArray(length, 'n') + "\r\n";
}

} // namespace

TEST_F(INITest, ReadGivesTheDefaultOnlyForWhatIsMissing) {
    SetIni("[Main]\r\nTable=COMPS\r\nLastFile=\r\n");
    EXPECT_EQ(INIRead(Ini, QStringLiteral("Main"), QStringLiteral("Count"), QStringLiteral("0")),
              "0");
    EXPECT_EQ(INIRead(Ini, QStringLiteral("Main"), QStringLiteral("Count"), QString()), "");
    EXPECT_EQ(INIRead(Ini, QStringLiteral("Main"), QStringLiteral("LastFile"), QStringLiteral("0")),
              "");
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
        try {
            INIRead(Ini, QStringLiteral("Notes"), QStringLiteral("Text"), {});
            ADD_FAILURE() << length << " characters read without an overflow";
        } catch (const vb::VbError& error) {
            EXPECT_EQ(error.number(), vb::ErrNo::Overflow) << length;
        }
    }
}

TEST_F(INITest, WriteAndDeleteSection) {
    QDir().mkpath(Host(QStringLiteral("Appraise")));
    INIWrite(Ini, QStringLiteral("Main"), QStringLiteral("Table"), QStringLiteral("COMPS"));
    INIWrite(Ini, QStringLiteral("Comps"), QStringLiteral("CITY1"), QStringLiteral("Austin"));
    INIWrite(Ini, QStringLiteral("main"), QStringLiteral("TABLE"), QStringLiteral("LISTINGS"));
    EXPECT_EQ(INIRead(Ini, QStringLiteral("Main"), QStringLiteral("Table"), {}), "LISTINGS");
    EXPECT_EQ(ReadFile(QStringLiteral("Appraise/KVT.INI")),
              "[Main]\r\nTABLE=LISTINGS\r\n[Comps]\r\nCITY1=Austin\r\n");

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
    SetIni("[Comps]\r\n"
           "CITY1=Austin\r\n"
           "CITY2=  Round Rock  \r\n"
           "CITY5=Elgin\r\n"
           "CITY6=\"  \"\r\n"
           "CITY07=Leading zero\r\n");
    const QString comps = QStringLiteral("Comps");
    const QString city = QStringLiteral("CITY");

    EXPECT_EQ(INIListNextFree(Ini, comps, city, 1), 3);
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 3), 3);
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 5), 6) << "a quoted blank value is free";
    EXPECT_EQ(INIListNextFree(Ini, comps, city, 7), 7) << "the number has no leading zeros";
    EXPECT_EQ(INIListNextFree(Ini, comps, QStringLiteral(" CITY "), 1), 3) << "prefix trimmed";
    EXPECT_EQ(INIListNextFree(Ini, QStringLiteral("Other"), city, 1), 1);

    EXPECT_TRUE(INIListHasValue(Ini, comps, city, QStringLiteral("Round Rock")));
    EXPECT_TRUE(INIListHasValue(Ini, comps, QStringLiteral(" CITY "), QStringLiteral(" Austin ")));
    EXPECT_FALSE(INIListHasValue(Ini, comps, city, QStringLiteral("austin"))) << "case counts";
    EXPECT_FALSE(INIListHasValue(Ini, comps, city, QStringLiteral("Elgin")))
        << "CITY5 lies past the end of the list";
    EXPECT_FALSE(INIListHasValue(Ini, comps, city, QString())) << "an empty key ends the list";
}

TEST_F(INITest, NextFreePastTheLastNumberOverflows) {
    SetIni("[Comps]\r\nCITY32767=Taylor\r\n");
    try {
        INIListNextFree(Ini, QStringLiteral("Comps"), QStringLiteral("CITY"), 32767);
        ADD_FAILURE() << "no overflow";
    } catch (const vb::VbError& error) {
        EXPECT_EQ(error.number(), vb::ErrNo::Overflow);
    }
}

TEST_F(INITest, ListsOfAMissingFileAreEmptyAndTheFileIsNotCreated) {
    QDir().mkpath(Host(QStringLiteral("Appraise")));
    EXPECT_FALSE(INIListHasValue(Ini, QStringLiteral("Comps"), QStringLiteral("CITY"),
                                 QStringLiteral("Austin")));
    EXPECT_EQ(INIListNextFree(Ini, QStringLiteral("Comps"), QStringLiteral("CITY"), 1), 0);
    EXPECT_FALSE(QFileInfo::exists(Host(QStringLiteral("Appraise/KVT.INI"))));
}
