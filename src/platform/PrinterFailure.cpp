/*
 * Builds the descriptions of printer errors and later recovers the cause from that wording alone,
 * so a text and the test that recognises it must change together.
 */
#include "PrinterFailure.h"

#include "VbError.h"

#include <QRegularExpression>

namespace vb {

QString NoPrinterInstalledText() {
    return QStringLiteral("No printer is installed.");
}

QString PrinterStoppedText(int page) {
    return QStringLiteral("The printer stopped on page %1.").arg(page);
}

QString PrinterFileFailureText(const QString& subject, long fileError) {
    return QStringLiteral("%1 (error %2: %3).")
        .arg(subject)
        .arg(fileError)
        .arg(ErrorDescription(fileError));
}

PrinterFailure PrinterFailureOf(const VbError& error) {
    PrinterFailure failure;
    if (error.number() != ErrNo::PrinterError) return failure;
    const QString& description = error.description();
    // Matches the ending PrinterFileFailureText writes: "(error 61: ...)." yields 61. The error's
    // own words must hold no parentheses, or the match fails.
    static const QRegularExpression fileError(QStringLiteral("\\(error (-?\\d+): [^()]*\\)\\.$"));
    if (description == NoPrinterInstalledText()) {
        failure.cause = PrinterFailure::NoPrinter;
    } else if (const QRegularExpressionMatch file = fileError.match(description); file.hasMatch()) {
        failure.cause = PrinterFailure::File;
        failure.fileError = file.captured(1).toLong();
    } else if (description.startsWith(PrinterStoppedText(0).section(QLatin1Char('0'), 0, 0))) {
        // The test cuts the page 0 text at its digit, leaving "The printer stopped on page " as a
        // prefix that fits every page number.
        failure.cause = PrinterFailure::Stopped;
    } else {
        failure.cause = PrinterFailure::Refused;
    }
    return failure;
}

} // namespace vb
