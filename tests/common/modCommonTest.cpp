// The shared text, number, path and window helpers: their results, how they
// normalise the caller's variable, and the errors they answer themselves.

#include "common/modCommon.h"
#include "common/ErrReport.h"
#include "platform/CommonDialog.h"
#include "platform/DialogScript.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"
#include "support/TestDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

using tarnwick::test::DriveTest;
using vb::DialogScript;

namespace {

class modCommonTest : public DriveTest {};

// ---- Text ----

TEST(modCommonText, UTrimTrimsBlanksAndUpperCases) {
    EXPECT_EQ(UTrim(QStringLiteral("  c:\\kvt\\data  ")), "C:\\KVT\\DATA");
    EXPECT_EQ(UTrim(QStringLiteral("   ")), "");
    EXPECT_EQ(UTrim(QStringLiteral("\tab\t")), "\tAB\t") << "only blanks are trimmed";
    // Full Unicode upper-casing would turn ß into SS and make the text one character longer. UTrim
    // keeps one character for one, so a position found in its result can be used on the original
    // text.
    EXPECT_EQ(UTrim(QStringLiteral(" straße ")), "STRAßE") << "the length is kept";
}

// Visual Basic's own Str puts a blank before a number that is not negative; text built with
// IntToStr must not get one. The value -32768 is the lowest a 16-bit integer holds.
TEST(modCommonText, IntToStrHasNoLeadingBlank) {
    EXPECT_EQ(IntToStr(7), "7");
    EXPECT_EQ(IntToStr(-32768), "-32768");
    EXPECT_EQ(IntToStr(0), "0");
}

// PadLeft trims the text, fills on the left with the first character of the pad, and keeps the
// rightmost characters that fit. Text that is too long therefore loses its beginning without any
// error.
TEST(modCommonText, PadLeftRightAlignsInAFixedWidth) {
    struct Case {
        const char* text;
        int16_t width;
        const char* pad;
        const char* expected;
    };
    // " 7 " to width 3 is trimmed to "7" and becomes "007". "2024" to width 2 keeps "24", which is
    // how a year is shortened. The pad "*-" contributes only its "*", and width 0 gives empty
    // text.
    for (const Case& c :
         {Case{"7", 2, "0", "07"}, Case{"2024", 2, "0", "24"}, Case{" 7 ", 3, "0", "007"},
          Case{"ab", 5, "*-", "***ab"}, Case{"", 3, " ", "   "}, Case{"abc", 0, "0", ""}})
        EXPECT_EQ(PadLeft(QString::fromUtf8(c.text), c.width, QString::fromUtf8(c.pad)),
                  QString::fromUtf8(c.expected))
            << c.text << " to " << c.width;
}

// The side may be in either case and "LEFT" counts as L, but it is not trimmed: " L" gives empty
// text, just as an unknown side does. The delimiter must match in case, so "B" is not found in
// "abc".
TEST(modCommonText, ParseStrSplitsAtTheFirstDelimiter) {
    struct Case {
        const char* text;
        const char* side;
        const char* delimiter;
        const char* expected;
    };
    // A missing delimiter gives empty text, not the whole text, so a caller cannot tell it from an
    // empty part such as the right side of "Key=". With "a=b=c" the right side is "b=c", so a
    // value may contain the delimiter itself.
    for (const Case& c : {
             Case{"Main St, Apt 4", "R", ", ", "Apt 4"},
             Case{"Main St, Apt 4", "L", ", ", "Main St"},
             Case{"Main St, Apt 4", "LEFT", ", ", "Main St"},
             Case{"Main St, Apt 4", "r", ", ", "Apt 4"},
             Case{"Main St, Apt 4", "R", "; ", ""},
             Case{"Main St, Apt 4", "X", ", ", ""},
             Case{"Main St, Apt 4", " L", ", ", ""},
             Case{"a=b=c", "R", "=", "b=c"},
             Case{"a=b=c", "L", "=", "a"},
             Case{"Key=", "R", "=", ""},
             Case{"abc", "L", "B", ""},
         })
        EXPECT_EQ(ParseStr(QString::fromUtf8(c.text), QString::fromUtf8(c.side),
                           QString::fromUtf8(c.delimiter)),
                  QString::fromUtf8(c.expected))
            << c.text << " " << c.side << " of '" << c.delimiter << "'";
}

// The rules differ from ParseStr in both arguments: here the side is trimmed, so " r " works, but
// "LEFT" is refused, and the delimiter is found in either case. Swapping one helper for the other
// changes results beyond which delimiter is used.
TEST(modCommonText, ParseStrRevSplitsAtTheLastDelimiter) {
    struct Case {
        const char* text;
        const char* side;
        const char* delimiter;
        const char* expected;
    };
    // In "AxBXC" the delimiter "x" also matches the later "X", so the split falls there and gives
    // "AxB" and "C". A case-sensitive search would have split at the first x and given "A" and
    // "BXC".
    for (const Case& c : {
             Case{"A.B.C", "R", ".", "C"},
             Case{"A.B.C", "L", ".", "A.B"},
             Case{"A.B.C", " r ", ".", "C"},
             Case{"A.B.C", "l", ".", "A.B"},
             Case{"A.B.C", "LEFT", ".", ""},
             Case{"A.B.C", "R", "/", ""},
             Case{"A.B.", "R", ".", ""},
             Case{".ABC", "L", ".", ""},
             Case{"AxBXC", "R", "x", "C"},
             Case{"AxBXC", "L", "x", "AxB"},
         })
        EXPECT_EQ(ParseStrRev(QString::fromUtf8(c.text), QString::fromUtf8(c.side),
                              QString::fromUtf8(c.delimiter)),
                  QString::fromUtf8(c.expected))
            << c.text << " " << c.side << " of '" << c.delimiter << "'";
}

TEST(modCommonText, BetweenAndLeftOf) {
    EXPECT_EQ(Between(QStringLiteral("Data Source=C:\\X.MDB;User=a"), QStringLiteral("Source="),
                      QStringLiteral(";")),
              "C:\\X.MDB");
    // The first start marker and the first end marker after it decide the result, so the second
    // bracketed part is ignored.
    EXPECT_EQ(Between(QStringLiteral("[a] [b]"), QStringLiteral("["), QStringLiteral("]")), "a");
    // Both markers are required: if either is absent the result is empty, not the rest of the
    // text.
    EXPECT_EQ(Between(QStringLiteral("no start]"), QStringLiteral("["), QStringLiteral("]")), "");
    EXPECT_EQ(Between(QStringLiteral("[no end"), QStringLiteral("["), QStringLiteral("]")), "");

    // The search ignores case, and the blanks belong to the delimiter, so "Smith" comes back
    // without a trailing blank.
    EXPECT_EQ(LeftOf(QStringLiteral("Smith and Jones"), QStringLiteral(" AND ")), "Smith");
    // Without the delimiter LeftOf answers the whole text, whereas ParseStr with side L answers
    // empty text.
    EXPECT_EQ(LeftOf(QStringLiteral("Smith"), QStringLiteral("x")), "Smith");
    // The X is at index 3. Had ß grown to SS, the upper-cased text would put it at index 4, and
    // the first four characters of the original would wrongly include the X.
    EXPECT_EQ(LeftOf(QStringLiteral("aßbX"), QStringLiteral("x")), "aßb")
        << "positions in the upper-cased text hold in the original";
}

// The search goes on behind each replacement and does not read inserted text again. That is what
// lets a quote be doubled: with "a" replaced by "aa", "aaa" ends at six letters instead of growing
// for ever. Blanks at the end of the text are kept.
TEST(modCommonText, ReplaceCharReplacesEveryOccurrenceOnce) {
    struct Case {
        const char* text;
        const char* find;
        const char* replacement;
        const char* expected;
    };
    for (const Case& c : {
             Case{"O'Neil's", "'", "''", "O''Neil''s"},
             Case{"AB_ ", "_", "x", "ABx"},
             Case{"AB_  C ", "_", "x", "ABx  C "},
             Case{"no match  ", "_", "x", "no match  "},
             Case{"aaa", "a", "aa", "aaaaaa"},
             Case{"a--b--c", "--", "-", "a-b-c"},
             Case{"", "_", "x", ""},
         })
        EXPECT_EQ(ReplaceChar(QString::fromUtf8(c.text), QString::fromUtf8(c.find),
                              QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.expected))
            << c.text;
    // ErrContext is shared state that a helper sets to its own name. The error box prints it as
    // the module, as the FileExists tests show, so a renamed or forgotten entry would mislabel an
    // error.
    EXPECT_EQ(ErrContext, "ReplaceChar");
}

TEST(modCommonText, ReplaceCharRaisesForAnEmptyFindText) {
    try {
        ReplaceChar(QStringLiteral("abc"), QString(), QStringLiteral("x"));
        // Reached only if the call returns normally; without this line a helper that raised
        // nothing would pass the test unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), vb::ErrNo::InvalidArgument);
    }
}

// When the removed character stands between two blanks, one of them goes with it, so "A . B"
// becomes "A B" and not "A  B". With a blank on one side only, that blank stays: "A .B" gives "A
// B" and ". A" gives " A".
TEST(modCommonText, RemoveCharTakesOneOfTheBlanksAroundIt) {
    struct Case {
        const char* text;
        const char* character;
        const char* expected;
    };
    for (const Case& c : {
             Case{"A . B", ".", "A B"},
             Case{"A.B", ".", "AB"},
             Case{"A - B - C", "-", "A B C"},
             Case{"A .B", ".", "A B"},
             Case{"...", ".", ""},
             Case{". A", ".", " A"},
             Case{"A .", ".", "A "},
             Case{"A  B", " ", "AB"},
             Case{"A   B", " ", "AB"},
             Case{"   ", " ", ""},
             Case{"none", ".", "none"},
         })
        EXPECT_EQ(RemoveChar(QString::fromUtf8(c.text), QString::fromUtf8(c.character)),
                  QString::fromUtf8(c.expected))
            << "'" << c.text << "' without '" << c.character << "'";
}

// A zero timer fires only when the event loop gets a turn, so the flag proves that RemoveChar
// processes events before it returns. Callers must expect other handlers to run during the call
// and must not count on shared state staying unchanged across it.
TEST(modCommonText, RemoveCharLetsPendingWindowEventsRun) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_EQ(RemoveChar(QStringLiteral("A.B"), QStringLiteral(".")), "AB");
    EXPECT_TRUE(ran);
}

