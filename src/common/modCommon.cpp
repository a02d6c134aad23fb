/*
 * Supplies the low-level text, number, path, file and window helpers, with Trim and UTrim at the
 * bottom and the splitting, conversion and path functions built on them. Those that trap errors
 * first store their own name in the shared ErrContext, then do their work inside vb::Trapped and
 * return the value held in a local or in the caller's variable. The number conversions and the
 * file dialog leave quietly on an error, so their starting value is the answer; the other trapped
 * helpers hand errors to Reporter(). Functions without a trap, such as PadLeft and MakeDirectory,
 * let an error pass to their caller.
 */
#include "modCommon.h"

#include "ErrReport.h"
#include "platform/CommonDialog.h"
#include "platform/Form.h"
#include "platform/MsgBox.h"
#include "platform/Runtime.h"
#include "platform/VbError.h"
#include "platform/VbFile.h"
#include "platform/VbNumber.h"
#include "platform/WinEnv.h"

#include <QStringList>

namespace {

constexpr QChar Blank = QLatin1Char(' ');
constexpr QChar Backslash = QLatin1Char('\\');

// Only the space character counts, so a text holding a tab is not blank.
bool IsBlank(const QString& text) {
    return Trim(text).isEmpty();
}

// Upper-cased one character at a time, so that the text keeps its length
// (QString::toUpper turns "ß" into "SS") and positions found in it hold in the original.
QString UpperCase(const QString& text) {
    QString upper = text;
    for (QChar& c : upper)
        c = c.toUpper();
    return upper;
}

// The trimmed text with the ending added when it is missing; the caller's
// variable takes the new text only when the ending was added.
QString EnsureEnding(QString& text, QChar ending) {
    // A blank text stays empty, because adding the ending would turn a missing path into "\", the
    // root folder.
    if (IsBlank(text)) return {};
    const QString trimmed = Trim(text);
    if (trimmed.endsWith(ending)) return trimmed;
    text = trimmed + ending;
    return text;
}

// The state codes: the fifty states and DC.
const QStringList& StateCodes() {
    // Built once, on the first call, and then shared. The order of the codes does not matter,
    // since the list is only searched for membership.
    static const QStringList codes = {
        QStringLiteral("AL"), QStringLiteral("AK"), QStringLiteral("AZ"), QStringLiteral("AR"),
        QStringLiteral("CA"), QStringLiteral("CO"), QStringLiteral("CT"), QStringLiteral("DE"),
        QStringLiteral("DC"), QStringLiteral("FL"), QStringLiteral("GA"), QStringLiteral("HI"),
        QStringLiteral("ID"), QStringLiteral("IL"), QStringLiteral("IN"), QStringLiteral("IA"),
        QStringLiteral("KS"), QStringLiteral("KY"), QStringLiteral("LA"), QStringLiteral("ME"),
        QStringLiteral("MD"), QStringLiteral("MA"), QStringLiteral("MI"), QStringLiteral("MN"),
        QStringLiteral("MS"), QStringLiteral("MO"), QStringLiteral("MT"), QStringLiteral("NE"),
        QStringLiteral("NV"), QStringLiteral("NH"), QStringLiteral("NJ"), QStringLiteral("NM"),
        QStringLiteral("NY"), QStringLiteral("NC"), QStringLiteral("ND"), QStringLiteral("OH"),
        QStringLiteral("OK"), QStringLiteral("OR"), QStringLiteral("PA"), QStringLiteral("RI"),
        QStringLiteral("SC"), QStringLiteral("SD"), QStringLiteral("TN"), QStringLiteral("TX"),
        QStringLiteral("UT"), QStringLiteral("VT"), QStringLiteral("VA"), QStringLiteral("WA"),
        QStringLiteral("WV"), QStringLiteral("WI"), QStringLiteral("WY"),
    };
    return codes;
}

// Whether a file or a folder of that name exists. A drive root counts as a folder.
bool SomethingNamed(const QString& path) {
    try {
        // The length is thrown away; what counts is whether the call raises an error.
        vb::FileLen(path);
        return true;
    } catch (const vb::VbError& error) {
        // Only these two errors prove that the name is absent. Any other is passed on, so that
        // MakeDirectory does not take an unreadable path for a missing one.
        if (error.number() == vb::ErrNo::FileNotFound || error.number() == vb::ErrNo::PathNotFound)
            return false;
        throw;
    }
}

// A handler that answers every error by leaving quietly with the result held.
vb::Trap::Handler LeaveOnAnyError() {
    return [](const vb::VbError&) { return vb::Leave; };
}

} // namespace

// ---- Text ----

