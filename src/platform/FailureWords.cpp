/*
 * Turns an error into a reason and an advice for the user. Explain makes the choice for
 * FailureInWords, FailureAdvice and FailureMessage: for the database's general numbers it first
 * matches the description in ByDescription, then it looks the number up in ByNumber, and at last
 * it falls back on general sentences, so an error without an entry still gets an answer. The
 * description tests compare literal English text and depend on their order. Changed wording where
 * an error is raised, or a changed order here, gives the user another reason without any sign of
 * it.
 */
#include "FailureWords.h"

#include "PrinterFailure.h"
#include "VbError.h"

#include <optional>
#include <QRegularExpression>

namespace vb {

namespace {

// The database engine's number for a table it cannot find.
constexpr long UnknownTable = -2147217865;
// The number of an operation on a connection or record set that is closed.
constexpr long ObjectClosed = 3704;

// Words and advice for the failures the user meets most.
const QString CloseOther = QStringLiteral("Close the other program that uses it and try again.");
const QString WaitForOther = QStringLiteral(
    "Wait until the other program has finished with it, or close that program, and try again.");
const QString FreeRoom = QStringLiteral("Free some room on the disk and try again.");
const QString CheckDrive =
    QStringLiteral("Check that the drive is connected and ready, and try again.");
const QString CorrectValue = QStringLiteral("Correct the value and try again.");
const QString CheckName = QStringLiteral("Check the file's name and folder, and try again.");
const QString MakeWritable = QStringLiteral("Make the file writable and try again.");
const QString OtherName = QStringLiteral("Choose another name and try again.");
const QString OtherLedgerly = QStringLiteral("Choose another Ledgerly, or restore this one from a "
                                             "copy.");
// The advice where no more exact remedy is known; the fallbacks in Explain use it too.
const QString StartAgain =
    QStringLiteral("Try again. If it fails again, close Tarnwick, start it again and retry.");

// The words are a phrase without a full stop, since FailureMessage puts them after a colon and
// adds the stop. The advice is one or more whole sentences, or empty when there is none to give.
struct Explanation {
    QString words;
    QString advice;
};

// The key column is shown to the user as "the address", so its column name is recognized here in
// any letter case.
bool IsKey(const QString& field) {
    return field.compare(QLatin1String("CENTRALKEY"), Qt::CaseInsensitive) == 0;
}

// The name SQLite's words give after a lead-in ("no such table: COMPS",
// "UNIQUE constraint failed: COMPS.CENTRALKEY"), without its table.
QString NameAfter(const QString& description, const QString& leadIn) {
    // The lead-in is escaped so that it is matched literally. The name ends at the first character
    // that is neither a word character nor a dot, so of "COMPS.A, COMPS.B" only the first column
    // is taken.
    const QRegularExpression name(QRegularExpression::escape(leadIn) +
                                  QStringLiteral("\\s*([\\w.]+)"));
    // "COMPS.CENTRALKEY" becomes "CENTRALKEY", and a name without a dot stays whole. With no match
    // the capture is empty and so is the answer.
    return name.match(description).captured(1).section(QLatin1Char('.'), -1);
}

// The layer's own reason after a lead-in, without its full stop: the words
// it already chose for a value or a row the table refused.
QString ReasonAfter(const QString& description, qsizetype from) {
    // The full stop is taken off because FailureMessage adds its own after the words.
    QString why = description.mid(from).trimmed();
    if (why.endsWith(QLatin1Char('.'))) why.chop(1);
    return why;
}

// Negative numbers and 3000 to 3999 count as the database's. Explain asks this only after the
// exact lookups, so it decides no more than the general sentence.
bool IsDatabaseNumber(long number) {
    return number < 0 || (number >= 3000 && number < 4000);
}

// Failures told apart by their number alone, or by the layer's description
// where one number covers several causes.
std::optional<Explanation> ByNumber(const VbError& error) {
    // The description is read only under the numbers that cover several causes; elsewhere the
    // number settles the answer.
    const QString& description = error.description();
    switch (error.number()) {
    case ErrNo::DiskFull:
        return Explanation{QStringLiteral("the disk is full"), FreeRoom};
    case ErrNo::DeviceIO:
        return Explanation{QStringLiteral("the disk could not be read or written"),
                           QStringLiteral("Check the disk, then try again.")};
    case ErrNo::DeviceUnavailable:
    case ErrNo::DiskNotReady:
        return Explanation{QStringLiteral("its drive is not available"), CheckDrive};
    case ErrNo::DatabaseLocked:
        return Explanation{QStringLiteral("another program is writing to it (the file is locked)"),
                           WaitForOther};
    case ErrNo::FileInUse:
        return Explanation{QStringLiteral("another program is using it"), CloseOther};
    case ErrNo::PermissionDenied:
        // A file that is not replaced while a connection holds it.
        if (description.endsWith(QLatin1String("is in use by another program.")))
            return Explanation{QStringLiteral("another program is using it"), CloseOther};
        if (description.endsWith(QLatin1String("is open.")))
            return Explanation{QStringLiteral("Tarnwick has it open"),
                               QStringLiteral("Choose another file, or open another Ledgerly in "
                                              "Tarnwick first.")};
        // Must come before the plain "read-only" test, which the same text would also pass; the
        // user would then be told to make the file writable although the whole disk refuses
        // writing.
        if (description.contains(QLatin1String("disk is read-only")))
            return Explanation{QStringLiteral("the disk is read-only"),
                               QStringLiteral("Choose a place on a disk that can be written.")};
        if (description.contains(QLatin1String("read-only")))
            return Explanation{QStringLiteral("it is read-only"), MakeWritable};
        return Explanation{QStringLiteral("permission to use it is denied"),
                           QStringLiteral("Choose a file and folder you may change, or ask for "
                                          "permission to this one.")};
    case ErrNo::FileNotFound:
        return Explanation{QStringLiteral("the file does not exist"), CheckName};
    case ErrNo::PathNotFound:
        return Explanation{QStringLiteral("its folder does not exist"),
                           QStringLiteral("Check the folder's name, or create the folder, and try "
                                          "again.")};
    case ErrNo::PathFileAccess:
        if (description.contains(QLatin1String("an open database cannot be copied")))
            return Explanation{QStringLiteral("Tarnwick has it open"),
                               QStringLiteral("Open another Ledgerly in Tarnwick first, then try "
                                              "again.")};
        // The opening bracket matters: a description that goes on with a bracketed part is told as
        // a failed copy, while the bare "Path/File access error" falls through to the folder
        // answer below.
        if (description.startsWith(QLatin1String("Path/File access error (")))
            return Explanation{QStringLiteral("the file could not be copied"), StartAgain};
        return Explanation{QStringLiteral("it is a folder, or its path runs through a file"),
                           OtherName};
    case ErrNo::BadFileName:
        return Explanation{QStringLiteral("the name is not one a file can have"), OtherName};
    case ErrNo::FileAlreadyExists:
        return Explanation{QStringLiteral("a file of that name already exists"), OtherName};
    case ErrNo::OutOfMemory:
        return Explanation{QStringLiteral("the computer ran out of memory"),
                           QStringLiteral("Close other programs and try again.")};
    case ErrNo::DdeNoAnswer:
        return Explanation{QStringLiteral("the appraisal program is no longer running"),
                           QStringLiteral("Start the appraisal program, open the report and try "
                                          "again.")};
    case ErrNo::DdeRefused:
        return Explanation{QStringLiteral("the appraisal program refused it"),
                           QStringLiteral("Check the report in the appraisal program and try "
                                          "again.")};
    case ErrNo::DdeTimeout:
        return Explanation{QStringLiteral("the appraisal program did not answer in time"),
                           QStringLiteral("Wait until the appraisal program is ready and try "
                                          "again.")};
    case ErrNo::PrinterError: {
        // A failure of the job's file is looked up again under the file error's own number. The
        // check against PrinterError keeps that lookup from coming back to this case without end.
        // When the file error has no entry here, the general printer answer at the end of the case
        // is used.
        const PrinterFailure failure = PrinterFailureOf(error);
        if (failure.cause == PrinterFailure::NoPrinter)
            return Explanation{QStringLiteral("no printer is installed"),
                               QStringLiteral("Install a printer and try again.")};
        // The job's file: told as that file error is (a full disk as a full disk).
        if (failure.cause == PrinterFailure::File && failure.fileError != ErrNo::PrinterError)
            if (auto file = ByNumber(VbError(failure.fileError))) return file;
        if (failure.cause == PrinterFailure::Stopped)
            return Explanation{QStringLiteral("the printer stopped before the end of the job"),
                               QStringLiteral("Check the printer and try again.")};
        return Explanation{QStringLiteral("the printer did not take the job"),
                           QStringLiteral("Check the printer and try again.")};
    }
    case ErrNo::NoCurrentRecord:
        return Explanation{QStringLiteral("the record is no longer in the Ledgerly"),
                           QStringLiteral("Look for the record again; another program may have "
                                          "deleted it.")};
    case ErrNo::FieldNotFound:
        return Explanation{QStringLiteral("the Ledgerly lacks a field Tarnwick needs"),
                           OtherLedgerly};
    // Explain tries the description first for this number, so this answer serves when the text
    // names no table; "no such table: COMPS" is already answered with the table's name.
    case UnknownTable:
        return Explanation{QStringLiteral("the Ledgerly lacks a table Tarnwick needs"),
                           OtherLedgerly};
    case ObjectClosed:
        return Explanation{QStringLiteral("the Ledgerly is not open"),
                           QStringLiteral("Open the Ledgerly again and try again.")};
    case ErrNo::Overflow:
        return Explanation{QStringLiteral("a value is too large"),
                           QStringLiteral("Check the values it uses and try again.")};
    case ErrNo::TypeMismatch:
        return Explanation{QStringLiteral("a value is not a number or a date"), CorrectValue};
    case ErrNo::DialogCancelled:
        // The empty advice makes FailureMessage leave out the last paragraph.
        return Explanation{QStringLiteral("it was cancelled"), QString()};
    // No answer here is not a failure: Explain goes on to its general sentences.
    default:
        return std::nullopt;
    }
}

// The database's failures under its general numbers, told apart by the
// layer's description.
std::optional<Explanation> ByDescription(const VbError& error) {
    // The first test that fits wins, so narrower texts stand before wider ones. Comparison is
    // case-sensitive throughout.
    const QString& description = error.description();
    if (description.startsWith(QLatin1String("Could not find file")))
        return Explanation{QStringLiteral("the file does not exist"), CheckName};
    if (description.startsWith(QLatin1String("Unrecognized database format")))
        return Explanation{QStringLiteral("it is not a Ledgerly, or it is damaged"), OtherLedgerly};
    if (description.contains(QLatin1String("Database or object is read-only")))
        return Explanation{QStringLiteral("it is read-only"), MakeWritable};

    // A value or a record the table refused, in the words the layer chose.
    static const QString valueRefused = QStringLiteral("The value cannot be stored:");
    // The reason starts right behind the prefix: "The value cannot be stored: it is too long."
    // gives "it is too long".
    if (description.startsWith(valueRefused))
        return Explanation{ReasonAfter(description, valueRefused.size()), CorrectValue};
    // This and the NOT NULL test must stay ahead of the bare "constraint failed" test, which both
    // texts would also pass. They look anywhere in the description, so they also catch the
    // engine's words inside a longer message about a refused row.
    if (description.contains(QLatin1String("UNIQUE constraint failed"))) {
        // For an index SQLite writes "index 'NAME'" after the colon. The pattern stops at the
        // space, so the field comes out as "index", which is tested for below.
        const QString field = NameAfter(description, QStringLiteral("constraint failed:"));
        if (IsKey(field))
            return Explanation{QStringLiteral("another record already has the same address"),
                               QStringLiteral("Use another address, or change the record that "
                                              "already has it.")};
        // An index's name says nothing to a user.
        if (field.isEmpty() || field == QLatin1String("index"))
            return Explanation{QStringLiteral("another record already has the same value in a "
                                              "field that must differ"),
                               CorrectValue};
        // "UNIQUE constraint failed: COMPS.CITY" gives "another record already has the same CITY".
        return Explanation{QStringLiteral("another record already has the same ") + field,
                           CorrectValue};
    }
    if (description.contains(QLatin1String("NOT NULL constraint failed"))) {
        const QString field = NameAfter(description, QStringLiteral("constraint failed:"));
        // "NOT NULL constraint failed: COMPS.CITY" gives "CITY is missing, and the Ledgerly needs
        // it"; the key column reads "the address is missing" instead.
        return Explanation{(IsKey(field) ? QStringLiteral("the address") : field) +
                               QStringLiteral(" is missing, and the Ledgerly needs it"),
                           QStringLiteral("Fill it in and try again.")};
    }
    // What is left here are other constraints, such as a CHECK, whose names would not help the
    // user.
    if (description.contains(QLatin1String("constraint failed")))
        return Explanation{QStringLiteral("the record breaks a rule of the table"), CorrectValue};
    // "no such table: main.COMPS" gives "it has no table COMPS".
    if (description.contains(QLatin1String("no such table:")))
        return Explanation{QStringLiteral("it has no table ") +
                               NameAfter(description, QStringLiteral("no such table:")),
                           OtherLedgerly};
    if (description.contains(QLatin1String("no such column:")))
        return Explanation{QStringLiteral("the Ledgerly lacks a field Tarnwick needs"),
                           OtherLedgerly};
    // A row an insert refused: the layer's words after the file's name,
    // unless they are the engine's own.
    static const QRegularExpression rowRefused(
        QStringLiteral("^The row could not be added to \\S+ in '[^']*': "));
    // The pattern is anchored at the start, so the matched length is also the place where the
    // reason begins. A row refused in the engine's own words is passed over, so that those words
    // do not reach the message, and the tests below and then the number decide.
    if (const auto match = rowRefused.match(description);
        match.hasMatch() && !description.contains(QLatin1String("the database refused the row (")))
        return Explanation{ReasonAfter(description, match.capturedLength()), CorrectValue};
    // Stands after the constraint tests, so a description that also names the broken constraint
    // gets that more useful reason.
    if (description.contains(QLatin1String("could not be saved and were undone")))
        return Explanation{QStringLiteral("its changes could not be saved and were undone"),
                           StartAgain};
    if (description.startsWith(QLatin1String("Could not open '")))
        return Explanation{QStringLiteral("the file could not be opened"),
                           QStringLiteral("Check that the file and its folder can be used, and "
                                          "try again.")};
    // Explain then tries the number, which for UnknownTable still has an entry.
    return std::nullopt;
}

// The numbers the database gives many causes; its description tells them apart.
bool IsGeneralNumber(long number) {
    // Only these numbers send Explain to ByDescription. A new number that covers several causes
    // must be added here, or its description is not searched there.
    return number == ErrNo::ProviderFailure || number == ErrNo::MultipleStepFailed ||
           number == ErrNo::SqlUnknownName || number == UnknownTable;
}

// The steps run from the most exact answer to the most general, and the last one always answers.
Explanation Explain(const VbError& error) {
    // A refused value or row says more than the general number it comes with.
    if (IsGeneralNumber(error.number()))
        if (auto known = ByDescription(error)) return *known;
    if (auto known = ByNumber(error)) return *known;
    // Reached when the description matched nothing, as ByNumber has no entry for this number. It
    // stands before the range test so that its own sentence is the one used.
    if (error.number() == ErrNo::MultipleStepFailed)
        return {QStringLiteral("the Ledgerly's table could not be changed"), StartAgain};
    if (IsDatabaseNumber(error.number()))
        return {QStringLiteral("the Ledgerly could not be read or written"), StartAgain};
    return {QStringLiteral("an unexpected problem occurred"), StartAgain};
}

} // namespace

// The words and the advice are chosen afresh in separate calls, but the same error gives a
// matching pair, as the choice rests on the error alone.
QString FailureInWords(const VbError& error) {
    return Explain(error).words;
}

QString FailureAdvice(const VbError& error) {
    return Explain(error).advice;
}

QString FailureDetails(const VbError& error) {
    // The description is filled in last, so a "%1" inside it stays as it is and is not taken for a
    // place to fill.
    return QStringLiteral("Error %1: %2").arg(error.number()).arg(error.description());
}

QString FailureMessage(const QString& what, const VbError& error, const QString& outcome) {
    const Explanation explanation = Explain(error);
    // With `what` "The file could not be saved", a full disk and the outcome "Nothing was
    // changed.", the first paragraph reads "The file could not be saved: the disk is full. Nothing
    // was changed."
    QString message = what + QStringLiteral(": ") + explanation.words + QLatin1Char('.');
    if (!outcome.isEmpty()) message += QLatin1Char(' ') + outcome;
    // The empty line sets the advice apart, and is added only when there is advice.
    if (!explanation.advice.isEmpty()) message += QStringLiteral("\r\n\r\n") + explanation.advice;
    return message;
}

} // namespace vb