TEST(modCommonText, PrintableOnlyBlanksControlAndUpperCharacters) {
    // Each character outside the range from blank to ~ becomes one blank, so the length stays the
    // same: 11 characters in, 11 out, with two blanks for the carriage return and line feed. The
    // literal is split after \x7f because the following d would otherwise be read as part of the
    // hex escape.
    EXPECT_EQ(PrintableOnly(QStringLiteral("a\tb\r\nc\x7f"
                                           "d~ é")),
              "a b  c d~  ");
    EXPECT_EQ(PrintableOnly(QString()), "");
}

TEST(modCommonText, CkRSlashUpdatesTheCallersVariableOnlyWhenItAddsTheBackslash) {
    QString added = QStringLiteral("  C:\\KVT  ");
    EXPECT_EQ(CkRSlash(added), "C:\\KVT\\");
    EXPECT_EQ(added, "C:\\KVT\\");

    // With the backslash already there, only the result is trimmed. Callers should go on with the
    // returned text, since the variable may still carry its blanks.
    QString present = QStringLiteral(" C:\\KVT\\ ");
    EXPECT_EQ(CkRSlash(present), "C:\\KVT\\");
    EXPECT_EQ(present, " C:\\KVT\\ ") << "the variable keeps its blanks";

    // Blank text gets no backslash; a lone "\" would point at the root of a drive.
    QString blank = QStringLiteral("   ");
    EXPECT_EQ(CkRSlash(blank), "");
    EXPECT_EQ(blank, "   ");
    EXPECT_EQ(ErrContext, "CkRSlash");
}