QString Trim(const QString& text) {
    // start and end close in on the text from both sides: "  AB " gives start 2 and end 4, so two
    // characters are taken. In a text of blanks only, start reaches end, the second loop does not
    // run and the result is empty.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == Blank)
        ++start;
    while (end > start && text[end - 1] == Blank)
        --end;
    return text.mid(start, end - start);
}

QString UTrim(const QString& text) {
    return UpperCase(Trim(text));
}

QString IntToStr(int16_t value) {
    return QString::number(value);
}

QString PadLeft(const QString& text, int16_t width, const QString& pad) {
    if (width < 0 || pad.isEmpty()) vb::Raise(vb::ErrNo::InvalidArgument);
    // Text "42" with width 5 and pad "0" becomes "0000042", whose last five characters are
    // "00042". A text longer than the width loses its left part: "123456" gives "23456".
    const QString padded = QString(width, pad.front()) + Trim(text);
    return padded.right(width);
}

QString ParseStr(const QString& text, const QString& side, const QString& delimiter) {
    // An empty delimiter is found at position 0, so "L" then gives "" and "R" the whole text.
    // ParseStrRev answers "" for both.
    const qsizetype at = text.indexOf(delimiter);
    if (at < 0) return {};
    const QString which = UpperCase(side.left(1));
    if (which == QLatin1String("L")) return text.left(at);
    if (which == QLatin1String("R")) return text.mid(at + delimiter.size());
    return {};
}

QString ParseStrRev(const QString& text, const QString& side, const QString& delimiter) {
    if (delimiter.isEmpty()) return {};
    // In "A.B.C" the last "." is at 3, so "L" gives "A.B" and "R" gives "C", where ParseStr would
    // split after the "A".
    const qsizetype at = text.lastIndexOf(delimiter, -1, Qt::CaseInsensitive);
    if (at < 0) return {};
    const QString which = UTrim(side);
    if (which == QLatin1String("R")) return text.mid(at + delimiter.size());
    if (which == QLatin1String("L")) return text.left(at);
    return {};
}

QString Between(const QString& text, const QString& first, const QString& second) {
    // The second delimiter is looked for only in what follows the first, so an earlier one does no
    // harm: "a]b[c]d" with "[" and "]" first becomes "c]d" and then "c".
    return ParseStr(ParseStr(text, QStringLiteral("R"), first), QStringLiteral("L"), second);
}

QString LeftOf(const QString& text, const QString& part) {
    // The position comes from the upper-cased copy but cuts the original, which works only because
    // UpperCase keeps the length. An empty part is found at 0 and gives "".
    const qsizetype at = UpperCase(text).indexOf(UpperCase(part));
    return at < 0 ? text : text.left(at);
}

QString ReplaceChar(const QString& text, const QString& find, const QString& replacement) {
    ErrContext = QStringLiteral("ReplaceChar");
    // Starts as the unchanged text and is replaced only in the last step below, so an error before
    // that cannot leave a half-replaced text.
    QString result = text;
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] {
            // An empty find text would be found forever.
            if (find.isEmpty()) vb::Raise(vb::ErrNo::InvalidArgument);
        });
        trap.run([&] {
            QString replaced;
            QString remainder = text;
            bool any = false;
            // Each pass searches only the remainder, so inserted text is not searched again.
            // Without this, doubling "'" to "''" would find its own output and not end. "O'B"
            // moves "O''" to replaced, leaves "B" and ends as "O''B".
            for (qsizetype at; (at = remainder.indexOf(find)) >= 0;) {
                replaced += remainder.left(at) + replacement;
                remainder = remainder.mid(at + find.size());
                any = true;
            }
            // Nothing was found, so the text keeps even its trailing blanks.
            if (!any) return;
            // Blanks after the last occurrence are dropped.
            result = IsBlank(remainder) ? replaced : replaced + remainder;
        });
    });
    return result;
}

QString RemoveChar(const QString& text, const QString& character) {
    QString result;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString current = text.mid(i, 1);
        // The comparison is with one character at a time, so an empty or longer character argument
        // matches nothing and the text comes back whole.
        if (current != character) {
            result += current;
        } else {
            // The first and last characters are their own outer neighbours.
            const QChar before = i == 0 ? text[i] : text[i - 1];
            // Both neighbours come from the original text, not from the result. In "A -- B"
            // neither "-" stands between two blanks, so both blanks stay. The test on result also
            // matters when the blank itself is removed: its neighbours may be blanks although
            // result no longer ends in one.
            const QChar after = i == n - 1 ? text[i] : text[i + 1];
            // Between two blanks, the blank before goes too, so that one stays.
            if (before == Blank && after == Blank && result.endsWith(Blank)) result.chop(1);
        }
        // Long texts are converted while the windows stay responsive.
        vb::DoEvents();
    }
    return result;
}

