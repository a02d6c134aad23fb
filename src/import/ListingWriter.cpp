#include "ListingWriter.h"

#include "LoadLogStore.h"
#include "LoadPlan.h"
#include "UnusedLines.h"

#include "platform/Connection.h"
#include "platform/FailureWords.h"
#include "platform/Replacement.h"
#include "platform/TextGrid.h"
#include "platform/VbError.h"

namespace listing {

namespace {

QString ConnectionString(const QString& destination) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + destination +
           QStringLiteral(";Mode=ReadWrite;Persist Security Info=False");
}

QStringList HeaderOf(const vb::TextGrid& grid) {
    QStringList header;
    if (grid.Rows() == 0) return header;
    header.reserve(grid.Cols());
    for (int column = 0; column < grid.Cols(); ++column)
        header << grid.Text(0, column);
    return header;
}

enum class Stage { Opening, Writing, Storing, Placing };

// The summary lists at most this many mapping lines that fed nothing; a
// message box holds no more usefully.
constexpr qsizetype MostUnusedLinesListed = 1000;

// The load's page cache: the address index takes its rows in no order, and
// with SQLite's small default cache its pages are written out to the log and
// back again many times over within the one transaction.
constexpr int LoadCacheKilobytes = 16 * 1024;

QString StopReason(Stage stage, const vb::VbError& error, const QString& destination) {
    const QString why = vb::FailureInWords(error);
    switch (stage) {
    case Stage::Opening:
        return QStringLiteral("'%1' could not be opened: %2.").arg(destination, why);
    case Stage::Writing:
        return QStringLiteral("'%1' could not be written: %2.").arg(destination, why);
    case Stage::Storing:
        return QStringLiteral("The listings could not be stored in '%1': %2.")
            .arg(destination, why);
    case Stage::Placing:
        return QStringLiteral("The new Ledgerly could not take the place of '%1': %2.")
            .arg(destination, why);
    }
    return why;
}

// Why no row of the load can be written, or an empty text.
QString RefusalOfEveryRow(const LoadPlan& plan, bool noMapping) {
    if (noMapping) return QStringLiteral("no field is mapped");
    if (plan.keyEntry < 0) return QStringLiteral("no field is mapped to \"Address\"");
    if (plan.listedOnTwice)
        return QStringLiteral("\"Original Listing Date\" and \"Days On Market\" are both mapped, "
                              "and each gives the original listing date");
    return {};
}

} // namespace

LoadSummary WriteListings(const LoadRequest& request, LoadLog& log,
                          const std::function<void(int row)>& onRow) {
    // Once in place, the new Ledgerly is the destination.
    vb::Replacement* const newLedgerly =
        request.newLedgerly && !request.newLedgerly->Placed() ? request.newLedgerly : nullptr;
    const vb::TextGrid& grid = *request.grid;
    const QStringList header = HeaderOf(grid);
    const vb::Date sourceFileDate =
        request.sourceFileDate.isValid() ? vb::Date::FromQDate(request.sourceFileDate) : vb::Date();
    const auto plan = std::make_shared<const LoadPlan>(
        MakeLoadPlan(header, *request.fields, request.mappingLines, sourceFileDate));

    LoadSummary summary;
    summary.rowsRead = std::max(grid.Rows() - 1, 0);
    summary.noMapping = request.mappingLines.isEmpty();
    summary.keyUnmapped = plan->keyEntry < 0;
    const UnusedLines unused = UnusedMappingLines(*plan, header, *request.fields,
                                                  request.mappingLines, MostUnusedLinesListed);
    for (const UnusedLine& line : unused.listed) {
        summary.unusedLines << line.line;
        summary.unusedReasons << line.reason;
        summary.unusedTimes << line.times;
    }
    summary.unusedMore = unused.more;

    LoadLog::Impl& store = log.impl();
    store.StartBlock(plan);

    vb::Connection connection;
    Stage stage = Stage::Opening;
    int row = 0;
    try {
        connection.Open(
            ConnectionString(newLedgerly ? newLedgerly->Path() : request.destination));
        stage = Stage::Writing;
        connection.SetCacheSize(LoadCacheKilobytes);
        connection.BeginTrans();
        const QString everyRow = RefusalOfEveryRow(*plan, summary.noMapping);
        const std::unique_ptr<vb::PreparedInsert> insert =
            everyRow.isEmpty()
                ? connection.PrepareInsert(QStringLiteral("COMPS"), plan->columnNames)
                : nullptr;

        QStringList cells;
        QList<vb::Variant> parameters;
        for (row = 1; row <= summary.rowsRead; ++row) {
            if (onRow) onRow(row);
            cells.clear();
            for (const LoadPlan::Entry& entry : plan->entries)
                cells << grid.Text(row, entry.gridColumn);
            const QStringList values = RowValues(*plan, cells);
            const QString address = plan->keyColumn >= 0 ? values[plan->keyColumn] : QString();

            // The table's template takes an empty key; a listing without an address is no listing.
            QString refusal = !insert             ? everyRow
                              : address.isEmpty() ? QStringLiteral("it has no address")
                                                  : QString();
            bool written = false;
            if (refusal.isEmpty()) {
                parameters.clear();
                for (const QString& value : values)
                    parameters << vb::Variant(value);
                try {
                    written = insert->Execute(parameters, &refusal);
                } catch (const vb::VbError&) {
                    store.AddRow(cells, false);
                    throw;
                }
                if (!written) refusal = WithSourceCell(*plan, header, cells, refusal);
            }
            store.AddRow(cells, written);
            if (written)
                ++summary.imported;
            else
                summary.refused.append({row, address, refusal, grid.RowData(row)});
        }
        row = 0;
        stage = Stage::Storing;
        connection.CommitTrans();
        connection.Close();
        if (newLedgerly) {
            stage = Stage::Placing;
            newLedgerly->PutInPlace();
        }
    } catch (const vb::VbError& error) {
        // Closing rolls back whatever was not committed.
        try {
            if (connection.IsOpen() && connection.InTransaction()) connection.RollbackTrans();
        } catch (const vb::VbError&) {
        }
        connection.Close();
        // The rows committed into a new file that could not be put in place
        // go with it, so that the next load starts from the template.
        if (stage == Stage::Placing) {
            try {
                newLedgerly->StartAgain();
            } catch (const vb::VbError&) {
            }
        }
        store.MarkBlockNotWritten();
        summary.stopped = true;
        summary.stopRow = stage == Stage::Writing ? row : 0;
        summary.stopLine = summary.stopRow > 0 ? grid.RowData(summary.stopRow) : 0;
        summary.stopReason = StopReason(stage, error, request.destination);
        summary.stopAdvice = vb::FailureAdvice(error);
        summary.stopDetails = vb::FailureDetails(error);
        summary.imported = 0;
    }
    store.FinishBlock();
    return summary;
}

} // namespace listing