// CkRPipe follows the same write-back rule as CkRSlash. StripRChar differs: it stores the trimmed
// text in the variable even when there was no backslash to remove.
TEST(modCommonText, CkRPipeAndStripRChar) {
    QString list = QStringLiteral(" a|b ");
    EXPECT_EQ(CkRPipe(list), "a|b|");
    EXPECT_EQ(list, "a|b|");
    QString ended = QStringLiteral("a|b| ");
    EXPECT_EQ(CkRPipe(ended), "a|b|");
    EXPECT_EQ(ended, "a|b| ");
    QString empty;
    EXPECT_EQ(CkRPipe(empty), "");

    QString path = QStringLiteral("  C:\\KVT\\\\ ");
    EXPECT_EQ(StripRChar(path), "C:\\KVT\\") << "only one backslash goes";
    EXPECT_EQ(path, "C:\\KVT\\");
    QString plain = QStringLiteral(" C:\\KVT ");
    EXPECT_EQ(StripRChar(plain), "C:\\KVT");
    EXPECT_EQ(plain, "C:\\KVT");
}

// ---- Numbers ----

TEST(modCommonNumbers, IsNumCharLooksAtTheFirstCharacterOfTheText) {
    EXPECT_TRUE(IsNumChar(QStringLiteral("7 Main St")));
    EXPECT_TRUE(IsNumChar(QStringLiteral("-x")));
    // Numbers are judged by their text, so 42 is seen as "4" and -0.5 as "-". Text is not trimmed
    // first, which is why " 7" fails, and a leading point does not count.
    EXPECT_TRUE(IsNumChar(42));
    EXPECT_TRUE(IsNumChar(-0.5));
    EXPECT_FALSE(IsNumChar(QStringLiteral(" 7")));
    EXPECT_FALSE(IsNumChar(QStringLiteral(".5")));
    EXPECT_FALSE(IsNumChar(QString()));
    EXPECT_FALSE(IsNumChar(QVariant()));
    EXPECT_FALSE(IsNumChar(true));
}