QString PrintableOnly(const QString& text) {
    // Characters are replaced and not removed, so the length and all positions stay the same; tabs
    // and line breaks become blanks too.
    QString result = text;
    for (QChar& c : result)
        if (c.unicode() < 32 || c.unicode() >= 127) c = Blank;
    return result;
}

QString CkRSlash(QString& path) {
    ErrContext = QStringLiteral("CkRSlash");
    QString result;
    vb::Trapped(Reporter(),
                [&](vb::Trap& trap) { trap.run([&] { result = EnsureEnding(path, Backslash); }); });
    return result;
}

QString CkRPipe(QString& text) {
    ErrContext = QStringLiteral("CkRPipe");
    QString result;
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] { result = EnsureEnding(text, QLatin1Char('|')); });
    });
    return result;
}

QString StripRChar(QString& path) {
    ErrContext = QStringLiteral("StripRChar");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] {
            path = Trim(path);
            // Only one backslash goes. A drive root "D:\" becomes "D:", which MakeDirectory has to
            // mend.
            if (path.endsWith(Backslash)) path.chop(1);
        });
    });
    return path;
}

// ---- Numbers ----

bool IsNumChar(const QVariant& value) {
    const QString text = value.toString();
    // An empty text has no first character to read, so a blank stands in for it and the answer is
    // false. A leading blank, as in " 5", also gives false.
    const QChar first = text.isEmpty() ? Blank : text.front();
    return (first >= QLatin1Char('0') && first <= QLatin1Char('9')) || first == QLatin1Char('-');
}

QString NumericChars(const QString& text) {
    QString kept;
    for (QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
            c == QLatin1Char('.'))
            kept += c;
    return kept;
}

double CDouble(const QString& text) {
    ErrContext = QStringLiteral("CDouble");
    double result = 0;
    vb::Trapped(LeaveOnAnyError(), [&](vb::Trap& trap) {
        trap.run([&] {
            QString number = Trim(NumericChars(text));
            // A sign or point without digits counts as 0 here, before the conversion sees it.
            if (number.isEmpty() || number == QLatin1String("-") || number == QLatin1String(".") ||
                number == QLatin1String("-."))
                number = QStringLiteral("0");
            // 32-bit precision holds about seven digits: "16777217" comes back as 16777216.
            result = static_cast<double>(vb::CSng(number));
        });
    });
    return result;
}

int16_t CInteger(QString& text) {
    ErrContext = QStringLiteral("CInteger");
    int16_t result = 0;
    vb::Trapped(LeaveOnAnyError(), [&](vb::Trap& trap) {
        trap.run([&] {
            // The caller's variable is normalised before the numeric test, so it changes even when
            // the result is 0.
            text = UTrim(text);
            // The text becomes a double first and is rounded after that: "2.5" gives 2 and "3.5"
            // gives 4. "40000" does not fit 16 bits, so CInt raises an overflow and the result
            // stays 0; CLong returns 40000.
            if (vb::IsNumeric(text)) result = vb::CInt(vb::CDbl(text));
        });
    });
    return result;
}

int32_t CLong(QString& text) {
    ErrContext = QStringLiteral("CLong");
    int32_t result = 0;
    vb::Trapped(LeaveOnAnyError(), [&](vb::Trap& trap) {
        trap.run([&] {
            text = UTrim(text);
            if (vb::IsNumeric(text)) result = vb::CLng(vb::CDbl(text));
        });
    });
    return result;
}

QString IntegerPart(QString& text) {
    const QString trimmed = Trim(text);
    if (!vb::IsNumeric(trimmed)) return QStringLiteral("0");
    // This return and the one above come before the assignment to text, so the caller's variable
    // is trimmed only for a positive number.
    if (CDouble(trimmed) <= 0) return {};
    text = trimmed;
    QString digits;
    // The cut at the point comes before the digits are gathered; otherwise the decimals of
    // "1,234.56" would join the whole part as "123456". The filter then drops the comma. ".5" has
    // nothing before the point and gives "".
    for (QChar c : LeftOf(trimmed, QStringLiteral(".")))
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    return digits;
}

// ---- Files and folders ----

bool FileExists(const QString& path) {
    ErrContext = QStringLiteral("FileExists");
    bool result = false;
    // A missing file or folder is an expected answer and leaves quietly with false; other errors
    // take the normal path through Reporter.
    vb::Trapped(
        Reporter({{vb::ErrNo::FileNotFound, vb::Leave}, {vb::ErrNo::PathNotFound, vb::Leave}}),
        [&](vb::Trap& trap) {
            // An empty file counts as missing.
            trap.run([&] { result = vb::FileLen(path) > 0; });
        });
    return result;
}

