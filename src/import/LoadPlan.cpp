#include "LoadPlan.h"

#include "ListingValues.h"

namespace listing {

namespace {

const QString Key = QStringLiteral("CENTRALKEY");
const QString DaysOnMarket = QStringLiteral("DAYSONMARKET");
const QString ListCancelDate = QStringLiteral("LISTCANCELDATE");

} // namespace

LoadPlan MakeLoadPlan(const QStringList& header, const MasterFields& fields,
                      const QStringList& mappingLines, const vb::Date& sourceFileDate) {
    LoadPlan plan;
    plan.sourceFileDate = sourceFileDate;

    // Whether a row is named by some line does not change from column to column.
    const NamedRows named = RowsNamed(mappingLines, fields);

    for (int column = 0; column < header.size(); ++column) {
        int destination = 0;
        for (int row = FirstDestination; row <= LastDestination; ++row)
            if (named[row] && fields[row].source == header[column]) destination = row;
        if (destination == 0) continue;
        const DestinationField& field = fields[destination];
        const int entry = static_cast<int>(plan.entries.size());
        plan.entries.append({column, destination, field.field, field.type});
        plan.columns.append({field.field, field.type, LoadPlan::From::Entry, entry});
        if (field.field == Key) {
            plan.keyEntry = entry;
            plan.keyColumn = static_cast<int>(plan.columns.size()) - 1;
            plan.columns.append(
                {QStringLiteral("ADDRESS"), FieldType::Text, LoadPlan::From::Address, entry});
        } else if (field.field == DaysOnMarket) {
            plan.columns.append(
                {QStringLiteral("ORIGLISTDATE"), FieldType::Date, LoadPlan::From::ListedOn, entry});
        } else if (field.field == QLatin1String("SALEDATE")) {
            plan.saleEntry = entry;
        } else if (field.field == QLatin1String("CONTRACTDATE")) {
            plan.contractEntry = entry;
        }
    }
    for (const LoadPlan::Column& column : plan.columns)
        plan.columnNames << column.field;
    plan.listedOnTwice = plan.columnNames.count(QStringLiteral("ORIGLISTDATE")) > 1;
    return plan;
}

QStringList RowValues(const LoadPlan& plan, const QStringList& cells) {
    QStringList entryValues;
    entryValues.reserve(plan.entries.size());
    for (qsizetype i = 0; i < plan.entries.size(); ++i)
        entryValues << StoredText(cells[i], plan.entries[i].type);

    const QString saleDate = plan.saleEntry < 0 ? QString() : entryValues[plan.saleEntry];
    const bool soldOrContracted =
        IsDateSet(saleDate) ||
        (plan.contractEntry >= 0 && IsDateSet(entryValues[plan.contractEntry]));

    QStringList values;
    values.reserve(plan.columns.size());
    for (const LoadPlan::Column& column : plan.columns) {
        const QString& value = entryValues[column.entry];
        if (column.from == LoadPlan::From::ListedOn)
            values << ListedOnDate(value, saleDate, plan.sourceFileDate);
        else if (soldOrContracted && column.field == ListCancelDate)
            values << QString(EmptyDateTimeText);
        else
            values << value;
    }
    return values;
}

QString WithSourceCell(const LoadPlan& plan, const QStringList& header, const QStringList& cells,
                       const QString& refusal) {
    for (const LoadPlan::Column& column : plan.columns) {
        if (column.from != LoadPlan::From::Entry) continue;
        if (!refusal.contains(QStringLiteral(" in ") + column.field + QLatin1Char(' '))) continue;
        const LoadPlan::Entry& entry = plan.entries[column.entry];
        return refusal + QStringLiteral("; the file's \"%1\" reads \"%2\"")
                             .arg(header.value(entry.gridColumn), cells.value(column.entry));
    }
    return refusal;
}

} // namespace listing