// Minus signs and points are kept wherever they stand, so the phone number yields "555123-4567".
// The result is therefore not always a valid number, and a caller has to handle that, as CDouble
// does by answering 0.
TEST(modCommonNumbers, NumericCharsKeepsDigitsMinusAndPoint) {
    EXPECT_EQ(NumericChars(QStringLiteral("$1,234.50")), "1234.50");
    EXPECT_EQ(NumericChars(QStringLiteral("(555) 123-4567")), "555123-4567");
    EXPECT_EQ(NumericChars(QStringLiteral("abc")), "");
}

TEST(modCommonNumbers, CDoubleConvertsWhatIsLeftThroughSinglePrecision) {
    struct Case {
        const char* text;
        double expected;
    };
    // The letter in "1e5" is dropped before conversion, leaving 15. Single precision has steps of
    // 1/128 near 123456.78, so the nearest value is 123456.78125, and 16777217 falls back to
    // 16777216. The long row of nines exceeds the single range of about 3.4e38 and gives 0.
    for (const Case& c : {
             Case{"$1,234.50", 1234.5},
             Case{"-", 0},
             Case{".", 0},
             Case{"-.", 0},
             Case{"", 0},
             Case{"abc", 0},
             Case{"12-3", 0},
             Case{"1.2.3", 0},
             Case{"123456.78", 123456.78125},
             Case{"-42 sq ft", -42},
             Case{"1e5", 15},
             Case{"16777217", 16777216},
             Case{"99999999999999999999999999999999999999999", 0},
         })
        EXPECT_EQ(CDouble(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(ErrContext, "CDouble");
}

// A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -7.5 gives -8. The whole text
// must be a number, so "12abc" gives 0, while CDouble would drop the letters. 40000 is beyond the
// 16-bit limit of 32767, so CInteger answers 0 where CLong still answers 40000.
TEST(modCommonNumbers, CIntegerAndCLongRoundHalvesToEvenAndGiveZeroOtherwise) {
    struct Case {
        const char* text;
        int16_t integer;
        int32_t whole;
    };
    for (const Case& c : {
             Case{"2.5", 2, 2},
             Case{"3.5", 4, 4},
             Case{" -7.5 ", -8, -8},
             Case{"1,234", 1234, 1234},
             Case{"40000", 0, 40000},
             Case{"3000000000", 0, 0},
             Case{"word", 0, 0},
             Case{"", 0, 0},
             Case{"12abc", 0, 0},
         }) {
        // Each helper rewrites its argument, so each gets its own copy; sharing one would hand
        // CLong text that CInteger had already trimmed.
        QString forInteger = QString::fromUtf8(c.text);
        QString forLong = forInteger;
        EXPECT_EQ(CInteger(forInteger), c.integer) << c.text;
        EXPECT_EQ(CLong(forLong), c.whole) << c.text;
    }
    // The variable is rewritten even though the conversion fails and gives 0, so a caller cannot
    // show the user's original entry from it afterwards.
    QString text = QStringLiteral("  12abc ");
    CInteger(text);
    EXPECT_EQ(text, "12ABC") << "the variable is left as its UTrim";
    QString longText = QStringLiteral(" x1 ");
    CLong(longText);
    EXPECT_EQ(longText, "X1");
}

// Empty text and words give "0", but 0 and -5 give empty text, so callers must be ready for both.
// The variable is not always trimmed either: " 1,234.56 " loses its blanks, while " 0 " and " word
// " keep them.
TEST(modCommonNumbers, IntegerPartGivesTheDigitsBeforeThePoint) {
    struct Case {
        const char* text;
        const char* expected;
        const char* variableAfter;
    };
    for (const Case& c : {
             Case{" 1,234.56 ", "1234", "1,234.56"},
             Case{"42", "42", "42"},
             Case{"0.5", "0", "0.5"},
             Case{"-5", "", "-5"},
             Case{" 0 ", "", " 0 "},
             Case{" word ", "0", " word "},
             Case{"", "0", ""},
         }) {
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IntegerPart(text), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.variableAfter)) << c.text;
    }
}