void ParseFileName(const QString& path, QString& drive, QString& folder, QString& name,
                   QString& extension) {
    ErrContext = QStringLiteral("ParseFileName");
    vb::Trapped(Reporter(), [&](vb::Trap& trap) {
        trap.run([&] {
            // The outputs are cleared before path is read, so none of them may be the same
            // variable as path. They are also empty when path is blank.
            drive.clear();
            folder.clear();
            name.clear();
            extension.clear();
            if (IsBlank(path)) return;

            QString work = UTrim(path);
            if (work.size() >= 2 && work[1] == QLatin1Char(':')) {
                drive = work.left(2);
                work = work.mid(2);
            }
            // A VMS-style "[...]" folder is dropped.
            if (const qsizetype bracket = work.indexOf(QLatin1Char(']')); bracket >= 0)
                work = work.mid(bracket + 1);
            // Only a point in the last component starts an extension ("C:\MY.DATA\FILE" has none).
            const qsizetype point = work.lastIndexOf(QLatin1Char('.'));
            // Without a backslash the right side is -1, so the point in "KVT.MDB" at 3 still
            // counts. With neither, -1 > -1 is false and the extension stays empty.
            if (point > work.lastIndexOf(Backslash)) {
                extension = work.mid(point + 1);
                work = work.left(point);
            }
            // The drive and extension are already cut off: "C:\KVT\DATA\KVT.MDB" is now
            // "\KVT\DATA\KVT", which splits into "\KVT\DATA\" and "KVT". Without a backslash slash
            // is -1, so the folder is empty and the name takes everything.
            const qsizetype slash = work.lastIndexOf(Backslash);
            folder = work.left(slash + 1);
            name = work.mid(slash + 1);
        });
    });
}

QString FilePart(QString& path, const QString& part) {
    path = UTrim(path);
    QString drive;
    QString folder;
    QString name;
    QString extension;
    ParseFileName(path, drive, folder, name, extension);
    const QString which = UTrim(part);
    if (which == QLatin1String("D")) return drive + folder;
    // The point is added even when the extension is empty, so "KVT" gives "KVT.".
    if (which == QLatin1String("F")) return name + QLatin1Char('.') + extension;
    return path;
}

void MakeDirectory(QString& path) {
    StripRChar(path);
    // On Windows "D:" alone means the current folder of that drive, so the root needs its
    // backslash back. CkRSlash writes it into path, which is why its result is not used.
    if (path.size() == 2) CkRSlash(path); // a drive such as "D:"
    // An existing file of that name also ends the call here, without a message.
    if (SomethingNamed(path)) return;
    vb::MsgBox(QStringLiteral("Creating directory ") + path + QLatin1Char('.'), vb::vbOKOnly,
               QStringLiteral("Creating Directory"));
    // No trap surrounds this, so a failure, such as a missing parent folder, reaches the caller
    // after the message has been shown.
    vb::MkDir(path);
}

QString GetWinDir() {
    QString folder = vb::GetWindowsDirectory();
    // Tested before the backslash is added, so that a failed query does not turn into "\".
    if (folder.isEmpty()) return {};
    if (!folder.endsWith(Backslash)) folder += Backslash;
    return folder;
}

QString ChooseFile(vb::CommonDialog& dialog, const QString& title, const QString& folder,
                   const QString& fileName, const QString& filter) {
    ErrContext = QStringLiteral("ChooseFile");
    QString result;
    vb::Trapped(LeaveOnAnyError(), [&](vb::Trap& trap) {
        trap.run([&] {
            // Makes a cancel raise an error, which skips the assignment to result and leaves it
            // "". Otherwise ShowOpen would return normally and the preset FileName would look like
            // the user's choice.
            dialog.CancelError = true;
            dialog.DialogTitle = title;
            dialog.Filter = filter;
            dialog.InitDir = folder;
            dialog.FileName = fileName;
            dialog.ShowOpen();
            result = dialog.FileName;
        });
    });
    return result;
}

// ---- Windows ----

void FormTopLeft(vb::Form& form) {
    form.setTop(0);
    form.setLeft(0);
}

void UnloadFormByName(QString& formName) {
    formName = UTrim(formName);
    for (vb::Form* form : vb::Forms::All()) {
        // An earlier unload may have taken this window with it.
        if (!vb::Forms::All().contains(form)) continue;
        // The loop goes on after a match, so several windows with the same name are all unloaded.
        if (UTrim(form->Name()) == formName) form->Unload();
    }
}

void UnloadAllForms() {
    vb::Forms::UnloadAll();
}

// ---- The program's vocabulary ----

bool IsStateCode(const QString& text) {
    const QString code = UTrim(text);
    // The length is tested first, so the list is searched only for two-character texts: " tx "
    // becomes "TX" and is found, while "TEX" and "" fail at once.
    return code.size() == 2 && StateCodes().contains(code);
}
