// The words a user reads at the end of a load.

#include "GroupedNumber.h"
#include "ListingWriter.h"

namespace listing {

namespace {

// Details list at most this many refused rows; a message box holds no more usefully.
constexpr int MostRowsListed = 1000;

// "1 row was" / "12 rows were".
QString Counted(qsizetype count, const char* singular, const char* plural) {
    return GroupedNumber(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? singular : plural);
}

// The text with a full stop at its end.
QString Stopped(QString text) {
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text;
}

// The text as a sentence of its own: a capital first, a full stop last.
QString Sentence(const QString& text) {
    QString sentence = Stopped(text);
    if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
    return sentence;
}

} // namespace

QString SummaryPrompt(const LoadSummary& summary, const QString& sourcePath,
                      const QString& destination) {
    const QString source = QLatin1Char('\'') + sourcePath + QLatin1Char('\'');
    const QString into = QLatin1Char('\'') + destination + QLatin1Char('\'');
    if (summary.stopped) {
        QString where = QStringLiteral("The import of %1 stopped").arg(source);
        if (summary.stopRow > 0) {
            where += QStringLiteral(" at row %1 of %2")
                         .arg(GroupedNumber(summary.stopRow), GroupedNumber(summary.rowsRead));
            if (summary.stopLine > 0)
                where +=
                    QStringLiteral(" (line %1 of the file)").arg(GroupedNumber(summary.stopLine));
        }
        where += QLatin1Char('.');
        where += QLatin1Char(' ') + Sentence(summary.stopReason) +
                 QStringLiteral(" No listing was imported.");
        if (!summary.stopAdvice.isEmpty()) where += QStringLiteral("\r\n\r\n") + summary.stopAdvice;
        return where;
    }
    if (summary.rowsRead == 0)
        return QStringLiteral("%1 holds no listing rows, so nothing was imported into %2.")
            .arg(source, into);
    const QString rowsRead = Counted(summary.rowsRead, "row", "rows");
    if (summary.noMapping)
        return QStringLiteral("No field is mapped, so none of the %1 read from %2 was imported "
                              "into %3. To import them, map the source fields to destination "
                              "fields in the CSV Load Wizard, or load a map file.")
            .arg(rowsRead, source, into);
    if (summary.keyUnmapped)
        return QStringLiteral("No field is mapped to \"Address\", so none of the %1 read from %2 "
                              "was imported into %3. Every listing needs its address: map a "
                              "source field to \"Address\".")
            .arg(rowsRead, source, into);

    const qsizetype notImported = summary.rowsRead - summary.imported;
    QString prompt = Counted(summary.rowsRead, "row was", "rows were") +
                     QStringLiteral(" read from ") + source + QStringLiteral(": ");
    if (notImported == 0)
        prompt += (summary.imported == 1 ? QStringLiteral("it was imported into ")
                                         : QStringLiteral("all were imported into ")) +
                  into + QLatin1Char('.');
    else if (summary.imported == 0)
        prompt += QStringLiteral("none was imported into ") + into + QLatin1Char('.');
    else
        prompt += Counted(summary.imported, "listing was", "listings were") +
                  QStringLiteral(" imported into ") + into + QStringLiteral(", ") +
                  GroupedNumber(notImported) +
                  (notImported == 1 ? QStringLiteral(" was not.") : QStringLiteral(" were not."));
    if (notImported > 0 || !summary.unusedLines.isEmpty())
        prompt += QStringLiteral(" The details say why.");
    return prompt;
}

QString SummaryDetails(const LoadSummary& summary) {
    QStringList lines;
    if (summary.stopped && !summary.stopDetails.isEmpty()) lines << summary.stopDetails;
    // When no row could be written at all, the prompt already says why for every row.
    if (!summary.noMapping && !summary.keyUnmapped) {
        const qsizetype listed = std::min<qsizetype>(summary.refused.size(), MostRowsListed);
        for (qsizetype i = 0; i < listed; ++i) {
            const RefusedRow& refused = summary.refused[i];
            // By the line of the file first: where the user finds the listing.
            QString line = refused.line > 0
                               ? QStringLiteral("Line %1, row %2")
                                     .arg(GroupedNumber(refused.line), GroupedNumber(refused.row))
                               : QStringLiteral("Row ") + GroupedNumber(refused.row);
            if (!refused.address.isEmpty()) line += QStringLiteral(" (") + refused.address + ')';
            lines << line + QStringLiteral(": ") + Stopped(refused.reason);
        }
        if (summary.refused.size() > listed)
            lines << QStringLiteral("... and %1 more %2 not imported.")
                         .arg(GroupedNumber(summary.refused.size() - listed),
                              summary.refused.size() - listed == 1
                                  ? QStringLiteral("row that was")
                                  : QStringLiteral("rows that were"));
    }
    for (qsizetype i = 0; i < summary.unusedLines.size(); ++i) {
        const qsizetype times = summary.unusedTimes.value(i, 1);
        lines << QStringLiteral("The mapping \"%1\"%2 was not used: %3")
                     .arg(summary.unusedLines[i],
                          times > 1 ? QStringLiteral(" (%1 times)").arg(GroupedNumber(times))
                                    : QString(),
                          Stopped(summary.unusedReasons.value(i)));
    }
    if (summary.unusedMore > 0)
        lines << QStringLiteral("... and %1 more %2 not used.")
                     .arg(GroupedNumber(summary.unusedMore),
                          summary.unusedMore == 1 ? QStringLiteral("mapping line that was")
                                                  : QStringLiteral("mapping lines that were"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace listing