// ---- Paths ----

TEST(modCommonPaths, ParseFileNameSplitsDriveFolderNameAndExtension) {
    struct Case {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // The folder keeps its backslashes at both ends, so the drive, folder and name can be joined
    // directly. Only a point in the last part starts an extension, hence none for C:\MY.DATA\FILE,
    // and the last point wins in ARCHIVE.TAR.GZ. In the bracketed path the name starts after "]",
    // and drive and folder stay empty.
    for (const Case& c : {
             Case{"c:\\kvt\\data\\kvt.mdb", "C:", "\\KVT\\DATA\\", "KVT", "MDB"},
             Case{"  kvt.mdb ", "", "", "KVT", "MDB"},
             Case{"C:\\DATA\\KVT", "C:", "\\DATA\\", "KVT", ""},
             Case{"C:\\MY.DATA\\FILE", "C:", "\\MY.DATA\\", "FILE", ""},
             Case{"C:\\KVT\\", "C:", "\\KVT\\", "", ""},
             Case{"D:", "D:", "", "", ""},
             Case{"DISK$1:[APP.DATA]KVT.MDB", "", "", "KVT", "MDB"},
             Case{"C:ARCHIVE.TAR.GZ", "C:", "", "ARCHIVE.TAR", "GZ"},
             Case{"   ", "", "", "", ""},
         }) {
        // The outputs start as "x" so that a part left unset shows up; starting empty, it would
        // pass every row that expects an empty part.
        QString drive = QStringLiteral("x");
        QString folder = QStringLiteral("x");
        QString name = QStringLiteral("x");
        QString extension = QStringLiteral("x");
        ParseFileName(QString::fromUtf8(c.path), drive, folder, name, extension);
        EXPECT_EQ(drive, QString::fromUtf8(c.drive)) << c.path;
        EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(extension, QString::fromUtf8(c.extension)) << c.path;
    }
    EXPECT_EQ(ErrContext, "ParseFileName");
}

// F joins name and extension with a point even when there is no extension, hence "KVT.". D gives
// drive and folder together. An unknown part gives the whole path in upper case instead of an
// error.
TEST(modCommonPaths, FilePartPicksAPartAndUpperCasesTheCallersPath) {
    struct Case {
        const char* path;
        const char* part;
        const char* expected;
    };
    for (const Case& c : {
             Case{"c:\\data\\kvt", "F", "KVT."},
             Case{"c:\\data\\kvt.mdb", "D", "C:\\DATA\\"},
             Case{"c:\\data\\kvt.mdb", " f ", "KVT.MDB"},
             Case{"c:\\data\\kvt.mdb", "d", "C:\\DATA\\"},
             Case{"c:\\data\\kvt.mdb", "X", "C:\\DATA\\KVT.MDB"},
             Case{"kvt.mdb", "D", ""},
         }) {
        QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(FilePart(path, QString::fromUtf8(c.part)), QString::fromUtf8(c.expected))
            << c.path << " part " << c.part;
    }
    QString path = QStringLiteral("  c:\\data\\kvt.mdb ");
    FilePart(path, QStringLiteral("F"));
    EXPECT_EQ(path, "C:\\DATA\\KVT.MDB");
}

// The closing backslash lets callers append a file name directly.
TEST(modCommonPaths, GetWinDirEndsInABackslash) {
    EXPECT_EQ(GetWinDir(), "C:\\WINDOWS\\");
}

// A file of zero bytes counts as missing, so the answer means that there is something to open. The
// errors for a missing file and a missing path, 53 and 76, become a plain false with no box shown.
TEST_F(modCommonTest, FileExistsNeedsAFileWithBytes) {
    WriteFile(QStringLiteral("KVT/DATA/KVT.MDB"), "data");
    WriteFile(QStringLiteral("KVT/DATA/EMPTY.MDB"), "");
    EXPECT_TRUE(FileExists(QStringLiteral("C:\\KVT\\DATA\\KVT.MDB")));
    EXPECT_TRUE(FileExists(QStringLiteral("c:\\kvt\\data\\kvt.mdb")));
    EXPECT_FALSE(FileExists(QStringLiteral("C:\\KVT\\DATA\\EMPTY.MDB")));
    EXPECT_FALSE(FileExists(QStringLiteral("C:\\KVT\\DATA\\MISSING.MDB"))) << "53";
    EXPECT_FALSE(FileExists(QStringLiteral("C:\\NOWHERE\\KVT.MDB"))) << "76";
    EXPECT_FALSE(FileExists(QStringLiteral("C:\\KVT\\DATA"))) << "a folder is no file";
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
    EXPECT_EQ(ErrContext, "FileExists");
}

// A device error reaches the reporter, whose box names FileExists as the
// module; the answer decides retry, skip or leave with the result held.
TEST_F(modCommonTest, FileExistsHandsADeviceErrorToTheReporter) {
    // Only a drive that cannot be reached goes this way; a missing file on C: is answered without
    // the reporter.
    const QString onMissingDrive = QStringLiteral("D:\\KVT.MDB");

    // The answer must be queued before the call, because the box opens and is answered inside
    // FileExists.
    DialogScript::Answer(vb::vbAbort);
    EXPECT_FALSE(FileExists(onMissingDrive));
    ASSERT_EQ(DialogScript::Shown().size(), 1);
    EXPECT_EQ(DialogScript::Shown()[0].text, "Device unavailable.");
    EXPECT_EQ(DialogScript::Shown()[0].details, "Error # 68 in module FileExists.");
    EXPECT_EQ(DialogScript::Shown()[0].title, "Error");
    EXPECT_EQ(DialogScript::Shown()[0].style, vb::vbAbortRetryIgnore);
    EXPECT_EQ(ErrAction, vb::Leave);

    // Clears the boxes recorded so far, so the count below covers this round alone: the first
    // attempt and two retries make three boxes, and Ignore ends the loop.
    DialogScript::Reset();
    DialogScript::Answer(vb::vbRetry);
    DialogScript::Answer(vb::vbRetry);
    DialogScript::Answer(vb::vbIgnore);
    EXPECT_FALSE(FileExists(onMissingDrive));
    EXPECT_EQ(DialogScript::Shown().size(), 3) << "each retry meets the error again";
    EXPECT_EQ(ErrAction, vb::Skip);
}

// Here the reporter decides to raise the error again, without a box. Callers of FileExists
// therefore cannot assume that they get only true or false.
TEST_F(modCommonTest, FileExistsRaisesOtherErrorsToTheCaller) {
    WriteFile(QStringLiteral("KVT/FILE"), "x");
    try {
        FileExists(QStringLiteral("C:\\KVT\\FILE\\INSIDE.MDB")); // a file used as a folder
        ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
        EXPECT_EQ(e.number(), vb::ErrNo::PathFileAccess);
    }
    EXPECT_EQ(ErrAction, vb::RaiseAgain);
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(modCommonTest, MakeDirectoryTellsTheUserAndCreatesTheFolder) {
    // Writing this file brings C:\KVT into being; MakeDirectory needs the parent folder, as it
    // creates one level only.
    WriteFile(QStringLiteral("KVT/KVT.INI"), "x");
    QString path = QStringLiteral(" C:\\KVT\\BACKUP\\ ");
    DialogScript::Answer(vb::vbOK);
    MakeDirectory(path);
    EXPECT_EQ(path, "C:\\KVT\\BACKUP") << "trimmed, without the trailing backslash";
    ASSERT_EQ(DialogScript::Shown().size(), 1);
    EXPECT_EQ(DialogScript::Shown()[0].text, "Creating directory C:\\KVT\\BACKUP.");
    EXPECT_EQ(DialogScript::Shown()[0].title, "Creating Directory");
    EXPECT_EQ(DialogScript::Shown()[0].style, vb::vbOKOnly);
    EXPECT_TRUE(QFileInfo(Host(QStringLiteral("KVT/BACKUP"))).isDir());
}

TEST_F(modCommonTest, MakeDirectoryLeavesWhatExistsAlone) {
    WriteFile(QStringLiteral("KVT/DATA/KVT.MDB"), "x");
    // No answer is queued, as no box may appear. The list covers a folder with and without its
    // backslash and in lower case, a bare drive, and a plain file, whose presence also keeps
    // MakeDirectory from acting.
    for (const char* existing :
         {"C:\\KVT\\DATA\\", "c:\\kvt\\data", "C:\\KVT\\DATA\\KVT.MDB", "C:"}) {
        QString path = QString::fromUtf8(existing);
        MakeDirectory(path);
    }
    // On Windows "C:" alone means the current folder of that drive, so removing the backslash
    // would change which place the path names.
    QString drive = QStringLiteral(" C:\\ ");
    MakeDirectory(drive);
    EXPECT_EQ(drive, "C:\\") << "a drive keeps its backslash";
    EXPECT_TRUE(DialogScript::Shown().isEmpty());
}

TEST_F(modCommonTest, MakeDirectoryCreatesOnlyTheLastLevel) {
    QString path = QStringLiteral("C:\\NEW\\DEEPER");
    DialogScript::Answer(vb::vbOK);
    try {
        MakeDirectory(path);
        ADD_FAILURE() << "no error";
    } catch (const vb::VbError& e) {
        // The missing parent reaches the caller as an error, unlike in FileExists, which turns the
        // same condition into false.
        EXPECT_EQ(e.number(), vb::ErrNo::PathNotFound);
    }
    EXPECT_FALSE(QFileInfo::exists(Host(QStringLiteral("NEW"))));
}

TEST_F(modCommonTest, ChooseFileSetsTheDialogAndAnswersThePathChosen) {
    vb::CommonDialog dialog;
    // The script takes a path of the host system, while ChooseFile answers in drive form. The
    // lower case of "new.mdb" survives, so this result is not upper-cased as FilePart's is.
    DialogScript::ChooseFile(Host(QStringLiteral("KVT/DATA/new.mdb")));
    EXPECT_EQ(ChooseFile(dialog, QStringLiteral("Open Ledgerly"), QStringLiteral("C:\\KVT\\DATA"),
                         QStringLiteral("KVT.MDB"), QStringLiteral("Ledgerlys (*.mdb)|*.mdb")),
              "C:\\KVT\\DATA\\new.mdb");
    // With CancelError set, the common dialog reports Cancel as an error, which ChooseFile has to
    // turn into empty text; the next test covers that.
    EXPECT_TRUE(dialog.CancelError);
    EXPECT_EQ(dialog.DialogTitle, "Open Ledgerly");
    EXPECT_EQ(dialog.Filter, "Ledgerlys (*.mdb)|*.mdb");
    EXPECT_EQ(dialog.InitDir, "C:\\KVT\\DATA");
    ASSERT_EQ(DialogScript::Shown().size(), 1);
    EXPECT_EQ(DialogScript::Shown()[0].kind, vb::DialogKind::OpenFile);
    EXPECT_EQ(DialogScript::Shown()[0].text, "Open Ledgerly");
}

TEST_F(modCommonTest, ChooseFileAnswersNothingWhenCancelled) {
    vb::CommonDialog dialog;
    DialogScript::CancelFile();
    EXPECT_EQ(ChooseFile(dialog, QStringLiteral("Open"), QString(), QStringLiteral("KVT.MDB"),
                         QStringLiteral("All (*.*)|*.*")),
              "");
    EXPECT_EQ(ErrContext, "ChooseFile");
    // The single entry is the file dialog itself, so cancelling brings up no error box.
    EXPECT_EQ(DialogScript::Shown().size(), 1);
}

// ---- Windows ----

class frmAlpha : public vb::Form {
    Q_OBJECT
public:
    frmAlpha() : vb::Form(QStringLiteral("frmAlpha")) {}
};

// A second window type lets the tests tell unloading one window from unloading them all. Both
// classes use Q_OBJECT inside a source file, so the moc file included at the end must stay.
class frmBeta : public vb::Form {
    Q_OBJECT
public:
    frmBeta() : vb::Form(QStringLiteral("frmBeta")) {}
};

class modCommonWindowsTest : public DriveTest {};

TEST_F(modCommonWindowsTest, FormTopLeftPutsTheWindowInTheCorner) {
    frmAlpha& form = vb::Forms::Get<frmAlpha>();
    // Positions other than 0 are set first, since a new window might already be in the corner and
    // the test would prove nothing.
    form.setTop(1500);
    form.setLeft(3000);
    FormTopLeft(form);
    EXPECT_EQ(form.Top(), 0);
    EXPECT_EQ(form.Left(), 0);
}

TEST_F(modCommonWindowsTest, UnloadFormByNameMatchesTheUTrimOfTheName) {
    vb::Forms::Get<frmAlpha>();
    vb::Forms::Get<frmBeta>();
    QString name = QStringLiteral("  frmalpha ");
    // The form calls itself "frmAlpha", so the match works only because both names are compared in
    // upper case. The caller's variable is left as the trimmed, upper-cased name.
    UnloadFormByName(name);
    EXPECT_EQ(name, "FRMALPHA");
    EXPECT_EQ(vb::Forms::Find<frmAlpha>(), nullptr);
    EXPECT_NE(vb::Forms::Find<frmBeta>(), nullptr);

    // A name that no window has is ignored without an error, and frmBeta remains as the one loaded
    // window.
    QString unknown = QStringLiteral("frmNone");
    UnloadFormByName(unknown);
    EXPECT_EQ(vb::Forms::Count(), 1);
}

TEST_F(modCommonWindowsTest, UnloadAllFormsUnloadsEveryWindow) {
    // Two windows are loaded because the collection shrinks while it is being emptied; a loop that
    // skipped an entry would go unnoticed with just one.
    vb::Forms::Get<frmAlpha>();
    vb::Forms::Get<frmBeta>();
    UnloadAllForms();
    EXPECT_EQ(vb::Forms::Count(), 0);
}

// ---- The program's vocabulary ----

TEST(modCommonVocabulary, IsStateCodeKnowsTheFiftyStatesAndDC) {
    // Codes are accepted in either case and with blanks around them.
    for (const char* code : {"nv", "DC", "me", " TX ", "AL", "WY"})
        EXPECT_TRUE(IsStateCode(QString::fromUtf8(code))) << code;
    // "N", "L," and the empty text would pass if the code were merely searched for inside a joined
    // list, so they check that a whole code is matched. PR and GU are territories and do not
    // count.
    for (const char* code : {"PR", "N", "", "NVA", "L,", "GU", "N V"})
        EXPECT_FALSE(IsStateCode(QString::fromUtf8(code))) << code;
}

} // namespace

#include "modCommonTest.moc"
